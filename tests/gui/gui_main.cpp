// The GUI tests run inside one QApplication on Qt's offscreen platform (also when discovered).
#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

#include "ui/qt/appearance.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  qf::ui::init();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

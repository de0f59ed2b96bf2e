// The demo host's main window: a dialog opened from its form with a typed parameter, and what came
// back shown beside it.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/gui/gui_main_window.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_view.h"

namespace {

TEST(MainWindow, OpensAPickerAndShowsTheHandBack) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_selectperson")));
  EXPECT_FALSE(main.select_dialog(QStringLiteral("w_nosuchdialog")));
  main.parameter_edit()->setText(QStringLiteral("王爱,personno,personname"));
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QTest::keyClick(v->grid_of("dw_1"), Qt::Key_Return);
  });
  QTest::keyClick(main.parameter_edit(), Qt::Key_Return);  // Enter in the parameter opens it
  ASSERT_EQ(main.result_view()->topLevelItemCount(), 2);
  EXPECT_EQ(main.result_view()->topLevelItem(0)->text(0), QStringLiteral("personno"));
  EXPECT_EQ(main.result_view()->topLevelItem(0)->text(1), QStringLiteral("P03"));
  EXPECT_EQ(main.result_view()->topLevelItem(1)->text(1), QStringLiteral("王爱华"));
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：1"));
  // The status line shows what wf_setstatus wrote.
  EXPECT_EQ(main.status_label()->text(), QStringLiteral("找到符合条件的共：1人"));
}

TEST(MainWindow, APlainCloseShowsNoCloseValue) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  main.select_dialog(QStringLiteral("w_selectperson"));
  main.parameter_edit()->setText(QStringLiteral("王,personno"));
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QTest::keyClick(v->grid_of("dw_1"), Qt::Key_Escape);
  });
  main.open_selected();
  EXPECT_EQ(main.result_view()->topLevelItemCount(), 0);
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：（无关闭值）"));
}

}  // namespace

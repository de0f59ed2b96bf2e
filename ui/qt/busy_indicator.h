// The busy state of long DataWindow work (retrieve, filter, sort). Everything runs on the one user
// interface thread, so the work itself blocks; what the user gets is a wait cursor and a progress
// text in the status line once the work has run longer than the threshold, with the windows
// repainted then and on further progress reports. User input waits until the work ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "runtime/datawindow.h"

namespace qf::ui {

class BusyIndicator {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  //! Work that has run this long shows the busy state.
  static constexpr std::chrono::milliseconds kThreshold{300};
  //! A sort or filter over this many rows shows it at once: it reports no progress on the way and
  //! takes longer than the threshold.
  static constexpr int64_t kLargeRows = 200000;

  explicit BusyIndicator(Clock clock = &std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  //! Where progress texts go, and what the status line showed before (restored afterwards).
  void set_status(std::function<void(const QString&)> show, std::function<QString()> current);

  //! A DataWindowListener::working report. rows: the rows the DataWindow holds at the start;
  //! frozen: the grid whose rows change under it (not repainted until the work ends).
  void working(rt::DataWindowWork what, int64_t done, int64_t rows, QWidget* frozen);

  bool shown() const { return shown_; }
  //! The progress text for a report ("正在检索数据…已读取 16384 行").
  static QString progress_text(rt::DataWindowWork what, int64_t done);

 private:
  void show(rt::DataWindowWork what, int64_t done);
  void end();

  Clock clock_;
  std::function<void(const QString&)> show_status_;
  std::function<QString()> current_status_;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point last_paint_{};
  int depth_ = 0;
  bool shown_ = false;
  QString saved_status_;
  QPointer<QWidget> frozen_;
};

}  // namespace qf::ui

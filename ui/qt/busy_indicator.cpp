// Busy state: threshold, wait cursor, status text, one repaint per report.
#include "ui/qt/busy_indicator.h"

#include <QApplication>
#include <QCursor>

namespace qf::ui {

namespace {
// Repaint at most this often while progress reports come in.
constexpr std::chrono::milliseconds kPaintInterval{100};
}  // namespace

void BusyIndicator::set_status(std::function<void(const QString&)> show, std::function<QString()> current) {
  show_status_ = std::move(show);
  current_status_ = std::move(current);
}

QString BusyIndicator::progress_text(rt::DataWindowWork what, int64_t done) {
  switch (what) {
    case rt::DataWindowWork::Retrieve:
      return done > 0 ? QStringLiteral("正在检索数据…已读取 %1 行").arg(done) : QStringLiteral("正在检索数据…");
    case rt::DataWindowWork::Filter: return QStringLiteral("正在筛选数据…");
    case rt::DataWindowWork::Sort: return QStringLiteral("正在排序…");
  }
  return {};
}

// done 0 starts work, below 0 ends it and above 0 reports progress; nested work only moves depth_,
// so a sort inside a retrieve neither restarts the clock nor ends the busy state early.
void BusyIndicator::working(rt::DataWindowWork what, int64_t done, int64_t rows, QWidget* frozen) {
  if (done == 0) {
    if (depth_++ == 0) {
      started_ = clock_();
      frozen_ = frozen;
      // Retrieve is left out because its own progress reports reach the threshold check below.
      if (what != rt::DataWindowWork::Retrieve && rows >= kLargeRows) show(what, done);
    }
    return;
  }
  if (done < 0) {
    if (depth_ > 0 && --depth_ == 0) end();
    return;
  }
  if (depth_ == 0) return;
  const auto now = clock_();
  if (!shown_) {
    // Example: a report 350 ms after the start shows the busy state; later reports repaint at most
    // every 100 ms.
    if (now - started_ >= kThreshold) show(what, done);
  } else if (now - last_paint_ >= kPaintInterval) {
    if (show_status_) show_status_(progress_text(what, done));
    last_paint_ = now;
    // Excluding user input lets windows repaint while clicks and keys wait until the work ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void BusyIndicator::show(rt::DataWindowWork what, int64_t done) {
  shown_ = true;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // The grid reads rows that are being replaced or reordered: keep its last picture meanwhile.
  if (frozen_) frozen_->setUpdatesEnabled(false);
  // Saved before the progress text replaces it, so end can put it back.
  saved_status_ = current_status_ ? current_status_() : QString();
  if (show_status_) show_status_(progress_text(what, done));
  last_paint_ = clock_();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyIndicator::end() {
  // end goes on only after show, so the cursor restore pairs with show's single setOverrideCursor.
  if (!shown_) return;
  shown_ = false;
  if (frozen_) frozen_->setUpdatesEnabled(true);
  frozen_.clear();
  if (show_status_) show_status_(saved_status_);
  QApplication::restoreOverrideCursor();
}

}  // namespace qf::ui

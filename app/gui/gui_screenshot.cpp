// `quarnfield run --screenshot`: a view of the dialog mirrors the headless run; its picture is taken
// when the dialog closes, or after the actions when it is still open.
#include <cstdlib>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QImage>

#include "app/gui/gui_command.h"
#include "ui/qt/appearance.h"
#include "ui/qt/window_view.h"

namespace qf::app {

namespace {

class ScreenshotWriter : public RunObserver {
 public:
  explicit ScreenshotWriter(QString path) : path_(std::move(path)) {}
  ~ScreenshotWriter() override { view_.reset(); }

  void started(rt::Runtime& rt) override { rt_ = &rt; }
  void window_opened(rt::Window& w) override {
    if (target_ || !rt_) return;  // the dialog of the run; windows it opens itself are not shown
    target_ = &w;
    view_ = std::make_unique<ui::WindowView>(*rt_, w, nullptr);
    view_->show();
  }
  void window_closed(rt::Window& w) override {
    if (&w != target_ || !view_) return;
    capture();
    view_->window_closed();
  }
  void finished() override {
    if (!view_ || !view_->attached()) return;
    capture();
    view_->window_closed();  // the runtime and its windows go away after the run
  }

  bool captured() const { return captured_; }
  bool saved() const { return saved_; }

 private:
  void capture() {
    captured_ = true;
    saved_ = view_->snapshot().save(path_, "PNG");
  }

  QString path_;
  rt::Runtime* rt_ = nullptr;
  rt::Window* target_ = nullptr;
  std::unique_ptr<ui::WindowView> view_;
  bool captured_ = false;
  bool saved_ = false;
};

int g_argc = 1;
char g_program[] = "quarnfield";
char* g_argv[] = {g_program, nullptr};

}  // namespace

int run_with_screenshot(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // A picture needs no screen: the offscreen platform renders the same widgets without one.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(g_argc, g_argv);
  ui::init();
  ScreenshotWriter writer(QString::fromStdString(options.screenshot));
  const int status = run_dialog(options, out, err, &writer);
  if (status != 0) return status;
  if (!writer.captured()) {
    err << "quarnfield run: no window was shown; no screenshot written\n";
    return 1;
  }
  if (!writer.saved()) {
    err << "quarnfield run: cannot write the screenshot " << options.screenshot << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qf::app

// The runtime's services on the desktop: message boxes as QMessageBox, the folder browser as the
// system folder dialog, help in our help window, the status line of the main window, and every
// window the runtime opens shown as a WindowView and run modally. Views of closed windows are
// deleted once no call into the runtime runs in them any more.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "runtime/services.h"
#include "ui/qt/busy_indicator.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/window_view.h"

namespace qf::ui {

class QtServices : public QObject, public rt::Services {
  Q_OBJECT

 public:
  //! Needs a QApplication.
  QtServices();
  ~QtServices() override;

  //! The runtime whose windows this shows (set once, before any window opens).
  void attach(rt::Runtime& rt) { rt_ = &rt; }
  //! The main window: parent of dialogs whose opener has no view, and of message boxes shown
  //! when no dialog is up.
  void set_main_window(QWidget* w) { main_ = w; }
  //! Where status-line texts go (w_main's status bar).
  void set_status_sink(std::function<void(const QString&)> sink) { status_sink_ = std::move(sink); }
  //! The last status-line text.
  const QString& status() const { return status_; }
  //! Told of runtime errors and trace lines (the demo host logs them).
  std::function<void(int number)> on_runtime_error;
  std::function<void(const std::string& text, int status)> on_trace;

  //! The view of an open window; nullptr when it has none.
  WindowView* view_of(const rt::Window& w) const;
  //! The view on top: the innermost dialog that runs, else the main window.
  QWidget* top_widget() const;
  BusyIndicator& busy() { return busy_; }
  HelpViewer* help_viewer() const { return help_; }

  // --- rt::Services ---------------------------------------------------------------------------
  int messagebox(const rt::MessageBoxRequest& request) override;
  int browse_folder(const std::string& prompt, std::string& folder) override;
  void show_help(const std::string& file, const std::string& topic) override;
  void status_text(const std::string& text) override;
  void run_modal(rt::Window& window) override;
  void window_opened(rt::Window& window) override;
  void window_closed(rt::Window& window) override;
  void runtime_error(int number) override;
  void trace(const std::string& text, int status) override;

 private:
  void show_status(const QString& text);
  //! Deletes views of closed windows that nothing uses any more.
  void purge();

  rt::Runtime* rt_ = nullptr;
  QPointer<QWidget> main_;
  std::function<void(const QString&)> status_sink_;
  QString status_;
  BusyIndicator busy_;
  std::map<const rt::Window*, QPointer<WindowView>> views_;
  std::vector<QPointer<WindowView>> closed_;
  std::vector<WindowView*> running_;
  QPointer<HelpViewer> help_;
};

}  // namespace qf::ui

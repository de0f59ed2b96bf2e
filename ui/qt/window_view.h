// A runtime window on screen: a dialog holding one widget per control, placed by the controls'
// layout units and kept in step with their properties (text, visible, enabled, colours, fonts,
// pictures, checked). User actions become the controls' events through the runtime; the view never
// decides what a dialog does. Closing by the title bar or Escape asks the runtime (closequery may
// refuse); when the runtime closes the window the view detaches from it and ends its dialog.
//
// The view only translates: keys, clicks and focus moves go to the window's input layer
// (input::WindowInput), which decides what they mean and raises the events, exactly as it does for
// the headless driver. The window's "focus" property (set by scripts) moves the keyboard focus.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QImage>

#include "input/window_input.h"
#include "runtime/runtime.h"

namespace qf::ui {

class BusyIndicator;
class DataWindowView;

class WindowView : public QDialog {
  Q_OBJECT

 public:
  //! Builds the widgets for window's controls as they are now. busy may be null (no busy state).
  WindowView(rt::Runtime& rt, rt::Window& window, BusyIndicator* busy, QWidget* parent = nullptr);
  ~WindowView() override;

  rt::Runtime& runtime() { return rt_; }
  //! What user actions mean for the window shown; call it through dispatch().
  input::WindowInput& input() { return *input_; }
  //! The window shown; nullptr once the runtime closed it.
  rt::Window* window() const { return window_; }
  bool attached() const { return window_ != nullptr; }
  BusyIndicator* busy() const { return busy_; }

  //! Runs a call into the runtime. While calls run the view is in use and is not deleted, even
  //! when a script closes its window.
  void dispatch(const std::function<void()>& work);
  //! Runs the dialog modally until the runtime closes the window.
  void run();
  //! In a call, or running modally: must not be deleted now.
  bool in_use() const { return depth_ > 0 || running_; }
  //! The runtime closed the window: stop listening to it and end the dialog.
  void window_closed();

  //! The widget of a control (by control name); nullptr when there is none.
  QWidget* widget_of(std::string_view control) const;
  //! The grid of a DataWindow control; nullptr when there is none.
  DataWindowView* grid_of(std::string_view control) const;
  //! The window as a person sees it now, under a plain title bar with its icon and title (a
  //! screen without a window manager draws none).
  QImage snapshot();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Binding {
    rt::Control* control;
    QWidget* widget;
  };

  void build();
  QWidget* make_widget(rt::Control& c, QWidget* parent);
  void apply(const Binding& b, std::string_view property);
  void apply_window(std::string_view property);
  void place(const Binding& b);
  void raise_clicked(rt::Control* c);
  //! The control a widget shows; nullptr for none.
  rt::Control* control_of(const QObject* widget) const;
  //! The control a widget or one of its ancestors in this dialog shows; nullptr for none.
  rt::Control* control_around(const QWidget* widget) const;
  //! The keyboard focus moved to now: the input layer hears of it once Qt's move is done.
  void focus_moved(QWidget* now);
  //! Asks the runtime to close the window (plain close); false when it refused.
  bool ask_close();
  void detach();

  rt::Runtime& rt_;
  rt::Window* window_;
  std::unique_ptr<input::WindowInput> input_;
  QMetaObject::Connection focus_connection_;  //!< the application's focusChanged, cut before the widgets go
  BusyIndicator* busy_;
  std::vector<Binding> bindings_;
  std::map<const rt::Object*, QWidget*> pages_;  // tab page -> its page widget
  int depth_ = 0;
  bool running_ = false;
  bool updating_ = false;       // a property is being applied to a widget: its change signals are not user input
  bool focus_pending_ = false;  // a focus move is queued for the input layer
};

}  // namespace qf::ui

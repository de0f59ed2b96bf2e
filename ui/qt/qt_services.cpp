// Desktop services: message boxes, folder browser, help, status line, modal windows.
#include "ui/qt/qt_services.h"

#include <iostream>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "runtime/runtime.h"
#include "ui/qt/appearance.h"

namespace qf::ui {

namespace {

// One button of a message box: its caption as UTF-8 text and the QMessageBox role, which places
// the button in the box's layout and decides whether it can answer Escape.
struct ButtonDef {
  const char* text;
  QMessageBox::ButtonRole role;
};

// The buttons of each kind in answer order (answer n = the n-th button).
std::vector<ButtonDef> buttons_of(rt::Buttons kind) {
  using R = QMessageBox::ButtonRole;
  switch (kind) {
    case rt::Buttons::Ok: return {{"确定", R::AcceptRole}};
    case rt::Buttons::OkCancel: return {{"确定", R::AcceptRole}, {"取消", R::RejectRole}};
    case rt::Buttons::YesNo: return {{"是(&Y)", R::YesRole}, {"否(&N)", R::NoRole}};
    case rt::Buttons::YesNoCancel: return {{"是(&Y)", R::YesRole}, {"否(&N)", R::NoRole}, {"取消", R::RejectRole}};
    case rt::Buttons::RetryCancel: return {{"重试(&R)", R::AcceptRole}, {"取消", R::RejectRole}};
    case rt::Buttons::AbortRetryIgnore:
      return {{"中止(&A)", R::RejectRole}, {"重试(&R)", R::AcceptRole}, {"忽略(&I)", R::AcceptRole}};
  }
  // Reached only for a kind outside the listed cases; the box then gets the same single button as
  // Ok.
  return {{"确定", R::AcceptRole}};
}

QMessageBox::Icon icon_of(rt::Icon icon) {
  switch (icon) {
    case rt::Icon::Information: return QMessageBox::Information;
    case rt::Icon::StopSign: return QMessageBox::Critical;
    case rt::Icon::Exclamation: return QMessageBox::Warning;
    case rt::Icon::Question: return QMessageBox::Question;
    case rt::Icon::None: return QMessageBox::NoIcon;
  }
  // A value outside the listed cases shows no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

QtServices::QtServices() {
  init();
  // The busy indicator gets a way to write the status line and a way to read the last text the
  // scripts set, so it can show text of its own.
  busy_.set_status([this](const QString& t) { show_status(t); }, [this] { return status_; });
}

QtServices::~QtServices() {
  // Open views, views of closed windows not yet purged, and the help window go here. A QPointer
  // reads null once Qt has deleted its widget, and deleting null does nothing.
  for (auto& [w, view] : views_) delete view.data();
  for (auto& view : closed_) delete view.data();
  delete help_.data();
}

WindowView* QtServices::view_of(const rt::Window& w) const {
  auto it = views_.find(&w);
  return it == views_.end() ? nullptr : it->second.data();
}

QWidget* QtServices::top_widget() const {
  // Searches from the innermost running dialog outward and skips hidden ones, so a box opened in a
  // nested dialog sits over it. With none visible, the main window is the parent, and it may be
  // null.
  for (auto it = running_.rbegin(); it != running_.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return main_.data();
}

int QtServices::messagebox(const rt::MessageBoxRequest& r) {
  QMessageBox box(icon_of(r.icon), QString::fromStdString(r.title), QString::fromStdString(r.text),
                  QMessageBox::NoButton, top_widget());
  std::vector<QAbstractButton*> buttons;
  const std::vector<ButtonDef> defs = buttons_of(r.buttons);
  buttons.reserve(defs.size());
  for (const ButtonDef& d : defs) buttons.push_back(box.addButton(QString::fromUtf8(d.text), d.role));
  // default_button is 1-based, and 0 or a value past the last button falls back to the first. For
  // YesNoCancel, 3 picks index 2 (Cancel) and 5 picks index 0 (Yes).
  const size_t def = r.default_button >= 1 && static_cast<size_t>(r.default_button) <= buttons.size()
                         ? static_cast<size_t>(r.default_button) - 1
                         : 0;
  box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
  // Escape answers Cancel or No where there is one, else the only button.
  for (size_t i = buttons.size(); i-- > 0;) {
    // The loop runs from the last button, so the last reject-role or no-role button wins: Cancel
    // for YesNoCancel, No for YesNo, Abort for AbortRetryIgnore.
    if (defs[i].role == QMessageBox::RejectRole || defs[i].role == QMessageBox::NoRole) {
      box.setEscapeButton(buttons[i]);
      break;
    }
  }
  // Ok has no reject-role or no-role button, so its only button answers Escape.
  if (buttons.size() == 1) box.setEscapeButton(buttons[0]);
  box.exec();
  // The clicked button maps back to its 1-based answer by its position in defs.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i) + 1;
  // When no button is recorded as clicked, the default button's answer is returned.
  return static_cast<int>(def) + 1;
}

int QtServices::browse_folder(const std::string& prompt, std::string& folder) {
  const QString chosen =
      QFileDialog::getExistingDirectory(top_widget(), QString::fromStdString(prompt), QString::fromStdString(folder));
  // An empty result means the dialog was cancelled: folder keeps its value and the answer is 0.
  if (chosen.isEmpty()) return 0;
  folder = chosen.toStdString();
  return 1;
}

void QtServices::show_help(const std::string&, const std::string& topic) {
  // A single help window is made on first use and then reused. If it is destroyed, the QPointer
  // clears and the next call makes a new one. The file argument is not used.
  if (!help_) help_ = new HelpViewer(top_widget());
  help_->show_topic(topic);
}

void QtServices::show_status(const QString& text) {
  // Without a sink, the text is only kept in status_.
  if (status_sink_) status_sink_(text);
}

void QtServices::status_text(const std::string& text) {
  status_ = QString::fromStdString(text);
  show_status(status_);
}

void QtServices::window_opened(rt::Window& window) {
  // Before attach, no view is made, so run_modal later finds none and returns at once.
  if (!rt_) return;
  // The opener's view is the parent when there is one, so a dialog stacks over the window that
  // opened it.
  QWidget* parent = window.opener() ? view_of(*window.opener()) : nullptr;
  if (!parent) parent = top_widget();
  auto* view = new WindowView(*rt_, window, &busy_, parent);
  views_[&window] = view;
}

void QtServices::run_modal(rt::Window& window) {
  WindowView* view = view_of(window);
  if (!view || !view->attached()) return;
  // running_ is a stack. Pushing before the loop lets top_widget return this view for boxes raised
  // inside it. Popping and purging afterwards deletes views closed during the run once they are no
  // longer in use.
  running_.push_back(view);
  view->run();
  running_.pop_back();
  purge();
}

void QtServices::window_closed(rt::Window& window) {
  auto it = views_.find(&window);
  if (it == views_.end()) return;
  // The view leaves views_ first, so view_of no longer finds it. It is detached and parked in
  // closed_ rather than deleted, because a call may still be running inside it. A zero-delay timer
  // purges once control is back in the event loop.
  QPointer<WindowView> view = it->second;
  views_.erase(it);
  if (!view) return;
  view->window_closed();
  closed_.push_back(view);
  QTimer::singleShot(0, this, [this] { purge(); });
}

void QtServices::purge() {
  // Views Qt has already deleted are dropped. Views still in use stay in closed_ for a later
  // purge.
  std::vector<QPointer<WindowView>> keep;
  for (QPointer<WindowView>& view : closed_) {
    if (!view) continue;
    if (view->in_use())
      keep.push_back(view);
    else
      delete view.data();
  }
  closed_ = std::move(keep);
}

void QtServices::runtime_error(int number) {
  // Without a handler, the error number goes to standard error.
  if (on_runtime_error)
    on_runtime_error(number);
  else
    std::cerr << "quarnfield: runtime error " << number << "\n";
}

void QtServices::trace(const std::string& text, int status) {
  // Trace lines are dropped when no handler is set.
  if (on_trace) on_trace(text, status);
}

}  // namespace qf::ui

// w_main on the desktop: the demo host's main window. Its forms open any dialog of the library with
// a parameter typed by the user — a text, or for the dialogs that take a record or a list the JSON
// object of `quarnfield run --parm-json` — and show what came back (the wf_setvalue columns and
// values, the close value, and the rows of the form's list "caller" that a dialog worked on); its
// status bar is the status line that wf_setstatus writes to.
#pragma once

#include <optional>

#include <QMainWindow>
#include <QStringList>

#include "runtime/runtime.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qf::ui {
class QtServices;
}

namespace qf::app {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  //! rt: host::install done and the module loaded; services: the runtime's services (their status
  //! line becomes this window's status bar). db: shown in the status bar.
  MainWindow(rt::Runtime& rt, ui::QtServices& services, const QString& db);

  //! Opens the dialog selected in the list with the parameter typed (the open button). A record
  //! or list parameter that does not parse or cannot be built is reported in a warning box and the
  //! dialog stays closed.
  void open_selected();
  //! Selects a dialog of the list by class name; false when the list has no such dialog.
  bool select_dialog(const QString& class_name);

  QLineEdit* parameter_edit() const { return parm_; }
  QTreeWidget* result_view() const { return result_; }
  QLabel* close_value_label() const { return close_value_; }
  QLabel* status_label() const { return status_; }
  QPlainTextEdit* log_view() const { return log_; }

 private:
  void build_forms();
  void log(const QString& line);
  void dialog_changed();
  //! Gives the result view these columns, dropping its rows.
  void reset_result(const QStringList& headers);
  //! Lists the rows of the form's list "caller" (made for a struc_vote or a DataWindow parameter).
  void show_caller_rows();
  //! Drops what the last record or list parameter made: the w_modify a struc_vote names is closed
  //! and the form's lists are removed, so that the next parameter makes a fresh "caller".
  void release_parameter(const std::optional<rt::Argument>& parm);

  rt::Runtime& rt_;
  ui::QtServices& services_;
  rt::Window& form_;  // the opener of the dialogs: a host window that defines wf_setvalue
  QListWidget* list_ = nullptr;
  QLineEdit* parm_ = nullptr;
  QPushButton* open_ = nullptr;
  QTreeWidget* result_ = nullptr;
  QLabel* close_value_ = nullptr;
  QLabel* status_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
};

}  // namespace qf::app

// A runtime with the desktop services over a small person database, and helpers to act inside a
// modal dialog (the test body runs from the dialog's own event loop).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "host/host.h"
#include "runtime/db/connection.h"
#include "tests/support/run_harness.h"
#include "ui/qt/qt_services.h"

namespace qf::test {

//! The persons of the fixture database: six living 王 (one of them without a work unit), one dead,
//! one set aside, and two others.
inline std::vector<Person> gui_persons() {
  return {
      {.personno = "P01", .name = "王秀英"},
      {.personno = "P02", .name = "王建国", .sex = "1"},
      {.personno = "P03", .name = "王爱华", .sex = "2"},
      {.personno = "P04", .name = "王小明", .birthdate = std::nullopt, .has_company = false},
      {.personno = "P05", .name = "王丽", .sex = "2"},
      {.personno = "P06", .name = "王德胜"},
      {.personno = "P07", .name = "王死者", .isdeath = "1"},
      {.personno = "P08", .name = "王存档", .issave = "1"},
      {.personno = "P09", .name = "李明"},
      {.personno = "P10", .name = "张伟"},
  };
}

//! Types text as key presses that carry it (QTest's own typing knows Latin keys only).
inline void type_text(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

class GuiRuntime {
 public:
  GuiRuntime() : rt(services) {
    make_person_db(dir.file("persons.db"), gui_persons());
    services.attach(rt);
    rt.sqlca().attach(rt::db::open(dir.file("persons.db")));
    host::install(rt);
    rt.load_module(QF_MODULE_PATH);
    services.set_status_sink([this](const QString& s) { status = s; });
    opener = &rt.create_host_window("w_test_form", host::globals().w_main);
    opener->define_function("wf_setvalue", [this](std::vector<rt::Argument>& args) {
      handed_back.clear();
      if (args.size() > 1 && args[1].array)
        for (const rt::Value& v : *args[1].array) handed_back.push_back(v.to_text());
      ++setvalue_calls;
      return rt::Value(int64_t{1});
    });
  }

  //! Opens a dialog modally; act runs inside its event loop with its view (nullptr when the
  //! dialog closed before it ran). Returns the close value as text ("<none>" for a plain close).
  std::string open(const std::string& cls, const std::string& parm, std::function<void(ui::WindowView*)> act) {
    QTimer::singleShot(0, [this, act] {
      auto* view = qobject_cast<ui::WindowView*>(QApplication::activeModalWidget());
      act(view);
      // Whatever the test did, no dialog may stay open.
      if (auto* left = qobject_cast<ui::WindowView*>(QApplication::activeModalWidget()); left && left->attached()) {
        ADD_FAILURE() << "the dialog is still open";
        rt.close_window(*left->window(), std::nullopt);
      }
    });
    std::optional<rt::Argument> v = rt.open_modal(cls, rt::Argument::of(rt::Value(parm)), opener);
    return v ? v->value.to_text() : "<none>";
  }

  TempDir dir;
  ui::QtServices services;
  rt::Runtime rt;
  rt::Window* opener = nullptr;
  QString status;
  std::vector<std::string> handed_back;
  int setvalue_calls = 0;
};

}  // namespace qf::test

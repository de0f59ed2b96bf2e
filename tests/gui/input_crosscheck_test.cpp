// One list of user actions, two ways in: the headless driver's action strings, and real key and
// mouse events on the desktop's widgets (offscreen). Both go through the input layer, so both must
// raise the same events: message boxes, status texts, hand-backs, the close value, and where the
// dialog is still open at the end its list's row count and current row.
// Before any Qt header: Qt defines "emit" as a macro, and the headless services have a member of that name.
#include "app/parameters.h"  // NOLINT(llvm-include-order)

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "runtime/window.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_view.h"
#include "ui/qt/window_view.h"

namespace {

using qf::test::Json;
using qf::ui::DataWindowView;
using qf::ui::WindowView;

struct Case {
  const char* name;
  const char* window;
  const char* parm;  //!< a text parameter, or the JSON of --parm-json when it starts with '{'
  const char* list;  //!< the dialog's list and a column of it to dump: "dw_1:personno"; nullptr for none
  std::vector<std::string> actions;
};

// One party branch and three of the fixture's persons as its members.
void add_party(const std::string& db) {
  auto conn = qf::rt::db::open(db);
  conn->execute("INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES ('110105001001', '001', '幸福里党支部')");
  conn->execute(
      "INSERT INTO tc_pe_partymember (personno, personname, orgno, membertype) VALUES "
      "('P02', '王建国', '001', '1'), ('P03', '王爱华', '001', '1'), ('P05', '王丽', '001', '1')");
}

std::vector<std::string> split(const std::string& s, char sep, size_t parts) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() + 1 < parts) {
    const size_t at = s.find(sep, start);
    if (at == std::string::npos) break;
    out.push_back(s.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(s.substr(start));
  return out;
}

// What a person would see, in order, as comparable lines.
std::vector<std::string> headless(const std::string& db, const Case& c) {
  std::vector<std::string> args{c.window, c.parm[0] == '{' ? "--parm-json" : "--parm", c.parm};
  for (const std::string& a : c.actions) args.push_back(a);
  if (c.list) args.push_back(std::string("dump:") + c.list);  // fails harmlessly once the dialog closed
  qf::test::RunOutput out = qf::test::run(db, args);
  std::vector<std::string> seen;
  for (const Json& e : out.events) {
    const std::string kind = e["event"];
    if (kind == "messagebox") {
      seen.push_back("box " + e["text"].get<std::string>());
    } else if (kind == "status") {
      seen.push_back("status " + e["text"].get<std::string>());
    } else if (kind == "wf_setvalue") {
      std::string values;
      for (const Json& v : e["values"]) values += (v.is_string() ? v.get<std::string>() : v.dump()) + "|";
      seen.push_back("setvalue " + values);
    } else if (kind == "close" && e["window"] == c.window) {
      const Json& v = e["value"];
      seen.push_back("close " + (v.is_null()     ? std::string("<none>")
                                 : v.is_object() ? std::string("<record>")
                                 : v.is_string() ? v.get<std::string>()
                                                 : v.dump()));
    } else if (kind == "rows") {
      seen.push_back("rows " + std::to_string(e["rows"].size()) + " current " + e["current"].dump());
    }
  }
  return seen;
}

Qt::Key qt_key(const std::string& name) {
  static const std::map<std::string, Qt::Key> keys{
      {"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space},   {"Escape", Qt::Key_Escape},
      {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},
      {"End", Qt::Key_End},      {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}};
  return keys.at(name);
}

// The cell of a list row in a field: on an n-up list the row's own position.
QModelIndex cell_of(DataWindowView* grid, int64_t row, const std::string& field) {
  const auto& fields = grid->dw_model().fields();
  for (size_t f = 0; f < fields.size(); ++f)
    if (fields[f].name == field) return grid->dw_model().index_of(row, static_cast<int>(f));
  return {};
}

// Performs one action string on the desktop's widgets, as a person would with mouse and keyboard.
void perform(WindowView* v, const std::string& action) {
  const std::vector<std::string> p = split(action, ':', action.rfind("type:", 0) == 0 ? 3 : 4);
  QWidget* w = p.size() > 1 ? v->widget_of(p[1]) : nullptr;
  auto* grid = p.size() > 1 ? v->grid_of(p[1]) : nullptr;
  if (p[0] == "key") {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (v->attached()) QTest::keyClick(grid ? static_cast<QWidget*>(grid) : w, qt_key(p[2]));
  } else if (p[0] == "type") {
    auto* edit = qobject_cast<QLineEdit*>(w);
    edit->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    qf::test::type_text(edit, QString::fromStdString(p[2]));
  } else if (p[0] == "click") {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  } else if (p[0] == "row" || p[0] == "check") {
    const int64_t row = std::stoll(p[2]);
    const std::string field = p[0] == "row" ? qf::input::WindowInput::first_field(*grid->control())
                                            : qf::input::WindowInput::check_box_column(*grid->control())->name;
    const QModelIndex index = cell_of(grid, row, field);
    ASSERT_TRUE(index.isValid()) << action;
    grid->scrollTo(index);
    const QRect r = grid->visualRect(index);
    // A check box is ticked on its box, at the left of its cell.
    const QPoint at = p[0] == "check" ? QPoint(r.left() + 8, r.center().y()) : r.center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  } else if (p[0] == "close") {
    v->close();
  } else {
    FAIL() << "no desktop gesture for " << action;
  }
  QApplication::processEvents();
}

std::vector<std::string> desktop(qf::test::GuiRuntime& g, const Case& c) {
  std::vector<std::string> seen;
  g.services.set_status_sink([&seen](const QString& s) { seen.push_back("status " + s.toStdString()); });
  g.opener->define_function("wf_setvalue", [&seen](std::vector<qf::rt::Argument>& args) {
    std::string values;
    if (args.size() > 1 && args[1].array)
      for (const qf::rt::Value& v : *args[1].array) values += (v.is_null() ? std::string("null") : v.to_text()) + "|";
    seen.push_back("setvalue " + values);
    return qf::rt::Value(int64_t{1});
  });
  QTimer boxes;  // answers each message box with its default button, keeping its text
  boxes.setInterval(5);
  QObject::connect(&boxes, &QTimer::timeout, [&seen] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.push_back("box " + box->text().toStdString());
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  boxes.start();
  // A timer of this call, not a single shot: a dialog that closes while opening never runs an event
  // loop, and the actions must not fire in the next case's dialog. It waits for the dialog's view
  // (a message box of the open script comes first).
  bool left_open = false;  // the dialog was still open after the actions: the test closed it
  QTimer act;
  act.setInterval(5);
  QObject::connect(&act, &QTimer::timeout, [&] {
    auto* v = qobject_cast<WindowView*>(QApplication::activeModalWidget());
    if (!v) return;
    act.stop();
    for (const std::string& a : c.actions) {
      if (!v->attached()) break;
      perform(v, a);
    }
    if (v->attached()) {
      if (c.list) {
        const std::string list(c.list);
        const qf::rt::DataWindow& dw = v->grid_of(list.substr(0, list.find(':')))->control()->dw();
        seen.push_back("rows " + std::to_string(dw.rowcount()) + " current " + std::to_string(dw.getrow()));
      }
      left_open = true;
      g.rt.close_window(*v->window(), std::nullopt);
    }
  });
  act.start();
  std::optional<qf::rt::Argument> parm;
  if (c.parm[0] == '{')
    parm = qf::app::build_object_parameter(qf::app::parse_object_parameter(c.parm), g.rt, g.opener);
  else
    parm = qf::rt::Argument::of(qf::rt::Value(c.parm));
  std::optional<qf::rt::Argument> v = g.rt.open_modal(c.window, parm, g.opener);
  // A close the test itself made after the actions is no event of the actions.
  if (!left_open)
    seen.push_back("close " + (!v ? std::string("<none>") : v->object ? std::string("<record>") : v->value.to_text()));
  return seen;
}

TEST(InputCrossCheck, HeadlessAndDesktopRaiseTheSameEvents) {
  const std::string code_list = R"({"s_dw":"dddw_gb_polity","s_str":"群众","s_filter":"","b_group":false})";
  const std::string members = R"({"dataobject":"d_partymember_select"})";
  static const std::vector<Case> cases = {
      {"confirm with Enter after moving down",
       "w_selectperson",
       "王,personno,personname",
       "dw_1:personno",
       {"key:dw_1:Down", "key:dw_1:Down", "key:dw_1:Enter"}},
      {"a clicked row, confirmed with Space",
       "w_selectperson",
       "王,personno,personname",
       "dw_1:personno",
       {"row:dw_1:3", "key:dw_1:Space"}},
      {"End, Up, Home and Escape",
       "w_selectperson",
       "王,personno",
       "dw_1:personno",
       {"key:dw_1:End", "key:dw_1:Up", "key:dw_1:Home", "key:dw_1:Escape"}},
      {"the OK button",
       "w_selectperson",
       "王,personno,personname",
       "dw_1:personno",
       {"key:dw_1:PageDown", "click:cb_ok"}},
      {"nothing found", "w_selectperson", "赵,personno", "dw_1:personno", {}},
      {"n-up list: Down moves a line, then a tick",
       "w_multiselect",
       code_list.c_str(),
       "dw_multiselect:tcode",
       {"key:dw_multiselect:Down", "key:dw_multiselect:Down", "key:dw_multiselect:Up", "check:dw_multiselect:2"}},
      {"n-up list: ticked and confirmed",
       "w_multiselect",
       code_list.c_str(),
       "dw_multiselect:tcode",
       {"check:dw_multiselect:3", "click:p_ok"}},
      {"Enter in the name field narrows the members",
       "w_multiperson_select",
       members.c_str(),
       "dw_1:personno",
       {"type:sle_personname:王爱", "key:sle_personname:Enter"}},
      {"leaving the name field narrows them too",
       "w_multiperson_select",
       members.c_str(),
       "dw_1:personno",
       {"type:sle_personname:王建", "row:dw_1:1"}},
      {"Escape on a button cancels", "w_multiperson_select", members.c_str(), "dw_1:personno", {"key:cb_all:Escape"}},
      {"n-up list: Down, then Enter",
       "w_multiselect",
       code_list.c_str(),
       "dw_multiselect:tcode",
       {"key:dw_multiselect:Down", "key:dw_multiselect:Enter"}},
      {"tick list: Space ticks the current item",
       "w_multiselect",
       code_list.c_str(),
       "dw_multiselect:tcode",
       {"key:dw_multiselect:Down", "key:dw_multiselect:Space", "click:p_ok"}},
      {"leaving the name field for a button",
       "w_multiperson_select",
       members.c_str(),
       "dw_1:personno",
       {"type:sle_personname:王丽", "click:cb_all"}},
      {"Escape on the list", "w_multiperson_select", members.c_str(), "dw_1:personno", {"key:dw_1:Escape"}},
      {"Escape in the name field",
       "w_multiperson_select",
       members.c_str(),
       "dw_1:personno",
       {"type:sle_personname:王", "key:sle_personname:Escape"}},
      // Enabled, the button would tell a user who is no administrator so in a message box.
      {"a disabled button takes no click", "w_datasynchro", "", nullptr, {"click:cb_ok", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A headless run installs the host's globals (w_main and its status line) for its own runtime,
    // so it runs before the desktop's runtime installs them for itself.
    std::vector<std::string> expected;
    {
      qf::test::TempDir dir;
      qf::test::make_person_db(dir.file("persons.db"), qf::test::gui_persons());
      add_party(dir.file("persons.db"));
      expected = headless(dir.file("persons.db"), c);
    }
    EXPECT_FALSE(expected.empty());
    qf::test::GuiRuntime g;
    add_party(g.dir.file("persons.db"));
    EXPECT_EQ(desktop(g, c), expected);
  }
}

}  // namespace

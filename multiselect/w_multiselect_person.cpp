// w_multiselect_person: the person multi-select dialog.
#include "multiselect/w_multiselect_person.h"

#include <optional>
#include <string>

#include "host/host.h"
#include "host/struc_vote.h"
#include "host/w_modify.h"
#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::multiselect::w_multiselect_person {

using rt::Value;

namespace {

// The fifteen columns copied into the caller's list: dw_1's columns 2 to 16.
constexpr int kFirstCopied = 2;
// Columns are copied by number, so dw_1's columns 2 to 16 must line up with the fifteen caller
// columns that start at personno.
constexpr int kCopied = 15;
// The height the calling window gives up after a confirmation of two or more persons.
constexpr int64_t kShrink = 300;

// Per-window state: open_script stores the calling window here before anything reads it through
// caller_list.
struct Instance {
  rt::Window* iw_modify = nullptr;  //!< the calling window
};

rt::DataWindow& list(rt::Script& s) { return s.dw("dw_1").dw(); }

// The caller's list: the DataWindow control "caller" of the calling window.
rt::DataWindow& caller_list(rt::Script& s) {
  // A missing calling window, or a "caller" control that is not a DataWindow control, stops the
  // script through not_null.
  rt::Window* w = s.not_null(s.window().instance<Instance>().iw_modify);
  auto* c = dynamic_cast<rt::DataWindowControl*>(w->find_control("caller"));
  return s.not_null(c)->dw();
}

bool is_ticked(const rt::DataWindow& dw, int64_t row) {
  // isselect 1 is a tick; -1, null or an unreadable row counts as none.
  std::optional<Value> v = dw.getitem(row, "isselect");
  return v && !v->is_null() && v->to_double() == 1;
}

// Text between single quotes for the modify syntax: ~ and ' escaped.
std::string modify_quoted(const std::string& text) {
  // Each ~ or ' gets a ~ in front, so a'b becomes 'a~'b'.
  std::string out = "'";
  for (char c : text) {
    if (c == '~' || c == '\'') out += '~';
    out += c;
  }
  return out + "'";
}

std::string personname_of(rt::Script& s, int64_t row) {
  // The row must exist; a null name comes back as an empty string.
  std::optional<Value> v = list(s).getitem(row, "personname");
  s.check(v.has_value());
  return v->is_null() ? std::string() : v->to_text();
}

// Copies row `from` of dw_1, columns 2 to 16, into row `to` of the caller's list from column col on.
void copy_person(rt::Script& s, int64_t from, rt::DataWindow& target, int64_t to, int col) {
  const rt::DataWindow& dw = list(s);
  // Each setitem must succeed, so a type mismatch between the two lists stops the copy.
  for (int k = 0; k < kCopied; ++k) {
    std::optional<Value> v = dw.getitem(from, kFirstCopied + k);
    s.check(v.has_value());
    s.check(target.setitem(to, col + k, *v) == 1);
  }
}

// The column number of personno in the caller's list; a list without it aborts the script.
int personno_column(rt::Script& s, const rt::DataWindow& target) {
  // describe gives the column number as text, e.g. "3"; with 20 columns the copy then spans 3 to
  // 17 and fits, while an id of 7 would need column 21 and fails the check.
  const std::string id = target.describe("personno.id");
  const int col = rt::text::is_number(id) ? std::stoi(id) : 0;
  s.check(col >= 1 && col + kCopied - 1 <= target.column_count());
  return col;
}

void set_all(rt::Script& s, int64_t tick) {
  rt::DataWindow& dw = list(s);
  // -1 rather than 0 is the unticked value, matching clicked_script.
  for (int64_t r = 1; r <= dw.rowcount(); ++r) s.check(dw.setitem(r, "isselect", Value(tick)) == 1);
}

}  // namespace

std::string name_starts_with(const std::string& column, const std::string& start) {
  // O'_ becomes col LIKE 'O''\_%' ESCAPE '\', the quote doubled and the wildcard taken as itself;
  // empty text gives LIKE '%'.
  std::string pattern;
  for (char c : start) {
    if (c == '\'') pattern += '\'';
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return column + " LIKE '" + pattern + "%' ESCAPE '\\'";
}

void create_script(rt::Script& s) {
  rt::set_properties(
      s.window(),
      {{"title", "请在列表中选择你要找的人"}, {"width", 3474}, {"height", 1724}, {"backcolor", 0x00F0F0F0}});
  // Buttons differ only in id, name, picture, tip, x and visibility; all sit on one row at y 1480.
  auto button = [](uint16_t id, const char* name, const char* picture, const char* tip, int x, bool visible) {
    return rt::ControlDecl{id,
                           name,
                           rt::ObjectKind::PictureButton,
                           "uo_button",
                           {{"picturename", picture},
                            {"powertiptext", tip},
                            {"x", x},
                            {"y", 1480},
                            {"width", 324},
                            {"height", 120},
                            {"visible", visible}}};
  };
  // cb_none and cb_all start hidden; open_script shows them when the retrieve finds neither zero
  // persons nor one.
  rt::create_controls(s, {
                             button(32779, "cb_none", "bmp\\cb_none.bmp", "全不选", 1998, false),
                             button(32781, "cb_all", "bmp\\cb_all.bmp", "全选", 1654, false),
                             {32783,
                              "dw_1",
                              rt::ObjectKind::DataWindow,
                              "datawindow",
                              {{"dataobject", "d_multiselect_person"},
                               {"x", 18},
                               {"y", 16},
                               {"width", 3419},
                               {"height", 1440},
                               {"hscrollbar", true},
                               {"vscrollbar", true},
                               {"livescroll", true}}},
                             button(32794, "cb_exit", "bmp\\cb_cancel.bmp", "不选择返回", 3113, true),
                             button(32795, "cb_ok", "bmp\\cb_ok.bmp", "确认选择的人", 2769, true),
                         });
}

void destroy_script(rt::Script& s) { rt::destroy_controls(s); }

void open_script(rt::Script& s) {
  // The open parameter must be a StrucVote; it brings the calling window, the name start ls_data
  // and the condition ls_where.
  auto* vote = dynamic_cast<host::StrucVote*>(s.message().powerobjectparm.get());
  s.not_null(vote);
  s.window().instance<Instance>().iw_modify = vote->lw_modify;
  rt::DataWindowControl& control = s.dw("dw_1");
  rt::DataWindow& dw = control.dw();
  s.check(dw.settransobject(&s.sqlca()) == 1);
  // caller_list depends on iw_modify, stored just above.
  rt::DataWindow& target = caller_list(s);

  std::string sql = dw.describe("DataWindow.Table.Select");
  const std::string table = target.describe("DataWindow.Table.UpdateTable");
  const Value data = vote->get("ls_data");
  const std::string name = name_starts_with("tc_ge_personinfo.PersonName", data.is_null() ? "" : data.to_text());
  // The name condition joins with and when the lowered select already contains where anywhere,
  // else it opens the where clause.
  sql += (rt::text::lower(sql).find("where") != std::string::npos ? " and " : " where ") + name;
  if (rt::text::lower(target.dataobject()) == "d_ds_volunteer_f") {
    // The mark is text; compared as text it works alike on every database.
    sql += " and tc_ge_personotherinfo.isvolunteer = '1'";
    // For the volunteer list the select's -1 tick becomes 1, so every retrieved volunteer starts
    // ticked.
    sql = host::gf_replaceall(sql, "-1 as isselect", "1 as isselect");
  }
  // ls_where, when given, drops persons who already have a row in the caller's update table
  // matching that condition.
  const Value where = vote->get("ls_where");
  if (!where.is_null() && !where.to_text().empty())
    sql += " and not exists ( select 1 from " + table + " where personno = tc_ge_personinfo.personno and " +
           where.to_text() + ")";
  // A rewrite that did not take would retrieve every person: stop instead.
  s.check(dw.modify("DataWindow.Table.Select=" + modify_quoted(sql)).empty());
  // Cells cannot be edited; ticks change only through clicked_script and set_all.
  dw.modify("DataWindow.ReadOnly=Yes");
  host::gf_dwinit(s.rt(), control);

  // Zero rows close with "", one row is copied straight into the caller's list without the user
  // choosing, and any other count leaves the dialog open.
  const int64_t rows = dw.retrieve();
  if (rows == 0) {
    s.messagebox("提示信息", "没有找到符合条件的人。");
    s.close_with(s.window(), rt::Argument::of(Value("")));
    return;
  }
  if (rows == 1) {
    const int col = personno_column(s, target);
    // A list without rows gets its first row here rather than failing on the copy.
    if (target.rowcount() < 1) s.check(target.insertrow(0) == 1);
    // The single person goes into row 1 of the caller's list, over whatever that row held.
    copy_person(s, 1, target, 1, col);
    s.close_with(s.window(), rt::Argument::of(Value(personname_of(s, 1))));
    return;
  }
  s.control("cb_all").set("visible", true);
  s.control("cb_none").set("visible", true);
}

void clicked_script(rt::Script& s) {
  // arg 2 is the clicked row; 0, as on the header or empty space, or null does nothing.
  const int64_t row = s.arg(2).is_null() ? 0 : static_cast<int64_t>(s.arg(2).to_double());
  if (row <= 0) return;
  rt::DataWindow& dw = list(s);
  dw.scrolltorow(row);
  // Toggles between 1 and -1; a null tick becomes 1.
  s.check(dw.setitem(row, "isselect", Value(int64_t{is_ticked(dw, row) ? -1 : 1})) == 1);
}

void key_script(rt::Script& s) {
  const int64_t key = s.arg(0).is_null() ? 0 : static_cast<int64_t>(s.arg(0).to_double());
  // cb_exit closes the window, after which nothing more may be triggered on it.
  if (key == rt::key::escape) s.trigger(s.control("cb_exit"), rt::event::clicked, rt::CallTag::plain);
  if (!s.window().is_open()) return;
  if (key == rt::key::space) {
    // Space replays a click on isselect in the current row's detail band, so clicked_script does
    // the toggle.
    rt::EventArgs args{{Value(int64_t{0}), Value(int64_t{0}), Value(list(s).getrow())}, "isselect", "detail"};
    s.trigger(s.control("dw_1"), rt::event::dw_clicked, rt::CallTag::with_arguments, std::move(args));
  }
  if (key == rt::key::enter) s.trigger(s.control("cb_ok"), rt::event::clicked, rt::CallTag::default_button);
}

void doubleclicked_script(rt::Script& s) {
  rt::DataWindow& dw = list(s);
  if (s.dwo_name() == "datawindow" || dw.getrow() < 1) return;
  if (s.dwo_band() != "header") return;
  // A header text named personname_t gives personname; the first double-click sorts ascending, the
  // next descending, and so on.
  const std::string name = rt::text::left(s.dwo_name(), rt::text::len(s.dwo_name()) - 2);
  const std::string current = dw.describe("DataWindow.Table.Sort");
  const std::string next = current == name + " A" ? name + " D" : name + " A";
  s.check(dw.setsort(next) == 1);
  s.check(dw.sort() == 1);
}

void rowfocus_script(rt::Script& s) {
  rt::DataWindow& dw = list(s);
  // Clears every highlight, then marks the row given in arg 0.
  dw.selectrow(0, false);
  dw.selectrow(static_cast<int64_t>(s.arg(0).to_double()), true);
}

void all_script(rt::Script& s) { set_all(s, 1); }

void none_script(rt::Script& s) { set_all(s, -1); }

void button_key_script(rt::Script& s) {
  if (!s.arg(0).is_null() && static_cast<int64_t>(s.arg(0).to_double()) == rt::key::escape)
    s.trigger(s.control("cb_exit"), rt::event::clicked, rt::CallTag::plain);
}

void ok_script(rt::Script& s) {
  rt::DataWindowControl& control = s.dw("dw_1");
  rt::DataWindow& dw = control.dw();
  // Redraw stays off while rows are copied and is turned back on at both exits.
  control.setredraw(false);
  const int64_t count = dw.rowcount();
  int64_t found = dw.find("isselect = 1", 1, count);
  const int64_t first = found;
  // With nothing ticked a message asks again and the dialog stays open.
  if (found <= 0) {
    s.messagebox("提示信息", "没有选择任何记录，请重新选择，或点击取消按钮。");
    control.setredraw(true);
    return;
  }
  rt::DataWindow& target = caller_list(s);
  rt::Window& caller = *s.window().instance<Instance>().iw_modify;
  const int col = personno_column(s, target);
  // reset discards every row the caller's list held; after it insertrow returns 1, 2, 3 and so on,
  // so inserted ends as the number of persons copied.
  target.reset();
  int64_t inserted = 0;
  while (found >= 1) {
    inserted = target.insertrow(0);
    s.check(inserted >= 1);
    // CommNo is set only where the caller's list has that column, matched without regard to case.
    if (rt::text::lower(target.describe("CommNo.Name")) == "commno")
      s.check(target.setitem(inserted, "CommNo", host::globals().gs_commno) == 1);
    // The caller's event runs before the copy, so any of the fifteen copied columns it fills are
    // overwritten.
    s.trigger(caller, host::kUeSetAutoColumn, rt::CallTag::caller_event, rt::EventArgs{{Value(inserted)}});
    copy_person(s, found, target, inserted, col);
    s.check(target.setitem(inserted, "issave", Value("0")) == 1);
    // find with a start past count would search backwards, so the loop stops at the last row.
    if (found == count) break;
    found = dw.find("isselect = 1", found + 1, count);
  }
  control.setredraw(true);
  // The returned name is that of the first ticked row, however many were ticked.
  const Value name(personname_of(s, first));
  if (inserted < 2) {
    s.close_with(s.window(), rt::Argument::of(name));
    return;
  }
  const Value height = caller.get("height");
  // Three persons shrink the caller by 300; a null height counts as 0.
  caller.set("height", Value((height.is_null() ? 0 : static_cast<int64_t>(height.to_double())) - kShrink));
  s.close_with(s.window(), rt::Argument::of(name));
  // The count is shown after the dialog has closed.
  s.messagebox("提示信息", "新增加了" + std::to_string(inserted) + "条记录！");
}

// Cancel returns "" just as a retrieve with no rows does.
void cancel_script(rt::Script& s) { s.close_with(s.window(), rt::Argument::of(Value(""))); }

}  // namespace qf::multiselect::w_multiselect_person

// cb_none and cb_all both forward Escape through button_key_script; dw_1 takes the key,
// double-click, click and row-focus handlers.
#define W_MULTISELECT_PERSON_SCRIPTS(X)                                                     \
  X(99, 32770, 0, "w_response", (&qf::multiselect::w_multiselect_person::create_script))    \
  X(99, 32770, 1, "w_response", (&qf::multiselect::w_multiselect_person::destroy_script))   \
  X(99, 32770, 38, "w_response", (&qf::multiselect::w_multiselect_person::open_script))     \
  X(99, 32779, 34, "uo_button", (&qf::multiselect::w_multiselect_person::none_script))      \
  X(99, 32779, 50, nullptr, (&qf::multiselect::w_multiselect_person::button_key_script))    \
  X(99, 32781, 34, "uo_button", (&qf::multiselect::w_multiselect_person::all_script))       \
  X(99, 32781, 50, nullptr, (&qf::multiselect::w_multiselect_person::button_key_script))    \
  X(99, 32783, 436, nullptr, (&qf::multiselect::w_multiselect_person::key_script))          \
  X(99, 32783, 40, nullptr, (&qf::multiselect::w_multiselect_person::doubleclicked_script)) \
  X(99, 32783, 36, nullptr, (&qf::multiselect::w_multiselect_person::clicked_script))       \
  X(99, 32783, 60, nullptr, (&qf::multiselect::w_multiselect_person::rowfocus_script))      \
  X(99, 32794, 34, "uo_button", (&qf::multiselect::w_multiselect_person::cancel_script))    \
  X(99, 32795, 34, "uo_button", (&qf::multiselect::w_multiselect_person::ok_script))
// Six object ids: the window and the five controls of create_script.
QF_MODULE_CLASS(w_multiselect_person, 99, (32770, 32779, 32781, 32783, 32794, 32795), W_MULTISELECT_PERSON_SCRIPTS)

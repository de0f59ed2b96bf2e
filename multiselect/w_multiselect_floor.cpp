// w_multiselect_floor: the floor and unit multi-select dialog.
#include "multiselect/w_multiselect_floor.h"

#include <optional>
#include <string>
#include <vector>

#include "multiselect/multiselect_dialog.h"
#include "multiselect/str_multiselect.h"
#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::multiselect::w_multiselect_floor {

using rt::Value;

namespace {

constexpr const char* kGrey = "12632256";   // RGB(192,192,192): the list is switched off
constexpr const char* kLight = "15793151";  // RGB(255,251,240): the list is usable

// The control itself is needed to enable or disable the list; list() gives only its data.
rt::DataWindowControl& list_control(rt::Script& s) { return s.dw("dw_multiselect"); }
rt::DataWindow& list(rt::Script& s) { return list_control(s).dw(); }

// Off means disabled and grey, on means enabled and light; the colour is set through modify so it
// follows the state.
void switch_list(rt::Script& s, bool on) {
  rt::DataWindowControl& c = list_control(s);
  c.set("enabled", on);
  c.dw().modify(std::string("DataWindow.Color='") + (on ? kLight : kGrey) + "'");
}

// A number of a key: its decimal digits, or 0 where the row has none (a unit header has no floor).
std::string key_number(const std::optional<Value>& v) { return v && !v->is_null() ? v->to_text() : "0"; }

void close_with_record(rt::Script& s, const Value& names, const Value& keys, bool set_keys) {
  // Each close builds a fresh record; when set_keys is false, as on cancel, s_filter is left as
  // make_str_multiselect gives it.
  std::shared_ptr<rt::Object> result = make_str_multiselect();
  result->set("s_str", names);
  if (set_keys) result->set("s_filter", keys);
  s.close_with(s.parent_window(), rt::Argument::of_object(std::move(result)));
}

// Whether two unit numbers differ; a null on either side counts as the same unit.
bool other_unit(const Value& unit, const Value& previous) {
  // previous starts at 0, so unit 3 after it counts as another unit and gets a header, while a
  // floor with a null unit never does.
  return !unit.is_null() && !previous.is_null() && !(unit == previous);
}

}  // namespace

// cbx_all's text is kWholeBuilding, the same text open_script compares with s_str on entry.
void create_script(rt::Script& s) {
  rt::set_properties(
      s.window(),
      {{"title", "楼门（单元）和层数选择窗口"}, {"width", 2158}, {"height", 1480}, {"backcolor", 0x00F0F0F0}});
  rt::create_controls(s, {
                             {32779,
                              "cbx_all",
                              rt::ObjectKind::CheckBox,
                              "checkbox",
                              {{"text", kWholeBuilding},
                               {"facename", "宋体"},
                               {"x", 18},
                               {"y", 24},
                               {"width", 640},
                               {"height", 80},
                               {"checked", false}}},
                             {32794,
                              "p_cancel",
                              rt::ObjectKind::PictureButton,
                              "uo_button",
                              {{"picturename", "BMP\\cb_cancel.bmp"},
                               {"powertiptext", "取消选择"},
                               {"x", 1797},
                               {"y", 1248},
                               {"width", 324},
                               {"height", 120}}},
                             {32795,
                              "p_ok",
                              rt::ObjectKind::PictureButton,
                              "uo_button",
                              {{"picturename", "BMP\\cb_ok.bmp"},
                               {"powertiptext", "确认当前的选择"},
                               {"x", 1454},
                               {"y", 1248},
                               {"width", 324},
                               {"height", 120}}},
                             {32797,
                              "dw_multiselect",
                              rt::ObjectKind::DataWindow,
                              "datawindow",
                              {{"dataobject", "d_multiselect_floor"},
                               {"x", 18},
                               {"y", 120},
                               {"width", 2103},
                               {"height", 1104},
                               {"vscrollbar", true},
                               {"livescroll", true}}},
                         });
}

void open_script(rt::Script& s) {
  const int64_t count = receive_choices(s);
  MultiSelectState& st = state(s);
  rt::DataWindow& dw = list(s);
  const rt::DataWindow& ds = st.ids_datacode->dw();
  std::vector<int64_t> fillers;
  // previous holds the unit of the last listed floor; starting at 0, a first unit numbered 3
  // differs from it and opens with a header.
  Value previous(int64_t{0});
  // Floors without a unit number come first, before any header, whichever end of the list the
  // engine sorted them to: under a unit's header they would read as that unit's floors, and as
  // the previous unit they would cost the next unit its header.
  for (const bool without_unit : {true, false}) {
    for (int64_t i = 1; i <= count; ++i) {
      const Value unit = item_number(s, ds, i, "unitno");
      // The first pass takes only rows with a null unitno, the second only the rest.
      if (unit.is_null() != without_unit) continue;
      const Value floor_name = item_string(s, ds, i, "floorname");
      const Value floor = item_number(s, ds, i, "floorno");
      if (other_unit(unit, previous)) {
        const Value unit_name = item_string(s, ds, i, "unitname1");
        // complete_line and append_filler give back the row numbers of the fillers they add; all
        // are kept so their check boxes can be hidden below.
        for (int64_t f : complete_line(dw)) fillers.push_back(f);
        const int64_t header = dw.insertrow(0);
        dw.setitem(header, "tname", unit_name);
        // The header has a unitno but no floorno; itemchanged_script tells headers from floors by
        // that null floorno.
        dw.setitem(header, "unitno", unit);
        dw.setitem(header, "tno", Value("0"));
        dw.setitem(header, "tgroup", Value(int64_t{1}));
        fillers.push_back(append_filler(dw));
        fillers.push_back(append_filler(dw));
        // The floor that opened the new unit comes right after the header's line, unticked.
        const int64_t first = dw.insertrow(0);
        dw.setitem(first, "tname", floor_name);
        dw.setitem(first, "unitno", unit);
        dw.setitem(first, "floorno", floor);
        dw.setitem(first, "tno", Value("0"));
      } else {
        const int64_t row = dw.insertrow(0);
        dw.setitem(row, "tname", floor_name);
        dw.setitem(row, "floorno", floor);
        dw.setitem(row, "unitno", unit);
      }
      // Floors without a unit leave previous at 0, so the second pass still opens its first unit
      // with a header.
      if (!without_unit) previous = unit;
    }
  }

  // The middle and right check boxes hide exactly on the filler rows.
  std::string rows;
  // Fillers 4, 5 and 9 give "4,5,9" and the Visible value 1 with the expression if(getrow() in
  // (4,5,9),0,1).
  for (int64_t f : fillers) rows += std::to_string(f) + ",";
  if (rt::text::right(rows, 1) == ",") rows = drop_last(rows);
  rows = rt::text::trim(rows);
  // With no fillers nothing is modified, since the in list would be empty.
  if (!rows.empty()) {
    const std::string e = "if(getrow() in (" + rows + "),0,1)";
    dw.modify("tno_2.Visible = '1\t" + e + "'");
    dw.modify("tno_3.Visible = '1\t" + e + "'");
  }

  rt::Control& all = s.control("cbx_all");
  // An entry s_str of the whole-building text ticks cbx_all and switches the list off; nothing is
  // preselected then.
  if (!st.is_select.is_null() && st.is_select.to_text() == kWholeBuilding) {
    all.set("checked", true);
    switch_list(s, false);
    return;
  }
  preselect(s, dw);
  all.set("backcolor", s.window().get("backcolor"));
}

// flag gives the box's checked state, false when unset: ticked turns the list off, unticked turns
// it on.
void all_clicked_script(rt::Script& s) { switch_list(s, !s.control("cbx_all").flag("checked", false)); }

void itemchanged_script(rt::Script& s) {
  // Clearing a box needs no work; only a new tick can clash with another.
  if (!ticked_a_box(s)) return;
  rt::DataWindow& dw = list(s);
  const int64_t row = static_cast<int64_t>(s.arg(0).to_double());
  const Value floor = item_number(s, dw, row, "floorno");
  const Value unit = item_number(s, dw, row, "unitno");
  // Rows without a positive unit, fillers and floors listed before any header, take part in no
  // unit rule.
  if (unit.is_null() || unit.to_double() <= 0) return;
  for (int64_t i = 1; i <= dw.rowcount(); ++i) {
    if (!(item_number(s, dw, i, "unitno") == unit)) continue;  // other units and filler rows
    // Ticking the header of unit 3 unticks every floor row of unit 3; ticking floor 3$2 unticks
    // only that header, leaving the other floors ticked.
    if (floor.is_null()) {
      // A unit header: the whole unit replaces its floors.
      if (i != row) dw.setitem(i, "tno", Value("0"));
    } else if (item_number(s, dw, i, "floorno").is_null()) {
      // A floor: the unit's header goes.
      dw.setitem(i, "tno", Value("0"));
    }
  }
}

void ok_script(rt::Script& s) {
  // The whole building wins over any ticks left in the disabled list: s_str is the whole-building
  // text and s_filter "0".
  if (s.control("cbx_all").flag("checked", false)) {
    close_with_record(s, Value(kWholeBuilding), Value("0"), true);
    return;
  }
  rt::DataWindow& dw = list(s);
  std::string names, keys;
  for (int64_t i = 1; i <= dw.rowcount(); ++i) {
    if (!is_ticked(dw, i)) continue;
    names += name_of(dw, i) + ",";
    // Each tick adds unit$floor: unit 3's header gives "3$0", its floor 2 gives "3$2", a floor
    // without a unit on floor 5 gives "0$5".
    keys += key_number(dw.getitem(i, "unitno")) + "$" + key_number(dw.getitem(i, "floorno")) + ",";
  }
  // Both lists drop their trailing comma, so names and keys stay in step, one per ticked row in
  // row order.
  close_with_record(s, Value(drop_last(names)), Value(drop_last(keys)), true);
}

// Cancel leaves s_filter unset; only s_str "$$" marks it.
void cancel_script(rt::Script& s) { close_with_record(s, Value("$$"), Value(), false); }

}  // namespace qf::multiselect::w_multiselect_floor

// Handlers bound per object id as declared in create_script: 32779 cbx_all, 32794 p_cancel, 32795
// p_ok, 32797 dw_multiselect, plus the window's create, destroy and open.
#define W_MULTISELECT_FLOOR_SCRIPTS(X)                                                    \
  X(105, 32770, 0, "w_response", (&qf::multiselect::w_multiselect_floor::create_script))  \
  X(105, 32770, 1, "w_response", (&qf::multiselect::destroy_script))                      \
  X(105, 32770, 38, "w_response", (&qf::multiselect::w_multiselect_floor::open_script))   \
  X(105, 32779, 34, nullptr, (&qf::multiselect::w_multiselect_floor::all_clicked_script)) \
  X(105, 32794, 34, "uo_button", (&qf::multiselect::w_multiselect_floor::cancel_script))  \
  X(105, 32795, 34, "uo_button", (&qf::multiselect::w_multiselect_floor::ok_script))      \
  X(105, 32797, 47, nullptr, (&qf::multiselect::w_multiselect_floor::itemchanged_script))
// The class lists the same five object ids the table binds.
QF_MODULE_CLASS(w_multiselect_floor, 105, (32770, 32779, 32794, 32795, 32797), W_MULTISELECT_FLOOR_SCRIPTS)

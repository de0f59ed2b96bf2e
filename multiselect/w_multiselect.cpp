// w_multiselect: the generic multi-select dialog.
#include "multiselect/w_multiselect.h"

#include "multiselect/multiselect_dialog.h"
#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::multiselect::w_multiselect {

using rt::Value;

namespace {

// dw_multiselect's rows, which open_script fills, itemchanged_script adjusts and ok_script reads.
rt::DataWindow& list(rt::Script& s) { return s.dw("dw_multiselect").dw(); }

// Appends an entry (or a header) with its name and code; returns the new row.
int64_t append_entry(rt::DataWindow& dw, const Value& name, const Value& code) {
  // insertrow(0) appends after the last row, so entries keep the order of the code list; a failed
  // insert (row below 1) is returned with nothing set.
  const int64_t row = dw.insertrow(0);
  if (row >= 1) {
    dw.setitem(row, "tname", name);
    dw.setitem(row, "tcode", code);
  }
  return row;
}

// In a grouped list a code ending in "0" heads the group of the codes that share its prefix.
bool is_group_header(const Value& code) { return !code.is_null() && rt::text::right(code.to_text(), 1) == "0"; }

}  // namespace

// The three control ids declared here (32779, 32781, 32783) are the ones the script table below
// binds handlers to.
void create_script(rt::Script& s) {
  rt::set_properties(s.window(),
                     {{"title", "类别选择窗口"}, {"width", 2446}, {"height", 1400}, {"backcolor", 0x00F0F0F0}});
  rt::create_controls(s, {
                             {32779,
                              "p_cancel",
                              rt::ObjectKind::PictureButton,
                              "uo_button",
                              {{"picturename", "BMP\\cb_cancel.bmp"},
                               {"powertiptext", "取消选择"},
                               {"x", 2085},
                               {"y", 1168},
                               {"width", 324},
                               {"height", 120}}},
                             {32781,
                              "p_ok",
                              rt::ObjectKind::PictureButton,
                              "uo_button",
                              {{"picturename", "BMP\\cb_ok.bmp"},
                               {"powertiptext", "确认当前的选择"},
                               {"x", 1742},
                               {"y", 1168},
                               {"width", 324},
                               {"height", 120}}},
                             {32783,
                              "dw_multiselect",
                              rt::ObjectKind::DataWindow,
                              "datawindow",
                              {{"dataobject", "d_multiselect"},
                               {"x", 18},
                               {"y", 16},
                               {"width", 2391},
                               {"height", 1128},
                               {"vscrollbar", true},
                               {"livescroll", true}}},
                         });
}

void open_script(rt::Script& s) {
  // count bounds the rows read from ids_datacode, from row 1 on.
  const int64_t count = receive_choices(s);
  MultiSelectState& st = state(s);
  rt::DataWindow& dw = list(s);
  const rt::DataWindow& ds = st.ids_datacode->dw();
  for (int64_t i = 1; i <= count; ++i) {
    const Value code = item_string(s, ds, i, "tcode");
    const Value name = item_string(s, ds, i, "tname");
    // In a plain list, or for a code not ending in 0, the entry just follows the previous one;
    // with codes 10, 11, 12, 20 grouped, 10 and 20 take the header path.
    if (!st.ib_group || !is_group_header(code)) {
      append_entry(dw, name, code);
      continue;
    }
    // A header stands alone on its line, and its group's entries start the next one.
    complete_line(dw);
    const int64_t header = append_entry(dw, name, code);
    // The header starts unticked (tno "0") and carries tgroup 1, which sets it apart from its
    // group's entries.
    dw.setitem(header, "tno", Value("0"));
    dw.setitem(header, "tgroup", Value(int64_t{1}));
    // With three entries to a line, the header and these two fillers make one full line.
    append_filler(dw);
    append_filler(dw);
  }
  // Preselection runs last, once every row, fillers included, is in place.
  preselect(s, dw);
}

void itemchanged_script(rt::Script& s) {
  // Only a new tick in a grouped list needs work; clearing a box, or any change in a plain list,
  // leaves the other rows alone.
  if (!state(s).ib_group || !ticked_a_box(s)) return;
  rt::DataWindow& dw = list(s);
  // arg 0 carries the changed row.
  const int64_t row = static_cast<int64_t>(s.arg(0).to_double());
  const Value item = item_string(s, dw, row, "tcode");
  if (item.is_null()) return;
  const std::string code = rt::text::trim(item.to_text());
  // A code shorter than two characters has no prefix to share, so it unticks nothing.
  if (rt::text::len(code) < 2) return;
  // Every code with the same prefix is of the same group, its header (prefix + "0") included.
  const std::string prefix = rt::text::left(code, rt::text::len(code) - 1);
  const int64_t length = rt::text::len(prefix);
  // Code 12 gives prefix 1 of length 1, so rows 10, 11 and 13 are unticked while 12 keeps its
  // tick.
  for (int64_t i = 1; i <= dw.rowcount(); ++i) {
    const Value other = item_string(s, dw, i, "tcode");
    if (other.is_null()) continue;  // filler rows
    const std::string c = rt::text::trim(other.to_text());
    if (rt::text::left(c, length) == prefix && c != code) dw.setitem(i, "tno", Value("0"));
  }
}

void ok_script(rt::Script& s) {
  rt::DataWindow& dw = list(s);
  std::string names;
  // A ticked row without a name adds an empty name rather than losing the whole list.
  for (int64_t i = 1; i <= dw.rowcount(); ++i)
    if (is_ticked(dw, i)) names += name_of(dw, i) + ",";
  // Ticks a and b build "a,b,"; the trailing comma is dropped before the names are returned, and
  // no ticks give an empty string.
  s.close_with(s.parent_window(), rt::Argument::of(Value(drop_last(names))));
}

// "$$" rather than "" lets the caller tell a cancel from an OK with nothing ticked.
void cancel_script(rt::Script& s) { s.close_with(s.parent_window(), rt::Argument::of(Value("$$"))); }

}  // namespace qf::multiselect::w_multiselect

// Each row binds a handler to the window (32770) or to a control by its create_script id;
// destroy_script is the one the floor dialog binds too.
#define W_MULTISELECT_SCRIPTS(X)                                                  \
  X(98, 32770, 0, "w_response", (&qf::multiselect::w_multiselect::create_script)) \
  X(98, 32770, 1, "w_response", (&qf::multiselect::destroy_script))               \
  X(98, 32770, 38, "w_response", (&qf::multiselect::w_multiselect::open_script))  \
  X(98, 32779, 34, "uo_button", (&qf::multiselect::w_multiselect::cancel_script)) \
  X(98, 32781, 34, "uo_button", (&qf::multiselect::w_multiselect::ok_script))     \
  X(98, 32783, 47, nullptr, (&qf::multiselect::w_multiselect::itemchanged_script))
// The id list names each object the table binds, the window included.
QF_MODULE_CLASS(w_multiselect, 98, (32770, 32779, 32781, 32783), W_MULTISELECT_SCRIPTS)

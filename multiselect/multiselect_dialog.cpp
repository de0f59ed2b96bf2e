// The parts of the multi-select windows that both share.
#include "multiselect/multiselect_dialog.h"

#include <optional>

#include "host/host.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::multiselect {

using rt::Value;

// The state lives in the window's instance, so each open window has its own, and every script of
// that window shares it.
MultiSelectState& state(rt::Script& s) { return s.window().instance<MultiSelectState>(); }

int64_t receive_choices(rt::Script& s) {
  MultiSelectState& st = state(s);
  rt::Object* record = s.not_null(s.message().powerobjectparm.get());
  // istr_select keeps the shared record alive after the message changes. is_select and ib_group
  // are copies read once, here.
  st.istr_select = s.message().powerobjectparm;
  st.is_select = record->get("s_str");
  const Value filter = record->get("s_filter");
  st.ib_group = record->flag("b_group", false);

  // The state owns this datastore. destroy_script releases it after the controls.
  st.ids_datacode = std::make_unique<rt::DataWindowControl>(s.rt(), rt::ObjectKind::DataStore, "datastore",
                                                            "ids_datacode", uint16_t{0});
  rt::DataWindow& ds = st.ids_datacode->dw();
  const Value object = record->get("s_dw");
  // Without a data object the datastore can neither retrieve nor be read: report it, as the
  // runtime reports any failed call.
  s.check(!object.is_null() && st.ids_datacode->set_dataobject(object.to_text()));
  ds.settransobject(&s.sqlca());
  // With no filter, the retrieve's count is returned as it is.
  int64_t rows = ds.retrieve();
  if (!filter.is_null() && !filter.to_text().empty()) {
    // A filter that does not compile would otherwise list every row as if it had passed.
    s.check(ds.setfilter(filter.to_text()) == 1);
    ds.filter();
    // The count is read again after filtering, so the rows the filter held back are not included.
    rows = ds.rowcount();
  }
  return rows;
}

Value item_string(rt::Script& s, const rt::DataWindow& dw, int64_t row, const std::string& column) {
  std::optional<Value> item = dw.getitem(row, column);
  if (!item) s.abort();
  return *item;
}

Value item_number(rt::Script& s, const rt::DataWindow& dw, int64_t row, const std::string& column) {
  std::optional<Value> item = dw.getitem(row, column);
  if (!item) {
    s.raise(rt::error::item_read);
    return Value();
  }
  return *item;
}

int64_t append_filler(rt::DataWindow& list) {
  // insertrow(0) appends after the last row. The filler gets only its tick value set.
  const int64_t row = list.insertrow(0);
  list.setitem(row, "tno", Value("0"));
  return row;
}

std::vector<int64_t> complete_line(rt::DataWindow& list) {
  std::vector<int64_t> fillers;
  // Example: 5 rows gives 5 % 3 + 1 = 3, so 1 filler is added and 6 rows fill two lines. 4 rows
  // gives 2, so 2 fillers are added. 6 rows gives 1, so none are added.
  const int64_t r = list.rowcount() % 3 + 1;
  const int missing = r == 3 ? 1 : r == 2 ? 2 : 0;
  fillers.reserve(missing);
  for (int i = 0; i < missing; ++i) fillers.push_back(append_filler(list));
  return fillers;
}

void preselect(rt::Script& s, rt::DataWindow& list) {
  const Value& names = state(s).is_select;
  if (names.is_null() || rt::text::len(names.to_text()) < 1) return;
  std::vector<Value> pieces;
  int64_t count = 0;
  // Splits the names at commas into pieces with their count. The pieces are read 1-based through
  // s.at.
  host::gf_substr(Value(names.to_text()), ",", pieces, count);
  if (pieces.empty()) return;
  const int64_t rows = list.rowcount();
  for (int64_t k = 1; k <= count; ++k) {
    const Value piece = s.at(pieces, k);
    for (int64_t j = 1; j <= rows; ++j) {
      const Value name = item_string(s, list, j, "tname");
      // Rows whose name is null or at most one character are skipped, so filler rows never match.
      if (name.is_null() || rt::text::len(name.to_text()) <= 1) continue;
      if (name.to_text() == piece.to_text()) list.setitem(j, "tno", Value("1"));
    }
  }
}

bool ticked_a_box(rt::Script& s) {
  const std::string& dwo = s.dwo_name();
  if (dwo != "tno_1" && dwo != "tno_2" && dwo != "tno_3") return false;
  const Value data = s.arg(1);
  return !data.is_null() && data.to_text() == "1";
}

bool is_ticked(const rt::DataWindow& list, int64_t row) {
  std::optional<Value> tno = list.getitem(row, "tno");
  return tno && !tno->is_null() && tno->to_text() == "1";
}

std::string name_of(const rt::DataWindow& list, int64_t row) {
  std::optional<Value> name = list.getitem(row, "tname");
  return name ? name->to_text() : std::string();
}

std::string drop_last(const std::string& text) { return rt::text::left(text, rt::text::len(text) - 1); }

void destroy_script(rt::Script& s) {
  // The controls are destroyed before the datastore the window owns.
  rt::destroy_controls(s);
  state(s).ids_datacode.reset();
}

}  // namespace qf::multiselect

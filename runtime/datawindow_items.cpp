// Items: reading and setting cells by row and column, item and row status, computed fields, and
// the pending edit of the edit control that accepttext validates through the itemchanged hook.
#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

// Gives a 1-based column number, or 0 for an unknown name (column_index -1 plus 1) or when there
// is no definition.
int DataWindow::column_number(std::string_view name) const { return def() ? def()->column_index(name) + 1 : 0; }

int DataWindow::column_count() const { return state_->store.column_count(); }

// Converts the value to the column's type first; a failed conversion, bad row or bad column
// returns -1 with nothing changed. NotModified and DataModified rows become DataModified; New rows
// and any other status become NewModified.
int DataWindow::setitem(int64_t row, int column, const Value& value) {
  DataWindowState& st = *state_;
  auto id = st.row_id(row);
  if (!id || column < 1 || column > st.store.column_count()) return -1;
  int c = column - 1;
  const ColumnDef& cd = st.def->columns[c];
  auto v = to_column_value(cd.type, cd.scale, value);
  if (!v) return -1;
  auto& status = st.status[*id];
  auto s = static_cast<ItemStatus>(status);
  if (s == ItemStatus::NotModified || s == ItemStatus::DataModified) {
    // emplace does not replace an existing entry, so the stored original stays the value before
    // the first change.
    st.originals.emplace(DataWindowState::item_key(*id, c), st.store.get(c, *id));  // first change only
    status = static_cast<uint8_t>(ItemStatus::DataModified);
  } else {
    status = static_cast<uint8_t>(ItemStatus::NewModified);
  }
  st.store.set(c, *id, *v);
  st.store.set_modified(c, *id);
  st.invalidate_column(c);
  // The edit control shows what a script sets: an edit pending on this cell is superseded.
  for (DataWindow* view : st.views) {
    if (view->accepting_ && view->accepting_->row == row && view->accepting_->column == column)
      view->accept_overridden_ = true;
    if (view->pending_ && view->pending_->row == row && view->pending_->column == column) view->pending_.reset();
  }
  notify_row_changed(row);
  return 1;
}

int DataWindow::setitem(int64_t row, std::string_view column, const Value& value) {
  return setitem(row, column_number(column), value);
}

// With original set, a New or NewModified row has no database value and yields an empty Value. A
// cell never changed has no originals entry and falls through to its current value.
std::optional<Value> DataWindow::getitem(int64_t row, int column, Buffer buffer, bool original) const {
  const DataWindowState& st = *state_;
  auto id = st.row_id(row, buffer);
  if (!id || column < 1 || column > st.store.column_count()) return std::nullopt;
  int c = column - 1;
  if (original) {
    auto s = static_cast<ItemStatus>(st.status[*id]);
    if (s == ItemStatus::New || s == ItemStatus::NewModified) return Value();
    auto it = st.originals.find(DataWindowState::item_key(*id, c));
    if (it != st.originals.end()) return it->second;
  }
  return st.store.get(c, *id);
}

std::optional<Value> DataWindow::getitem(int64_t row, std::string_view column, Buffer buffer, bool original) const {
  return getitem(row, column_number(column), buffer, original);
}

std::optional<Value> DataWindow::evaluate_field(int64_t row, std::string_view name) const {
  const DataWindowState& st = *state_;
  if (!st.def) return std::nullopt;
  // A column name is read as an item; otherwise a computed field is evaluated for the row on
  // demand. Unknown names give nullopt.
  if (int c = st.def->column_index(name); c >= 0) return getitem(row, c + 1);
  auto id = st.row_id(row);
  if (!id) return std::nullopt;
  for (size_t i = 0; i < st.def->computed.size(); ++i) {
    if (!iequal_ascii(st.def->computed[i].name, name)) continue;
    // A computed field whose expression was not compiled yields an empty Value.
    if (!st.computed[i]) return Value();
    return st.computed[i]->evaluate(StoreRowSource(st.store, current_), {*id, row});
  }
  return std::nullopt;
}

// Reads the per-cell modified flag, so the result is only DataModified or NotModified; an unknown
// row or column gives NotModified.
ItemStatus DataWindow::item_status(int64_t row, int column, Buffer buffer) const {
  const DataWindowState& st = *state_;
  auto id = st.row_id(row, buffer);
  if (!id || column < 1 || column > st.store.column_count()) return ItemStatus::NotModified;
  return st.store.modified(column - 1, *id) ? ItemStatus::DataModified : ItemStatus::NotModified;
}

ItemStatus DataWindow::row_status(int64_t row, Buffer buffer) const {
  auto id = state_->row_id(row, buffer);
  return id ? static_cast<ItemStatus>(state_->status[*id]) : ItemStatus::NotModified;
}

// Replaces any edit still pending, so only the latest text is accepted.
void DataWindow::set_edit_text(int64_t row, int column, std::string text, std::string field) {
  pending_ = PendingEdit{row, column, std::move(text), std::move(field)};
}

// Conversion is checked before the hook, so the hook only sees text the column can hold. Hook
// answer 1 rejects (-1); answer 2 keeps the row unchanged and returns 1; so does a setitem on this
// cell made inside the hook. Otherwise the converted value is stored.
int DataWindow::accepttext() {
  if (!pending_) return 1;
  PendingEdit edit = std::move(*pending_);
  pending_.reset();  // a nested accepttext from the hook finds nothing to apply
  DataWindowState& st = *state_;
  if (!st.row_id(edit.row) || edit.column < 1 || edit.column > st.store.column_count()) return -1;
  const ColumnDef& cd = st.def->columns[edit.column - 1];
  auto value = to_column_value(cd.type, cd.scale, Value(edit.text));
  if (!value) return -1;
  if (item_hook_) {
    accepting_ = edit;
    accept_overridden_ = false;
    int answer = item_hook_(item_owner_, edit.row, edit.column, edit.text);
    accepting_.reset();
    if (answer == 1) return -1;
    if (answer == 2 || accept_overridden_) return 1;
  }
  return setitem(edit.row, edit.column, *value) == 1 ? 1 : -1;
}

void DataWindow::reset_update() {
  DataWindowState& st = *state_;
  // Only rows in order are reset; New rows keep their status.
  for (uint32_t id : st.order) {
    auto& s = st.status[id];
    if (s == static_cast<uint8_t>(ItemStatus::DataModified) || s == static_cast<uint8_t>(ItemStatus::NewModified))
      s = static_cast<uint8_t>(ItemStatus::NotModified);
  }
  st.store.clear_modified();
  st.originals.clear();
  // Modified flags, originals and the deleted list are all cleared together.
  st.deleted.clear();
}

}  // namespace qf::rt

// The buffers: allocating row ids, inserting, deleting and discarding rows, and the counts scripts
// ask for. Rows never move in the store; the buffers are lists of their ids.
#include <algorithm>
#include <cassert>

#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

DataWindowState::DataWindowState(const DataObjectDef* d)
    : def(d), scope(d), store(d ? RowStore(d->columns) : RowStore()) {
  if (!d) return;
  collation.resize(d->columns.size());
  computed.resize(d->computed.size());
  for (size_t i = 0; i < d->computed.size(); ++i) {
    try {
      computed[i] = expr::Expression::compile(d->computed[i].expression, scope);
    } catch (const expr::ExprError&) {
      // A declaration fault, which the test over every registered object finds; a build without
      // assertions evaluates the field to null.
      assert(!"a declared computed field does not compile");
    }
  }
}

uint32_t DataWindowState::new_row(ItemStatus s) {
  uint32_t id = store.append_row();
  status.push_back(static_cast<uint8_t>(s));
  selected.push_back(0);
  return id;
}

void DataWindowState::clear_rows() {
  store.clear();
  primary.clear();
  filtered.clear();
  deleted.clear();
  order.clear();
  status.clear();
  selected.clear();
  originals.clear();
  for (auto& c : collation) c.clear();
}

void DataWindowState::adopt_loaded_rows() {
  uint32_t n = store.size();
  status.assign(n, static_cast<uint8_t>(ItemStatus::NotModified));
  selected.assign(n, 0);
  order.resize(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  primary = order;
  filtered.clear();
}

int64_t DataWindow::rowcount() const { return static_cast<int64_t>(state_->primary.size()); }
int64_t DataWindow::filteredcount() const { return static_cast<int64_t>(state_->filtered.size()); }
int64_t DataWindow::deletedcount() const { return static_cast<int64_t>(state_->deleted.size()); }

int64_t DataWindow::modifiedcount() const {
  const DataWindowState& st = *state_;
  int64_t n = 0;
  for (uint32_t id : st.order) {
    auto s = static_cast<ItemStatus>(st.status[id]);
    if (s == ItemStatus::DataModified || s == ItemStatus::NewModified) ++n;
  }
  return n;
}

int DataWindow::reset() {
  state_->clear_rows();
  pending_.reset();
  notify_rows_reset();  // every view's current row becomes 0
  return 1;
}

int64_t DataWindow::insertrow(int64_t before) {
  DataWindowState& st = *state_;
  if (!st.def) return -1;
  int64_t rows = rowcount();
  if (before < 0 || before > rows) return -1;
  uint32_t id = st.new_row(ItemStatus::New);
  int64_t row;
  if (before == 0) {
    st.primary.push_back(id);
    st.order.push_back(id);
    row = rows + 1;
  } else {
    uint32_t next = st.primary[static_cast<size_t>(before - 1)];
    st.primary.insert(st.primary.begin() + (before - 1), id);
    st.order.insert(std::find(st.order.begin(), st.order.end(), next), id);
    row = before;
  }
  // The row that had the focus keeps it, now one further down.
  if (current_ >= row) set_current(current_ + 1);
  notify_rows_reset();
  return row;
}

int DataWindow::deleterow(int64_t row) {
  DataWindowState& st = *state_;
  if (row == 0) row = current_;
  auto id = st.row_id(row);
  if (!id) return -1;
  st.primary.erase(st.primary.begin() + (row - 1));
  st.order.erase(std::find(st.order.begin(), st.order.end(), *id));
  auto s = static_cast<ItemStatus>(st.status[*id]);
  if (s == ItemStatus::New || s == ItemStatus::NewModified) {
    // Never in the database: nothing for update to delete.
    for (int c = 0; c < st.store.column_count(); ++c) st.originals.erase(DataWindowState::item_key(*id, c));
  } else {
    st.deleted.push_back(*id);
  }
  st.selected[*id] = 0;
  if (pending_ && pending_->row == row) pending_.reset();
  notify_rows_reset();
  return 1;
}

}  // namespace qf::rt

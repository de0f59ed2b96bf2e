// The DataWindow itself: choosing the data object, the transaction, the current row, the highlight,
// and the notifications every view of a shared row set receives.
#include "runtime/datawindow.h"

#include <algorithm>

#include "runtime/datawindow_properties.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

// Every DataWindow starts as the only view and owner of a state with no object, so other methods
// can dereference state_ without a null check.
DataWindow::DataWindow()
    : state_(std::make_shared<DataWindowState>(nullptr)), pres_(std::make_unique<DataWindowPresentation>()) {
  state_->views.push_back(this);
  state_->owner = this;
}

DataWindow::~DataWindow() { leave_state(); }

// If this view owned the row set, ownership passes to the first remaining view, or to nullptr when
// none remain.
void DataWindow::leave_state() {
  if (!state_) return;
  auto& views = state_->views;
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
  if (state_->owner == this) state_->owner = views.empty() ? nullptr : views.front();
}

void DataWindow::take_own_state() {
  leave_state();
  // def() still reads the old state here, so the new empty row set keeps the same object. The
  // pending edit is dropped because its row numbers named rows of the old set.
  state_ = std::make_shared<DataWindowState>(def());
  state_->views.push_back(this);
  state_->owner = this;
  pending_.reset();
}

const DataObjectDef* DataWindow::def() const { return state_->def; }

bool DataWindow::set_dataobject(std::string_view name) {
  const DataObjectDef* d = DataObjectRegistry::instance().find(name);
  // Sharing ends while this view is still in the shared state, before it leaves. An unknown name
  // still gets a fresh state with a null def and an empty dataobject_, and the call returns false.
  if (state_->views.size() > 1) sharedataoff();
  children_.clear();
  leave_state();
  state_ = std::make_shared<DataWindowState>(d);
  state_->views.push_back(this);
  state_->owner = this;
  pending_.reset();
  dataobject_ = d ? d->name : std::string();
  init_presentation();
  if (d) {
    load_stored_rows();
    // An initial sort that fails to parse leaves the rows unsorted and sort_text unset.
    if (!d->initial_sort.empty() && state_->parse_sort(d->initial_sort, state_->sort_keys)) {
      state_->sort_text = d->initial_sort;
      state_->apply_sort(0);
    }
  }
  // Resetting to 0 lets notify_rows_reset move the current row to 1 when stored rows exist, and
  // raise rowfocuschanged.
  current_ = 0;
  notify_rows_reset();
  return d != nullptr;
}

void DataWindow::load_stored_rows() {
  DataWindowState& st = *state_;
  for (const auto& values : st.def->stored_rows) {
    uint32_t id = st.store.append_row();
    // Values map to columns by position: values beyond the column count are ignored, and a value
    // that to_column_value rejects leaves its cell unset.
    for (int c = 0; c < st.store.column_count() && c < static_cast<int>(values.size()); ++c) {
      const ColumnDef& cd = st.def->columns[c];
      if (auto v = to_column_value(cd.type, cd.scale, values[c])) st.store.set(c, id, *v);
    }
  }
  st.adopt_loaded_rows();
}

int DataWindow::settransobject(Transaction* trans) {
  trans_ = trans;
  return 1;
}

void DataWindow::set_current(int64_t row, bool force) {
  if (row == current_ && !force) return;
  current_ = row;
  if (listener_) listener_->rowfocuschanged(row);
}

void DataWindow::notify_rows_reset() {
  std::vector<DataWindow*> views = state_->views;  // a listener may end sharing
  int64_t rows = static_cast<int64_t>(state_->primary.size());
  for (DataWindow* v : views) {
    if (v->listener_) v->listener_->rows_reset();
    // With 5 rows, a view on row 7 moves to 5 and a view on row 0 moves to 1. With no rows, every
    // view ends on 0.
    int64_t cur = v->current_;
    if (cur > rows) cur = rows;
    if (cur == 0 && rows > 0) cur = 1;
    v->set_current(cur);
  }
}

void DataWindow::notify_row_changed(int64_t row) {
  std::vector<DataWindow*> views = state_->views;
  for (DataWindow* v : views)
    if (v->listener_) v->listener_->row_changed(row);
}

int DataWindow::setrow(int64_t row) {
  // Out-of-range rows change nothing.
  if (row < 1 || row > rowcount()) return -1;
  set_current(row);
  return 1;
}

int DataWindow::scrolltorow(int64_t row) {
  int64_t rows = rowcount();
  if (rows == 0) return -1;
  // With 40 rows, scrolltorow(100) lands on row 40 and scrolltorow(-3) lands on row 1.
  set_current(std::clamp<int64_t>(row, 1, rows));
  return 1;
}

int DataWindow::selectrow(int64_t row, bool on) {
  DataWindowState& st = *state_;
  uint8_t flag = on ? 1 : 0;
  if (row == 0) {
    std::vector<int64_t> changed;
    for (size_t i = 0; i < st.primary.size(); ++i) {
      // The highlight is indexed by row id rather than row number, so it follows a row through
      // sort and filter. Only rows whose flag actually changes are reported.
      uint8_t& sel = st.selected[st.primary[i]];
      if (sel != flag) {
        sel = flag;
        changed.push_back(static_cast<int64_t>(i) + 1);
      }
    }
    // Many rows: one wholesale refresh is cheaper for a view than a call per row.
    if (changed.size() > 64) {
      for (DataWindow* v : std::vector<DataWindow*>(st.views))
        if (v->listener_) v->listener_->rows_reset();
    } else {
      for (int64_t r : changed) notify_row_changed(r);
    }
    return 1;
  }
  // row_id maps a 1-based primary row number to its id; it is empty when the row is out of range.
  auto id = st.row_id(row);
  if (!id) return -1;
  if (st.selected[*id] != flag) {
    st.selected[*id] = flag;
    notify_row_changed(row);
  }
  return 1;
}

bool DataWindow::isselected(int64_t row) const {
  auto id = state_->row_id(row);
  return id && state_->selected[*id];
}

int64_t DataWindow::getselectedrow(int64_t after) const {
  const auto& primary = state_->primary;
  // after is used as a 0-based index, so the scan starts at row after+1: getselectedrow(3) checks
  // rows 4 onward. Negative values count as 0.
  for (size_t i = static_cast<size_t>(std::max<int64_t>(after, 0)); i < primary.size(); ++i)
    if (state_->selected[primary[i]]) return static_cast<int64_t>(i) + 1;
  return 0;
}

}  // namespace qf::rt

// Sharing and children: sharedata points a secondary DataWindow at the primary's row set (one
// store, one set of buffers, highlight, filter and sort; each view its own current row), and
// getchild builds the DataWindow behind a drop-down column on first use.
#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

int DataWindow::sharedata(DataWindow& secondary) {
  if (&secondary == this || !def() || secondary.def() != def()) return -1;
  if (secondary.state_ == state_) return 1;
  if (secondary.state_->views.size() > 1) secondary.sharedataoff();
  secondary.leave_state();
  secondary.state_ = state_;
  state_->views.push_back(&secondary);
  secondary.pending_.reset();
  secondary.current_ = 0;
  int64_t rows = rowcount();
  if (secondary.listener_) secondary.listener_->rows_reset();
  secondary.set_current(rows > 0 ? 1 : 0);
  return 1;
}

int DataWindow::sharedataoff() {
  if (state_->views.size() < 2) return -1;
  std::vector<DataWindow*> leaving;
  if (state_->owner == this) {
    for (DataWindow* v : state_->views)
      if (v != this) leaving.push_back(v);
  } else {
    leaving.push_back(this);
  }
  for (DataWindow* v : leaving) {
    v->take_own_state();
    if (v->listener_) v->listener_->rows_reset();
    v->set_current(0);
  }
  return 1;
}

DataWindow* DataWindow::getchild(std::string_view column) {
  const DataObjectDef* d = def();
  if (!d) return nullptr;
  int c = d->column_index(column);
  if (c < 0) return nullptr;
  const EditStyle& edit = d->columns[c].edit;
  if (edit.kind != EditStyle::Kind::DropDown || edit.child_object.empty()) return nullptr;
  const std::string& key = d->columns[c].name;
  if (auto it = children_.find(key); it != children_.end()) return it->second.get();
  auto child = std::make_unique<DataWindow>();
  if (!child->set_dataobject(edit.child_object)) return nullptr;
  const DataObjectDef* cd = child->def();
  if (cd->stored_rows.empty() && !cd->query.empty() && trans_) {
    child->settransobject(trans_);
    child->retrieve();
  }
  return children_.emplace(key, std::move(child)).first->second.get();
}

}  // namespace qf::rt

// The DataWindow control: forwards engine notifications to the control's scripts and its view.
#include "runtime/control.h"

#include "runtime/runtime.h"
#include "runtime/services.h"

namespace qf::rt {

DataWindowControl::DataWindowControl(Runtime& rt, ObjectKind kind, std::string class_name, std::string name,
                                     uint16_t object_id)
    : Control(kind, std::move(class_name), std::move(name), object_id), rt_(rt) {
  // The engine sends its notifications to this control and calls on_itemchanged with this as self.
  dw_.set_listener(this);
  dw_.set_itemchanged_hook(&DataWindowControl::on_itemchanged, this);
}

// Clearing the listener leaves the engine holding no pointer to a control that is being destroyed.
DataWindowControl::~DataWindowControl() { dw_.set_listener(nullptr); }

bool DataWindowControl::set_dataobject(std::string_view name) {
  set("dataobject", Value(name));
  // The property is set even when the engine rejects the name, so the return value, not the
  // property, tells whether the data object took.
  return dw_.set_dataobject(name);
}

int DataWindowControl::setredraw(bool on) {
  set("redraw", on);
  // Only the property changes here; the view reads it to decide when to repaint.
  return 1;
}

void DataWindowControl::rowfocuschanged(int64_t row) {
  if (view_) view_->rowfocuschanged(row);
  // The view hears row focus for DataStores too, but only the DataWindow kind fires the script
  // event, carrying the new row.
  if (kind() == ObjectKind::DataWindow) rt_.trigger(*this, event::rowfocuschanged, EventArgs{{Value(row)}});
}

void DataWindowControl::rows_reset() {
  if (view_) view_->rows_reset();
}

void DataWindowControl::row_changed(int64_t row) {
  if (view_) view_->row_changed(row);
}

void DataWindowControl::properties_changed() {
  if (view_) view_->properties_changed();
}

void DataWindowControl::working(DataWindowWork what, int64_t done) {
  if (view_) view_->working(what, done);
}

void DataWindowControl::connection_lost(const std::string& message) {
  if (view_) view_->connection_lost(message);
  // A lost connection goes both to the view and to the runtime's services under the control's
  // name; a row lock goes to the services only.
  rt_.services().connection_lost(name(), message);
}

void DataWindowControl::rows_locked(const std::string& message) { rt_.services().rows_locked(name(), message); }

int DataWindowControl::on_itemchanged(void* self, int64_t row, int column, const std::string& text) {
  auto* c = static_cast<DataWindowControl*>(self);
  // A DataStore answers 0. So does a DataWindow when no script ran or it returned null or a
  // non-numeric value; otherwise the numeric result is truncated to int.
  if (c->kind() != ObjectKind::DataWindow) return 0;
  EventArgs args;
  args.values = {Value(row), Value(text)};
  const DataObjectDef* def = c->dw_.def();
  // The object the user edited: a presentation of the column (tno_2) when the edit names one.
  const DataWindow::PendingEdit* edit = c->dw_.edit_in_validation();
  // Example: an edit naming tno_2 reports dwo_name tno_2. Otherwise column 3 reports the third
  // column's name, and a column out of range, or no definition, reports "datawindow".
  if (edit && !edit->field.empty())
    args.dwo_name = edit->field;
  else
    args.dwo_name = def && column >= 1 && column <= static_cast<int>(def->columns.size())
                        ? def->columns[column - 1].name
                        : std::string("datawindow");
  args.dwo_band = "detail";
  EventResult r = c->rt_.trigger(*c, event::itemchanged, std::move(args));
  if (!r.had_script || r.value.is_null() || !r.value.is_numeric()) return 0;
  return static_cast<int>(r.value.to_double());
}

}  // namespace qf::rt

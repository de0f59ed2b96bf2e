// The DataWindow table model: layout from the data object, cells read from the engine on demand.
#include "ui/qt/datawindow_model.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPalette>

#include "runtime/dataobject.h"
#include "ui/qt/appearance.h"

namespace qf::ui {

// The row count is read once here; later changes reach views only through reset_rows.
DataWindowModel::DataWindowModel(rt::DataWindow& dw, QObject* parent) : QAbstractTableModel(parent), dw_(&dw) {
  build_fields();
  rows_ = dw.rowcount();
}

void DataWindowModel::build_fields() {
  fields_.clear();
  const rt::DataObjectDef* def = dw_ ? dw_->def() : nullptr;
  def_ = def;
  if (!def) return;
  for (size_t i = 0; i < def->columns.size(); ++i) {
    const rt::ColumnDef& c = def->columns[i];
    // Columns not on screen get no field, so field positions and engine columns differ; f.column
    // keeps the 1-based engine number (index 0 becomes column 1).
    if (!c.on_screen()) continue;
    Field f;
    f.name = c.name;
    f.column = static_cast<int>(i) + 1;
    f.header = QString::fromStdString(c.header);
    f.x = c.x;
    f.width = c.display_width;
    f.edit = c.edit.kind;
    f.child_object = c.edit.child_object;
    for (const auto& [shown, stored] : c.edit.values) f.values.emplace(stored, QString::fromStdString(shown));
    f.on_value = c.edit.on_value;
    f.off_value = c.edit.off_value;
    // Only plain edits of columns that are neither character nor date count as numeric; drop-downs
    // and value lists stay left-aligned.
    f.numeric = c.type != rt::ColumnType::Char && c.type != rt::ColumnType::Date && f.edit == rt::EditStyle::Kind::Edit;
    f.protect = c.protect;
    f.allow_edit = c.edit.allow_edit;
    // The width of a character column caps typed text; other types get 0, no limit.
    f.limit = c.type == rt::ColumnType::Char ? c.width : 0;
    fields_.push_back(std::move(f));
  }
  for (const rt::ComputedDef& c : def->computed) {
    Field f;
    f.name = c.name;
    f.header = QString::fromStdString(c.header);
    f.x = c.x;
    f.width = c.display_width;
    f.numeric = true;
    fields_.push_back(std::move(f));
  }
  // A stable sort keeps fields at equal x in declaration order, columns before computed fields.
  std::stable_sort(fields_.begin(), fields_.end(), [](const Field& a, const Field& b) { return a.x < b.x; });
  // A rows_per_line below 1 is taken as 1, so the divisions by per_line_ below never see zero.
  per_line_ = def->style == rt::DataObjectDef::Style::NUp ? std::max(1, def->rows_per_line) : 1;
  detail_font_ = font_for(def->detail_font);
  header_font_ = font_for(def->header_font);
  detail_color_ = declared_color(def->detail_color);
  header_color_ = declared_color(def->header_color);
}

int DataWindowModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Rounds up: 8 rows at 3 to a line give 3 lines, the last with one empty position.
  return static_cast<int>((rows_ + per_line_ - 1) / per_line_);
}

int DataWindowModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(fields_.size()) * per_line_;
}

const DataWindowModel::Field& DataWindowModel::field_at(int model_column) const {
  // The modulo maps every position of an N-up line to the same field: with 4 fields, model column
  // 9 is field 1.
  return fields_[static_cast<size_t>(model_column) % fields_.size()];
}

int64_t DataWindowModel::dw_row(const QModelIndex& index) const {
  if (!index.isValid() || fields_.empty() || index.model() != this) return 0;
  // Example: 3 rows to a line and 4 fields, model row 2, column 9 gives 2*3 + 9/4 + 1 = 9; with
  // only 8 rows that position is empty and yields 0.
  const int64_t row = int64_t{index.row()} * per_line_ + index.column() / static_cast<int>(fields_.size()) + 1;
  return row <= rows_ ? row : 0;
}

QModelIndex DataWindowModel::index_of(int64_t dw_row, int field) const {
  if (dw_row < 1 || dw_row > rows_ || fields_.empty()) return {};
  const int64_t line = (dw_row - 1) / per_line_;
  const int position = static_cast<int>((dw_row - 1) % per_line_);
  return index(static_cast<int>(line), position * static_cast<int>(fields_.size()) + field);
}

std::optional<rt::Value> DataWindowModel::value_of(const Field& f, int64_t row) const {
  return f.column > 0 ? dw_->getitem(row, f.column) : dw_->evaluate_field(row, f.name);
}

std::string DataWindowModel::presentation_of(const Field& f, int64_t row) const {
  // With several rows to a line each position is a presentation of its own (tno_2), which may carry
  // expressions the column does not (no check box on filler rows).
  if (per_line_ == 1) return f.name;
  // Row 5 at 3 to a line is position 2, so a field named price reads as price_2.
  return f.name + "_" + std::to_string((row - 1) % per_line_ + 1);
}

bool DataWindowModel::field_visible(const Field& f, int64_t row) const {
  std::optional<rt::Value> v = dw_->field_property(row, presentation_of(f, row), "visible");
  // A missing or null property means visible; a number is visible unless 0, any other value unless
  // its text is "0".
  if (!v || v->is_null()) return true;
  if (v->is_numeric()) return v->to_double() != 0;
  return v->to_text() != "0";
}

rt::DataWindow* DataWindowModel::child_list(const Field& f) const {
  if (!dw_ || f.column < 1 || f.edit != rt::EditStyle::Kind::DropDown) return nullptr;
  // A list that comes from the database can only be read once the DataWindow has a transaction;
  // asking earlier would leave the engine with an empty child for good.
  const rt::DataObjectDef* child_def = rt::DataObjectRegistry::instance().find(f.child_object);
  // Only a query-backed list without stored rows waits for the transaction; any other child is
  // fetched at once.
  if (child_def && child_def->stored_rows.empty() && !child_def->query.empty() && !dw_->transaction()) return nullptr;
  return dw_->getchild(f.name);
}

const std::unordered_map<std::string, QString>* DataWindowModel::code_list(const Field& f) const {
  // Cached per child object, so fields sharing one code list build it once; reset_rows clears the
  // cache when the layout changes.
  if (auto it = code_lists_.find(f.child_object); it != code_lists_.end()) return &it->second;
  rt::DataWindow* child = child_list(f);
  // Returning nullptr without caching lets a later call build the list once a transaction exists;
  // meanwhile text_of shows the raw code.
  if (!child && dw_ && !dw_->transaction()) return nullptr;
  auto& list = code_lists_[f.child_object];
  for (const Choice& c : choices(f)) list.emplace(c.stored.toStdString(), c.shown);
  return &list;
}

std::vector<DataWindowModel::Choice> DataWindowModel::choices(const Field& f) const {
  std::vector<Choice> out;
  if (f.edit == rt::EditStyle::Kind::ValueList) {
    const rt::ColumnDef& c = dw_->def()->columns[static_cast<size_t>(f.column) - 1];
    for (const auto& [shown, stored] : c.edit.values)
      out.push_back({QString::fromStdString(shown), QString::fromStdString(stored)});
    return out;
  }
  rt::DataWindow* child = child_list(f);
  if (!child) return out;
  const rt::EditStyle& edit = dw_->def()->columns[static_cast<size_t>(f.column) - 1].edit;
  // The edit style names the column the field stores and the column shown to users; when the child
  // lacks either, the list is empty.
  const int code = child->column_number(edit.data_column), name = child->column_number(edit.display_column);
  if (code < 1 || name < 1) return out;
  const int64_t rows = child->rowcount();
  out.reserve(static_cast<size_t>(rows));
  for (int64_t r = 1; r <= rows; ++r) {
    std::optional<rt::Value> c = child->getitem(r, code), t = child->getitem(r, name);
    // Rows with a null code are left out.
    if (c && t && !c->is_null())
      out.push_back({QString::fromStdString(t->to_text()), QString::fromStdString(c->to_text())});
  }
  return out;
}

bool DataWindowModel::editable(const Field& f, int64_t row) const {
  // Computed fields (column 0) are never editable, nor are protected, hidden or out-of-range
  // cells, nor any cell of a read-only DataWindow.
  return dw_ && row >= 1 && row <= rows_ && f.column > 0 && !f.protect && !dw_->read_only() && field_visible(f, row);
}

QString DataWindowModel::stored_text(const Field& f, int64_t row) const {
  if (!dw_ || f.column < 1) return {};
  std::optional<rt::Value> v = dw_->getitem(row, f.column);
  return v && !v->is_null() ? QString::fromStdString(v->to_text()) : QString();
}

bool DataWindowModel::put_edit(const Field& f, int64_t row, const QString& text) {
  if (!editable(f, row)) return false;
  const auto& pending = dw_->pending_edit();
  // When this cell already holds a pending edit, text equal to the stored value still goes
  // through, so it replaces the earlier pending text rather than leaving it in place.
  const bool pending_here = pending && pending->row == row && pending->column == f.column;
  if (!pending_here && text == stored_text(f, row)) return false;
  // In N-up lists the position's name goes along so the engine knows which presentation was
  // edited; otherwise the name is empty.
  dw_->set_edit_text(row, f.column, text.toStdString(), per_line_ > 1 ? presentation_of(f, row) : std::string());
  emit editPending();
  return true;
}

QString DataWindowModel::text_of(const Field& f, int64_t row) const {
  std::optional<rt::Value> v = value_of(f, row);
  if (!v || v->is_null()) return {};
  const std::string text = v->to_text();
  switch (f.edit) {
    case rt::EditStyle::Kind::DropDown:
      if (const auto* list = code_list(f)) {
        // A code missing from the list falls through and shows as the stored text.
        if (auto it = list->find(text); it != list->end()) return it->second;
      }
      break;
    case rt::EditStyle::Kind::ValueList:
      if (auto it = f.values.find(text); it != f.values.end()) return it->second;
      break;
    case rt::EditStyle::Kind::CheckBox: return {};
    case rt::EditStyle::Kind::Edit: break;
  }
  return QString::fromStdString(text);
}

QVariant DataWindowModel::data(const QModelIndex& index, int role) const {
  if (!dw_) return {};
  const int64_t row = dw_row(index);
  if (row == 0) return {};
  const Field& f = field_at(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // A hidden field shows nothing, neither text nor tooltip.
      if (f.edit == rt::EditStyle::Kind::CheckBox || !field_visible(f, row)) return {};
      return text_of(f, row);
    case Qt::EditRole: return stored_text(f, row);
    case Qt::CheckStateRole: {
      if (f.edit != rt::EditStyle::Kind::CheckBox || !field_visible(f, row)) return {};
      std::optional<rt::Value> v = value_of(f, row);
      // Only text that exactly matches the on value checks the box; null and any other value show
      // unchecked.
      const bool on = v && !v->is_null() && v->to_text() == f.on_value;
      return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::BackgroundRole: {
      // Precedence: selection highlight, then the field's background expression, then the
      // whole-list colour, then the declared detail colour, else the view's default.
      if (dw_->isselected(row)) return QGuiApplication::palette().brush(QPalette::Active, QPalette::Highlight);
      std::optional<rt::Value> c = dw_->field_property(row, presentation_of(f, row), "background.color");
      if (c) {
        if (auto color = script_color(*c)) return *color;
      }
      // A colour the scripts set for the whole list (modify DataWindow.Color) wins over the declared one.
      if (std::optional<uint32_t> whole = dw_->background_color())
        return QColor((*whole >> 16) & 0xFF, (*whole >> 8) & 0xFF, *whole & 0xFF);
      if (detail_color_) return *detail_color_;
      return {};
    }
    case Qt::ForegroundRole: {
      if (dw_->isselected(row)) return QGuiApplication::palette().brush(QPalette::Active, QPalette::HighlightedText);
      std::optional<rt::Value> c = dw_->field_property(row, presentation_of(f, row), "color");
      if (c) {
        if (auto color = script_color(*c)) return *color;
      }
      return {};
    }
    case Qt::FontRole: {
      std::optional<rt::Value> w = dw_->field_property(row, presentation_of(f, row), "font.weight");
      // A copy is made only when the expression's weight changes boldness; 600 and above counts as
      // bold, as in font_for.
      if (w && w->is_numeric() && (w->to_double() >= 600) != detail_font_.bold()) {
        QFont font = detail_font_;
        font.setBold(w->to_double() >= 600);
        return font;
      }
      return detail_font_;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (f.numeric ? Qt::AlignRight : Qt::AlignLeft));
    default: return {};
  }
}

QVariant DataWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
      return QVariant::fromValue(qlonglong{section} * per_line_ + 1);
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  const Field& f = field_at(section);
  switch (role) {
    case Qt::DisplayRole: return f.header;
    case Qt::FontRole: return header_font_;
    case Qt::BackgroundRole: return header_color_ ? QVariant(*header_color_) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
    default: return {};
  }
}

Qt::ItemFlags DataWindowModel::flags(const QModelIndex& index) const {
  if (!dw_ || dw_row(index) == 0) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Field& field = field_at(index.column());
  // Check boxes are toggled through their check state and never opened in an editor, so they get
  // ItemIsUserCheckable instead of ItemIsEditable.
  if (field.edit == rt::EditStyle::Kind::CheckBox && !dw_->read_only() && field_visible(field, dw_row(index)))
    f |= Qt::ItemIsUserCheckable;
  else if (field.edit != rt::EditStyle::Kind::CheckBox && editable(field, dw_row(index)))
    f |= Qt::ItemIsEditable;
  return f;
}

bool DataWindowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Typed edits go through put_edit and stay pending; check boxes below are written and accepted
  // at once.
  if (dw_ && role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable))
    return put_edit(field_at(index.column()), dw_row(index), value.toString());
  if (!dw_ || role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
  const int64_t row = dw_row(index);
  const Field& f = field_at(index.column());
  // The check box stores the field's own on or off value, not a boolean.
  const std::string stored = value.value<Qt::CheckState>() == Qt::Checked ? f.on_value : f.off_value;
  const int column = f.column;
  // The itemchanged script learns which position's check box was clicked (tno_2) in n-up lists.
  std::string field = per_line_ > 1 ? presentation_of(f, row) : std::string();
  auto work = [this, row, column, stored, field] {
    dw_->set_edit_text(row, column, stored, field);
    dw_->accepttext();
  };
  if (dispatch)
    dispatch(work);
  else
    work();
  // dw_ is tested again because the work runs scripts that may have detached the model.
  if (dw_ && index.isValid()) emit dataChanged(index, index);
  return true;
}

bool DataWindowModel::reset_rows() {
  beginResetModel();
  // A different definition pointer means the DataWindow shows another object; only then are fields
  // rebuilt and the code lists, which may belong to other child objects, dropped.
  const bool relayout = dw_ && dw_->def() != def_;
  if (relayout) {
    code_lists_.clear();
    build_fields();
  }
  rows_ = dw_ ? dw_->rowcount() : 0;
  endResetModel();
  return relayout;
}

void DataWindowModel::row_changed(int64_t dw_row) {
  if (dw_row < 1 || dw_row > rows_ || fields_.empty()) return;
  // The whole line is repainted, since in N-up lists the row shares it with other rows.
  const int line = static_cast<int>((dw_row - 1) / per_line_);
  emit dataChanged(index(line, 0), index(line, columnCount() - 1));
}

void DataWindowModel::presentation_changed() {
  if (rowCount() == 0 || columnCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataWindowModel::detach() {
  beginResetModel();
  // With dw_ null and rows_ 0, views see no rows and data and flags return empty.
  dw_ = nullptr;
  rows_ = 0;
  code_lists_.clear();
  endResetModel();
}

}  // namespace qf::ui

// The rows of a DataWindow as a Qt table model. It holds no rows: the row count is the engine's
// and every cell is read from the primary buffer when a view asks for it, so a list of a million
// rows costs nothing until rows are shown. Columns are the shown fields (columns with a header and
// computed fields) in left-to-right layout order. A grid or tabular object has one DataWindow row
// per model row; an N-up object (several rows to a line) puts rows_per_line DataWindow rows side by
// side, each with all the fields, so model row r, position p shows DataWindow row r*n + p + 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include "runtime/datawindow.h"

namespace qf::ui {

class DataWindowModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  //! One shown field of the layout.
  struct Field {
    std::string name;  //!< column or computed field name
    int column = 0;    //!< 1-based engine column; 0 for a computed field
    QString header;    //!< the text of the header object <name>_t
    int x = 0;         //!< layout units
    int width = 0;     //!< layout units
    rt::EditStyle::Kind edit = rt::EditStyle::Kind::Edit;
    std::string child_object;                         //!< drop-down: the code list shown by name
    std::unordered_map<std::string, QString> values;  //!< value list: stored value -> shown text
    std::string on_value, off_value;                  //!< check box
    bool numeric = false;                             //!< right-aligned
    bool protect = false;                             //!< users cannot edit it
    bool allow_edit = false;                          //!< drop-down: typed text is taken besides the list's values
    int limit = 0;                                    //!< characters a text edit takes (0: no limit)
  };
  //! One entry of a drop-down or value list: what the user sees and what the column stores.
  struct Choice {
    QString shown;
    QString stored;
  };

  //! Does not own dw; the DataWindow must outlive the model or be detached first.
  explicit DataWindowModel(rt::DataWindow& dw, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  //! A check-box cell: the on or off value goes through the engine's edit and accepttext, which
  //! raises itemchanged (the script may reject it). Qt::EditRole: the text becomes the pending edit
  //! of the cell (editPending), unless it is what the cell holds already.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // --- editing -----------------------------------------------------------------------------------
  //! Whether users may edit a field at a DataWindow row (check boxes included).
  bool editable(const Field& f, int64_t dw_row) const;
  //! The stored value of a field as text ("" for null).
  QString stored_text(const Field& f, int64_t dw_row) const;
  //! A drop-down's rows as its list holds them now (a script may have filtered them), or a value
  //! list's entries; empty for other fields.
  std::vector<Choice> choices(const Field& f) const;
  //! Makes text the pending edit of a field at a row; false when that changes nothing.
  bool put_edit(const Field& f, int64_t dw_row, const QString& text);

  // --- layout -----------------------------------------------------------------------------------
  const std::vector<Field>& fields() const { return fields_; }
  //! DataWindow rows side by side on one line (1 unless N-up).
  int rows_per_line() const { return per_line_; }
  //! The field a model column shows.
  const Field& field_at(int model_column) const;
  //! The DataWindow row of a cell (1-based); 0 for an invalid index or an empty N-up position.
  int64_t dw_row(const QModelIndex& index) const;
  //! The cell of a DataWindow row in its first field (N-up: the row's own position).
  QModelIndex index_of(int64_t dw_row, int field = 0) const;
  //! The layout units of a model column's width.
  int column_units(int model_column) const { return field_at(model_column).width; }

  // --- engine notifications (through the view's listener) -------------------------------------
  //! Rows changed wholesale: re-reads the row count, and the layout when the DataWindow shows
  //! another object now. True when the layout changed.
  bool reset_rows();
  //! One row's items or highlight changed.
  void row_changed(int64_t dw_row);
  //! Presentation (read-only, expressions) changed: every visible cell again.
  void presentation_changed();
  //! The DataWindow goes away: the model shows no rows from now on and never reads it again.
  void detach();
  bool attached() const { return dw_ != nullptr; }

  //! Runs work that may raise script events (setData's itemchanged); the view wraps it so that a
  //! window closed by the script is handled safely. Default: run it.
  std::function<void(const std::function<void()>&)> dispatch;

 signals:
  //! setData left a pending edit in the engine for the view to accept.
  void editPending();

 private:
  void build_fields();
  QString text_of(const Field& f, int64_t row) const;
  std::optional<rt::Value> value_of(const Field& f, int64_t row) const;
  //! The name a field has at a row's position: the column itself, or <column>_<position> in n-up lists.
  std::string presentation_of(const Field& f, int64_t row) const;
  bool field_visible(const Field& f, int64_t row) const;
  const std::unordered_map<std::string, QString>* code_list(const Field& f) const;
  //! The drop-down list of a field, once the engine can fill it; nullptr before.
  rt::DataWindow* child_list(const Field& f) const;

  rt::DataWindow* dw_;
  const rt::DataObjectDef* def_ = nullptr;  //!< the object the layout was built from
  std::vector<Field> fields_;
  int per_line_ = 1;
  int64_t rows_ = 0;  //!< the engine's row count as last announced to views
  QFont detail_font_;
  QFont header_font_;
  std::optional<QColor> detail_color_;
  std::optional<QColor> header_color_;
  // Drop-down code lists, tcode -> tname, built once per child object on first use.
  mutable std::unordered_map<std::string, std::unordered_map<std::string, QString>> code_lists_;
};

}  // namespace qf::ui

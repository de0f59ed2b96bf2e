// The editor of a grid cell: a line edit for text columns, a combo box for drop-down and value
// lists (editable when the column takes typed text as well). The editor shows the list as the
// DataWindow holds it when the editor opens, so a list the itemfocuschanged script narrowed is
// what the user chooses from. Committing hands the stored value to the model, which makes it the
// engine's pending edit; choosing from a list commits at once.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QComboBox;

namespace qf::ui {

class CellEditor : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  //! The value a combo box stands for: the stored value of the entry whose text it shows (a typed
  //! text that names an entry counts as choosing it), else the text itself.
  static QString stored_value(const QComboBox& combo);
  //! The editor made last, while it exists.
  QWidget* last_editor() const { return last_.data(); }

 private:
  mutable QPointer<QWidget> last_;
};

}  // namespace qf::ui

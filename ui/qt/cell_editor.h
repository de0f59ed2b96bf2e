// The editor of a grid cell: a line edit for text columns, a combo box for drop-down and value
// lists (editable when the column takes typed text as well). The editor shows the list as the
// DataWindow holds it when the editor opens, so a list the itemfocuschanged script narrowed is
// what the user chooses from. Committing hands the stored value to the model, which makes it the
// engine's pending edit; choosing from a list commits at once.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include "ui/qt/datawindow_model.h"

class QComboBox;

namespace qf::ui {

class CellEditor : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  //! A combo box for a drop-down or value-list field (editable where the field takes typed text).
  static QComboBox* make_list(QWidget* parent, const DataWindowModel::Field& field);
  //! Fills a list with choices and shows the stored value in it (typed text where no entry has it).
  static void show_value(QComboBox& combo, const std::vector<DataWindowModel::Choice>& choices, const QString& stored);
  //! The value a combo box stands for: the stored value of the entry whose text it shows (a typed
  //! text that names an entry counts as choosing it), else the text itself.
  static QString stored_value(const QComboBox& combo);
  //! The editor made last, while it exists.
  QWidget* last_editor() const { return last_.data(); }

 private:
  mutable QPointer<QWidget> last_;
};

}  // namespace qf::ui

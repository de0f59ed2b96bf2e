// Cell editors over DataWindowModel's fields and lists.
#include "ui/qt/cell_editor.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/qt/datawindow_model.h"

namespace qf::ui {

namespace {

// Role under which a combo box entry keeps the value the column stores.
constexpr int kStoredRole = Qt::UserRole;

const DataWindowModel* dw_model(const QModelIndex& index) {
  return qobject_cast<const DataWindowModel*>(index.model());
}

}  // namespace

QWidget* CellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const DataWindowModel* model = dw_model(index);
  // Indexes of other models get the stock editor, so this delegate can serve any view.
  if (!model) return QStyledItemDelegate::createEditor(parent, option, index);
  const DataWindowModel::Field& f = model->field_at(index.column());
  QWidget* editor = nullptr;
  switch (f.edit) {
    case rt::EditStyle::Kind::DropDown:
    case rt::EditStyle::Kind::ValueList: {
      QComboBox* combo = make_list(parent, f);
      show_value(*combo, model->choices(f), index.data(Qt::EditRole).toString());
      // Choosing an entry is the edit; the engine learns it at once, as it does of a typed Enter.
      auto* self = const_cast<CellEditor*>(this);
      connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
      editor = combo;
      break;
    }
    case rt::EditStyle::Kind::Edit: {
      auto* line = new QLineEdit(parent);
      // Only character columns carry a limit (it is 0 otherwise), and numbers align right as they
      // do in the grid's cells.
      if (f.limit > 0) line->setMaxLength(f.limit);
      line->setAlignment(f.numeric ? Qt::AlignRight : Qt::AlignLeft);
      editor = line;
      break;
    }
    case rt::EditStyle::Kind::CheckBox: return nullptr;  // toggled in place
  }
  editor->setFont(model->data(index, Qt::FontRole).value<QFont>());
  editor->setAutoFillBackground(true);
  // Kept through a QPointer, so last_editor returns null once the view deletes the editor.
  last_ = editor;
  return editor;
}

void CellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (qobject_cast<QComboBox*>(editor)) return;  // filled with its value when made
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(index.data(Qt::EditRole).toString());
    // Selecting the whole text makes the first key typed replace the value.
    line->selectAll();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

QComboBox* CellEditor::make_list(QWidget* parent, const DataWindowModel::Field& f) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(f.allow_edit);
  // NoInsert keeps typed text out of the entries; it reaches the model only through stored_value.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMaxVisibleItems(20);
  if (f.allow_edit && f.limit > 0) combo->lineEdit()->setMaxLength(f.limit);
  return combo;
}

void CellEditor::show_value(QComboBox& combo, const std::vector<DataWindowModel::Choice>& choices,
                            const QString& stored) {
  combo.clear();
  for (const DataWindowModel::Choice& c : choices) combo.addItem(c.shown, c.stored);
  // An empty stored value selects no entry, as does one no entry holds; an editable list then
  // shows it as typed text.
  const int at = stored.isEmpty() ? -1 : combo.findData(stored, kStoredRole);
  combo.setCurrentIndex(at);
  if (at < 0 && combo.isEditable()) combo.setEditText(stored);
}

QString CellEditor::stored_value(const QComboBox& combo) {
  QString text = combo.currentText();
  const int current = combo.currentIndex();
  // The current entry counts only while the edit text still matches it. Example: entries A/01 and
  // B/02; choosing A yields 01, typing B with no entry chosen yields 02 through findText, typing C
  // yields C itself.
  if (current >= 0 && combo.itemText(current) == text) return combo.itemData(current, kStoredRole).toString();
  const int named = combo.findText(text, Qt::MatchExactly);
  if (named >= 0) return combo.itemData(named, kStoredRole).toString();
  return text;
}

void CellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A list without typing where nothing was chosen leaves the cell as it was.
    if (!combo->isEditable() && combo->currentIndex() < 0) return;
    model->setData(index, stored_value(*combo), Qt::EditRole);
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, line->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void CellEditor::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The editor covers the cell's rectangle exactly, with no margin of its own.
  editor->setGeometry(option.rect);
}

}  // namespace qf::ui

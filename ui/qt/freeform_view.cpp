// The free-form DataWindow: labelled inputs for the current row, bound to the engine.
#include "ui/qt/freeform_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "runtime/runtime.h"
#include "ui/qt/appearance.h"
#include "ui/qt/busy_indicator.h"
#include "ui/qt/cell_editor.h"
#include "ui/qt/units.h"
#include "ui/qt/window_view.h"

namespace qf::ui {

namespace {

constexpr int kLabelGap = 6;  // pixels between a label and its input
constexpr int kLineGap = 8;   // pixels between the lines of fields

}  // namespace

// The inputs are built before the listener is registered, and refresh then fills them from the
// current row.
FreeFormView::FreeFormView(rt::DataWindowControl& control, WindowView& window, QWidget* parent)
    : QWidget(parent), control_(&control), window_(window), model_(new DataWindowModel(control.dw(), this)) {
  build();
  control.set_view_listener(this);
  refresh();
}

FreeFormView::~FreeFormView() { detach(); }

void FreeFormView::detach() {
  if (!control_) return;
  control_->set_view_listener(nullptr);
  control_ = nullptr;
  model_->detach();
  // The widgets stay on screen, but no input can be used after a detach.
  for (const Input& in : inputs_) in.widget->setEnabled(false);
}

// Rebuilding deletes the old labels and inputs first, so calling this again for a new data object
// leaves no leftovers. Fields are stacked one per line from y=4 at their layout x. For example, a
// 14 px font gives 24 px lines, and the second field sits at 4+24+8=36.
void FreeFormView::build() {
  for (const Input& in : inputs_) {
    delete in.label;
    delete in.widget;
  }
  inputs_.clear();
  const rt::DataObjectDef* def = control_->dw().def();
  if (!def) return;
  setFont(font_for(def->detail_font));
  const int line = QFontMetrics(font()).height() + 10;
  int y = 4;
  for (size_t i = 0; i < model_->fields().size(); ++i) {
    const DataWindowModel::Field& f = model_->fields()[i];
    // Because some fields are skipped, a position in inputs_ is not a field index; Input.field
    // keeps the model's index.
    if (f.column < 1) continue;          // computed fields have nothing to put in
    // The slot is captured by value rather than a reference into inputs_, which push_back may
    // reallocate.
    const size_t slot = inputs_.size();  // where this input will be in inputs_
    auto* label = new QLabel(f.header, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget* widget = nullptr;
    switch (f.edit) {
      case rt::EditStyle::Kind::DropDown:
      case rt::EditStyle::Kind::ValueList: {
        QComboBox* combo = CellEditor::make_list(this, f);
        // activated fires only on a user choice, so show_value filling the list during refresh
        // does not commit.
        connect(combo, &QComboBox::activated, this,
                [this, slot, combo] { commit(inputs_[slot], CellEditor::stored_value(*combo)); });
        if (combo->lineEdit())
          connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                  [this, slot, combo] { commit(inputs_[slot], CellEditor::stored_value(*combo)); });
        widget = combo;
        break;
      }
      case rt::EditStyle::Kind::CheckBox: {
        auto* box = new QCheckBox(this);
        // clicked, unlike toggled, fires only on a user action, so setChecked in refresh commits
        // nothing.
        connect(box, &QCheckBox::clicked, this, [this, slot](bool on) {
          const DataWindowModel::Field& field = model_->fields()[inputs_[slot].field];
          commit(inputs_[slot], QString::fromStdString(on ? field.on_value : field.off_value));
        });
        widget = box;
        break;
      }
      case rt::EditStyle::Kind::Edit: {
        auto* edit = new QLineEdit(this);
        if (f.limit > 0) edit->setMaxLength(f.limit);
        // editingFinished comes on Return or on focus loss, not from setText, so refresh does not
        // commit.
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] { commit(inputs_[slot], edit->text()); });
        widget = edit;
        break;
      }
    }
    widget->setObjectName(QString::fromStdString(f.name));
    // The filter lets this view see each input gain focus and raise the move to its field.
    widget->installEventFilter(this);
    const int x = px(f.x);
    label->setGeometry(0, y, std::max(0, x - kLabelGap), line);
    // Inputs are at least 24 px wide; labels fill the space left of x, less the gap.
    widget->setGeometry(x, y, std::max(24, px(f.width)), line);
    y += line + kLineGap;
    inputs_.push_back(Input{i, label, widget});
  }
  // The form takes the focus in its first input: a window that opens in its list opens there.
  setFocusProxy(inputs_.empty() ? nullptr : inputs_.front().widget);
}

int64_t FreeFormView::row() const {
  if (!control_) return 0;
  const int64_t current = control_->dw().getrow();
  // Returns 0 when detached or when the current row is outside 1..rowcount, and every caller
  // treats 0 as no row.
  return current >= 1 && current <= control_->dw().rowcount() ? current : 0;
}

void FreeFormView::fill_list(const Input& in) {
  auto* combo = qobject_cast<QComboBox*>(in.widget);
  if (!combo) return;
  const DataWindowModel::Field& f = model_->fields()[in.field];
  const int64_t r = row();
  const QString value = r > 0 ? model_->stored_text(f, r) : QString();
  // The previous flag is restored rather than cleared, so a call from inside refresh keeps commit
  // blocked until refresh itself ends.
  const bool was_refreshing = refreshing_;  // also called from refresh()
  refreshing_ = true;
  CellEditor::show_value(*combo, model_->choices(f), value);
  refreshing_ = was_refreshing;
}

void FreeFormView::refresh() {
  if (!control_) return;
  const int64_t r = row();
  refreshing_ = true;
  for (const Input& in : inputs_) {
    const DataWindowModel::Field& f = model_->fields()[in.field];
    // An input is enabled only when there is a row and the model allows editing that field there.
    in.widget->setEnabled(r > 0 && model_->editable(f, r));
    if (auto* edit = qobject_cast<QLineEdit*>(in.widget)) {
      edit->setText(r > 0 ? model_->stored_text(f, r) : QString());
    } else if (auto* box = qobject_cast<QCheckBox*>(in.widget)) {
      // A check box is checked only when the stored text equals the field's on value exactly;
      // anything else shows unchecked.
      box->setChecked(r > 0 && model_->stored_text(f, r).toStdString() == f.on_value);
    } else {
      fill_list(in);
    }
  }
  refreshing_ = false;
}

void FreeFormView::commit(const Input& in, const QString& stored) {
  const int64_t r = row();
  if (refreshing_ || !control_ || !window_.attached() || r < 1) return;
  // When the model rejects the value, put_edit fails and nothing is accepted.
  if (!model_->put_edit(model_->fields()[in.field], r, stored)) return;
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] { window_.input().accept_edit(*c); });
  if (control_) refresh();  // a rejected edit shows the value the row kept
}

void FreeFormView::entered(const Input& in) {
  const int64_t r = row();
  if (!control_ || !window_.attached() || r < 1) return;
  // The list is refilled before the move, so choices the scripts changed are shown before the
  // focus event is raised.
  fill_list(in);  // the list as the scripts left it
  rt::DataWindowControl* c = control_;
  const std::string field = model_->fields()[in.field].name;
  window_.dispatch([&] { window_.input().move_to(*c, r, field); });
}

bool FreeFormView::eventFilter(QObject* watched, QEvent* e) {
  // Coming back from the input's own drop-down list (or from another window) is no entering: the
  // list keeps the entry just chosen, which arrives after the focus.
  const auto reason = e->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(e)->reason() : Qt::OtherFocusReason;
  // The event goes on to the base handler either way, so the input still gets its focus.
  if (e->type() == QEvent::FocusIn && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
    for (const Input& in : inputs_)
      if (in.widget == watched) entered(in);
  }
  return QWidget::eventFilter(watched, e);
}

void FreeFormView::rows_reset() {
  if (model_->reset_rows()) build();                               // the control shows another data object now
  // A fresh item is announced on the next move, even when the row and field are the same.
  if (window_.attached()) window_.input().forget_item(*control_);  // the next move announces its item again
  refresh();
}

void FreeFormView::working(rt::DataWindowWork what, int64_t done) {
  if (BusyIndicator* busy = window_.busy()) busy->working(what, done, control_ ? control_->dw().rowcount() : 0, this);
}

// Returns the first input whose field has that name.
QWidget* FreeFormView::input_of(std::string_view field) const {
  for (const Input& in : inputs_)
    if (model_->fields()[in.field].name == field) return in.widget;
  return nullptr;
}

}  // namespace qf::ui

// The DataWindow grid: layout, the engine's notifications, and user input turned into events.
#include "ui/qt/datawindow_view.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "runtime/runtime.h"
#include "ui/qt/appearance.h"
#include "ui/qt/busy_indicator.h"
#include "ui/qt/cell_editor.h"
#include "ui/qt/units.h"
#include "ui/qt/window_view.h"

namespace qf::ui {

DataWindowView::DataWindowView(rt::DataWindowControl& control, WindowView& window, QWidget* parent)
    : QTableView(parent),
      control_(&control),
      window_(window),
      model_(new DataWindowModel(control.dw(), this)),
      editor_(new CellEditor(this)) {
  model_->dispatch = [this](const std::function<void()>& work) { window_.dispatch(work); };
  setModel(model_);
  setItemDelegate(editor_);
  // The edit is accepted once the editor has let go of it: scripts then run outside Qt's editing.
  connect(model_, &DataWindowModel::editPending, this, &DataWindowView::accept_pending, Qt::QueuedConnection);
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int section) { header_event(rt::event::dw_doubleclicked, section); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { header_event(rt::event::dw_clicked, section); });
  apply_layout();
  control.set_view_listener(this);
  sync_current();
}

DataWindowView::~DataWindowView() { detach(); }

void DataWindowView::detach() {
  if (!control_) return;
  control_->set_view_listener(nullptr);
  control_ = nullptr;
  model_->detach();
}

int DataWindowView::row_height() const { return QFontMetrics(font()).height() + 6; }

void DataWindowView::apply_layout() {
  const rt::DataObjectDef* def = control_->dw().def();
  if (def) {
    setFont(font_for(def->detail_font));
    horizontalHeader()->setFont(font_for(def->header_font));
    if (auto c = declared_color(def->header_color))
      horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; padding: 2px; "
                                                       "border: 0px; border-right: 1px solid #c8c8b4; "
                                                       "border-bottom: 1px solid #c8c8b4; }")
                                            .arg(c->name()));
    setShowGrid(def->style == rt::DataObjectDef::Style::Grid);
    // A list with several rows to a line has no header band: its header texts would be empty.
    horizontalHeader()->setVisible(def->style != rt::DataObjectDef::Style::NUp);
  }
  // Fixed heights and layout widths: nothing is measured, however many rows there are.
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(row_height());
  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setMinimumSectionSize(8);
  columns->setStretchLastSection(false);
  for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, std::max(8, px(model_->column_units(c))));
  const auto bar = [this](const char* name) {
    return control_->flag(name, true) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  };
  setHorizontalScrollBarPolicy(bar("hscrollbar"));
  setVerticalScrollBarPolicy(bar("vscrollbar"));
  if (auto color = control_->dw().background_color()) {
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor::fromRgb(*color));
    setPalette(p);
  }
}

std::pair<int64_t, int64_t> DataWindowView::key_of(const QKeyEvent& e) {
  int64_t flags = 0;
  if (e.modifiers() & Qt::ShiftModifier) flags |= 1;
  if (e.modifiers() & Qt::ControlModifier) flags |= 2;
  const int k = e.key();
  int64_t code = 0;
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: code = rt::key::enter; break;
    case Qt::Key_Escape: code = rt::key::escape; break;
    case Qt::Key_Space: code = rt::key::space; break;
    case Qt::Key_PageUp: code = rt::key::page_up; break;
    case Qt::Key_PageDown: code = rt::key::page_down; break;
    case Qt::Key_End: code = rt::key::end; break;
    case Qt::Key_Home: code = rt::key::home; break;
    case Qt::Key_Left: code = rt::key::left; break;
    case Qt::Key_Up: code = rt::key::up; break;
    case Qt::Key_Right: code = rt::key::right; break;
    case Qt::Key_Down: code = rt::key::down; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: code = rt::key::tab; break;
    case Qt::Key_Backspace: code = rt::key::backspace; break;
    case Qt::Key_Insert: code = rt::key::insert; break;
    case Qt::Key_Delete: code = rt::key::delete_key; break;
    default:
      if (k >= Qt::Key_0 && k <= Qt::Key_9)
        code = k;  // '0'..'9' are 48..57 in both
      else if (k >= Qt::Key_A && k <= Qt::Key_Z)
        code = k;  // 'A'..'Z' are 65..90 in both
      else if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        code = 112 + (k - Qt::Key_F1);
  }
  return {code, flags};
}

void DataWindowView::keyPressEvent(QKeyEvent* e) {
  const auto [code, flags] = key_of(*e);
  if (!control_ || code == 0 || !window_.attached()) {
    QTableView::keyPressEvent(e);
    return;
  }
  bool had_script = false;
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] {
    had_script = window_.runtime()
                     .trigger(*c, rt::event::dw_keydown, rt::EventArgs{{rt::Value(code), rt::Value(flags)}})
                     .had_script;
  });
  if (!control_ || !window_.attached()) {  // the script closed the window
    e->accept();
    return;
  }
  if (code == rt::key::tab) {
    QTableView::keyPressEvent(e);  // focus moves on to the next control
    return;
  }
  if (navigate(code)) {
    e->accept();
    return;
  }
  if (code == rt::key::enter || code == rt::key::escape) {
    // A key script owns these keys; without one the dialog's default button or cancel gets them,
    // unless they came from a cell editor, which they close.
    if (had_script || state() == QAbstractItemView::EditingState)
      e->accept();
    else
      e->ignore();
    return;
  }
  if (code == rt::key::space && had_script) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

bool DataWindowView::navigate(int64_t code) {
  switch (code) {
    case rt::key::up:
    case rt::key::down:
    case rt::key::page_up:
    case rt::key::page_down:
    case rt::key::home:
    case rt::key::end: break;
    case rt::key::left:
    case rt::key::right:
      if (model_->rows_per_line() == 1) return false;
      break;
    default: return false;
  }
  finish_edit();  // an editor the key came from lets go of its text first
  if (!control_ || !window_.attached()) return true;
  rt::DataWindow& dw = control_->dw();
  const int64_t rows = dw.rowcount();
  const int64_t n = model_->rows_per_line();
  const int64_t page = std::max<int64_t>(1, viewport()->height() / std::max(1, row_height())) * n;
  const int64_t current = std::max<int64_t>(dw.getrow(), 1);
  int64_t target;
  switch (code) {
    case rt::key::up: target = current - n; break;
    case rt::key::down: target = current + n; break;
    case rt::key::page_up: target = current - page; break;
    case rt::key::page_down: target = current + page; break;
    case rt::key::home: target = 1; break;
    case rt::key::end: target = rows; break;
    case rt::key::left:
      if (n == 1) return false;
      target = current - 1;
      break;
    case rt::key::right:
      if (n == 1) return false;
      target = current + 1;
      break;
    default: return false;
  }
  if (rows < 1) return true;
  move_to(std::clamp<int64_t>(target, 1, rows), field_);
  return true;
}

void DataWindowView::raise_mouse_event(uint16_t event, const QPoint& pos) {
  const QModelIndex idx = indexAt(pos);
  const int64_t row = model_->dw_row(idx);
  rt::EventArgs args{{rt::Value(int64_t{units(pos.x())}), rt::Value(int64_t{units(pos.y())}), rt::Value(row)}};
  if (row > 0) {
    args.dwo_name = model_->field_at(idx.column()).name;
    args.dwo_band = "detail";
  }
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] { window_.runtime().trigger(*c, event, std::move(args)); });
}

void DataWindowView::mousePressEvent(QMouseEvent* e) {
  if (!control_ || !window_.attached() || e->button() != Qt::LeftButton) {
    QTableView::mousePressEvent(e);
    return;
  }
  const QModelIndex clicked = indexAt(e->position().toPoint());
  const bool was_current = clicked.isValid() && clicked == currentIndex();
  raise_mouse_event(rt::event::dw_clicked, e->position().toPoint());
  if (!control_ || !window_.attached()) return;
  QTableView::mousePressEvent(e);  // moves the current cell (currentChanged) and toggles check boxes
  // A click on the current cell edits it again (moving to a cell opens its editor by itself).
  if (was_current && control_ && state() != QAbstractItemView::EditingState && (clicked.flags() & Qt::ItemIsEditable))
    edit(clicked);
}

void DataWindowView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!control_ || !window_.attached() || e->button() != Qt::LeftButton) return;
  raise_mouse_event(rt::event::dw_doubleclicked, e->position().toPoint());
}

void DataWindowView::header_event(uint16_t event, int section) {
  if (!control_ || !window_.attached() || section < 0 || section >= model_->columnCount()) return;
  rt::EventArgs args{{rt::Value(int64_t{0}), rt::Value(int64_t{0}), rt::Value(int64_t{0})}};
  args.dwo_name = model_->field_at(section).name + "_t";
  args.dwo_band = "header";
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] { window_.runtime().trigger(*c, event, std::move(args)); });
}

int DataWindowView::field_of(int model_column) const {
  return model_column % std::max<int>(1, static_cast<int>(model_->fields().size()));
}

void DataWindowView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  const int64_t row = model_->dw_row(current);
  if (syncing_ || !control_ || !window_.attached() || row < 1) {
    QTableView::currentChanged(current, previous);
    return;
  }
  // The user moved: the edit of the cell left is accepted before the new item is announced.
  finish_edit();
  if (!control_ || !window_.attached()) return;
  move_to(row, field_of(current.column()));
  if (!control_ || !window_.attached() || currentIndex() != current) return;  // the engine kept another row
  QTableView::currentChanged(current, previous);
}

QModelIndex DataWindowView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, modifiers);
  const QModelIndex from = currentIndex();
  if (!from.isValid()) return QTableView::moveCursor(action, modifiers);
  // Only editable cells are stops; the search gives up after a hundred rows without one.
  const int columns = model_->columnCount();
  const int step = action == MoveNext ? 1 : -1;
  int64_t at = int64_t{from.row()} * columns + from.column();
  const int64_t end = int64_t{model_->rowCount()} * columns;
  for (int i = 0; i < 100 * columns; ++i) {
    at += step;
    if (at < 0 || at >= end) break;
    const QModelIndex next = model_->index(static_cast<int>(at / columns), static_cast<int>(at % columns));
    if (next.flags() & Qt::ItemIsEditable) return next;
  }
  return from;
}

void DataWindowView::move_to(int64_t row, int field) {
  field_ = field;
  rt::DataWindow& dw = control_->dw();
  if (row != dw.getrow()) window_.dispatch([&] { dw.scrolltorow(row); });
  if (!control_ || !window_.attached()) return;
  const Item now{control_->dw().getrow(), field_};
  if (now.row == row && now != focused_ && static_cast<size_t>(field) < model_->fields().size()) {
    focused_ = now;
    rt::EventArgs args{{rt::Value(row)}, model_->fields()[static_cast<size_t>(field)].name, "detail"};
    rt::DataWindowControl* c = control_;
    window_.dispatch([&] { window_.runtime().trigger(*c, rt::event::itemfocuschanged, std::move(args)); });
    if (!control_ || !window_.attached()) return;
  }
  sync_current();
}

void DataWindowView::finish_edit() {
  QWidget* editor = editor_->last_editor();
  if (editor && state() == QAbstractItemView::EditingState) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  accept_pending();
}

void DataWindowView::accept_pending() {
  if (!control_ || !window_.attached() || !control_->dw().pending_edit()) return;
  rt::DataWindow& dw = control_->dw();
  window_.dispatch([&] { dw.accepttext(); });
}

void DataWindowView::sync_current() {
  if (!control_) return;
  const int64_t row = control_->dw().getrow();
  const QModelIndex old = currentIndex();
  const int field = std::clamp<int>(field_, 0, std::max<int>(0, static_cast<int>(model_->fields().size()) - 1));
  const QModelIndex target = model_->index_of(row, field);
  syncing_ = true;
  if (target.isValid()) {
    if (target != old) setCurrentIndex(target);
    scrollTo(target);
  } else if (old.isValid()) {
    setCurrentIndex(QModelIndex());
  }
  syncing_ = false;
}

void DataWindowView::rowfocuschanged(int64_t) { sync_current(); }

void DataWindowView::rows_reset() {
  if (model_->reset_rows()) {  // the control shows another data object now
    field_ = 0;
    apply_layout();
  }
  focused_ = {};  // other rows now: the next move announces its item again
  sync_current();
}

void DataWindowView::row_changed(int64_t row) { model_->row_changed(row); }

void DataWindowView::properties_changed() {
  model_->presentation_changed();
  if (control_) {
    if (auto color = control_->dw().background_color()) {
      QPalette p = palette();
      p.setColor(QPalette::Base, QColor::fromRgb(*color));
      setPalette(p);
    }
  }
}

void DataWindowView::working(rt::DataWindowWork what, int64_t done) {
  if (BusyIndicator* busy = window_.busy()) busy->working(what, done, control_ ? control_->dw().rowcount() : 0, this);
}

}  // namespace qf::ui

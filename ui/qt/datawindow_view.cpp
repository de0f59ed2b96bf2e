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

// The model and delegate are installed before apply_layout, which reads the model's column count
// and widths. The listener is registered only once the view is built, and sync_current then places
// the current cell on the engine's row.
DataWindowView::DataWindowView(rt::DataWindowControl& control, WindowView& window, QWidget* parent)
    : QTableView(parent),
      control_(&control),
      window_(window),
      model_(new DataWindowModel(control.dw(), this)),
      editor_(new CellEditor(this)) {
  // The model's own calls into the runtime go through the window's dispatch, the same path as
  // every other call made here.
  model_->dispatch = [this](const std::function<void()>& work) { window_.dispatch(work); };
  setModel(model_);
  setItemDelegate(editor_);
  // The edit is accepted once the editor has let go of it: scripts then run outside Qt's editing.
  connect(model_, &DataWindowModel::editPending, this, &DataWindowView::accept_pending, Qt::QueuedConnection);
  // With NoSelection Qt selects nothing by itself, so any highlight shown comes from the model's
  // data.
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Clicking is left out on purpose: mousePressEvent reopens the editor only for a click on the
  // cell that is already current.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  // With this off, Tab outside an editor moves the focus out of the grid. Inside an editor,
  // moveCursor decides where Tab goes.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  // Header clicks are not cell clicks: header_event raises them for the field's header text
  // object.
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int section) { header_event(rt::event::dw_doubleclicked, section); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { header_event(rt::event::dw_clicked, section); });
  apply_layout();
  control.set_view_listener(this);
  sync_current();
}

DataWindowView::~DataWindowView() { detach(); }

// Calling this again does nothing, because control_ is already null. Every handler checks control_
// after a dispatch, since a script may detach the view while it runs.
void DataWindowView::detach() {
  if (!control_) return;
  control_->set_view_listener(nullptr);
  control_ = nullptr;
  model_->detach();
}

// The six extra pixels are padding: a font 16 px high gives rows 22 px high.
int DataWindowView::row_height() const { return QFontMetrics(font()).height() + 6; }

void DataWindowView::apply_layout() {
  // With no definition, the fonts, header style and grid stay as they are, but column widths,
  // scroll bars and background are still applied.
  const rt::DataObjectDef* def = control_->dw().def();
  if (def) {
    setFont(font_for(def->detail_font));
    horizontalHeader()->setFont(font_for(def->header_font));
    // The style sheet is set only for a declared colour; otherwise the header keeps the platform
    // style.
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
  // A minimum of 1 keeps Qt's minimum section size from raising the fixed row height set on the
  // next line.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(row_height());
  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setMinimumSectionSize(8);
  columns->setStretchLastSection(false);
  // Layout units become pixels, with at least 8 so no column is narrower than the minimum section
  // size (a px result of 5 gives 8).
  for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, std::max(8, px(model_->column_units(c))));
  // A flag the control does not set counts as true, so scroll bars appear as needed by default.
  const auto bar = [this](const char* name) {
    return control_->flag(name, true) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  };
  setHorizontalScrollBarPolicy(bar("hscrollbar"));
  setVerticalScrollBarPolicy(bar("vscrollbar"));
  // Only a set colour changes the palette; with none, the base colour stays as it was.
  if (auto color = control_->dw().background_color()) {
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor::fromRgb(*color));
    setPalette(p);
  }
}

// Shift and Ctrl set separate bits, so Shift+Ctrl gives flags 3.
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
    case Qt::Key_Left: code = 37; break;
    case Qt::Key_Up: code = rt::key::up; break;
    case Qt::Key_Right: code = 39; break;
    case Qt::Key_Down: code = rt::key::down; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: code = 9; break;
    case Qt::Key_Backspace: code = 8; break;
    case Qt::Key_Insert: code = 45; break;
    case Qt::Key_Delete: code = 46; break;
    default:
      // Keys not matched here, such as a lone modifier, keep code 0, and keyPressEvent hands those
      // to Qt.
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
  const auto key = key_of(*e);  // plain names: the dispatch lambda captures them
  const int64_t code = key.first, flags = key.second;
  if (!control_ || code == 0 || code == rt::key::tab || !window_.attached()) {
    QTableView::keyPressEvent(e);  // Tab: the focus moves on to the next control
    return;
  }
  // This is read before the editor may be closed below, so the input layer still learns the key
  // came from a cell editor.
  const bool in_editor = editing();
  const rt::DataWindow& dw = control_->dw();
  // A key that moves the row takes the text of an editor it came from along (accepted before the move).
  if (in_editor && input::navigation_target(code, dw.getrow(), dw.rowcount(), model_->rows_per_line(), 1)) {
    // With no editor widget recorded there is nothing to commit, and the key goes on without it.
    if (QWidget* editor = editor_->last_editor()) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  // A page is the number of whole rows in the viewport: 440 px with 22 px rows gives 20. A
  // viewport shorter than one row still counts as 1.
  const int64_t page_lines = std::max<int64_t>(1, viewport()->height() / std::max(1, row_height()));
  input::KeyOutcome outcome = input::KeyOutcome::Done;
  // The dispatched work uses this copy, so a detach during a script does not change the control
  // the call began with.
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] {
    outcome = window_.input().key(
        *c, input::KeyPress{.code = code, .flags = flags, .page_lines = page_lines, .in_cell_editor = in_editor});
  });
  // A key the input layer handled, or one after which the view is detached, stops here. Any other
  // key gets Qt's default handling, which may move the current cell through currentChanged.
  if (outcome == input::KeyOutcome::Done || !control_ || !window_.attached()) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

// When the point is not on a data row, row is not positive and the field name stays empty.
// Positions go to the input layer in layout units.
void DataWindowView::raise_mouse_event(uint16_t event, const QPoint& pos) {
  const QModelIndex idx = indexAt(pos);
  const int64_t row = model_->dw_row(idx);
  const std::string field = row > 0 ? model_->field_at(idx.column()).name : std::string();
  rt::DataWindowControl* c = control_;
  input::WindowInput& in = window_.input();
  window_.dispatch([&] {
    if (event == rt::event::dw_doubleclicked)
      in.double_click_list(*c, row, field, units(pos.x()), units(pos.y()));
    else
      in.press_list(*c, row, field, units(pos.x()), units(pos.y()));
  });
}

void DataWindowView::mousePressEvent(QMouseEvent* e) {
  if (!control_ || !window_.attached() || e->button() != Qt::LeftButton) {
    QTableView::mousePressEvent(e);
    return;
  }
  // This must be recorded before Qt handles the press, because the base class moves the current
  // index.
  const QModelIndex clicked = indexAt(e->position().toPoint());
  const bool was_current = clicked.isValid() && clicked == currentIndex();
  // The clicked event is raised before Qt moves anything. A script it runs may detach the view, so
  // everything after it checks again.
  raise_mouse_event(rt::event::dw_clicked, e->position().toPoint());
  if (!control_ || !window_.attached()) return;
  QTableView::mousePressEvent(e);  // moves the current cell (currentChanged) and toggles check boxes
  if (!control_ || !window_.attached()) return;
  const int64_t row = model_->dw_row(clicked);
  // On a field that ticks on click, the tick goes through the input layer, and the method returns
  // before the edit check below, so no editor opens.
  if (row > 0 && input::WindowInput::ticks_on_click(*control_, model_->field_at(clicked.column()).name)) {
    rt::DataWindowControl* c = control_;
    window_.dispatch([&] { window_.input().tick(*c, row); });
    return;
  }
  // A click on the current cell edits it again (moving to a cell opens its editor by itself).
  if (was_current && control_ && state() != QAbstractItemView::EditingState && (clicked.flags() & Qt::ItemIsEditable))
    edit(clicked);
}

// Qt's base handler is never called, so a double-click raises the event only and opens no editor.
void DataWindowView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!control_ || !window_.attached() || e->button() != Qt::LeftButton) return;
  raise_mouse_event(rt::event::dw_doubleclicked, e->position().toPoint());
}

// An out-of-range section is ignored. The header is addressed as the field name plus "_t": a
// double-click goes as a row-0 double-click on it, and a single click as a header click.
void DataWindowView::header_event(uint16_t event, int section) {
  if (!control_ || !window_.attached() || section < 0 || section >= model_->columnCount()) return;
  const std::string object = model_->field_at(section).name + "_t";
  rt::DataWindowControl* c = control_;
  input::WindowInput& in = window_.input();
  window_.dispatch([&] {
    if (event == rt::event::dw_doubleclicked)
      in.double_click_list(*c, 0, object);
    else
      in.click_header(*c, object);
  });
}

// When one line shows several rows, model columns repeat the fields: with 3 fields, model column 4
// is field 1. The max of 1 keeps an empty field list from dividing by zero.
int DataWindowView::field_of(int model_column) const {
  return model_column % std::max<int>(1, static_cast<int>(model_->fields().size()));
}

void DataWindowView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  const int64_t row = model_->dw_row(current);
  // While sync_current sets the index itself (syncing_), or on a non-data row, Qt just updates;
  // nothing is raised.
  if (syncing_ || !control_ || !window_.attached() || row < 1) {
    QTableView::currentChanged(current, previous);
    return;
  }
  // The user moved: the edit of the cell left is accepted before the new item is announced.
  finish_edit();
  // Accepting the edit can run scripts that detach the view or close the window.
  if (!control_ || !window_.attached()) return;
  move_to(row, field_of(current.column()));
  if (!control_ || !window_.attached() || currentIndex() != current) return;  // the engine kept another row
  QTableView::currentChanged(current, previous);
}

// Cells are counted row by row as one sequence. With 5 columns, cell (2,3) is 13; the next stop
// tried is 14, that is (2,4), then 15, that is (3,0).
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
    // At either end of the grid the current cell stays where it is.
    if (at < 0 || at >= end) break;
    const QModelIndex next = model_->index(static_cast<int>(at / columns), static_cast<int>(at % columns));
    if (next.flags() & Qt::ItemIsEditable) return next;
  }
  return from;
}

// An out-of-range field sends an empty name. sync_current afterwards may replace field_ with the
// input layer's current field.
void DataWindowView::move_to(int64_t row, int field) {
  field_ = field;
  const std::string name =
      static_cast<size_t>(field) < model_->fields().size() ? model_->fields()[static_cast<size_t>(field)].name : "";
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] { window_.input().move_to(*c, row, name); });
  sync_current();
}

// Committing the editor makes the engine's pending edit, which is then accepted at once rather
// than through the queued signal. A queued call arriving later returns early if no edit is pending
// any more.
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
  rt::DataWindowControl* c = control_;
  window_.dispatch([&] { window_.input().accept_edit(*c); });
}

// Keeps Qt's current index matching the engine's row and the input layer's field. Setting it while
// syncing_ is true keeps currentChanged from announcing a move back to the engine.
void DataWindowView::sync_current() {
  if (!control_) return;
  // The field of the current item is the input layer's (a key or a script's move keeps it).
  if (window_.attached()) {
    const std::string current = window_.input().current_field(*control_);
    // If no field matches, field_ is kept. If two fields share the name, the later one wins.
    for (size_t i = 0; i < model_->fields().size(); ++i)
      if (model_->fields()[i].name == current) field_ = static_cast<int>(i);
  }
  const int64_t row = control_->dw().getrow();
  const QModelIndex old = currentIndex();
  // Clamped to the field list: field_ 7 with 3 fields gives 2, and an empty list gives 0.
  const int field = std::clamp<int>(field_, 0, std::max<int>(0, static_cast<int>(model_->fields().size()) - 1));
  const QModelIndex target = model_->index_of(row, field);
  syncing_ = true;
  if (target.isValid()) {
    if (target != old) setCurrentIndex(target);
    scrollTo(target);
  } else if (old.isValid()) {
    // With no valid target, such as row 0 or a row not shown, Qt's current index is cleared.
    setCurrentIndex(QModelIndex());
  }
  syncing_ = false;
}

// The row argument is not needed: sync_current reads the engine's current row itself.
void DataWindowView::rowfocuschanged(int64_t) { sync_current(); }

void DataWindowView::rows_reset() {
  // For a new data object the field, fonts, widths and bars are rebuilt; for new rows of the same
  // one only the item is forgotten and the current cell resynced.
  if (model_->reset_rows()) {  // the control shows another data object now
    field_ = 0;
    apply_layout();
  }
  // Other rows now: the next move announces its item again.
  if (window_.attached()) window_.input().forget_item(*control_);
  sync_current();
}

void DataWindowView::row_changed(int64_t row) { model_->row_changed(row); }

// Only the presentation and background are updated here; column widths and fonts stay until the
// next apply_layout.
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
  // The total passed is the engine's row count, or 0 once the view is detached.
  if (BusyIndicator* busy = window_.busy()) busy->working(what, done, control_ ? control_->dw().rowcount() : 0, this);
}

}  // namespace qf::ui

// The DataWindow control on screen: a table view over DataWindowModel that keeps the engine in
// charge. The current row and the highlight are the engine's; keys, clicks, double-clicks and moves
// to another cell go to the window's input layer, which raises the control's events (key-down 436,
// clicked 36, doubleclicked 40, itemfocuschanged 49) and moves the row through the engine's
// scrolltorow (rowfocuschanged). Cells the model marks editable open a
// CellEditor when they become current, on a click on the current cell, F2 or typing; the edit is
// the engine's pending edit until it is accepted (itemchanged) after the editor commits, and always
// before the current cell moves on. Rows are fixed-height and columns take their widths from the
// layout, so nothing is measured and a million rows open at once.
#pragma once

#include <cstdint>

#include <QTableView>

#include "runtime/control.h"
#include "ui/qt/datawindow_model.h"

namespace qf::ui {

class CellEditor;
class WindowView;

class DataWindowView : public QTableView, private rt::DataWindowListener {
  Q_OBJECT

 public:
  //! Shows control and listens to it until detach() (or destruction). window: the view of the
  //! control's window, through which every call into the runtime goes.
  DataWindowView(rt::DataWindowControl& control, WindowView& window, QWidget* parent = nullptr);
  ~DataWindowView() override;

  //! Stops listening and reading; the grid is empty afterwards.
  void detach();
  DataWindowModel& dw_model() { return *model_; }
  //! The control shown; nullptr once detached.
  rt::DataWindowControl* control() const { return control_; }

  //! The runtime's key code and key flags of a key press (Windows virtual-key numbers: Enter 13,
  //! Escape 27, Space 32, PageUp 33 ... Down 40, letters 65-90; flags 1 Shift, 2 Ctrl); code 0 for
  //! keys that have none (a lone modifier).
  static std::pair<int64_t, int64_t> key_of(const QKeyEvent& e);
  //! Fixed row height for the detail font.
  int row_height() const;
  //! A cell editor is open.
  bool editing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  //! Tab and Backtab while editing go to the next or previous editable cell, row by row.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  // DataWindowListener
  void rowfocuschanged(int64_t row) override;
  void rows_reset() override;
  void row_changed(int64_t row) override;
  void properties_changed() override;
  void working(rt::DataWindowWork what, int64_t done) override;

  void apply_layout();
  //! Shows the engine's current row in the view's current field.
  void sync_current();
  //! The user moves to a row and field (through the input layer).
  void move_to(int64_t row, int field);
  //! Commits an open editor and accepts its edit.
  void finish_edit();
  //! Accepts the engine's pending edit (itemchanged), if there is one.
  void accept_pending();
  //! The field (0..fields-1) a model column shows.
  int field_of(int model_column) const;
  void header_event(uint16_t event, int section);
  void raise_mouse_event(uint16_t event, const QPoint& pos);

  rt::DataWindowControl* control_;
  WindowView& window_;
  DataWindowModel* model_;
  CellEditor* editor_;
  bool syncing_ = false;
  int field_ = 0;  //!< the current field (the input layer's current item, as a model field)
};

}  // namespace qf::ui

// The DataWindow control on screen: a table view over DataWindowModel that keeps the engine in
// charge. The current row and the highlight are the engine's; keys, clicks and double-clicks become
// the control's events (key-down 436, clicked 36, doubleclicked 40) and moves go through the
// engine's scrolltorow, which raises rowfocuschanged. Rows are fixed-height and columns take their
// widths from the layout, so nothing is measured and a million rows open at once.
#pragma once

#include <cstdint>

#include <QTableView>

#include "runtime/control.h"
#include "ui/qt/datawindow_model.h"

namespace qf::ui {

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

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // DataWindowListener
  void rowfocuschanged(int64_t row) override;
  void rows_reset() override;
  void row_changed(int64_t row) override;
  void properties_changed() override;
  void working(rt::DataWindowWork what, int64_t done) override;

  void apply_layout();
  void sync_current();
  //! Moves the current row by a navigation key; false for other keys.
  bool navigate(int64_t code);
  void header_event(uint16_t event, int section);
  void raise_mouse_event(uint16_t event, const QPoint& pos);

  rt::DataWindowControl* control_;
  WindowView& window_;
  DataWindowModel* model_;
  bool syncing_ = false;
};

}  // namespace qf::ui

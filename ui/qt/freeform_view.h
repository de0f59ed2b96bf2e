// A free-form DataWindow on screen: one record at a time, each shown field a labelled input (a
// combo box for drop-down and value lists, a line edit for text, a check box) placed by the
// layout. It shows the engine's current row and listens to the engine like the grid does. A change
// the user makes is the engine's edit and is accepted at once (itemchanged); entering a field
// raises itemfocuschanged.
#pragma once

#include <cstdint>
#include <vector>

#include <QWidget>

#include "runtime/control.h"
#include "ui/qt/datawindow_model.h"

class QLabel;

namespace qf::ui {

class WindowView;

class FreeFormView : public QWidget, private rt::DataWindowListener {
  Q_OBJECT

 public:
  FreeFormView(rt::DataWindowControl& control, WindowView& window, QWidget* parent = nullptr);
  ~FreeFormView() override;

  //! Stops listening and reading; the inputs are empty and disabled afterwards.
  void detach();
  //! The input of a field (by column name); nullptr when the field is not shown.
  QWidget* input_of(std::string_view field) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Input {
    size_t field;  //!< index into the model's fields
    QLabel* label;
    QWidget* widget;
  };

  // DataWindowListener
  void rowfocuschanged(int64_t) override { refresh(); }
  void rows_reset() override;
  void row_changed(int64_t) override { refresh(); }
  void properties_changed() override { refresh(); }
  void working(rt::DataWindowWork what, int64_t done) override;

  void build();
  //! Shows the current row's values, and whether each field takes input there.
  void refresh();
  void fill_list(const Input& in);
  int64_t row() const;
  //! The user changed a field to stored: the engine's edit, accepted at once.
  void commit(const Input& in, const QString& stored);
  void entered(const Input& in);

  rt::DataWindowControl* control_;
  WindowView& window_;
  DataWindowModel* model_;
  std::vector<Input> inputs_;
  bool refreshing_ = false;
};

}  // namespace qf::ui

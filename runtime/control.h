// Controls of a window. Most are plain objects with properties; the DataWindow control owns a
// DataWindow engine and turns its notifications into the control's script events.
#pragma once

#include <memory>

#include "runtime/datawindow.h"
#include "runtime/object.h"

namespace qf::rt {

class Runtime;

//! Event numbers of the class tables: fixed per kind of object.
namespace event {
inline constexpr uint16_t create = 0;
inline constexpr uint16_t destroy = 1;
inline constexpr uint16_t closequery = 24;
inline constexpr uint16_t clicked = 34;
inline constexpr uint16_t dw_clicked = 36;
inline constexpr uint16_t open = 38;
inline constexpr uint16_t dw_doubleclicked = 40;
inline constexpr uint16_t losefocus = 43;
inline constexpr uint16_t modified = 44;
inline constexpr uint16_t itemchanged = 47;
inline constexpr uint16_t itemfocuschanged = 49;
inline constexpr uint16_t button_keydown = 50;
inline constexpr uint16_t button_keydown2 = 52;
inline constexpr uint16_t sle_keydown = 59;
inline constexpr uint16_t rowfocuschanged = 60;
inline constexpr uint16_t dw_keydown = 436;
}  // namespace event

//! Key codes as the key events receive them.
namespace key {
inline constexpr int64_t backspace = 8;
inline constexpr int64_t tab = 9;
inline constexpr int64_t enter = 13;
inline constexpr int64_t escape = 27;
inline constexpr int64_t space = 32;
inline constexpr int64_t page_up = 33;
inline constexpr int64_t page_down = 34;
inline constexpr int64_t end = 35;
inline constexpr int64_t home = 36;
inline constexpr int64_t left = 37;
inline constexpr int64_t up = 38;
inline constexpr int64_t right = 39;
inline constexpr int64_t down = 40;
inline constexpr int64_t insert = 45;
inline constexpr int64_t delete_key = 46;
}  // namespace key

class Control : public Object {
 public:
  using Object::Object;
};

//! A DataWindow control (or a DataStore, which has no events): the engine plus event wiring.
class DataWindowControl : public Control, private DataWindowListener {
 public:
  DataWindowControl(Runtime& rt, ObjectKind kind, std::string class_name, std::string name, uint16_t object_id);
  ~DataWindowControl() override;

  DataWindow& dw() { return dw_; }
  const DataWindow& dw() const { return dw_; }
  //! Sets the data object and remembers its name in the "dataobject" property; false when unknown.
  bool set_dataobject(std::string_view name);

  //! Views (the GUI) listen here; the control itself forwards rowfocuschanged to its script.
  void set_view_listener(DataWindowListener* l) { view_ = l; }
  //! Switches repainting off or on through the "redraw" property (true when never set): a view
  //! shows nothing of the changes made while it is off and repaints once when it comes back on.
  //! Returns 1.
  int setredraw(bool on);

 private:
  void rowfocuschanged(int64_t row) override;
  void rows_reset() override;
  void row_changed(int64_t row) override;
  void properties_changed() override;
  void working(DataWindowWork what, int64_t done) override;
  void connection_lost(const std::string& message) override;
  void rows_locked(const std::string& message) override;
  static int on_itemchanged(void* self, int64_t row, int column, const std::string& text);

  Runtime& rt_;
  DataWindow dw_;
  DataWindowListener* view_ = nullptr;
};

}  // namespace qf::rt

// The DataWindow engine, shared by the DataWindow control and the DataStore: a data object's rows
// in a columnar store, the primary, filter and delete buffers as lists of row ids over it, row and
// item status for update, the current row and the highlight, and the properties that describe and
// modify read and change. Row and column numbers are 1-based as scripts see them. Failures that the
// scripts expect are return values (-1, "!", or an error text from modify); nothing here throws for
// bad script input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dataobject.h"
#include "runtime/value.h"

namespace qf::rt {

class Transaction;
namespace find {
class FindIndex;
}
struct DataWindowState;         // the shared row set (store, buffers, filter, sort); datawindow_state.h
struct DataWindowPresentation;  // per-view properties set by modify; datawindow_properties.h

enum class Buffer { Primary, Filter, Delete };
enum class ItemStatus { NotModified, DataModified, New, NewModified };

//! Long work a DataWindow does on its rows, as reported to its listener.
enum class DataWindowWork { Retrieve, Filter, Sort };

//! Notifications from the engine to whoever owns it (the control raises script events from them,
//! the GUI refreshes its view). All default to nothing.
class DataWindowListener {
 public:
  virtual ~DataWindowListener() = default;
  //! The current row changed (retrieve, setrow, scrolltorow, insert); row may be 0.
  virtual void rowfocuschanged(int64_t /*row*/) {}
  //! The shown rows changed wholesale (retrieve, reset, filter, sort, sharedata).
  virtual void rows_reset() {}
  //! One row's items or highlight changed.
  virtual void row_changed(int64_t /*row*/) {}
  //! A presentation property changed (modify of ReadOnly, colour, visibility expressions).
  virtual void properties_changed() {}
  //! Long work (retrieve, filter, sort): done = 0 when it starts, the rows done so far every 16384
  //! rows while a retrieve streams, -1 when it ends (also when it fails). Views show a busy state
  //! from it; a listener may repaint but must not call back into the DataWindow.
  virtual void working(DataWindowWork /*what*/, int64_t /*done*/) {}
  //! A retrieve failed because the database server could not be reached; message as in the
  //! transaction's sqlerrtext. Comes after rows_reset, when the rows are gone.
  virtual void connection_lost(const std::string& /*message*/) {}
  //! An update gave up waiting for rows another session holds locked; message as in the
  //! transaction's sqlerrtext. Comes before update answers -1.
  virtual void rows_locked(const std::string& /*message*/) {}
};

class DataWindow {
 public:
  //! No object, no rows, no transaction.
  DataWindow();
  //! Leaves a shared row set to the views that remain; children go with it.
  ~DataWindow();
  DataWindow(const DataWindow&) = delete;
  DataWindow& operator=(const DataWindow&) = delete;

  // --- object and transaction -------------------------------------------------------------
  //! Sets the data object by name (case-insensitive); false (and no object) when the name is
  //! unknown. Ends sharing, drops children, rows, filter, sort and modified properties; an object
  //! with stored rows starts holding them (not modified, in its initial sort, row 1 current).
  bool set_dataobject(std::string_view name);
  //! The object's declared name; "" when none.
  const std::string& dataobject() const { return dataobject_; }
  //! nullptr when no object is set.
  const DataObjectDef* def() const;
  //! Binds the transaction that retrieve, update and drop-down children use (not owned). Returns 1.
  int settransobject(Transaction* trans);
  Transaction* transaction() const { return trans_; }
  //! The one listener of this view (not owned; nullptr for none).
  void set_listener(DataWindowListener* l) { listener_ = l; }

  // --- retrieve and update ----------------------------------------------------------------
  //! Replaces all rows by the result of select_sql(); returns the row count or -1 (the transaction
  //! then holds the database message and no rows remain). Result columns map to the object's
  //! columns by position. Applies the filter and sort in force, makes row 1 current and notifies
  //! rowfocuschanged (current row 0 when nothing was found). Sets the transaction's sqlcode to 0.
  int64_t retrieve();
  //! Writes to the object's update table in the transaction's open unit (begun if needed), with
  //! bound parameters: DELETE for retrieved rows that were deleted, INSERT of the updatable and key
  //! columns for rows with status NewModified (New rows that never got a value are skipped), UPDATE
  //! of only the changed updatable columns of DataModified rows, each located by the original key
  //! values. Returns 1 and resets the modification state; or -1 with the database message in the
  //! transaction (sqlcode -1), all modification state kept. An UPDATE or DELETE that finds no row
  //! fails as well. The caller commits or rolls back.
  int update();
  //! As update(); with reset_flags false a success keeps the modification state, so that a caller
  //! writing several DataWindows in one unit can roll back when a later one fails and write the
  //! same changes again. Such a caller calls reset_update() on each after its commit.
  int update(bool reset_flags);
  //! Applies the pending edit (see set_edit_text): converts the text to the column type (-1 when it
  //! does not convert), asks the itemchanged hook (0 apply, 1 reject: -1, 2 accept without
  //! applying), and clears the edit. A setitem on the same cell inside the hook replaces the edit.
  //! Returns 1 when there is no pending edit. Nested calls from the hook find no pending edit.
  int accepttext();
  //! Marks every row not modified and forgets deleted rows and original values, without writing.
  void reset_update();

  // --- properties ---------------------------------------------------------------------------
  //! "DataWindow.Table.Select" (select_sql), "DataWindow.Table.Sort" / ".Filter" (as set, "?" when
  //! none), "DataWindow.Table.UpdateTable" ("?" when none), "DataWindow.ReadOnly" ("yes"/"no"),
  //! "DataWindow.Color", "DataWindow.Column.Count"; "<col>.ColType", "<col>.ID", "<obj>.Name",
  //! "<obj>.Type", "<obj>.Text", "<obj>.X", "<obj>.Width", "<obj>.Visible", "<obj>.Color",
  //! "<obj>.Background.Color", "<obj>.Font.Weight" (a property set with an expression answers
  //! "default<TAB>expression"). Objects: columns, computed fields, texts, "<col>_t" headers and
  //! "<col>_<n>" presentations of a column. Names are case-insensitive. "!" for an unknown object
  //! or property; several blank-separated requests answer one line each.
  std::string describe(std::string_view what) const;
  //! "DataWindow.Table.Select='...'", "DataWindow.ReadOnly=Yes|No", "DataWindow.Color='n'",
  //! "<obj>.Visible|Color|Background.Color|Font.Weight='default<TAB>expression'" (no tab: a plain
  //! value). Values are quoted with ' or " (escapes ~' ~" ~~ ~t ~r ~n) or bare up to a blank. Several
  //! assignments may be separated by blanks; they apply in order up to the first error. Returns ""
  //! on success, else an error text (syntax, unknown object or property, expression that does not
  //! compile).
  std::string modify(std::string_view spec);
  //! Whether users may not edit (modify DataWindow.ReadOnly); scripts' setitem is unaffected.
  bool read_only() const;
  //! The SELECT that retrieve sends for the connected dialect (or the one modify set).
  std::string select_sql() const;

  // --- rows -----------------------------------------------------------------------------------
  //! Rows of the primary buffer (shown).
  int64_t rowcount() const;
  //! Rows held back by the filter.
  int64_t filteredcount() const;
  //! Retrieved rows deleted since the last update (deleted new rows are discarded).
  int64_t deletedcount() const;
  //! Rows (primary and filter buffers) with status DataModified or NewModified.
  int64_t modifiedcount() const;
  //! This view's current row; 0 when there is none.
  int64_t getrow() const { return current_; }
  //! Makes row current (1..rowcount); notifies rowfocuschanged when it changes. Returns 1 or -1.
  int setrow(int64_t row);
  //! As setrow, with row clamped to 1..rowcount; -1 only when there are no rows.
  int scrolltorow(int64_t row);
  //! Highlights or clears one row of the primary buffer; row 0 = all rows. Returns 1 or -1.
  int selectrow(int64_t row, bool on);
  //! false for a bad row.
  bool isselected(int64_t row) const;
  //! First highlighted row after row `after`; 0 when none.
  int64_t getselectedrow(int64_t after) const;

  //! Stores a filter expression ("" = none); -1 when it does not compile.
  int setfilter(std::string_view expression);
  //! Moves rows that fail the filter to the filter buffer and rows that pass back to the primary
  //! buffer, where they regain their unfiltered places; re-sorts when a sort is set. A row whose
  //! test fails to evaluate is filtered out. Returns 1, or -1 when no object is set.
  int filter();
  //! "col A, col2 D" ("#3 A" by number; computed fields by name; direction defaults to A; "" =
  //! none). -1 (sort unchanged) when a name is unknown or a direction is not A or D.
  int setsort(std::string_view spec);
  //! Stable sort of the primary buffer: text in Chinese collation order, numbers and dates by
  //! value, nulls first ascending; computed fields are evaluated at each row's current position.
  //! Returns 1, or -1 when no object is set.
  int sort();
  //! First row in start..end (end may be < start to search backwards) where the expression is true;
  //! 0 when none, -1 when the expression is invalid.
  int64_t find(std::string_view expression, int64_t start, int64_t end) const;

  //! Discards all rows of all buffers. Returns 1.
  int reset();
  //! Inserts an empty row (status New) before row (0 = append); returns the new row number or -1.
  //! The first row of an empty DataWindow becomes current.
  int64_t insertrow(int64_t before);
  //! Moves a row (0 = the current row) to the delete buffer, or discards it when it is new. 1 or -1.
  int deleterow(int64_t row);

  // --- items ------------------------------------------------------------------------------------
  //! Column number of a name (case-insensitive), or 0.
  int column_number(std::string_view name) const;
  //! Columns of the object (computed fields not included); 0 without an object.
  int column_count() const;
  //! Sets an item of the primary buffer, converting the value to the column type (text is parsed;
  //! "" is null outside char columns); -1 on a bad row, column or value. Marks the item and row
  //! modified and keeps the retrieved value for update.
  int setitem(int64_t row, int column, const Value& value);
  int setitem(int64_t row, std::string_view column, const Value& value);
  //! The item as stored (null when null); nullopt for a bad row or column. original = value as retrieved.
  std::optional<Value> getitem(int64_t row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
  std::optional<Value> getitem(int64_t row, std::string_view column, Buffer buffer = Buffer::Primary,
                               bool original = false) const;
  //! Value of a column or computed field of a primary row; computed fields are evaluated for the
  //! row (null when the expression does not compile or evaluate). nullopt for a bad row or name.
  std::optional<Value> evaluate_field(int64_t row, std::string_view name) const;
  //! DataModified when the item was set since retrieve or update, else NotModified.
  ItemStatus item_status(int64_t row, int column, Buffer buffer = Buffer::Primary) const;
  //! NotModified for a bad row.
  ItemStatus row_status(int64_t row, Buffer buffer = Buffer::Primary) const;

  //! An edit of one cell: row, column, the typed text, and the field (presentation) it was typed
  //! into, e.g. "tno_2" of column tno in an n-up layout ("" = the column itself).
  struct PendingEdit {
    int64_t row = 0;
    int column = 0;
    std::string text;
    std::string field;
  };
  //! Text typed into a cell and not yet accepted (the edit control); accepttext applies it.
  void set_edit_text(int64_t row, int column, std::string text, std::string field = {});
  //! The pending edit, if any.
  const std::optional<PendingEdit>& pending_edit() const { return pending_; }
  //! The edit accepttext is validating while the itemchanged hook runs (for the hook to learn the
  //! field name); nullptr otherwise.
  const PendingEdit* edit_in_validation() const { return accepting_ ? &*accepting_ : nullptr; }
  //! Called by accepttext before applying; answers 0 to accept, 1 to reject, 2 to accept-without-apply.
  using ItemChangedHook = int (*)(void* owner, int64_t row, int column, const std::string& text);
  void set_itemchanged_hook(ItemChangedHook hook, void* owner) {
    item_hook_ = hook;
    item_owner_ = owner;
  }

  // --- presentation (for views) ------------------------------------------------------------------
  //! A field's property for one primary row: its expression (set by modify, else declared on the
  //! column; "<col>_<n>" falls back to column col) evaluated for the row, else its default value.
  //! prop is "visible", "color", "background.color" or "font.weight" (case-insensitive). Colours
  //! are numbers R + 256*G + 65536*B as rgb() gives them; null = the object's. nullopt for an unknown
  //! property or a bad row. Defaults: visible 1, font.weight the detail font's.
  std::optional<Value> field_property(int64_t row, std::string_view field, std::string_view prop) const;
  //! The background colour set by modify("DataWindow.Color=..."), converted to 0x00RRGGBB;
  //! nullopt = the object's.
  std::optional<uint32_t> background_color() const;

  // --- sharing and children ------------------------------------------------------------------------
  //! Makes secondary show and edit this DataWindow's rows, buffers, highlight, filter and sort (same
  //! object required; secondary keeps its own current row, set to 1 or 0). Returns 1 or -1.
  int sharedata(DataWindow& secondary);
  //! Ends sharing: on the primary, every secondary is left with no rows; on a secondary, only it.
  //! Returns 1, or -1 when not sharing.
  int sharedataoff();
  //! The child DataWindow of a drop-down column (created on first use, filled from its object's
  //! stored rows or retrieved through this DataWindow's transaction); nullptr when the column has no
  //! drop-down.
  DataWindow* getchild(std::string_view column);

 private:
  friend class find::FindIndex;  // reads the row store and the primary buffer in bulk

  //! Leaves the shared row set (if any) and starts an empty one of the same object.
  void take_own_state();
  //! Removes this view from its row set's views.
  void leave_state();
  //! Sets the current row; rowfocuschanged when it changes (or always when force is set).
  void set_current(int64_t row, bool force = false);
  //! Every view of the row set: rows_reset, and its current row kept within its rows.
  void notify_rows_reset();
  void notify_row_changed(int64_t row);
  //! Loads the object's stored rows into the (empty) store.
  void load_stored_rows();
  //! Builds the presentation (declared field expressions) for the object set.
  void init_presentation();

  std::string dataobject_;
  Transaction* trans_ = nullptr;
  DataWindowListener* listener_ = nullptr;
  std::shared_ptr<DataWindowState> state_;
  std::unique_ptr<DataWindowPresentation> pres_;
  std::map<std::string, std::unique_ptr<DataWindow>, std::less<>> children_;
  int64_t current_ = 0;
  std::optional<PendingEdit> pending_;
  // The edit accepttext is validating; a setitem on its cell inside the hook wins over the edit.
  std::optional<PendingEdit> accepting_;
  bool accept_overridden_ = false;
  ItemChangedHook item_hook_ = nullptr;
  void* item_owner_ = nullptr;
};

}  // namespace qf::rt

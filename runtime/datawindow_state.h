// The row set of a DataWindow, shared by every DataWindow that shows it (sharedata): the row store,
// the primary, filter and delete buffers as lists of row ids, row status and original values for
// update, the highlight, the filter, the sort, and the SELECT set by modify. Each DataWindow keeps
// its own current row and presentation; this is what they have in common. Internal to the engine.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/dataobject.h"
#include "runtime/datawindow.h"
#include "runtime/expr/expression.h"
#include "runtime/row_store.h"

namespace qf::rt {

inline bool iequal_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

inline std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

//! The evaluator's view of the store; current_row is the asking DataWindow's current row.
class StoreRowSource : public expr::RowSource {
 public:
  StoreRowSource(const RowStore& store, int64_t current) : store_(store), current_(current) {}
  Value column(int index, uint32_t row_id) const override { return store_.get(index, row_id); }
  std::optional<std::string_view> column_text(int index, uint32_t row_id) const override {
    if (store_.type(index) != ColumnType::Char || store_.is_null(index, row_id)) return std::nullopt;
    return store_.text(index, row_id);
  }
  int64_t current_row() const override { return current_; }

 private:
  const RowStore& store_;
  int64_t current_;
};

//! One criterion of the sort: a column or a computed field, ascending or descending.
struct SortKey {
  bool computed = false;
  int index = 0;  //!< column index, or index into DataObjectDef::computed
  bool descending = false;
};

//! Collation keys of one text column, by row id, built when a sort first needs them. Covers ids
//! below ends.size(); dropped whenever an item of the column changes.
struct PreparedKey;  // one sort key made ready for comparing (datawindow_filter_sort.cpp)

struct CollationKeys {
  std::string arena;
  std::vector<uint32_t> ends;
  std::string_view key(uint32_t id) const {
    uint32_t begin = id == 0 ? 0 : ends[id - 1];
    return std::string_view(arena).substr(begin, ends[id] - begin);
  }
  void clear() {
    arena.clear();
    ends.clear();
  }
};

struct DataWindowState {
  explicit DataWindowState(const DataObjectDef* d);

  const DataObjectDef* def;
  ColumnScope scope;
  RowStore store;

  std::vector<uint32_t> primary;   //!< shown rows, in shown order
  std::vector<uint32_t> filtered;  //!< rows held back by the filter
  std::vector<uint32_t> deleted;   //!< retrieved rows deleted since the last update
  //! Primary and filtered rows together in their unfiltered order, so that rows coming back from
  //! the filter buffer return to their places.
  std::vector<uint32_t> order;

  std::vector<uint8_t> status;    //!< ItemStatus of each row id (as the row status)
  std::vector<uint8_t> selected;  //!< highlight of each row id
  //! Values as retrieved of the items changed since, keyed by (row id << 32 | column).
  std::unordered_map<uint64_t, Value> originals;

  std::string filter_text;
  std::optional<expr::Expression> filter_expr;
  std::string sort_text;  //!< as given to setsort; "" = none
  std::vector<SortKey> sort_keys;
  std::optional<std::string> select_override;  //!< set by modify("DataWindow.Table.Select=...")

  std::vector<CollationKeys> collation;                   //!< per column
  std::vector<std::optional<expr::Expression>> computed;  //!< per computed field; nullopt = does not compile

  //! Every DataWindow showing this row set; owner is the one that shared it (or the only one).
  std::vector<DataWindow*> views;
  DataWindow* owner = nullptr;

  static uint64_t item_key(uint32_t id, int column) { return (uint64_t{id} << 32) | static_cast<uint32_t>(column); }
  const std::vector<uint32_t>& buffer(Buffer b) const {
    return b == Buffer::Primary ? primary : b == Buffer::Filter ? filtered : deleted;
  }
  //! Row id of a 1-based row of a buffer; nullopt when out of range.
  std::optional<uint32_t> row_id(int64_t row, Buffer b = Buffer::Primary) const {
    const auto& buf = buffer(b);
    if (row < 1 || row > static_cast<int64_t>(buf.size())) return std::nullopt;
    return buf[static_cast<size_t>(row - 1)];
  }
  //! A new row id with every item null and the given status.
  uint32_t new_row(ItemStatus s);
  //! Drops all rows, buffers and statuses; keeps filter, sort and SELECT.
  void clear_rows();
  //! Rows loaded from the store (retrieve, stored rows): every id in order, status not modified.
  void adopt_loaded_rows();

  //! Moves rows between the primary and filter buffers by the filter; re-sorts when a sort is set.
  void apply_filter(int64_t current);
  //! Stable sort of the primary buffer by sort_keys.
  void apply_sort(int64_t current);
  void sort_by_text_key(const CollationKeys& keys, int column, bool descending);
  void sort_by_keys(const std::vector<PreparedKey>& prepared);
  //! Parses "col A, col2 D" / "#3 A" into keys; false when a name is unknown or a direction bad.
  bool parse_sort(std::string_view spec, std::vector<SortKey>& keys) const;
  //! Drops cached collation keys of a column whose items changed.
  void invalidate_column(int column) {
    if (column >= 0 && column < static_cast<int>(collation.size())) collation[column].clear();
  }
};

}  // namespace qf::rt

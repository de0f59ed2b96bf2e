// The columnar row store behind a DataWindow: one typed vector per column plus one flag byte per
// cell (null, redirected text, modified). Rows are addressed by stable 32-bit ids handed out in
// order; buffers elsewhere are lists of these ids. Text cells live in a per-column append-only
// arena addressed by 32-bit end offsets (4 bytes per cell); a cell edited after it was written is
// redirected to a side table, except the newest row, which is rewritten in place at the arena end.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/dataobject.h"
#include "runtime/value.h"

namespace qf::rt {

//! Converts v to the value type a column of this type stores (String, Long, Number, Decimal, Date),
//! or null. Text is parsed ("" gives null outside char columns); nullopt when v cannot be converted.
std::optional<Value> to_column_value(ColumnType type, int scale, const Value& v);

class RowStore {
 public:
  RowStore() = default;
  explicit RowStore(const std::vector<ColumnDef>& columns);

  int column_count() const { return static_cast<int>(cols_.size()); }
  ColumnType type(int c) const { return cols_[c].type; }
  //! Number of row ids handed out so far; ids are 0..size()-1.
  uint32_t size() const { return rows_; }
  //! Drops every row (ids start again at 0); the columns stay.
  void clear();

  //! A new row id whose cells are all null.
  uint32_t append_row();

  // Bulk append (retrieve): exactly one push per column, left to right, then finish_row. Each push
  // is for its column type only; another is a programmer error (asserted).
  void push_null(int c) {
    Column& col = cols_[c];
    col.flags.push_back(kNull);
    switch (col.type) {
      case ColumnType::Char: col.ends.push_back(static_cast<uint32_t>(col.arena.size())); break;
      case ColumnType::Long: col.longs.push_back(0); break;
      case ColumnType::Number: col.numbers.push_back(0); break;
      case ColumnType::Decimal: col.decimals.push_back({}); break;
      case ColumnType::Date: col.dates.push_back(0); break;
    }
  }
  //! Only for char columns (a programmer error otherwise: asserted).
  void push_text(int c, std::string_view s) {
    Column& col = cols_[c];
    assert(col.type == ColumnType::Char && "push_text on a column that is not char");
    col.flags.push_back(0);
    col.arena.append(s);
    col.ends.push_back(checked_end(col.arena.size()));
  }
  void push_long(int c, int64_t v) {
    assert(cols_[c].type == ColumnType::Long && "push_long on a column that is not long");
    cols_[c].flags.push_back(0);
    cols_[c].longs.push_back(v);
  }
  void push_number(int c, double v) {
    assert(cols_[c].type == ColumnType::Number && "push_number on a column that is not number");
    cols_[c].flags.push_back(0);
    cols_[c].numbers.push_back(v);
  }
  void push_decimal(int c, Decimal v) {
    assert(cols_[c].type == ColumnType::Decimal && "push_decimal on a column that is not decimal");
    cols_[c].flags.push_back(0);
    cols_[c].decimals.push_back(v);
  }
  void push_date(int c, Date v) {
    assert(cols_[c].type == ColumnType::Date && "push_date on a column that is not date");
    cols_[c].flags.push_back(0);
    cols_[c].dates.push_back(v.days);
  }
  //! Closes the row being pushed; returns its id.
  uint32_t finish_row() { return rows_++; }

  bool is_null(int c, uint32_t id) const { return cols_[c].flags[id] & kNull; }
  //! Text of a char cell; "" when null. Valid until the cell or the column changes.
  std::string_view text(int c, uint32_t id) const {
    const Column& col = cols_[c];
    if (col.flags[id] & kRedirected) return col.edits.at(id);
    uint32_t begin = id == 0 ? 0 : col.ends[id - 1];
    return std::string_view(col.arena).substr(begin, col.ends[id] - begin);
  }
  //! The cells of a char column back to back as first written, for scanning many cells at once;
  //! cell id ends at text_ends(c)[id]. Cells edited since (see has_redirected_text) are stale here.
  std::string_view text_arena(int c) const { return cols_[c].arena; }
  const std::vector<uint32_t>& text_ends(int c) const { return cols_[c].ends; }
  //! Whether some cell of a char column holds text that is not in its arena.
  bool has_redirected_text(int c) const { return !cols_[c].edits.empty(); }
  int64_t long_value(int c, uint32_t id) const { return cols_[c].longs[id]; }
  double number_value(int c, uint32_t id) const { return cols_[c].numbers[id]; }
  Decimal decimal_value(int c, uint32_t id) const { return cols_[c].decimals[id]; }
  Date date_value(int c, uint32_t id) const { return Date{cols_[c].dates[id]}; }

  //! The cell as a Value (null when null).
  Value get(int c, uint32_t id) const;
  //! Stores v, which must be null or of the column's value type (see to_column_value).
  void set(int c, uint32_t id, const Value& v);

  bool modified(int c, uint32_t id) const { return cols_[c].flags[id] & kModified; }
  void set_modified(int c, uint32_t id) { cols_[c].flags[id] |= kModified; }
  //! Clears the modified bit of every cell (after a successful update).
  void clear_modified();

 private:
  static constexpr uint8_t kNull = 1, kRedirected = 2, kModified = 4;
  struct Column {
    ColumnType type = ColumnType::Char;
    std::vector<uint8_t> flags;
    std::vector<int64_t> longs;
    std::vector<double> numbers;
    std::vector<Decimal> decimals;
    std::vector<int32_t> dates;
    std::string arena;
    std::vector<uint32_t> ends;
    std::unordered_map<uint32_t, std::string> edits;
  };
  //! Arena offsets are 32-bit; a column holding more than 4 GiB of text cannot be represented.
  static uint32_t checked_end(size_t end) {
    if (end > UINT32_MAX) throw std::length_error("text column exceeds 4 GiB");
    return static_cast<uint32_t>(end);
  }
  void set_text(Column& col, uint32_t id, std::string_view s);

  std::vector<Column> cols_;
  uint32_t rows_ = 0;
};

}  // namespace qf::rt

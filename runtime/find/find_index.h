// Finding inside a list as the user types: the keys of a DataWindow's shown text columns, built
// once on the first find, and the narrowing of the shown rows by a find text. The find only
// answers which rows a view shows; it changes nothing in the DataWindow (rowcount, buffers,
// current row and highlight stay the scripts' own).
//
// A row matches when every blank-separated term of the text matches one of the columns (see
// term.h). Keys are lean: a number column whose text needs no folding is searched in the row store
// itself; every other column keeps its distinct texts once (folded, with the reading set of each
// character and masks of the letters its readings hold) and one id per row into them, so that a
// keystroke matches each distinct text once and lists repeat names and addresses a lot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/find/readings.h"
#include "runtime/find/term.h"

namespace qf::rt {
class DataWindow;
}

namespace qf::rt::find {

//! How the find reads a column.
enum class FindColumnKind {
  Text,        //!< substring, and pinyin for terms with Latin letters
  PersonName,  //!< as Text; a surname at the start reads as a surname (surnames.txt)
  Number,      //!< identity or phone number: searched only by terms of four or more digits
};

struct FindColumn {
  int column = 0;  //!< 1-based column number, as DataWindow::column_number gives it
  FindColumnKind kind = FindColumnKind::Text;
};

//! The shown columns of dw's object (those with a header), kinds guessed from their names:
//! "idcard", "phone", "mobile" and "tel" are numbers, "personname" and "usedname" person names.
std::vector<FindColumn> default_find_columns(const DataWindow& dw);

struct FindResult {
  std::vector<int64_t> rows;  //!< row numbers of the primary buffer that match, in shown order
  int64_t total = 0;          //!< rowcount() of the list when it was searched
  //! A term is a full 18-character identity number whose check character is wrong; it is searched
  //! all the same, and a bar says that the number cannot be valid.
  bool invalid_id = false;
};

class FindIndex {
 public:
  //! Builds the keys of those columns over every row dw holds. The index reads dw's rows when
  //! narrowing, so dw must outlive it; after dw's rows change (retrieve, reset, setitem, insert),
  //! clear() and build again. Drop-down columns are read through dw.getchild, hence non-const.
  void build(DataWindow& dw, const std::vector<FindColumn>& columns);
  //! Forgets the keys and the previous text.
  void clear();
  bool built() const { return dw_ != nullptr; }

  //! The rows of the primary buffer, in its current order, that match text; every row for a blank
  //! text. When text extends the previous one (the same terms, the last one longer, or terms added)
  //! only the rows found for the previous text are searched, and when those rows still stand where
  //! they stood, only they are walked. Rows added after build never match a non-blank text.
  //! Requires built().
  FindResult narrow(std::string_view text);

  //! Bytes the keys hold (not counting the row store the index reads).
  size_t memory_bytes() const;

 private:
  struct Column;
  //! Appends a distinct display text to col's keys.
  static void add_value(Column& col, std::string_view shown);
  //! Marks hit[id] for each candidate id (all ids when candidates is null) whose cell matches.
  void mark(const Column& col, const Term& term, const std::vector<uint32_t>* candidates);
  void mark_number_rows(const Column& col, std::string_view needle, const std::vector<uint32_t>* candidates);
  //! Whether distinct text v of a column with reading sets matches term by pinyin.
  bool value_matches_pinyin(const Column& col, const Term& term, uint32_t v, std::vector<char32_t>& chars) const;
  //! The folded text of a number column's cell.
  std::string_view number_cell(const Column& col, uint32_t id) const;
  //! Whether the old text's result holds every row the new text matches.
  bool extends_previous(const std::vector<Term>& terms) const;
  //! Whether the rows shown for the previous text still stand at the same places of primary, and
  //! no row that matched it was held outside primary.
  bool previous_rows_in_place(const std::vector<uint32_t>& primary) const;

  DataWindow* dw_ = nullptr;
  uint32_t rows_ = 0;  // row ids 0..rows_-1 are indexed
  std::vector<Column> columns_;
  std::vector<uint8_t> hit_;  // by row id; all zero between calls
  std::vector<std::string> previous_terms_;
  std::vector<bool> previous_numbers_;
  std::vector<uint32_t> previous_ids_;        // every indexed row that matched, ascending
  std::vector<uint32_t> previous_shown_ids_;  // those of them in primary, in shown order...
  std::vector<uint32_t> previous_shown_at_;   // ...and their 0-based places there
  bool has_previous_ = false;
};

//! One searched column's keys (in the header so that FindIndex can hold them by value).
struct FindIndex::Column {
  int index = 0;  // 0-based column of the row store
  FindColumnKind kind = FindColumnKind::Text;
  // Number columns (char, plain edit): searched row by row in the store's text, or in a folded
  // copy when folding changes some cell.
  bool by_row = false;
  bool own_text = false;
  std::string arena;
  std::vector<uint32_t> ends;
  // Every other column: its distinct display texts, folded, back to back, and each row's text id.
  std::string values;
  std::vector<uint32_t> value_ends;
  std::vector<uint32_t> value_of;
  // Reading sets of each distinct text's characters (empty when no text has Han text or letters),
  // and per text the masks (bit c - 'a') of the first letters and of all letters of its readings.
  std::vector<ReadingSet> sets;
  std::vector<uint32_t> set_ends;
  std::vector<uint32_t> initials;
  std::vector<uint32_t> letters;

  uint32_t value_count() const { return static_cast<uint32_t>(value_ends.size()); }
  std::string_view value(uint32_t v) const {
    const uint32_t begin = v == 0 ? 0 : value_ends[v - 1];
    return std::string_view(values).substr(begin, value_ends[v] - begin);
  }
};

}  // namespace qf::rt::find

// The single-selection picker family: one window layout (hint line, list, cancel and OK buttons),
// one open script, one set of list scripts (keys, row focus, header sort) and one hand-back (the
// opener's wf_setvalue, then the close). Each member window only declares how it differs in a
// PickerPolicy: how its parameter is read, how its list is narrowed, its texts, its close values
// and where its hand-back starts. Its class is declared from QF_SINGLE_PICKER_SCRIPTS and
// QF_SINGLE_PICKER_OBJECTS in its own source file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/class_decl.h"
#include "runtime/script.h"

namespace qf::pickers {

//! The instance variables of a picker window.
struct PickerState {
  std::vector<rt::Value> is_column;  //!< the parameter's pieces: search text (or first position), then column names
  std::vector<rt::Value> is_value;   //!< the chosen row's values, same positions as is_column
  int64_t il_row = 0;                //!< the current (highlighted) row
  int64_t ii_firstcolumn = 2;        //!< first position the opener's wf_setvalue reads
};

//! A close value that means a plain close (the opener finds no value in message).
inline constexpr int kNoCloseValue = INT32_MIN;

//! How the open script reads the string parameter.
enum class Parameter {
  //! "text,column,...": the quote test on the whole parameter, then the split at commas.
  Names,
  //! As Names, but a parameter ending in ",0" loses its "0" and shows no not-found message.
  NamesQuiet,
  //! "text,column,...;condition": split at ";" and the first part at ","; the quote test looks at
  //! the search text only; the caller's SQL condition goes unchanged after the search fragments.
  NamesCondition,
  //! "first,text,column,...": split first, then the quote test on the whole parameter; element 1
  //! becomes ii_firstcolumn, element 2 is the search text, element 3 the searched column.
  FirstPosition,
};

//! How the open script narrows the list.
enum class Search {
  //! The SELECT as describe reports it + search_before + text + search_after, set through modify
  //! (inner quotes written ~'); then retrieve and read-only.
  SelectFragments,
  //! Retrieve everything, then the filter search_before + text + search_after in memory; read-only.
  Filter,
  //! The caller's column: " WHERE " (or " AND " when the SELECT already holds "where") + column +
  //! " Like '%" + text + "%'", assigned through the Table.Select property; read-only before retrieve.
  ColumnLike,
};

struct PickerPolicy {
  // --- the window ---
  const char* title;
  const char* hint;          //!< st_1's text
  const char* dataobject;    //!< dw_1's data object
  bool hscroll = true;       //!< dw_1 has a horizontal scroll bar (and live scrolling)
  bool recolor_hint = true;  //!< the open script gives st_1 the window's background colour
  // --- the open script ---
  Parameter parameter = Parameter::Names;
  Search search = Search::SelectFragments;
  const char* search_before = "";
  const char* search_after = "";
  const char* quote_message = "名称中不能包含单引号,请重新修改名称";  //!< under "提示"
  const char* found_suffix = "人";  //!< status "找到符合条件的共：" + count + found_suffix
  const char* not_found = "";       //!< under "提示信息"
  // --- closes and hand-back ---
  int refuse_close = 0;          //!< close value after the quote message and after nothing was found
  int ok_close = 1;              //!< close value after a confirmation
  int exit_close = -1;           //!< close value of cb_exit
  int first_column = 2;          //!< first position of is_column that cb_ok reads back
  bool strip_qualifier = false;  //!< cb_ok replaces "table.column" by "column" in is_column
};

PickerState& state(rt::Script& s);

// --- the property path dw.Object.DataWindow.Table.Select ----------------------------------------

//! Reads dw.Object.DataWindow.Table.Select: the SELECT that retrieve sends.
std::string object_table_select(const rt::DataWindow& dw);
//! Assigns dw.Object.DataWindow.Table.Select. The text is taken as is (quotes and tildes are the
//! statement's own, not modify escapes). False when the DataWindow refuses it (no data object).
bool set_object_table_select(rt::DataWindow& dw, std::string_view select);

// --- the family's scripts ------------------------------------------------------------------------

void create_script(rt::Script& s, const PickerPolicy& p);
void destroy_script(rt::Script& s);
void open_script(rt::Script& s, const PickerPolicy& p);
void key_script(rt::Script& s);
void rowfocus_script(rt::Script& s);
void header_sort_script(rt::Script& s, const PickerPolicy& p);
void exit_script(rt::Script& s, const PickerPolicy& p);
void ok_script(rt::Script& s, const PickerPolicy& p);

template <const PickerPolicy* P>
void create_body(rt::Script& s) {
  create_script(s, *P);
}
template <const PickerPolicy* P>
void open_body(rt::Script& s) {
  open_script(s, *P);
}
template <const PickerPolicy* P>
void header_sort_body(rt::Script& s) {
  header_sort_script(s, *P);
}
template <const PickerPolicy* P>
void exit_body(rt::Script& s) {
  exit_script(s, *P);
}
template <const PickerPolicy* P>
void ok_body(rt::Script& s) {
  ok_script(s, *P);
}

}  // namespace qf::pickers

//! The script list of a family member: group G and its policy object POLICY.
#define QF_SINGLE_PICKER_SCRIPTS(G, POLICY, X)                            \
  X(G, 32770, 0, "w_response", (&::qf::pickers::create_body<&(POLICY)>))  \
  X(G, 32770, 1, "w_response", (&::qf::pickers::destroy_script))          \
  X(G, 32770, 38, "w_response", (&::qf::pickers::open_body<&(POLICY)>))   \
  X(G, 32796, 436, nullptr, (&::qf::pickers::key_script))                 \
  X(G, 32796, 60, nullptr, (&::qf::pickers::rowfocus_script))             \
  X(G, 32796, 40, nullptr, (&::qf::pickers::header_sort_body<&(POLICY)>)) \
  X(G, 32799, 34, "uo_button", (&::qf::pickers::exit_body<&(POLICY)>))    \
  X(G, 32800, 34, "uo_button", (&::qf::pickers::ok_body<&(POLICY)>))

//! The objects of every family member: window, st_1, dw_1, cb_exit, cb_ok.
#define QF_SINGLE_PICKER_OBJECTS (32770, 32779, 32796, 32799, 32800)

// What w_multiselect and w_multiselect_floor share: their instance variables, receiving the
// str_multiselect record into the datastore ids_datacode, the rows of a three-to-a-line tick list
// (filler rows that complete a line), preselection by name, reading the choices' items, and the
// destroy script. Each window's own scripts live in its source pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/control.h"
#include "runtime/script.h"

namespace qf::multiselect {

//! The instance variables of both windows.
struct MultiSelectState {
  rt::Value is_select;                                  //!< copy of s_str: the names to preselect
  std::unique_ptr<rt::DataWindowControl> ids_datacode;  //!< the rows of s_dw; made by the open script
  std::shared_ptr<rt::Object> istr_select;              //!< the record received from the caller
  bool ib_group = false;                                //!< copy of b_group (null reads false)
};

MultiSelectState& state(rt::Script& s);

//! The start of both open scripts: takes the record from message (20502 when there is none),
//! creates ids_datacode on s_dw bound to sqlca and retrieves it, then applies s_filter unless it is
//! null or empty. Returns the rows to list: the retrieve's count (-1 when it failed) or, with a
//! filter, the rows that pass. An s_dw that names no data object, or a filter that does not
//! compile, aborts the script (25015).
int64_t receive_choices(rt::Script& s);

//! A text item of a row; null when null. A bad row or unknown column aborts the script (25015).
rt::Value item_string(rt::Script& s, const rt::DataWindow& dw, int64_t row, const std::string& column);
//! A numeric item of a row; null when null. A bad row or unknown column raises 20525 and, when the
//! application continues, reads null.
rt::Value item_number(rt::Script& s, const rt::DataWindow& dw, int64_t row, const std::string& column);

//! Appends a filler row (tno "0", nothing else) and returns its row number.
int64_t append_filler(rt::DataWindow& list);
//! Completes the current line of three with filler rows so that the next row starts a line;
//! returns the filler rows appended (none when the list already ends a line).
std::vector<int64_t> complete_line(rt::DataWindow& list);

//! Ticks (tno "1") every row whose tname equals one of the comma-separated names of is_select.
//! Names of one character are never ticked; nothing happens when is_select is null or empty.
void preselect(rt::Script& s, rt::DataWindow& list);

//! True in an itemchanged script when the user ticked a check box (dwo tno_1, tno_2 or tno_3,
//! data "1").
bool ticked_a_box(rt::Script& s);
//! True when the row's tno is "1" (anything else, null included, is not ticked).
bool is_ticked(const rt::DataWindow& list, int64_t row);
//! The row's tname, or "" when it is null.
std::string name_of(const rt::DataWindow& list, int64_t row);
//! Drops the last character (the trailing comma of a joined list); "" stays "".
std::string drop_last(const std::string& text);

//! The destroy script of both windows: the controls, then the datastore the window owns.
void destroy_script(rt::Script& s);

}  // namespace qf::multiselect

// The single-selection picker family: one window layout (hint line, list, cancel and OK buttons),
// one set of list scripts (keys, row focus, header sort) and one hand-back (the opener's
// wf_setvalue, then the close). Each member window declares how it differs in a PickerPolicy and
// writes its own open script with the helpers below; its class is declared from
// QF_SINGLE_PICKER_SCRIPTS and QF_SINGLE_PICKER_OBJECTS.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/class_decl.h"
#include "runtime/script.h"

namespace qf::pickers {

//! The instance variables of a picker window.
struct PickerState {
  std::vector<rt::Value> is_column;  //!< 1: search text (or first position); then column names
  std::vector<rt::Value> is_value;   //!< the chosen row's values, same positions as is_column
  int64_t il_row = 0;                //!< the current (highlighted) row
  int64_t ii_firstcolumn = 2;        //!< first position the opener's wf_setvalue reads
};

inline constexpr int kNoCloseValue = INT32_MIN;

struct PickerPolicy {
  const char* title;
  const char* hint;        //!< st_1's text
  const char* dataobject;  //!< dw_1's data object
  bool hscroll = true;     //!< dw_1 has a horizontal scroll bar (and live scrolling)
  int ok_close = 1;        //!< close value after a confirmation (kNoCloseValue: plain close)
  int exit_close = -1;     //!< close value of cb_exit
  int first_column = 2;    //!< first position of is_column that cb_ok hands back
  bool strip_qualifier = false;  //!< cb_ok replaces "table.column" by "column" in is_column
};

PickerState& state(rt::Script& s);

// --- helpers for the open scripts -------------------------------------------------------------

//! The quote test: a single quote in text shows the message (title "提示") and closes the window with
//! close_value; true when the script must stop.
bool refuse_quote(rt::Script& s, const std::string& text, const char* message, int close_value);
//! Splits parm at "," into is_column; true when gf_substr succeeded.
bool split_parameter(rt::Script& s, const std::string& parm);
//! Replaces dw_1's SELECT through modify with "DataWindow.Table.Select ='...'" (result not examined).
void modify_select(rt::Script& s, const std::string& select);
//! The end of every open script: with rows, the first highlighted and found_prefix + count +
//! found_suffix in the status line; without, the not-found message (when shown) and the close.
void report_found(rt::Script& s, int64_t rows, const char* found_suffix, const char* not_found, bool show_message,
                  int close_value);
//! Closes the window with a close value, or plainly for kNoCloseValue.
void close_picker(rt::Script& s, int close_value);
//! Calls w_main's wf_setstatus with text.
void set_status(rt::Script& s, const std::string& text);

// --- the shared scripts -------------------------------------------------------------------------

void create_script(rt::Script& s, const PickerPolicy& p);
void destroy_script(rt::Script& s);
void key_script(rt::Script& s);
void rowfocus_script(rt::Script& s);
void header_sort_script(rt::Script& s);
void exit_script(rt::Script& s, const PickerPolicy& p);
void ok_script(rt::Script& s, const PickerPolicy& p);

template <const PickerPolicy* P>
void create_body(rt::Script& s) {
  create_script(s, *P);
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

//! The script list of a family member: group G, policy object POLICY, open script OPEN.
#define QF_SINGLE_PICKER_SCRIPTS(G, POLICY, OPEN, X)                                         \
  X(G, 32770, 0, "w_response", (&::qf::pickers::create_body<&POLICY>))                      \
  X(G, 32770, 1, "w_response", (&::qf::pickers::destroy_script))                            \
  X(G, 32770, 38, "w_response", (OPEN))                                                     \
  X(G, 32796, 436, nullptr, (&::qf::pickers::key_script))                                   \
  X(G, 32796, 60, nullptr, (&::qf::pickers::rowfocus_script))                               \
  X(G, 32796, 40, nullptr, (&::qf::pickers::header_sort_script))                            \
  X(G, 32799, 34, "uo_button", (&::qf::pickers::exit_body<&POLICY>))                        \
  X(G, 32800, 34, "uo_button", (&::qf::pickers::ok_body<&POLICY>))

//! The objects of every family member: window, st_1, dw_1, cb_exit, cb_ok.
#define QF_SINGLE_PICKER_OBJECTS (32770, 32779, 32796, 32799, 32800)

// The host application as the dialogs see it: its global variables, global functions, the main
// window with its status line, and its ancestor classes. install() puts all of it into a runtime.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace qf::host {

//! The host's global variables (null until set).
struct Globals {
  rt::Value gs_userno;    //!< current user's account
  rt::Value gs_username;  //!< current user's name
  rt::Value gs_commno;    //!< current community code
  // Mirrors of the global parameter table.
  rt::Value gs_firstrow, gs_autoadd, gs_autoelder, gs_dbbakpath, gs_rprperson, gs_modifyclose;
  std::array<rt::Value, 20> gs_workparm;  //!< slot = parameter id (1-based; slot 1 is index 0)
  rt::Window* w_main = nullptr;           //!< the main window; null before install
};

Globals& globals();

//! Registers the host classes (w_response, uo_button, w_main) and data objects with the runtime and
//! opens the main window, which defines wf_setstatus (shown through the runtime's status line).
void install(rt::Runtime& rt);

//! Splits text at sep into pieces 1..count (the array is replaced). An empty piece between two
//! separators is kept; one trailing empty piece (text ending in sep) is dropped, so "a,b," gives two
//! pieces. A separator splits only between characters. Returns 0, or -1 for a null text or an empty
//! separator (pieces untouched).
int gf_substr(const rt::Value& text, std::string_view sep, std::vector<rt::Value>& pieces, int64_t& count);
//! text with every occurrence of from replaced by to.
std::string gf_replaceall(std::string_view text, std::string_view from, std::string_view to);
//! Binds a DataWindow control to sqlca so that it is ready to retrieve. Returns 1, or -1 without sqlca.
int gf_dwinit(rt::Runtime& rt, rt::DataWindowControl& dw);

}  // namespace qf::host

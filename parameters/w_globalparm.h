// w_globalparm: the system parameter maintenance window (group 107). Two tab pages show the rows
// of ts_globalparm in two filtered grids over d_globalparm (system parameters and business
// parameters); a field holds the database-backup folder (parameter 4); a link opens the host's
// synchronisation settings. Everybody may look and type; only the administrator may save, which
// writes both grids and the folder in one transaction and refreshes the host's gs_ mirrors.
//
// This header holds what the window's script files share: control access, the three views,
// parameters found by id, the administrator test, the instance variables, and the window's own
// scripts (create and destroy of the window, the tab control and its pages, open, roll-back, help,
// the link, exit). The save and the close prompt are in globalparm_save.h, the value rules, the
// preset list and the folder field in globalparm_rules.h. The class is declared in w_globalparm.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/control.h"
#include "runtime/script.h"

namespace qf::parameters::globalparm {

//! The filters of the two grids: the system view of dw_data, the save view (the system view plus
//! parameter 4, only while saving) and the business view of dw_work.
inline constexpr const char* kSystemView = "ParmID<4 OR ParmID>100";
inline constexpr const char* kSaveView = "ParmID<=4 OR ParmID>100";
inline constexpr const char* kBusinessView = "ParmID>4 AND ParmID<101";

inline constexpr const char* kHelpFile = "Quarnfield.chm";
inline constexpr const char* kHelpTopic = "系统参数维护";

//! The window's instance variables.
struct State {
  //! gs_firstrow before a confirmed "全部" changed it ahead of the save; nullopt when unchanged.
  std::optional<rt::Value> firstrow_before;
};

State& state(rt::Script& s);

//! dw_data, the system page's grid, and dw_work, the business page's.
rt::DataWindowControl& system_grid(rt::Script& s);
rt::DataWindowControl& business_grid(rt::Script& s);
//! sle_dbbakpath's text without leading and trailing blanks.
std::string folder_text(rt::Script& s);
//! True when path names an existing folder ("" names none).
bool folder_exists(const std::string& path);

//! The shown row of parameter id; 0 when the view does not show it.
int64_t row_of(const rt::DataWindow& dw, int64_t id);
//! The parameter id of a shown row; 0 for a bad row or a null id.
int64_t id_at(const rt::DataWindow& dw, int64_t row);
//! parmvalue of a shown row, or of parameter id: null when null or not shown.
rt::Value value_at(const rt::DataWindow& dw, int64_t row);
rt::Value value_of(const rt::DataWindow& dw, int64_t id);

//! setfocus: the window's "focus" property names the control that has the keyboard focus; views
//! move the focus there when it changes.
void setfocus(rt::Script& s, rt::Control& c);
//! selecttab: tab_1's "selectedtab" property (1 = system page, 2 = business page).
void selecttab(rt::Script& s, int64_t page);
//! uo_button's uf_setenabled: a disabled button takes no clicks from the user.
void uf_setenabled(rt::Control& button, bool on);
//! Puts gs_firstrow back to what it was before a confirmed "全部", when one changed it; used
//! wherever unsaved edits are dropped, so that the host never keeps a value the database lacks.
void restore_firstrow(rt::Script& s);

// --- the window's own scripts ---------------------------------------------------------------------

//! Window create: the window's properties, tab_1 (whose create builds the pages) and the buttons.
void create_script(rt::Script& s);
//! Window destroy: tab_1's destroy (pages and their controls), then the buttons.
void destroy_script(rt::Script& s);
//! tab_1 create / destroy: its two pages, each built by its own create script.
void tab_create_script(rt::Script& s);
void tab_destroy_script(rt::Script& s);
//! tabpage_1 create / destroy: the link, the folder field with its label and button, dw_data.
void system_page_create_script(rt::Script& s);
//! tabpage_2 create / destroy: dw_work.
void business_page_create_script(rt::Script& s);
//! Destroy of either page: its controls.
void page_destroy_script(rt::Script& s);
//! Open: both grids read and filtered (dw_work also sorted), the administrator test, the folder.
void open_script(rt::Script& s);
//! cb_roll: the open's steps again except the sort; discards every unsaved edit.
void roll_script(rt::Script& s);
//! cb_help: help file "Quarnfield.chm", topic "系统参数维护".
void help_script(rt::Script& s);
//! shl_1: opens w_datasynchro without a parameter.
void link_script(rt::Script& s);
//! cb_exit: asks the window to close (the close prompt runs).
void exit_script(rt::Script& s);

}  // namespace qf::parameters::globalparm

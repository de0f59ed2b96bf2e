// w_globalparm's value rules, preset list and folder field.
//
// A value is rejected in one of two ways. Where the parameter has a value in effect in a host
// global, the cell is set back to it (setitem on the edited cell, so the typed text is not applied
// afterwards) and the script answers 2. Parameter 1 has no set-back: its typed text is refused
// (answer 1), so the user stays in the cell with it and can correct it, and an invalid count can
// never reach the save.
//
// Numbers are whole numbers written as digits only: "1.5", "+5" or " 5" are not a count of rows or
// days and draw the range message. Long digit strings are simply out of range.
//
// The browser's folder gets the separator of this platform ('/' here): a backslash is an ordinary
// character in a POSIX file name, and a path ending in one would name a folder that does not exist.
#include "parameters/globalparm_rules.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "host/host.h"
#include "host/parameter_globals.h"
#include "parameters/w_globalparm.h"
#include "runtime/text.h"

namespace qf::parameters::globalparm {

using rt::Value;

namespace {

constexpr int kTake = 0;
constexpr int kRefuse = 1;
constexpr int kSetByScript = 2;

constexpr int64_t kMaxFirstRows = 500000;
constexpr int64_t kMaxReminderDays = 200;

const char* const kOnlyYesNo = "该参数只能选择“是”或者“否”！";
const char* const kFolderMissing = "数据库备份的默认路径不存在！请重新输入。";

void warn(rt::Script& s, const std::string& text) { s.messagebox("警告信息", text, rt::Icon::Exclamation); }

void answer(rt::Script& s, int result) { s.return_value(Value(int64_t{result})); }

bool yes_no(const std::string& data) { return data == "是" || data == "否"; }

// The value of a text of 1 to 9 ASCII digits; nullopt for anything else (too long counts as too large).
std::optional<int64_t> whole_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  if (text.size() > 9) return INT64_MAX;
  return std::stoll(std::string(text));
}

bool in_range(std::string_view text, int64_t high) {
  std::optional<int64_t> n = whole_number(text);
  return n && *n >= 1 && *n <= high;
}

// The edit the event reports: row, the edited column and the typed text.
struct Edit {
  int64_t row = 0;
  std::string column;
  std::string data;
};

Edit edit_of(rt::Script& s) {
  const Value row = s.arg(0);
  return Edit{row.is_numeric() ? static_cast<int64_t>(row.to_double()) : 0, s.dwo_name(), s.arg(1).to_text()};
}

// The business parameter's value in effect: its gs_workparm slot; an id without a slot (beyond
// the 20 the host keeps) falls back to the value the grid read from the database.
Value work_value_in_effect(const rt::DataWindow& dw, int64_t row, int64_t id) {
  const auto& slots = host::globals().gs_workparm;
  if (id >= 1 && id <= static_cast<int64_t>(slots.size())) return slots[id - 1];
  std::optional<Value> read = dw.getitem(row, "parmvalue", rt::Buffer::Primary, true);
  return read ? *read : Value();
}

int set_back(rt::DataWindow& dw, const Edit& e, const Value& value) {
  dw.setitem(e.row, e.column, value);
  return kSetByScript;
}

// Parameter 1: "全部" asks first; anything else must be a count of rows from 1 to 500000.
int first_rows_rule(rt::Script& s, rt::DataWindow& dw, const Edit& e) {
  if (e.data != "全部") {
    if (in_range(e.data, kMaxFirstRows)) return kTake;
    warn(s, "请设置一个合理的数值（1至500000）或“全部”");
    return kRefuse;
  }
  const int confirmed =
      s.messagebox("确认信息",
                   std::string("如果设置了“全部”，如果数据较多，那么数据列表第一次打开的时候，") + "可能会比较慢！" +
                       "\r\n\r\n" + "您确认要修改吗？如果确认修改点击“是”；不想修改点击“否”。",
                   rt::Icon::Question, rt::Buttons::YesNo, 1);
  if (confirmed == 1) {
    // In effect at once for the administrator; a user who may not save may not change it either.
    if (host::is_administrator()) {
      State& st = state(s);
      host::Globals& g = host::globals();
      if (!st.firstrow_before) st.firstrow_before = g.gs_firstrow;
      g.gs_firstrow = Value("全部");
    }
    return kTake;
  }
  // Declined: the system page is read again, which drops every unsaved edit on it.
  dw.retrieve();
  restore_firstrow(s);
  return kSetByScript;
}

int system_rules(rt::Script& s, rt::DataWindow& dw, const Edit& e) {
  const host::Globals& g = host::globals();
  switch (id_at(dw, e.row)) {
    case 1: return first_rows_rule(s, dw, e);
    case 2:
    case 101: {
      if (yes_no(e.data)) return kTake;
      const int result = set_back(dw, e, id_at(dw, e.row) == 2 ? g.gs_autoadd : g.gs_modifyclose);
      warn(s, kOnlyYesNo);
      return result;
    }
    case 3: {
      if (e.data == "每个月末" || e.data == "每个季末" || e.data == "每个年末" || e.data == "不自动整理") return kTake;
      const int result = set_back(dw, e, g.gs_autoelder);
      warn(s, "该参数只能选择“每个月末”、“每个季末”、“每个年末”、“不自动整理”");
      return result;
    }
    default: return kTake;
  }
}

int business_rules(rt::Script& s, rt::DataWindow& dw, const Edit& e) {
  const host::Globals& g = host::globals();
  const int64_t id = id_at(dw, e.row);
  if (id == 5) {
    if (yes_no(e.data)) return kTake;
    const int result = set_back(dw, e, g.gs_rprperson);
    warn(s, kOnlyYesNo);
    return result;
  }
  if (id == 6) {
    if (e.data == "当天" || e.data == "不提醒" || in_range(e.data, kMaxReminderDays)) return kTake;
    const int result = set_back(dw, e, g.gs_workparm[5]);
    warn(s, rt::text::is_number(e.data) ? "请设置一个合理的数值（1至200）或“当天”或“不提醒”"
                                        : "该参数只能选择“当天”或“不提醒”或者输入一个数值！");
    return result;
  }
  if (!yes_no(e.data)) {
    const int result = set_back(dw, e, work_value_in_effect(dw, e.row, id));
    warn(s, kOnlyYesNo);
    return result;
  }
  // Parameters 9 and 10 (other and occupation information) hold the value of parameter 8 (basic
  // information); the history switches after them are expected to agree with it.
  const int64_t row9 = row_of(dw, 9);
  const int64_t row10 = row_of(dw, 10);
  if (id == 8) {
    if (row9 > 0) dw.setitem(row9, e.column, Value(e.data));
    if (row10 > 0) dw.setitem(row10, e.column, Value(e.data));
    dw.accepttext();
    return kTake;
  }
  if (id > 8) {
    const Value personset = value_of(dw, 8);
    if (personset.is_null() || personset.to_text() == e.data) return kTake;
    if (row9 > 0) dw.setitem(row9, e.column, personset);
    if (row10 > 0) dw.setitem(row10, e.column, personset);
    warn(s, std::string("保存该信息历史记录时，个人基本信息和个人其他信息、职业信息必须一致！") +
                "\r\n所以您需要首先设置第8个参数（个人基本信息）为“" + e.data + "”。");
    dw.accepttext();
    return e.row == row9 || e.row == row10 ? kSetByScript : kTake;
  }
  return kTake;
}

void filter_presets(rt::Script& s, rt::DataWindow& dw, const char* filter) {
  rt::DataWindow* presets = s.not_null(dw.getchild("parmvalue"));
  if (!presets) return;
  presets->setfilter(filter);
  presets->filter();
}

int64_t focused_row(rt::Script& s) {
  const Value row = s.arg(0);
  return row.is_numeric() ? static_cast<int64_t>(row.to_double()) : 0;
}

}  // namespace

void system_itemchanged_script(rt::Script& s) {
  const Edit e = edit_of(s);
  if (e.column != "parmvalue") return answer(s, kRefuse);
  answer(s, system_rules(s, system_grid(s).dw(), e));
}

void business_itemchanged_script(rt::Script& s) {
  const Edit e = edit_of(s);
  if (e.column != "parmvalue") return answer(s, kRefuse);
  answer(s, business_rules(s, business_grid(s).dw(), e));
}

void system_itemfocuschanged_script(rt::Script& s) {
  rt::DataWindow& dw = system_grid(s).dw();
  switch (id_at(dw, focused_row(s))) {
    case 1: return filter_presets(s, dw, "parmid=1");
    case 2:
    case 101: return filter_presets(s, dw, "parmid=2");
    case 3: return filter_presets(s, dw, "parmid=3");
    default: return;  // no presets of its own: the list stays as it is
  }
}

void business_itemfocuschanged_script(rt::Script& s) {
  rt::DataWindow& dw = business_grid(s).dw();
  const int64_t id = id_at(dw, focused_row(s));
  filter_presets(s, dw, id == 6 ? "parmid=6" : "parmid=2");  // every other business parameter is yes/no
}

std::string with_trailing_separator(const std::string& folder) {
  std::string path = rt::text::trim(folder);
  constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  if (!path.empty() && path.back() != separator) path += separator;
  return path;
}

void browse_script(rt::Script& s) {
  std::string folder;  // the browser starts from an empty path
  if (s.rt().services().browse_folder("请选择保存数据库备份文件的默认目录：", folder) != 1) return;
  const std::string path = with_trailing_separator(folder);
  if (path.empty()) return;  // confirmed without a folder: nothing to put in the field
  s.control("sle_dbbakpath").set("text", path);
}

void folder_keydown_script(rt::Script& s) {
  const Value key = s.arg(0);
  if (!key.is_numeric() || static_cast<int64_t>(key.to_double()) != rt::key::enter) return;
  if (folder_exists(folder_text(s))) {
    setfocus(s, s.control("cb_save"));
    return;
  }
  warn(s, kFolderMissing);
  setfocus(s, s.control("sle_dbbakpath"));
}

void folder_losefocus_script(rt::Script& s) {
  if (!folder_exists(folder_text(s))) warn(s, kFolderMissing);
}

}  // namespace qf::parameters::globalparm

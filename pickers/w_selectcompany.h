// w_selectcompany: pick one company (work unit) of tc_og_company by part of its name, from every
// community. Its texts speak of companies (单位), and every close is a plain close.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectcompany {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的单位",
    .hint = "提示：选择一个单位后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_selectcompany",
    .recolor_hint = false,
    .parameter = Parameter::Names,
    .search = Search::SelectFragments,
    .search_before = "  WHERE CompName Like ~'%",  // d_selectcompany's SELECT has no WHERE of its own
    .search_after = "%~'",
    .quote_message = "单位名称中不能包含单引号,请重新修改名称",
    .found_suffix = "个单位",
    .not_found = "没有找到符合条件的单位!",
    .refuse_close = kNoCloseValue,
    .ok_close = kNoCloseValue,
    .exit_close = kNoCloseValue,
};

}  // namespace qf::pickers::selectcompany

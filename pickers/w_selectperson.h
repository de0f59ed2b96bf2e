// w_selectperson: pick one living person (not dead, not set aside) whose name contains the typed
// text. The template of the single-picker family; closes with 1 (confirmed), -1 (cancelled) or 0
// (quote or nothing found); a parameter ending in ",0" silences the not-found message.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectperson {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_personinfo",
    .parameter = Parameter::NamesQuiet,
    .search = Search::SelectFragments,
    .search_before = "  AND IsDeath <> ~'1~' AND TC_GE_PersonInfo.IsSave<>~'1~' AND PersonName Like ~'%",
    .search_after = "%~'",
    .not_found = "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。",
};

}  // namespace qf::pickers::selectperson

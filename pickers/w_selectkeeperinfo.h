// w_selectkeeperinfo: the person picker for keepers, found by the beginning of the name rather than
// by any part of it. Closes like the person picker (1, -1, 0), but its not-found message is always
// shown and st_1 keeps its designed colour.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectkeeperinfo {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_personinfo",
    .recolor_hint = false,
    .parameter = Parameter::Names,
    .search = Search::SelectFragments,
    .search_before = "  AND IsDeath <> ~'1~' AND TC_GE_PersonInfo.IsSave<>~'1~' AND PersonName Like ~'",
    .search_after = "%~'",
    .not_found = "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。",
};

}  // namespace qf::pickers::selectkeeperinfo

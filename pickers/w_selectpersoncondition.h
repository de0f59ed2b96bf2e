// w_selectpersoncondition: the person picker for callers that narrow the list by an SQL condition
// of their own ("text,column,...;condition"). Persons set aside are listed too; the caller's
// condition goes into the SELECT unchanged (its quotes written ~'). Every close is a plain close:
// the caller learns of a choice only from its wf_setvalue being called.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectpersoncondition {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_personinfo",
    .parameter = Parameter::NamesCondition,
    .search = Search::SelectFragments,
    .search_before = "  and IsDeath <> ~'1~' AND PersonName Like ~'%",
    .search_after = "%~' and ",  // the caller's condition follows
    .not_found = "没有找到符合条件的人！请先在个人信息或社区相关人员中录入此人。",
    .refuse_close = kNoCloseValue,
    .ok_close = kNoCloseValue,
    .exit_close = kNoCloseValue,
};

}  // namespace qf::pickers::selectpersoncondition

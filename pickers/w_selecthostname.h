// w_selecthostname: pick one household of the host's register (d_ge_rpr) by part of the head's
// name. The whole register is retrieved and narrowed in memory by a filter, so the rows, the status
// line and the header sort all work on the households that passed it. Every close is a plain close.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selecthostname {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_ge_rpr",
    .recolor_hint = false,
    .parameter = Parameter::Names,
    .search = Search::Filter,
    .search_before = "HostName Like '%",  // a filter expression: plain quotes
    .search_after = "%'",
    .not_found = "没有找到符合条件的人！请先在户籍信息中录入此人。",
    .refuse_close = kNoCloseValue,
    .ok_close = kNoCloseValue,
    .exit_close = kNoCloseValue,
};

}  // namespace qf::pickers::selecthostname

// w_selectrprhost: pick one registered household (d_ge_rpr) by a column the caller names. The
// parameter is "first,text,column,column...": the first position the opener's wf_setvalue reads,
// the search text, the searched column as SQL writes it (a "table.column" qualifier allowed), and
// the columns handed back, the searched one included. The hand-back strips the qualifiers. Every
// close is a plain close.
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectrprhost {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格(或回车)键确认。",
    .dataobject = "d_ge_rpr",
    .hscroll = false,
    .parameter = Parameter::FirstPosition,
    .search = Search::ColumnLike,
    .search_before = " Like '%",  // a statement assigned through the property path: plain quotes
    .search_after = "%'",
    .not_found = "没有找到符合条件的人。",
    .refuse_close = kNoCloseValue,
    .ok_close = kNoCloseValue,
    .exit_close = kNoCloseValue,
    .first_column = 3,
    .strip_qualifier = true,
};

}  // namespace qf::pickers::selectrprhost

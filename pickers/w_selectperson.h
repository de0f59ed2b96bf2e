// w_selectperson: pick one living person whose name contains the typed text. The template of the
// single-picker family; closes with 1 (confirmed), -1 (cancelled) or 0 (quote or nothing found).
#pragma once

#include "pickers/single_picker.h"

namespace qf::pickers::selectperson {

inline constexpr PickerPolicy policy{
    .title = "请在列表中选择你要找的人",
    .hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。",
    .dataobject = "d_personinfo",
};
//! The open script: search text and columns from the parameter, SELECT rewrite, retrieve, report.
void open_script(rt::Script& s);

}  // namespace qf::pickers::selectperson

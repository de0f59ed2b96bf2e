// w_selectkeeperinfo: the keeper picker's class (group 106).
#include "pickers/w_selectkeeperinfo.h"

#define W_SELECTKEEPERINFO_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(106, qf::pickers::selectkeeperinfo::policy, X)
QF_MODULE_CLASS(w_selectkeeperinfo, 106, QF_SINGLE_PICKER_OBJECTS, W_SELECTKEEPERINFO_SCRIPTS)

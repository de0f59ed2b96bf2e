// w_selecthostname: the household-head picker's class (group 102).
#include "pickers/w_selecthostname.h"

#define W_SELECTHOSTNAME_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(102, qf::pickers::selecthostname::policy, X)
QF_MODULE_CLASS(w_selecthostname, 102, QF_SINGLE_PICKER_OBJECTS, W_SELECTHOSTNAME_SCRIPTS)

// w_selectcompany: the company picker's class (group 104).
#include "pickers/w_selectcompany.h"

#define W_SELECTCOMPANY_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(104, qf::pickers::selectcompany::policy, X)
QF_MODULE_CLASS(w_selectcompany, 104, QF_SINGLE_PICKER_OBJECTS, W_SELECTCOMPANY_SCRIPTS)

// w_selectrprhost: the registered-household picker's class (group 67).
#include "pickers/w_selectrprhost.h"

#define W_SELECTRPRHOST_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(67, qf::pickers::selectrprhost::policy, X)
QF_MODULE_CLASS(w_selectrprhost, 67, QF_SINGLE_PICKER_OBJECTS, W_SELECTRPRHOST_SCRIPTS)

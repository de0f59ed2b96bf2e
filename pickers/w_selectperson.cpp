// w_selectperson: the person picker's class (group 101), all of it the family's scripts under its policy.
#include "pickers/w_selectperson.h"

#define W_SELECTPERSON_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(101, qf::pickers::selectperson::policy, X)
QF_MODULE_CLASS(w_selectperson, 101, QF_SINGLE_PICKER_OBJECTS, W_SELECTPERSON_SCRIPTS)

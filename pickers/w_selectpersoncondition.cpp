// w_selectpersoncondition: the condition picker's class (group 103).
#include "pickers/w_selectpersoncondition.h"

#define W_SELECTPERSONCONDITION_SCRIPTS(X) QF_SINGLE_PICKER_SCRIPTS(103, qf::pickers::selectpersoncondition::policy, X)
QF_MODULE_CLASS(w_selectpersoncondition, 103, QF_SINGLE_PICKER_OBJECTS, W_SELECTPERSONCONDITION_SCRIPTS)

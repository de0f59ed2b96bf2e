// str_multiselect: the structure class's table (object 32769, no scripts) and its exported
// class-table function.
#include "multiselect/str_multiselect.h"

#include "runtime/class_decl.h"

QF_MODULE_STRUCTURE(str_multiselect)

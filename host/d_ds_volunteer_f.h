// d_ds_volunteer_f: the host's volunteer entry list, the list of w_modify when volunteers are
// entered. Persons are added to it by w_multiselect_person, which also recognises it by name and
// then offers volunteers only. Saved into tc_ge_personotherinfo (the volunteer mark).
//
// Every list that w_multiselect_person fills holds the same fifteen person columns in a row, from
// personno to age, plus issave; add_vote_person_columns appends them so that the lists agree.
#pragma once

#include "runtime/dataobject.h"

namespace qf::host {

//! Appends personno, personname, idcard, sex, birthdate, rprtype, rpraddr, nationality, polity,
//! contactphone, edulevel, presentaddr1, personkind, isvolunteer, age (types as the person tables
//! hold them; age long) and then issave (char 1), each shown with its header.
void add_vote_person_columns(rt::DataObjectDef& def);

//! The definition registered under "d_ds_volunteer_f" by install(): commno, the person columns,
//! issave, inputman. No SELECT (rows are entered); update table tc_ge_personotherinfo, key personno.
rt::DataObjectDef make_d_ds_volunteer_f();

}  // namespace qf::host

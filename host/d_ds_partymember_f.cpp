// d_ds_partymember_f: the organisation code, then the shared person columns.
#include "host/d_ds_partymember_f.h"

#include "host/d_ds_volunteer_f.h"

namespace qf::host {

rt::DataObjectDef make_d_ds_partymember_f() {
  rt::DataObjectDef def;
  def.name = "d_ds_partymember_f";
  def.style = rt::DataObjectDef::Style::Grid;
  rt::ColumnDef orgno;
  orgno.name = "orgno";
  orgno.width = 10;
  orgno.shown = true;
  orgno.header = "党组织";
  orgno.edit = rt::EditStyle::dropdown("dddw_pe_orgname", "orgname", "orgno");
  def.columns.push_back(orgno);
  add_vote_person_columns(def);
  rt::ColumnDef inputman;
  inputman.name = "inputman";
  inputman.width = 30;
  def.columns.push_back(inputman);
  def.update_table = "tc_pe_partymember";
  // The flags are set after every column is in, so they also reach the shared person columns:
  // personno alone is the key, and an update writes only personname and orgno, while inputman and
  // issave are carried but not written.
  for (rt::ColumnDef& c : def.columns) {
    c.key = c.name == "personno";
    c.updatable = c.name == "personname" || c.name == "orgno";
  }
  return def;
}

}  // namespace qf::host

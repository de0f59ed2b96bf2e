// dddw_pe_orgname: two text columns over tc_pe_partyorg, the same SELECT for each dialect.
#include "host/dddw_pe_orgname.h"

#include <string>
#include <utility>

namespace qf::host {

rt::DataObjectDef make_dddw_pe_orgname() {
  rt::DataObjectDef def;
  def.name = "dddw_pe_orgname";
  def.style = rt::DataObjectDef::Style::Grid;
  // Each pair is a column name and its width. For example, orgname becomes tc_pe_partyorg.orgname,
  // a text column of width 60.
  for (const auto& [name, width] : {std::pair{"orgno", 10}, std::pair{"orgname", 60}}) {
    rt::ColumnDef c;
    c.name = name;
    c.db_name = std::string("tc_pe_partyorg.") + name;
    c.type = rt::ColumnType::Char;
    c.width = width;
    def.columns.push_back(std::move(c));
  }
  // The dialect is ignored; every database gets the same statement, with rows in orgno order.
  def.query.select = [](rt::db::Dialect) {
    return std::string(
        "SELECT tc_pe_partyorg.orgno, tc_pe_partyorg.orgname FROM tc_pe_partyorg ORDER BY tc_pe_partyorg.orgno");
  };
  return def;
}

}  // namespace qf::host

// d_partymember_select: the members outer-joined with their organisations, plus the tick column,
// which the SELECT starts at 0.
#include "host/d_partymember_select.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::host {

namespace {

// Shorthand for the text type, which five of the seven columns use; checked is a long and joindate
// a date.
constexpr auto Char = rt::ColumnType::Char;

// Listed in SELECT order. checked has no database column because the SELECT computes it as a
// constant. personno and orgno have no header text.
const std::vector<rt::ColumnSpec> kColumns = {
    {"checked", "", rt::ColumnType::Long, 0, "选择", 9, 142},
    {"personno", "tc_pe_partymember.personno", Char, 24, "", 0, 0},
    {"personname", "tc_pe_partymember.personname", Char, 30, "姓名", 160, 320},
    {"orgno", "tc_pe_partymember.orgno", Char, 10, "", 0, 0},
    {"orgname", "tc_pe_partyorg.orgname", Char, 60, "党组织", 489, 960},
    {"joindate", "tc_pe_partymember.joindate", rt::ColumnType::Date, 0, "入党日期", 1458, 297},
    {"membertype", "tc_pe_partymember.membertype", Char, 1, "党员类别", 1764, 256},
};

}  // namespace

rt::DataObjectDef make_d_partymember_select() {
  rt::DataObjectDef def;
  def.name = "d_partymember_select";
  def.style = rt::DataObjectDef::Style::Grid;
  for (const rt::ColumnSpec& c : kColumns) {
    rt::ColumnDef d = rt::column_of(c);
    // The checkbox stores 1 when ticked and 0 when cleared, which matches the 0 that the SELECT
    // gives every row.
    if (c.name == "checked") d.edit = rt::EditStyle::checkbox("1", "0");
    if (c.name == "joindate") d.edit.format = "yyyy-mm-dd";
    // The value list pairs each shown text with a stored code, 1 or 2, separated by a tab; each
    // pair ends with a slash.
    if (c.name == "membertype") d.edit = rt::EditStyle::value_list("正式党员\t1/预备党员\t2/");
    // Only the tick may be edited; the member's data belongs to the party-member forms.
    d.protect = c.name != "checked";
    def.columns.push_back(std::move(d));
  }
  // The dialect is ignored, so every database gets the same statement text.
  def.query.select = [](rt::db::Dialect) {
    return std::string(
        "SELECT 0 as checked, tc_pe_partymember.personno, tc_pe_partymember.personname, tc_pe_partymember.orgno, "
        "tc_pe_partyorg.orgname, tc_pe_partymember.joindate, tc_pe_partymember.membertype "
        "FROM tc_pe_partymember LEFT OUTER JOIN tc_pe_partyorg ON tc_pe_partymember.orgno = tc_pe_partyorg.orgno "
        "ORDER BY tc_pe_partymember.personno");
  };
  return def;
}

}  // namespace qf::host

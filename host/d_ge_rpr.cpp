// d_ge_rpr: the register's columns in SELECT order, the shown ones with header texts and places
// after the row number; the register type shows its name from the host's code table.
#include "host/d_ge_rpr.h"

#include <string>
#include <utility>
#include <vector>

namespace qf::host {

namespace {

constexpr auto Char = rt::ColumnType::Char;
constexpr auto Long = rt::ColumnType::Long;

const std::vector<rt::ColumnSpec> kColumns = {
    {"commno", "tc_ge_rpr.commno", Char, 12, "", 0, 0},
    {"rprno", "tc_ge_rpr.rprno", Char, 18, "户号", 206, 580},
    {"hostname", "tc_ge_rpr.hostname", Char, 30, "户主姓名", 795, 320},
    {"hostpersonno", "tc_ge_rpr.hostpersonno", Char, 24, "", 0, 0},
    {"rprtype", "tc_ge_rpr.rprtype", Char, 2, "户口类别", 1124, 430},
    {"rpraddr", "tc_ge_rpr.rpraddr", Char, 60, "户籍地址", 1563, 1380},
    {"membercount", "tc_ge_rpr.membercount", Long, 0, "户内人数", 2952, 256},
};

}  // namespace

rt::DataObjectDef make_d_ge_rpr() {
  rt::DataObjectDef def;
  def.name = "d_ge_rpr";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const rt::ColumnSpec& c : kColumns) {
    rt::ColumnDef d = rt::column_of(c);
    if (c.name == "rprtype") d.edit = rt::EditStyle::dropdown("dddw_ge_rprtype");
    def.columns.push_back(std::move(d));
  }
  def.computed.push_back(rt::row_number("序号", 9, 187));
  static const std::string sql = rt::select_of(kColumns, "tc_ge_rpr");
  def.query.select = [](rt::db::Dialect) { return sql; };  // plain SQL, the same for each dialect
  def.header_color = 0x00F5F5E1;
  def.detail_color = 0x00F2F8F2;
  return def;
}

namespace {

// Registers the object when the host library is loaded, before any window can name it.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_ge_rpr()); }
} registrar;

}  // namespace

}  // namespace qf::host

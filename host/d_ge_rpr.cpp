// d_ge_rpr: the register's columns in SELECT order, the shown ones with header texts and places
// after the row number; the register type shows its name from the host's code table.
#include "host/d_ge_rpr.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::host {

namespace {

struct Column {
  std::string_view name;
  rt::ColumnType type;
  int width;                // characters for char columns
  std::string_view header;  // "" = not shown
  int x;
  int display_width;
};

constexpr auto Char = rt::ColumnType::Char;
constexpr auto Long = rt::ColumnType::Long;

const std::vector<Column> kColumns = {
    {"commno", Char, 12, "", 0, 0},
    {"rprno", Char, 18, "户号", 206, 580},
    {"hostname", Char, 30, "户主姓名", 795, 320},
    {"hostpersonno", Char, 24, "", 0, 0},
    {"rprtype", Char, 2, "户口类别", 1124, 430},
    {"rpraddr", Char, 60, "户籍地址", 1563, 1380},
    {"membercount", Long, 0, "户内人数", 2952, 256},
};

std::string select_sql() {
  std::string sql = "SELECT ";
  for (const Column& c : kColumns) {
    if (&c != &kColumns.front()) sql += ", ";
    sql.append("tc_ge_rpr.").append(c.name);
  }
  return sql + " FROM tc_ge_rpr";
}

}  // namespace

rt::DataObjectDef make_d_ge_rpr() {
  rt::DataObjectDef def;
  def.name = "d_ge_rpr";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const Column& c : kColumns) {
    rt::ColumnDef d;
    d.name = c.name;
    d.db_name = "tc_ge_rpr." + std::string(c.name);
    d.type = c.type;
    if (c.type == Char) d.width = c.width;
    if (!c.header.empty()) {
      d.shown = true;
      d.header = c.header;
      d.x = c.x;
      d.display_width = c.display_width;
    }
    if (c.name == "rprtype") d.edit = rt::EditStyle::dropdown("dddw_ge_rprtype");
    def.columns.push_back(std::move(d));
  }
  rt::ComputedDef rowno;
  rowno.name = "rowno";
  rowno.expression = "getrow()";
  rowno.header = "序号";
  rowno.x = 9;
  rowno.display_width = 187;
  rowno.format = "[GENERAL]";
  def.computed.push_back(std::move(rowno));
  static const std::string sql = select_sql();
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

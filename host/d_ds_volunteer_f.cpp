// d_ds_volunteer_f: the shared person columns and the volunteer list built on them.
#include "host/d_ds_volunteer_f.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::host {

namespace {

// The width is set only for Char columns, so the 0 given for birthdate and age is never applied. A
// non-empty header sets both shown and the heading, while an empty one, as for personno, issave,
// commno and inputman, leaves both as ColumnDef starts them.
rt::ColumnDef column(std::string_view name, rt::ColumnType type, int width, std::string_view header = {}) {
  rt::ColumnDef c;
  c.name = name;
  c.type = type;
  if (type == rt::ColumnType::Char) c.width = width;
  if (!header.empty()) {
    c.shown = true;
    c.header = header;
  }
  return c;
}

}  // namespace

void add_vote_person_columns(rt::DataObjectDef& def) {
  using rt::ColumnType;
  struct Col {
    std::string_view name;
    ColumnType type;
    int width;
    std::string_view header;
  };
  static const Col kCols[] = {
      {"personno", ColumnType::Char, 24, ""},
      {"personname", ColumnType::Char, 30, "姓名"},
      {"idcard", ColumnType::Char, 20, "证件号码"},
      {"sex", ColumnType::Char, 2, "性别"},
      {"birthdate", ColumnType::Date, 0, "出生日期"},
      {"rprtype", ColumnType::Char, 2, "户口类别"},
      {"rpraddr", ColumnType::Char, 60, "户籍地址"},
      {"nationality", ColumnType::Char, 2, "民族"},
      {"polity", ColumnType::Char, 2, "政治面貌"},
      {"contactphone", ColumnType::Char, 30, "联系电话"},
      {"edulevel", ColumnType::Char, 2, "文化程度"},
      {"presentaddr1", ColumnType::Char, 60, "居住地址一"},
      {"personkind", ColumnType::Char, 2, "从业状况"},
      {"isvolunteer", ColumnType::Char, 1, "是否社区志愿者"},
      {"age", ColumnType::Long, 0, "年龄"},
      {"issave", ColumnType::Char, 1, ""},
  };
  // Shown columns are placed left to right from x 9, each 300 wide with 10 between, and hidden
  // ones take no place: personname at 9, idcard at 319, sex at 629, and age, the fourteenth, at
  // 4039.
  int x = 9;
  for (const Col& c : kCols) {
    rt::ColumnDef d = column(c.name, c.type, c.width, c.header);
    if (d.shown) {
      d.x = x;
      d.display_width = 300;
      x += 310;
    }
    // birthdate is the only Date column, so it alone gets the yyyy-mm-dd format.
    if (c.type == ColumnType::Date) d.edit.format = "yyyy-mm-dd";
    def.columns.push_back(std::move(d));
  }
}

rt::DataObjectDef make_d_ds_volunteer_f() {
  rt::DataObjectDef def;
  def.name = "d_ds_volunteer_f";
  def.style = rt::DataObjectDef::Style::Grid;
  def.columns.push_back(column("commno", rt::ColumnType::Char, 12));
  add_vote_person_columns(def);
  def.columns.push_back(column("inputman", rt::ColumnType::Char, 30));
  def.update_table = "tc_ge_personotherinfo";
  // As in the party list, personno alone is the key, and isvolunteer is the only column an update
  // writes.
  for (rt::ColumnDef& c : def.columns) {
    c.key = c.name == "personno";
    c.updatable = c.name == "isvolunteer";
  }
  return def;
}

}  // namespace qf::host

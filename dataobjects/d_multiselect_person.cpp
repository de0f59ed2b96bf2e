// d_multiselect_person: the columns in query order, the shown ones with headers and places, the
// tick as a check box (on 1, off -1), and the row number.
#include "dataobjects/d_multiselect_person.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

// One result column of the grid: the table that qualifies it in the SELECT and in its database
// name, its type and char width, and, for shown columns, the header, the left edge and the width
// on screen. A non-empty code_table makes the column a drop-down over that object. commno and
// personno carry no header, place or width.
struct Column {
  std::string_view name;
  std::string_view table;  // "" = computed in the SELECT
  rt::ColumnType type;
  int width;                // characters of a char column
  std::string_view header;  // "" = not shown
  std::string_view code_table = {};
  int x = 0;
  int display_width = 0;
};

// Table qualifiers for kColumns: P is the person table and O the further-attributes table that the
// WHERE joins to it on personno.
constexpr std::string_view P = "tc_ge_personinfo";
constexpr std::string_view O = "tc_ge_personotherinfo";
constexpr auto Char = rt::ColumnType::Char;

// select_sql and make_d_multiselect_person both walk this list, so the result columns and the
// definition's columns match one for one. The x values need not follow list order. isselect must
// stay last, because its SELECT text ends the column list without a comma.
const std::vector<Column> kColumns = {
    {"commno", P, Char, 12, ""},
    {"personno", P, Char, 24, ""},
    {"personname", P, Char, 30, "姓名", {}, 672, 247},
    {"idcard", P, Char, 20, "证件号码", {}, 928, 535},
    {"sex", P, Char, 2, "性别", "dddw_gb_sex", 1472, 146},
    {"birthdate", P, rt::ColumnType::Date, 0, "出生日期", {}, 1627, 297},
    {"rprtype", P, Char, 2, "户口类别", "dddw_ge_rprtype", 2560, 407},
    {"rpraddr", P, Char, 60, "户籍地址", {}, 4000, 809},
    {"nationality", P, Char, 2, "民族", "dddw_gb_folk", 5202, 247},
    {"polity", P, Char, 2, "政治面貌", "dddw_gb_polity", 5458, 434},
    {"contactphone", P, Char, 30, "联系电话", {}, 7058, 439},
    {"edulevel", P, Char, 2, "文化程度", "dddw_gb_edulevel", 6409, 306},
    {"presentaddr1", P, Char, 60, "居住地址一", {}, 2976, 1015},
    {"personkind", P, Char, 2, "从业状况", "dddw_gb_jobstatus", 7506, 475},
    {"isvolunteer", O, Char, 1, "是否社区志愿者", "dddw_ge_is", 9294, 430},
    {"age", {}, rt::ColumnType::Long, 0, "年龄", {}, 1934, 137},
    {"isteamleader", O, Char, 1, "是否居民小组长", "dddw_ge_is", 7991, 430},
    {"rolerelation", P, Char, 2, "角色与关系", "dddw_ge_rolerelation", 325, 338},
    {"countrycode", P, Char, 3, "国家（地区）", "dddw_gb_country", 4818, 375},
    {"rprstatus", P, Char, 2, "户籍状态", "dddw_ge_rprstatus", 2080, 471},
    {"iscommparty", P, Char, 1, "是否社区直管党员", "dddw_ge_is", 5902, 498},
    {"religiontype", P, Char, 2, "宗教信仰", "dddw_gb_religiontype", 6725, 325},
    {"isdean", O, Char, 1, "是否楼门院长", "dddw_ge_is", 8430, 366},
    {"isactiveperson", O, Char, 1, "是否社区积极分子", "dddw_ge_is", 8805, 480},
    {"parttimejob", P, Char, 4, "社会兼职", "dddw_gb_parttimejob", 9733, 576},
    {"suit", P, Char, 2, "特长", "dddw_ge_suit", 10318, 485},
    {"isselect", {}, rt::ColumnType::Long, 0, "选择", {}, 174, 142},
};

std::string select_sql() {
  std::string sql = "SELECT ";
  for (const Column& c : kColumns) {
    if (c.name == "age") {
      // The age function exists in each dialect (the host's f_getpersonage).
      sql += "f_getpersonage(today(), tc_ge_personinfo.birthdate) as age, ";
    } else if (c.name == "isselect") {
      // No comma follows, so the FROM text below, which starts with a space, closes the list.
      sql += "-1 as isselect";
    } else {
      sql.append(c.table).append(".").append(c.name).append(", ");
    }
  }
  return sql +
         " FROM tc_ge_personinfo, tc_ge_personotherinfo"
         " WHERE tc_ge_personinfo.personno = tc_ge_personotherinfo.personno"
         " AND tc_ge_personinfo.isdeath <> '1' AND tc_ge_personinfo.issave <> '1'";
}

}  // namespace

// Columns are added in kColumns order, the same order select_sql writes them, so each column
// matches its place in the result.
rt::DataObjectDef make_d_multiselect_person() {
  rt::DataObjectDef def;
  def.name = "d_multiselect_person";
  def.style = rt::DataObjectDef::Style::Grid;
  for (const Column& c : kColumns) {
    // Computed columns (empty table) get an empty database name; personname, for example, gets
    // "tc_ge_personinfo.personname".
    const std::string db_name = c.table.empty() ? std::string() : std::string(c.table) + "." + std::string(c.name);
    rt::ColumnDef d = rt::column_of({c.name, db_name, c.type, c.width, c.header, c.x, c.display_width});
    if (!c.code_table.empty()) d.edit = rt::EditStyle::dropdown(std::string(c.code_table));
    if (c.name == "birthdate") d.edit.format = "yyyy-mm-dd";
    // The check box stores "1" when ticked and "-1" when not, the value the SELECT gives every
    // row.
    if (c.name == "isselect") d.edit = rt::EditStyle::checkbox("1", "-1");
    // The role is left blank on rows of role '10'.
    if (c.name == "rolerelation") d.expr.visible = "if(rolerelation='10', 0, 1)";
    def.columns.push_back(std::move(d));
  }
  def.computed.push_back(rt::row_number("序号", 9, 155));
  // The text is built once, on the first call, and the lambda returns it for every dialect.
  static const std::string sql = select_sql();
  def.query.select = [](rt::db::Dialect) { return sql; };
  def.header_color = 0x00F5F5E1;
  def.detail_color = 0x00F2F8F2;
  // This is the same header font that d_personinfo uses: weight 700, the weight the tick lists use
  // for bold headers.
  def.header_font = rt::FontDef{"宋体", -9, 700, 134};
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  // This runs while this file's statics are initialized. kColumns is defined earlier in the same
  // file, so it is ready when make_d_multiselect_person reads it.
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_multiselect_person()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects

// d_personinfo: columns in query order (the person table's as host/person_table.h declares them)
// with types, header texts and edit styles; the left-to-right layout of the shown ones; the rowno
// field; the SELECT over the three person tables.
#include "dataobjects/d_personinfo.h"

#include "host/person_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

using rt::ColumnType;
using rt::EditStyle;

// Hidden leaves the edit style as it is. Edit sets only the format. DropDown uses the column's
// code table. YesNo and HiddenYesNo both get the kYesNo value list. Whether a column appears on
// screen depends only on kLayout, not on this value.
enum class Display { Hidden, Edit, DropDown, YesNo, HiddenYesNo };

// One result column. For person-table columns it is built by person_result_column; side columns
// are listed as they stand in kSideColumns.
struct Column {
  std::string_view name;
  std::string_view table;  // "" = computed in the SELECT
  ColumnType type;
  int width;  // characters for char, decimal places for decimal
  std::string_view header;
  Display display;
  std::string_view code_table = {};  // drop-down object
  std::string_view format = {};
};

// The header, display and format of one person-table column, matched by name. person_result_column
// merges it into that column.
struct Presentation {
  std::string_view name;
  std::string_view header;
  Display display;
  std::string_view code_table = {};
  std::string_view format = {};
};

// P comes from the host. select_sql names tc_ge_personinfo literally in the age expression and the
// FROM clause, so both texts refer to this same table.
constexpr std::string_view P = host::kPersonTable;
constexpr std::string_view C = "tc_ge_company";
constexpr std::string_view O = "tc_ge_personotherinfo";

constexpr auto Char = ColumnType::Char;
constexpr auto Date = ColumnType::Date;
constexpr auto Long = ColumnType::Long;
constexpr auto Decimal = ColumnType::Decimal;

// How the person table's columns are shown; the ones not listed are hidden.
const std::vector<Presentation> kPersonPresentation = {
    {"rolerelation", "角色与关系", Display::DropDown, "ddww_ge_rolerelation"},
    {"personname", "姓名", Display::Edit},
    {"hostrelation", "与户主关系", Display::DropDown, "dddw_gb_familyrelat"},
    {"countrycode", "国家/地区", Display::DropDown, "dddw_gb_country"},
    {"idcardtype", "证件类别", Display::DropDown, "dddw_ge_idcardtype"},
    {"idcard", "证件号码", Display::Edit},
    {"sex", "性别", Display::DropDown, "dddw_gb_sex"},
    {"birthdate", "出生日期", Display::Edit, {}, "yyyy-mm-dd"},
    {"rprstatus", "户籍状态", Display::DropDown, "dddw_ge_rprstatus"},
    {"nooutrprreason", "没迁户口原因", Display::DropDown, "dddw_ge_nooutrprreason"},
    {"rprtype", "户口类别", Display::DropDown, "dddw_ge_rprtype"},
    {"presentaddr1", "居住地址一", Display::Edit},
    {"presentaddr2", "居住地址二", Display::Edit},
    {"presentaddr3", "居住地址三", Display::Edit},
    {"rpraddr", "户籍地址", Display::Edit},
    {"nativeplace", "籍贯", Display::DropDown, "dddw_gb_areacode"},
    {"nationality", "民族", Display::DropDown, "dddw_gb_folk"},
    {"polity", "政治面貌", Display::DropDown, "dddw_gb_polity"},
    {"iscommparty", "是否社区直管党员", Display::DropDown, "dddw_ge_is"},
    {"edulevel", "文化程度", Display::DropDown, "dddw_gb_edulevel"},
    {"marriagetype", "婚姻状况", Display::DropDown, "dddw_gb_marriagetype"},
    {"marrtype", "已婚分类", Display::DropDown, "dddw_ge_marrtype"},
    {"isforeignmarriage", "是否涉外婚姻", Display::DropDown, "dddw_ge_is"},
    {"healthtype", "健康状况", Display::DropDown, "dddw_gb_healthtype"},
    {"stature", "身高（厘米）", Display::Edit, {}, "[general]"},
    {"bloodtype", "血型", Display::DropDown, "dddw_gb_bloodtype"},
    {"religiontype", "宗教信仰", Display::DropDown, "dddw_gb_religiontype"},
    {"militarytype", "兵役状况", Display::DropDown, "dddw_gb_militarytype"},
    {"parttimejob", "社会兼职", Display::DropDown, "dddw_gb_parttimejob"},
    {"suit", "特长", Display::DropDown, "dddw_ge_suit"},
    {"contactphone", "联系电话", Display::Edit},
    {"mobilephone", "手机号码", Display::Edit},
    {"personemail", "电子邮箱", Display::Edit},
    {"personkind", "从业状况", Display::DropDown, "dddw_gb_jobstatus"},
};

// The result columns after the person table's, in query order.
const std::vector<Column> kSideColumns = {
    {"compname", C, Char, 60, "服务处所（现/原工作单位）", Display::Edit},
    {"startworkdate", C, Date, 0, "参加工作时间", Display::Edit},
    {"compkind", C, Char, 2, "单位性质", Display::DropDown, "dddw_ge_compkind"},
    {"industry", C, Char, 2, "单位所属行业", Display::DropDown, "dddw_gb_industry"},
    {"isoutofwork", O, Char, 1, "是否失业", Display::YesNo},
    {"ismpobject", O, Char, 1, "是否低保对象", Display::YesNo},
    {"isfosterperson", O, Char, 1, "是否优抚对象", Display::YesNo},
    {"ishkcolony", O, Char, 1, "是否港澳台侨属", Display::YesNo},
    {"iscolony", O, Char, 1, "是否侨务人员", Display::YesNo},
    {"isteamleader", O, Char, 1, "是否居民小组长", Display::YesNo},
    {"isdean", O, Char, 1, "是否楼门院长", Display::YesNo},
    {"isactiveperson", O, Char, 1, "是否社区积极分子", Display::YesNo},
    {"isvolunteer", O, Char, 1, "是否社区志愿者", Display::YesNo},
    {"isrectifier", O, Char, 1, "是否社区矫正人员", Display::YesNo},
    {"ispunishment", O, Char, 1, "", Display::HiddenYesNo},
    {"isspecial", O, Char, 1, "", Display::HiddenYesNo},
    {"isunifyobject", O, Char, 1, "是否统战对象", Display::YesNo},
    {"ismisslandperson", O, Char, 1, "是否征地超转人员", Display::YesNo},
    {"issinglerelate", O, Char, 1, "是否单亲", Display::YesNo},
    {"issickdifficult", O, Char, 1, "是否病困", Display::YesNo},
    {"ishcdiff", O, Char, 1, "是否残困", Display::YesNo},
    {"ismartyrfamily", O, Char, 1, "是否烈属", Display::YesNo},
    {"ismilitaryfamily", O, Char, 1, "是否现役军人家属", Display::YesNo},
    {"hkfolktype", O, Char, 2, "港澳台侨属类别", Display::DropDown, "dddw_gb_hkfolktype"},
    {"colonytype", O, Char, 2, "侨务人员类别", Display::DropDown, "dddw_ge_colonytype"},
    {"ufwtype", O, Char, 2, "统战对象类别", Display::DropDown, "dddw_ge_objecttype"},
    {"position", C, Char, 3, "职业", Display::DropDown, "dddw_gb_vocationtype"},
    {"postlevel", C, Char, 4, "干部职务级别", Display::DropDown, "dddw_gb_postlevel"},
    {"specialpost", C, Char, 3, "专业技术职务", Display::DropDown, "dddw_gb_specialduty"},
    {"age", {}, Long, 0, "年龄", Display::Edit},
};

// A person table column as the result shows it; money keeps two decimal places.
Column person_result_column(const host::TableColumn& t) {
  // Each column starts as a hidden char column of width 0 with no header; the switch then sets
  // type and width from the host's kind. Text keeps the host width. Date and Int keep width 0,
  // which column_def ignores for types other than char.
  Column c{t.name, P, Char, 0, "", Display::Hidden};
  switch (t.kind) {
    case host::ColumnKind::Text: c.width = t.width; break;
    case host::ColumnKind::Date: c.type = Date; break;
    case host::ColumnKind::Int: c.type = Long; break;
    // Money becomes Decimal with width 2, and column_def turns that width into scale 2.
    case host::ColumnKind::Money:
      c.type = Decimal;
      c.width = 2;
      break;
  }
  // The lookup is a linear search without a break, so if a name were listed twice the last entry
  // would win. A name not listed keeps the hidden defaults.
  for (const Presentation& p : kPersonPresentation) {
    if (p.name != t.name) continue;
    c.header = p.header;
    c.display = p.display;
    c.code_table = p.code_table;
    c.format = p.format;
  }
  return c;
}

// The 77 result columns in query order: the person table's, then those of the side tables and age.
const std::vector<Column> kColumns = [] {
  // The person table's columns come first, in the host's order, then kSideColumns. age is the last
  // side column, which select_sql relies on.
  std::vector<Column> cols;
  for (const host::TableColumn& t : host::kPersonColumns) cols.push_back(person_result_column(t));
  cols.insert(cols.end(), kSideColumns.begin(), kSideColumns.end());
  return cols;
}();

// One shown column's left edge and width, in the same units as the other x values.
struct Place {
  std::string_view name;
  int x;
  int width;
};

// The shown columns from left to right (rowno, left of them all, is a computed field).
const std::vector<Place> kLayout = {{"rolerelation", 215, 338},
                                    {"personname", 562, 288},
                                    {"hostrelation", 859, 338},
                                    {"idcard", 1207, 535},
                                    {"sex", 1751, 151},
                                    {"birthdate", 1911, 306},
                                    {"age", 2226, 137},
                                    {"rprstatus", 2373, 489},
                                    {"rprtype", 2871, 407},
                                    {"presentaddr1", 3287, 965},
                                    {"rpraddr", 4261, 713},
                                    {"presentaddr2", 4983, 754},
                                    {"presentaddr3", 5746, 791},
                                    {"nooutrprreason", 6546, 457},
                                    {"countrycode", 7013, 288},
                                    {"idcardtype", 7310, 302},
                                    {"nativeplace", 7621, 229},
                                    {"nationality", 7858, 229},
                                    {"polity", 8096, 480},
                                    {"iscommparty", 8585, 480},
                                    {"edulevel", 9074, 338},
                                    {"marriagetype", 9422, 265},
                                    {"marrtype", 9696, 256},
                                    {"isforeignmarriage", 9961, 370},
                                    {"healthtype", 10341, 311},
                                    {"stature", 10661, 357},
                                    {"bloodtype", 11026, 178},
                                    {"religiontype", 11214, 256},
                                    {"militarytype", 11479, 283},
                                    {"parttimejob", 11771, 389},
                                    {"suit", 12169, 530},
                                    {"contactphone", 12709, 389},
                                    {"personkind", 13106, 393},
                                    {"mobilephone", 13509, 338},
                                    {"personemail", 13856, 617},
                                    {"compname", 14482, 763},
                                    {"startworkdate", 15255, 384},
                                    {"position", 15648, 334},
                                    {"compkind", 15991, 306},
                                    {"industry", 16306, 567},
                                    {"postlevel", 16882, 393},
                                    {"specialpost", 17285, 370},
                                    {"isoutofwork", 17664, 270},
                                    {"ismpobject", 17943, 370},
                                    {"isfosterperson", 18322, 370},
                                    {"ishkcolony", 18702, 425},
                                    {"hkfolktype", 19136, 434},
                                    {"iscolony", 19579, 370},
                                    {"colonytype", 19959, 370},
                                    {"isunifyobject", 20338, 379},
                                    {"ufwtype", 20727, 379},
                                    {"isteamleader", 21115, 421},
                                    {"isdean", 21545, 375},
                                    {"isactiveperson", 21929, 494},
                                    {"isvolunteer", 22432, 439},
                                    {"isrectifier", 22880, 498},
                                    {"ismisslandperson", 23387, 517},
                                    {"issinglerelate", 23913, 242},
                                    {"issickdifficult", 24165, 251},
                                    {"ishcdiff", 24425, 251},
                                    {"ismartyrfamily", 24686, 270},
                                    {"ismilitaryfamily", 24965, 494}};

// Each entry is the shown text, a tab, and the stored value, closed by '/'. 是 stores 1 and 否
// stores 0.
constexpr std::string_view kYesNo = "是\t1/否\t0/";

// Linear search by name; nullptr means the column is not shown. column_def calls it once per
// column.
const Place* place_of(std::string_view name) {
  for (const Place& p : kLayout)
    if (p.name == name) return &p;
  return nullptr;
}

// Every table-backed column is written as table.name followed by ", ". The loop skips age, which
// has an empty table, and the text below writes it as the last select item. This keeps the result
// in kColumns order only while age is the only computed column and the last one. tc_ge_company is
// joined with LEFT OUTER JOIN, so a person without a company row is kept with empty company
// columns. tc_ge_personotherinfo is joined in the WHERE, so a person without that row is dropped.
std::string select_sql() {
  std::string sql = "SELECT ";
  for (const Column& c : kColumns) {
    if (c.table.empty()) continue;
    sql.append(c.table).append(".").append(c.name).append(", ");
  }
  sql +=
      "f_getpersonage(today(), tc_ge_personinfo.birthdate) as age "
      "FROM tc_ge_personinfo LEFT OUTER JOIN tc_ge_company ON tc_ge_personinfo.personno = tc_ge_company.personno, "
      "tc_ge_personotherinfo "
      "WHERE tc_ge_personinfo.personno = tc_ge_personotherinfo.personno";
  return sql;
}

// Turns one Column into the runtime definition. Width is set only for char columns and scale only
// for decimal ones, so the same field serves both.
rt::ColumnDef column_def(const Column& c) {
  rt::ColumnDef d;
  d.name = c.name;
  // Computed columns such as age get no database name.
  if (!c.table.empty()) d.db_name = std::string(c.table) + "." + std::string(c.name);
  d.type = c.type;
  if (c.type == Char) d.width = c.width;
  if (c.type == Decimal) d.scale = c.width;
  switch (c.display) {
    case Display::Hidden: break;
    // The format is empty for most columns, "yyyy-mm-dd" for birthdate and "[general]" for
    // stature.
    case Display::Edit: d.edit.format = c.format; break;
    case Display::DropDown: d.edit = EditStyle::dropdown(std::string(c.code_table)); break;
    case Display::YesNo:
    // HiddenYesNo columns (ispunishment, isspecial) get the value list too, so their 1 and 0 still
    // read as 是 and 否 even though kLayout never places them.
    case Display::HiddenYesNo: d.edit = EditStyle::value_list(kYesNo); break;
  }
  // The header is copied only for a column placed in kLayout. A column without a place stays
  // hidden and headerless, whatever its Display says.
  if (const Place* p = place_of(c.name)) {
    d.shown = true;
    d.header = c.header;
    d.x = p->x;
    d.display_width = p->width;
  }
  // The role is left blank on rows of role '10'.
  if (c.name == "rolerelation") d.expr.visible = "if(rolerelation='10', 0, 1)";
  return d;
}

}  // namespace

// Columns are added in kColumns order, matching the SELECT's result order.
rt::DataObjectDef make_d_personinfo() {
  rt::DataObjectDef def;
  def.name = "d_personinfo";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const Column& c : kColumns) def.columns.push_back(column_def(c));
  rt::ComputedDef rowno;
  rowno.name = "rowno";
  // getrow() gives each row its number. Placed at x 9 with width 197, the field ends at 206, left
  // of rolerelation at 215.
  rowno.expression = "getrow()";
  rowno.header = "序号";
  rowno.x = 9;
  rowno.display_width = 197;
  rowno.format = "[GENERAL]";
  def.computed.push_back(std::move(rowno));
  // The text is built once, on the first call. The lambda captures nothing and returns the same
  // text whatever the dialect.
  static const std::string sql = select_sql();
  def.query.select = [](rt::db::Dialect) {
    // One text for both dialects: the join syntax and the two functions exist in each.
    return sql;
  };
  def.header_color = 0x00F5F5E1;  // RGB(245,245,225)
  def.detail_color = 0x00F2F8F2;  // RGB(242,248,242)
  // The header band's font uses weight 700, the bold weight.
  def.header_font = rt::FontDef{"宋体", -9, 700, 134};
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  // This runs while this file's statics are initialized. kColumns, kLayout and kYesNo are defined
  // earlier in the same file, so they are ready when make_d_personinfo reads them.
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_personinfo()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects

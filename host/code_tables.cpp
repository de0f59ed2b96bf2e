// The host's code tables and their data objects. Codes follow the national standard code lists
// where one exists (sex, nationality, political status, education, marriage, health, occupation,
// industry, country and area codes) and the community administration's own lists otherwise.
#include "host/code_tables.h"

#include <algorithm>
#include <utility>

#include "runtime/dataobject.h"

namespace qf::host {

namespace {

using Entries = std::vector<CodeEntry>;

// The key of each assignment is the data object name, and the order of each list is its display
// order. seed_code_tables turns that order into sortno, and register_code_table_objects reads it
// back with ORDER BY sortno.
CodeTables build() {
  CodeTables t;
  // Role of the person in the community's register. '10' marks persons whose role the person list
  // leaves blank.
  const Entries rolerelation = {{"01", "户籍人口"}, {"02", "人户分离人口"}, {"03", "流动人口"},    {"04", "境外人员"},
                                {"05", "寄住人口"}, {"06", "空挂户人员"},   {"10", "其他居住人员"}};
  // The same list goes under two names, so two drop-down objects are registered and
  // seed_code_tables writes its seven rows twice, once per codetype. An edit to rolerelation
  // changes both.
  t["ddww_ge_rolerelation"] = rolerelation;
  t["dddw_ge_rolerelation"] = rolerelation;
  t["dddw_gb_familyrelat"] = {{"02", "户主"},     {"10", "配偶"},     {"11", "夫"},    {"12", "妻"},
                              {"20", "子"},       {"30", "女"},       {"40", "孙子"},  {"43", "孙女"},
                              {"50", "父母"},     {"51", "父亲"},     {"52", "母亲"},  {"60", "祖父母"},
                              {"70", "兄弟姐妹"}, {"80", "其他亲属"}, {"99", "非亲属"}};
  // Codes are strings, so leading zeros are kept: 澳大利亚 is '036', not 36, and it counts three
  // characters toward this table's tcode width.
  t["dddw_gb_country"] = {{"156", "中国"},       {"344", "中国香港"}, {"446", "中国澳门"}, {"158", "中国台湾"},
                          {"840", "美国"},       {"392", "日本"},     {"410", "韩国"},     {"826", "英国"},
                          {"276", "德国"},       {"250", "法国"},     {"124", "加拿大"},   {"036", "澳大利亚"},
                          {"643", "俄罗斯联邦"}, {"702", "新加坡"}};
  t["dddw_ge_idcardtype"] = {{"01", "居民身份证"},
                             {"02", "军官证"},
                             {"03", "护照"},
                             {"04", "港澳居民来往内地通行证"},
                             {"05", "台湾居民来往大陆通行证"},
                             {"06", "外国人永久居留身份证"},
                             {"99", "其他证件"}};
  // Display order differs from code order here. '0' is third and gets sortno 3, so the drop-down
  // lists 男, 女, 未知的性别, 未说明的性别 whatever order the codes themselves would sort to.
  t["dddw_gb_sex"] = {{"1", "男"}, {"2", "女"}, {"0", "未知的性别"}, {"9", "未说明的性别"}};
  t["dddw_ge_rprstatus"] = {{"01", "人户一致"}, {"02", "户在人不在"}, {"03", "人在户不在"}, {"04", "空挂户"}};
  t["dddw_ge_nooutrprreason"] = {{"01", "房屋产权原因"}, {"02", "子女入学"},   {"03", "工作原因"},
                                 {"04", "社会保障待遇"}, {"05", "拆迁待安置"}, {"99", "其他原因"}};
  t["dddw_ge_rprtype"] = {{"01", "非农业家庭户口"},
                          {"02", "农业家庭户口"},
                          {"03", "非农业集体户口"},
                          {"04", "农业集体户口"},
                          {"05", "居民户口"}};
  // These six-character codes are the longest of all the tables, so register_code_table_objects
  // gives this table a tcode width of 6.
  t["dddw_gb_areacode"] = {{"110101", "北京市东城区"},
                           {"110102", "北京市西城区"},
                           {"110105", "北京市朝阳区"},
                           {"110106", "北京市丰台区"},
                           {"110107", "北京市石景山区"},
                           {"110108", "北京市海淀区"},
                           {"120101", "天津市和平区"},
                           {"130102", "河北省石家庄市长安区"},
                           {"130202", "河北省唐山市路南区"},
                           {"140105", "山西省太原市小店区"},
                           {"150102", "内蒙古自治区呼和浩特市新城区"},
                           {"210102", "辽宁省沈阳市和平区"},
                           {"220102", "吉林省长春市南关区"},
                           {"230102", "黑龙江省哈尔滨市道里区"},
                           {"310101", "上海市黄浦区"},
                           {"320102", "江苏省南京市玄武区"},
                           {"330102", "浙江省杭州市上城区"},
                           {"340102", "安徽省合肥市瑶海区"},
                           {"350102", "福建省福州市鼓楼区"},
                           {"360102", "江西省南昌市东湖区"},
                           {"370102", "山东省济南市历下区"},
                           {"410102", "河南省郑州市中原区"},
                           {"420102", "湖北省武汉市江岸区"},
                           {"430102", "湖南省长沙市芙蓉区"},
                           {"440103", "广东省广州市荔湾区"},
                           {"500103", "重庆市渝中区"},
                           {"510104", "四川省成都市锦江区"},
                           {"610102", "陕西省西安市新城区"},
                           {"620102", "甘肃省兰州市城关区"}};
  t["dddw_gb_folk"] = {{"01", "汉族"},   {"02", "蒙古族"},   {"03", "回族"},
                       {"04", "藏族"},   {"05", "维吾尔族"}, {"06", "苗族"},
                       {"07", "彝族"},   {"08", "壮族"},     {"09", "布依族"},
                       {"10", "朝鲜族"}, {"11", "满族"},     {"12", "侗族"},
                       {"13", "瑶族"},   {"14", "白族"},     {"15", "土家族"},
                       {"16", "哈尼族"}, {"17", "哈萨克族"}, {"18", "傣族"},
                       {"19", "黎族"},   {"97", "其他"},     {"98", "外国血统中国籍人士"}};
  t["dddw_gb_polity"] = {{"01", "中国共产党党员"},
                         {"02", "中国共产党预备党员"},
                         {"03", "中国共产主义青年团团员"},
                         {"04", "中国国民党革命委员会会员"},
                         {"05", "中国民主同盟盟员"},
                         {"06", "中国民主建国会会员"},
                         {"07", "中国民主促进会会员"},
                         {"08", "中国农工民主党党员"},
                         {"09", "中国致公党党员"},
                         {"10", "九三学社社员"},
                         {"11", "台湾民主自治同盟盟员"},
                         {"12", "无党派人士"},
                         {"13", "群众"}};
  // '1' is listed before '0', so 是 gets sortno 1 and is offered first; both codes are one
  // character, giving a tcode width of 1.
  t["dddw_ge_is"] = {{"1", "是"}, {"0", "否"}};
  t["dddw_gb_edulevel"] = {{"11", "博士研究生"}, {"14", "硕士研究生"}, {"21", "大学本科"}, {"31", "大学专科"},
                           {"41", "中等专科"},   {"44", "职业高中"},   {"61", "普通高中"}, {"71", "初中"},
                           {"81", "小学"},       {"90", "其他"}};
  t["dddw_gb_marriagetype"] = {
      {"10", "未婚"}, {"20", "已婚"}, {"30", "丧偶"}, {"40", "离婚"}, {"90", "未说明的婚姻状况"}};
  t["dddw_ge_marrtype"] = {{"21", "初婚"}, {"22", "再婚"}, {"23", "复婚"}};
  t["dddw_gb_healthtype"] = {{"1", "健康或良好"}, {"2", "一般或较弱"}, {"3", "有慢性病"}, {"6", "残疾"}};
  t["dddw_gb_bloodtype"] = {{"1", "A型"}, {"2", "B型"}, {"3", "O型"}, {"4", "AB型"}, {"5", "不明血型"}};
  t["dddw_gb_religiontype"] = {{"00", "无宗教信仰"}, {"10", "佛教"},   {"20", "喇嘛教"},   {"30", "道教"},
                               {"40", "天主教"},     {"50", "基督教"}, {"70", "伊斯兰教"}, {"99", "其他"}};
  t["dddw_gb_militarytype"] = {{"0", "未服兵役"},   {"1", "退出现役"}, {"2", "士兵预备役"},
                               {"3", "军官预备役"}, {"4", "服现役"},   {"9", "其他"}};
  t["dddw_gb_parttimejob"] = {
      {"01", "人大代表"},       {"02", "政协委员"},   {"03", "居民代表"}, {"04", "业主委员会委员"},
      {"05", "社区议事会成员"}, {"06", "人民调解员"}, {"99", "其他"}};
  t["dddw_ge_suit"] = {{"01", "文艺"},     {"02", "体育"},     {"03", "书法绘画"}, {"04", "计算机"}, {"05", "外语"},
                       {"06", "医疗保健"}, {"07", "法律咨询"}, {"08", "家电维修"}, {"99", "其他"}};
  t["dddw_gb_jobstatus"] = {{"11", "国家公务员"}, {"13", "专业技术人员"}, {"17", "职员"},     {"21", "企业管理人员"},
                            {"24", "工人"},       {"27", "农民"},         {"31", "学生"},     {"37", "现役军人"},
                            {"51", "自由职业者"}, {"54", "个体经营者"},   {"70", "无业人员"}, {"80", "退（离）休人员"},
                            {"90", "其他"}};
  t["dddw_ge_compkind"] = {{"11", "党政机关"},       {"12", "事业单位"},   {"13", "国有企业"},   {"20", "集体企业"},
                           {"30", "私营企业"},       {"40", "个体工商户"}, {"50", "股份制企业"}, {"60", "外商投资企业"},
                           {"70", "港澳台投资企业"}, {"80", "社会团体"},   {"90", "其他"}};
  // These codes are letters, not digits; they are stored as text like every other code and give a
  // tcode width of 1.
  t["dddw_gb_industry"] = {{"A", "农、林、牧、渔业"},
                           {"B", "采矿业"},
                           {"C", "制造业"},
                           {"D", "电力、热力、燃气及水生产和供应业"},
                           {"E", "建筑业"},
                           {"F", "批发和零售业"},
                           {"G", "交通运输、仓储和邮政业"},
                           {"H", "住宿和餐饮业"},
                           {"I", "信息传输、软件和信息技术服务业"},
                           {"J", "金融业"},
                           {"K", "房地产业"},
                           {"L", "租赁和商务服务业"},
                           {"M", "科学研究和技术服务业"},
                           {"N", "水利、环境和公共设施管理业"},
                           {"O", "居民服务、修理和其他服务业"},
                           {"P", "教育"},
                           {"Q", "卫生和社会工作"},
                           {"R", "文化、体育和娱乐业"},
                           {"S", "公共管理、社会保障和社会组织"},
                           {"T", "国际组织"}};
  t["dddw_gb_hkfolktype"] = {{"01", "香港同胞亲属"},
                             {"02", "澳门同胞亲属"},
                             {"03", "台湾同胞亲属"},
                             {"04", "华侨眷属"},
                             {"05", "外籍华人亲属"}};
  t["dddw_ge_colonytype"] = {
      {"01", "归侨"}, {"02", "侨眷"}, {"03", "归国留学人员"}, {"04", "留学人员家属"}, {"05", "外籍华人"}};
  t["dddw_ge_objecttype"] = {{"01", "民主党派成员"},       {"02", "无党派人士"}, {"03", "党外知识分子"},
                             {"04", "少数民族人士"},       {"05", "宗教界人士"}, {"06", "非公有制经济人士"},
                             {"07", "出国和归国留学人员"}, {"08", "港澳同胞"},   {"09", "台湾同胞及其亲属"},
                             {"10", "华侨、归侨及侨眷"},   {"99", "其他"}};
  t["dddw_gb_vocationtype"] = {{"100", "国家机关、党群组织、企业、事业单位负责人"},
                               {"200", "专业技术人员"},
                               {"300", "办事人员和有关人员"},
                               {"400", "商业、服务业人员"},
                               {"500", "农、林、牧、渔、水利业生产人员"},
                               {"600", "生产、运输设备操作人员及有关人员"},
                               {"700", "军人"},
                               {"800", "不便分类的其他从业人员"}};
  // Four-character codes with a leading zero, so this table's tcode width becomes 4.
  t["dddw_gb_postlevel"] = {{"0141", "厅局级正职"}, {"0142", "厅局级副职"}, {"0151", "县处级正职"},
                            {"0152", "县处级副职"}, {"0161", "乡科级正职"}, {"0162", "乡科级副职"},
                            {"0170", "科员"},       {"0180", "办事员"},     {"0999", "其他"}};
  t["dddw_gb_specialduty"] = {{"011", "教授"},       {"012", "副教授"},     {"013", "讲师"},       {"014", "助教"},
                              {"061", "高级工程师"}, {"062", "工程师"},     {"063", "助理工程师"}, {"064", "技术员"},
                              {"131", "高级会计师"}, {"132", "会计师"},     {"133", "助理会计师"}, {"134", "会计员"},
                              {"231", "主任医师"},   {"232", "副主任医师"}, {"233", "主治医师"},   {"234", "医师"},
                              {"235", "医士"},       {"999", "其他"}};
  // The map is returned by value into the function-local static of code_tables, so build runs once
  // per process.
  return t;
}

}  // namespace

const CodeTables& code_tables() {
  // A function-local static is initialised on the first call only, and C++ makes concurrent first
  // calls wait for that single initialisation; later calls return the same map.
  static const CodeTables tables = build();
  return tables;
}

const std::vector<CodeEntry>& code_table(std::string_view name) {
  // A static empty list lets a name that is not a key be answered with a reference that stays
  // valid, instead of an exception or a dangling temporary.
  static const std::vector<CodeEntry> none;
  // The std::less<> comparator of CodeTables lets find take the string_view directly, with no
  // std::string built for the lookup.
  auto it = code_tables().find(name);
  return it == code_tables().end() ? none : it->second;
}

// Tables are visited in the map's key order, so rows arrive grouped by codetype in name order.
// Their order inside tc_codes does not matter, since each object selects by codetype and sorts by
// sortno.
void seed_code_tables(rt::db::Connection& conn) {
  auto loader = conn.bulk_load("tc_codes", {"codetype", "tcode", "tname", "sortno"});
  for (const auto& [name, entries] : code_tables()) {
    // sortno restarts for each table and is pre-incremented, so the first entry gets 1: for
    // dddw_ge_is, '1' is stored with sortno 1 and '0' with sortno 2.
    int64_t sortno = 0;
    for (const CodeEntry& e : entries) {
      // The values follow the column list given to bulk_load: codetype, tcode, tname, sortno.
      const rt::Value row[] = {name, e.tcode, e.tname, ++sortno};
      loader->add_row(row);
    }
  }
  // finish is called once, after every table, so all rows go through one loader; if add_row
  // throws, finish is not reached.
  loader->finish();
}

void register_code_table_objects() {
  // One object is registered per table under the table's key, so a DataWindow names a code table
  // by its object name, e.g. dddw_gb_sex.
  for (const auto& [name, entries] : code_tables()) {
    int code_width = 0;
    // The tcode width is the longest code in the table: 1 for dddw_gb_sex, 3 for dddw_gb_country
    // ('036' included), 6 for dddw_gb_areacode. A table with no entries would get 0.
    for (const CodeEntry& e : entries) code_width = std::max(code_width, static_cast<int>(e.tcode.size()));
    rt::DataObjectDef def;
    def.name = name;
    def.style = rt::DataObjectDef::Style::Grid;
    rt::ColumnDef tcode;
    tcode.name = "tcode";
    tcode.db_name = "tc_codes.tcode";
    tcode.type = rt::ColumnType::Char;
    tcode.width = code_width;
    tcode.x = 9;
    tcode.display_width = 160;
    rt::ColumnDef tname;
    tname.name = "tname";
    tname.db_name = "tc_codes.tname";
    tname.type = rt::ColumnType::Char;
    tname.width = 60;
    tname.shown = true;  // a drop-down shows the name, stores the code
    tname.x = 9;
    tname.display_width = 700;
    def.columns = {std::move(tcode), std::move(tname)};
    // The name is written into the literal as it stands, e.g. WHERE codetype = 'dddw_gb_sex'. This
    // matches the codetype that seed_code_tables stored for the same key, so each object reads
    // only its own rows, in display order.
    std::string select = "SELECT tcode, tname FROM tc_codes WHERE codetype = '" + name + "' ORDER BY sortno";
    // The lambda holds its own copy of the text, so the local select can go out of scope. The
    // dialect is ignored because the statement is the same for every database.
    def.query.select = [select](rt::db::Dialect) { return select; };
    rt::DataObjectRegistry::instance().add(std::move(def));
  }
}

}  // namespace qf::host

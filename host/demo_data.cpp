// The demo population and the small demo sets. Everything is drawn from one splitmix64 stream with
// a fixed seed, through integer and IEEE-double arithmetic only (the standard library's
// distributions are implementation-defined), and dates are relative to a fixed reference day, so a
// given person count yields byte-identical rows on every machine and on every day.
#include "host/demo_data.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/code_tables.h"
#include "host/demo_random.h"
#include "host/schema.h"
#include "host/w_datasynchro.h"

namespace qf::host {

namespace {

using rt::Value;

// ---------------------------------------------------------------------------------------------
// Random draws

using Rng = DemoRandom;

// A discrete distribution given as (item, weight) pairs.
template <class T>
class Weighted {
 public:
  Weighted(std::initializer_list<std::pair<T, uint32_t>> entries) {
    for (const auto& [item, weight] : entries) {
      total_ += weight;
      items_.push_back(item);
      cumulative_.push_back(total_);
    }
  }
  const T& draw(Rng& rng) const {
    uint32_t r = rng.below(total_);
    size_t i = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), r) - cumulative_.begin());
    return items_[i];
  }

 private:
  std::vector<T> items_;
  std::vector<uint32_t> cumulative_;
  uint32_t total_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Dates as day numbers since 1970-01-01 (proleptic Gregorian)

int64_t days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Ymd {
  int y, m, d;
};

Ymd civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string iso_date(int64_t days) {
  Ymd t = civil_from_days(days);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.y, t.m, t.d);
  return buf;
}

// The demo world's "today": ages, school years and retirements are measured from it.
constexpr int kReferenceYear = 2024;
const int64_t kReferenceDay = days_from_civil(kReferenceYear, 6, 30);

// ---------------------------------------------------------------------------------------------
// Names

struct Surname {
  const char* han;
  const char* pinyin;
};

// Frequencies per ten thousand, roughly as in the national census; a few two-character surnames.
const Weighted<Surname> kSurnames{
    {{"王", "wang"}, 725},    {{"李", "li"}, 719},        {{"张", "zhang"}, 683}, {{"刘", "liu"}, 538},
    {{"陈", "chen"}, 453},    {{"杨", "yang"}, 308},      {{"赵", "zhao"}, 229},  {{"黄", "huang"}, 223},
    {{"周", "zhou"}, 212},    {{"吴", "wu"}, 205},        {{"徐", "xu"}, 167},    {{"孙", "sun"}, 154},
    {{"胡", "hu"}, 131},      {{"朱", "zhu"}, 126},       {{"高", "gao"}, 121},   {{"林", "lin"}, 118},
    {{"何", "he"}, 117},      {{"郭", "guo"}, 115},       {{"马", "ma"}, 105},    {{"罗", "luo"}, 86},
    {{"梁", "liang"}, 84},    {{"宋", "song"}, 73},       {{"郑", "zheng"}, 72},  {{"谢", "xie"}, 64},
    {{"韩", "han"}, 63},      {{"唐", "tang"}, 62},       {{"冯", "feng"}, 61},   {{"于", "yu"}, 58},
    {{"董", "dong"}, 55},     {{"程", "cheng"}, 52},      {{"曹", "cao"}, 51},    {{"袁", "yuan"}, 48},
    {{"邓", "deng"}, 47},     {{"许", "xu"}, 46},         {{"傅", "fu"}, 45},     {{"沈", "shen"}, 44},
    {{"曾", "zeng"}, 43},     {{"彭", "peng"}, 42},       {{"吕", "lv"}, 41},     {{"苏", "su"}, 40},
    {{"卢", "lu"}, 39},       {{"蒋", "jiang"}, 38},      {{"蔡", "cai"}, 37},    {{"贾", "jia"}, 36},
    {{"丁", "ding"}, 35},     {{"魏", "wei"}, 34},        {{"薛", "xue"}, 33},    {{"叶", "ye"}, 32},
    {{"阎", "yan"}, 31},      {{"余", "yu"}, 30},         {{"潘", "pan"}, 29},    {{"杜", "du"}, 28},
    {{"戴", "dai"}, 27},      {{"夏", "xia"}, 26},        {{"钟", "zhong"}, 25},  {{"汪", "wang"}, 24},
    {{"田", "tian"}, 23},     {{"任", "ren"}, 22},        {{"姜", "jiang"}, 21},  {{"范", "fan"}, 20},
    {{"方", "fang"}, 19},     {{"石", "shi"}, 18},        {{"姚", "yao"}, 17},    {{"谭", "tan"}, 16},
    {{"廖", "liao"}, 15},     {{"邹", "zou"}, 14},        {{"熊", "xiong"}, 13},  {{"金", "jin"}, 12},
    {{"陆", "lu"}, 11},       {{"郝", "hao"}, 10},        {{"孔", "kong"}, 10},   {{"白", "bai"}, 10},
    {{"崔", "cui"}, 10},      {{"康", "kang"}, 10},       {{"毛", "mao"}, 10},    {{"邱", "qiu"}, 10},
    {{"秦", "qin"}, 10},      {{"江", "jiang"}, 10},      {{"史", "shi"}, 10},    {{"顾", "gu"}, 9},
    {{"侯", "hou"}, 9},       {{"邵", "shao"}, 9},        {{"孟", "meng"}, 9},    {{"龙", "long"}, 8},
    {{"万", "wan"}, 8},       {{"段", "duan"}, 8},        {{"雷", "lei"}, 8},     {{"钱", "qian"}, 7},
    {{"汤", "tang"}, 7},      {{"尹", "yin"}, 7},         {{"黎", "li"}, 7},      {{"易", "yi"}, 7},
    {{"常", "chang"}, 7},     {{"武", "wu"}, 7},          {{"乔", "qiao"}, 7},    {{"贺", "he"}, 7},
    {{"赖", "lai"}, 6},       {{"龚", "gong"}, 6},        {{"文", "wen"}, 6},     {{"欧阳", "ouyang"}, 5},
    {{"司马", "sima"}, 2},    {{"上官", "shangguan"}, 2}, {{"诸葛", "zhuge"}, 1}, {{"东方", "dongfang"}, 1},
    {{"皇甫", "huangfu"}, 1}, {{"慕容", "murong"}, 1},    {{"令狐", "linghu"}, 1}};

// Given-name characters, for people born before about 1975 and after.
const std::vector<std::string> kMaleClassic = {"建", "国", "华", "军", "明", "伟", "强", "平", "刚", "勇",
                                               "志", "文", "海", "东", "春", "林", "德", "福", "永", "庆",
                                               "宝", "成", "山", "光", "长", "保", "立", "忠", "新", "利"};
const std::vector<std::string> kMaleModern = {"浩", "宇", "轩", "子", "博", "泽", "睿", "俊", "杰", "涛",
                                              "鹏", "磊", "鑫", "晨", "辰", "然", "昊", "阳", "毅", "凯",
                                              "帆", "航", "宁", "哲", "铭", "翔", "豪", "星", "瑞", "峰"};
const std::vector<std::string> kFemaleClassic = {"秀", "英", "桂", "兰", "芳", "玉", "珍", "凤", "梅", "华",
                                                 "淑", "霞", "红", "丽", "琴", "云", "敏", "静", "燕", "萍",
                                                 "玲", "荣", "春", "香", "娟", "洁", "慧", "莲", "素", "艳"};
const std::vector<std::string> kFemaleModern = {"欣", "怡", "梓", "涵", "雨", "萱", "诗", "琪", "佳", "悦",
                                                "思", "婷", "雪", "颖", "琳", "可", "馨", "一", "彤", "妍",
                                                "晨", "语", "嘉", "瑶", "倩", "菲", "月", "楠", "蕾", "宁"};

std::string given_name(Rng& rng, bool male, int birth_year) {
  bool modern = birth_year >= 1975 ? rng.chance(0.8) : rng.chance(0.15);
  const auto& pool = male ? (modern ? kMaleModern : kMaleClassic) : (modern ? kFemaleModern : kFemaleClassic);
  std::string name = rng.any(pool);
  if (rng.chance(0.68)) {
    std::string second;
    do second = rng.any(pool);
    while (second == name);
    name += second;
  }
  return name;
}

// ---------------------------------------------------------------------------------------------
// Places, phones, work units

// Identity numbers begin with the area of first registration; most residents were registered in
// Beijing, the others where their family comes from.
const std::vector<std::string> kBeijingAreas = {"110105", "110105", "110105", "110101", "110102", "110106", "110108"};

const std::vector<std::string> kEstates = {"金台里",       "呼家楼北街小区", "核桃园北里",   "关东店北街小区",
                                           "东大桥路小区", "新源里",         "京广中心公寓", "呼家楼西里"};
const std::vector<std::string> kElsewhere = {
    "北京市东城区东四北大街", "北京市西城区德胜门外大街", "北京市海淀区中关村南大街",   "北京市丰台区方庄路",
    "北京市朝阳区团结湖路",   "北京市朝阳区劲松南路",     "河北省保定市莲池区裕华西路", "天津市和平区南京路"};

const std::vector<std::string> kMobilePrefixes = {"130", "131", "132", "133", "135", "136", "137", "138", "139",
                                                  "150", "151", "152", "155", "156", "158", "159", "166", "176",
                                                  "177", "180", "182", "185", "186", "187", "188", "189", "199"};
const std::vector<std::string> kMailDomains = {"163.com", "126.com", "qq.com", "sina.com", "sohu.com", "139.com"};

struct WorkUnit {
  const char* name;
  const char* compkind;
  const char* industry;
  const char* address;
};

const std::vector<WorkUnit> kWorkUnits = {
    {"北京市朝阳区人民政府呼家楼街道办事处", "11", "S", "北京市朝阳区呼家楼北街1号"},
    {"中国工商银行股份有限公司北京朝阳支行", "50", "J", "北京市朝阳区朝阳门外大街18号"},
    {"中国建设银行股份有限公司北京国贸支行", "50", "J", "北京市朝阳区建国门外大街1号"},
    {"北京市第八十中学", "12", "P", "北京市朝阳区望京北路甲16号"},
    {"北京市朝阳区呼家楼中心小学", "12", "P", "北京市朝阳区呼家楼西里3号"},
    {"首都医科大学附属北京朝阳医院", "12", "Q", "北京市朝阳区工人体育场南路8号"},
    {"中国国际航空股份有限公司", "13", "G", "北京市顺义区天柱路30号"},
    {"北京京东世纪贸易有限公司", "30", "F", "北京市大兴区科创十一街18号"},
    {"北京百度网讯科技有限公司", "30", "I", "北京市海淀区上地十街10号"},
    {"国家电网北京市电力公司", "13", "D", "北京市西城区前门西大街41号"},
    {"北京城建集团有限责任公司", "13", "E", "北京市海淀区北太平庄路18号"},
    {"北京首都开发控股集团有限公司", "13", "K", "北京市东城区安定门外大街183号"},
    {"北京华联综合超市股份有限公司", "50", "F", "北京市西城区阜外大街1号"},
    {"北京全聚德烤鸭股份有限公司", "50", "H", "北京市西城区前门西河沿街217号"},
    {"中国移动通信集团北京有限公司", "13", "I", "北京市西城区金融大街29号"},
    {"北京公交集团第一客运分公司", "13", "G", "北京市朝阳区甘露园南里"},
    {"北京燕京啤酒股份有限公司", "50", "C", "北京市顺义区双河路9号"},
    {"北京汽车股份有限公司", "50", "C", "北京市顺义区双河大街99号"},
    {"北京市朝阳区呼家楼社区卫生服务中心", "12", "Q", "北京市朝阳区呼家楼北街7号"},
    {"北京市朝阳区文化馆", "12", "R", "北京市朝阳区金台里17号"},
    {"北京金台饭店有限公司", "20", "H", "北京市朝阳区金台路2号"},
    {"北京市朝阳区金台里农贸市场", "40", "F", "北京市朝阳区金台里甲9号"},
    {"呼家楼北街家电维修部", "40", "O", "北京市朝阳区呼家楼北街12号"},
    {"中国科学院化学研究所", "12", "M", "北京市海淀区中关村北一街2号"},
    {"北京链家置地房地产经纪有限公司", "30", "K", "北京市朝阳区东大桥路8号"},
    {"北京顺丰速运有限公司", "30", "G", "北京市朝阳区东三环中路5号"},
    {"北京市朝阳区园林绿化局", "11", "N", "北京市朝阳区朝阳北路101号"},
    {"北京三元食品股份有限公司", "50", "C", "北京市大兴区瀛海瀛昌街8号"},
    {"北京第一机床厂", "13", "C", "北京市朝阳区建国路"},
    {"北京国际贸易中心有限公司", "70", "L", "北京市朝阳区建国门外大街1号"},
    {"北京王府井百货集团股份有限公司", "50", "F", "北京市东城区王府井大街255号"},
    {"德勤华永会计师事务所北京分所", "60", "L", "北京市东城区东长安街1号"},
};

// Codes are drawn from the code tables so that every stored code has a name to show.
const std::string& any_code(Rng& rng, std::string_view table) {
  const auto& entries = code_table(table);
  return entries[rng.below(static_cast<uint32_t>(entries.size()))].tcode;
}

std::string digits(Rng& rng, int count) {
  std::string s(static_cast<size_t>(count), '0');
  for (char& c : s) c = static_cast<char>('0' + rng.below(10));
  return s;
}

// Draws are made one statement at a time: the operands of + are evaluated in an unspecified order,
// and the rows must not depend on the compiler's choice.
std::string mobile_phone(Rng& rng) {
  std::string phone = rng.any(kMobilePrefixes);
  return phone + digits(rng, 8);
}

std::string landline(Rng& rng) {
  static const char kFirst[] = {'5', '6', '8'};
  std::string phone = std::string("010-") + kFirst[rng.below(3)];
  return phone + digits(rng, 7);
}

std::string elsewhere_address(Rng& rng, const char* suffix) {
  std::string street = rng.any(kElsewhere);
  return street + std::to_string(rng.between(1, 200)) + suffix;
}

// ISO 7064 mod 11-2 check character over the first 17 digits of an identity number.
char idcard_check(std::string_view first17) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (first17[i] - '0') * kWeights[i];
  return "10X98765432"[sum % 11];
}

// ---------------------------------------------------------------------------------------------
// Households and persons

enum class Rel { Head, Spouse, Child, Parent, Grandchild, Sibling };

struct Member {
  Rel rel;
  bool male;
  int age;  // at the reference day
  std::string surname;
  std::string surname_pinyin;
  std::string name;
};

struct Household {
  std::string rprno;
  std::string address;
  std::string rpraddr;
  std::string landline;  // empty = none
  std::string rprtype;
  std::vector<Member> members;
};

const Weighted<int> kHouseholdSizes{{1, 18}, {2, 27}, {3, 30}, {4, 13}, {5, 8}, {6, 4}};
const Weighted<int> kHeadDecades{{20, 10}, {30, 20}, {40, 20}, {50, 18}, {60, 15}, {70, 11}, {80, 6}};

Member make_member(Rng& rng, Rel rel, bool male, int age, const Surname& surname) {
  Member m{rel, male, age, surname.han, surname.pinyin, surname.han};
  m.name += given_name(rng, male, kReferenceYear - age);
  return m;
}

Household make_household(Rng& rng, int64_t number, int64_t room_for) {
  Household h;
  char buf[64];
  // Register number: the district's area code and the household's number.
  std::snprintf(buf, sizeof buf, "110105%012lld", static_cast<long long>(number));
  h.rprno = buf;
  // 216 households to a building (6 units of 9 floors with 4 flats each); consecutive buildings
  // go to the estates in turn.
  const int64_t i = number - 1;
  const int64_t building = i / 216;
  std::snprintf(buf, sizeof buf, "%lld号楼%d单元%d%02d号", static_cast<long long>(building / 8 + 1),
                static_cast<int>(i / 36 % 6 + 1), static_cast<int>(i / 4 % 9 + 1), static_cast<int>(i % 4 + 1));
  h.address = "北京市朝阳区呼家楼街道" + kEstates[static_cast<size_t>(building % 8)] + buf;
  h.rpraddr = rng.chance(0.82) ? h.address : elsewhere_address(rng, "号");
  if (rng.chance(0.5)) h.landline = landline(rng);
  static const Weighted<const char*> kRprTypes{{"01", 75}, {"02", 8}, {"03", 10}, {"05", 7}};
  h.rprtype = kRprTypes.draw(rng);

  const int size = static_cast<int>(std::min<int64_t>(kHouseholdSizes.draw(rng), room_for));
  const bool head_male = rng.chance(0.7);
  const int decade = kHeadDecades.draw(rng);
  const int head_age = std::max(22, decade + rng.between(0, 9));
  const Surname& head_surname = kSurnames.draw(rng);
  h.members.push_back(make_member(rng, Rel::Head, head_male, head_age, head_surname));

  Surname family = head_surname;  // children's surname: the father's
  int youngest_parent_age = head_age;
  if (size >= 2 && rng.chance(0.85)) {
    const Surname& s = kSurnames.draw(rng);
    int age = std::clamp(head_age + rng.between(-6, 6), 20, 99);
    h.members.push_back(make_member(rng, Rel::Spouse, !head_male, age, s));
    if (!head_male) family = s;
    youngest_parent_age = std::min(youngest_parent_age, age);
  }
  int children = 0, parents = 0, eldest_child_age = -1;
  bool first_parent_male = false;
  while (static_cast<int>(h.members.size()) < size) {
    uint32_t kind = rng.below(100);
    bool male = rng.chance(0.51);
    if (kind < 70 && children < 3) {
      int age = youngest_parent_age - rng.between(22, 38);
      if (age >= 0) {
        h.members.push_back(make_member(rng, Rel::Child, male, age, rng.chance(0.9) ? family : kSurnames.draw(rng)));
        ++children;
        eldest_child_age = std::max(eldest_child_age, age);
        continue;
      }
    }
    if (kind < 85 && parents < 2 && head_age + 22 <= 98) {
      const bool father = parents == 0 ? rng.chance(0.5) : !first_parent_male;
      if (parents == 0) first_parent_male = father;
      int age = std::min(99, head_age + rng.between(22, 34));
      h.members.push_back(make_member(rng, Rel::Parent, father, age, father ? head_surname : kSurnames.draw(rng)));
      ++parents;
      continue;
    }
    if (kind < 92 && eldest_child_age >= 24) {
      int age = eldest_child_age - rng.between(22, 34);
      if (age >= 0) {
        h.members.push_back(make_member(rng, Rel::Grandchild, male, age, family));
        continue;
      }
    }
    h.members.push_back(
        make_member(rng, Rel::Sibling, male, std::max(16, head_age + rng.between(-8, 8)), head_surname));
  }
  return h;
}

// The fixed column lists of the bulk loads; the row builders below fill values in this order.
const std::vector<std::string> kPersonColumns = {"commno",
                                                 "personno",
                                                 "rprno",
                                                 "rolerelation",
                                                 "personname",
                                                 "usedname",
                                                 "hostrelation",
                                                 "countrycode",
                                                 "idcardtype",
                                                 "idcard",
                                                 "sex",
                                                 "birthdate",
                                                 "rprstatus",
                                                 "nooutrprreason",
                                                 "rprtype",
                                                 "presentaddr1",
                                                 "presentaddr2",
                                                 "presentaddr3",
                                                 "rpraddr",
                                                 "nativeplace",
                                                 "nationality",
                                                 "polity",
                                                 "iscommparty",
                                                 "edulevel",
                                                 "marriagetype",
                                                 "marrtype",
                                                 "isforeignmarriage",
                                                 "healthtype",
                                                 "stature",
                                                 "bloodtype",
                                                 "religiontype",
                                                 "militarytype",
                                                 "parttimejob",
                                                 "suit",
                                                 "contactphone",
                                                 "mobilephone",
                                                 "personemail",
                                                 "personkind",
                                                 "isdeath",
                                                 "issave",
                                                 "note",
                                                 "prepare1",
                                                 "prepare2",
                                                 "prepare3",
                                                 "prepare4",
                                                 "prepare5",
                                                 "prepare6"};
const std::vector<std::string> kCompanyColumns = {"personno", "compname", "startworkdate", "compkind",
                                                  "industry", "position", "postlevel",     "specialpost"};
const std::vector<std::string> kOtherInfoColumns = {
    "personno",       "isoutofwork",      "ismpobject",       "isfosterperson", "ishkcolony",      "iscolony",
    "isteamleader",   "isdean",           "isactiveperson",   "isvolunteer",    "isrectifier",     "ispunishment",
    "isspecial",      "isunifyobject",    "ismisslandperson", "issinglerelate", "issickdifficult", "ishcdiff",
    "ismartyrfamily", "ismilitaryfamily", "hkfolktype",       "colonytype",     "ufwtype"};
const std::vector<std::string> kRprColumns = {"commno",  "rprno",   "hostname",   "hostpersonno",
                                              "rprtype", "rpraddr", "membercount"};

const char* yes_no(bool b) { return b ? "1" : "0"; }

// Writes one household: its persons with their side rows, then its register row.
class PopulationWriter {
 public:
  explicit PopulationWriter(rt::db::Connection& conn)
      : person_(conn.bulk_load("tc_ge_personinfo", kPersonColumns)),
        company_(conn.bulk_load("tc_ge_company", kCompanyColumns)),
        other_(conn.bulk_load("tc_ge_personotherinfo", kOtherInfoColumns)),
        rpr_(conn.bulk_load("tc_ge_rpr", kRprColumns)),
        p_(kPersonColumns.size()),
        c_(kCompanyColumns.size()),
        o_(kOtherInfoColumns.size()),
        r_(kRprColumns.size()) {}

  void write(Rng& rng, const Household& h, int64_t& person_number) {
    const Member* head = &h.members.front();
    std::string head_no;
    for (const Member& m : h.members) {
      char no[48];
      std::snprintf(no, sizeof no, "%s%012lld", std::string(kDemoCommNo).c_str(),
                    static_cast<long long>(++person_number));
      if (&m == head) head_no = no;
      write_person(rng, h, m, no);
    }
    r_[0] = std::string(kDemoCommNo);
    r_[1] = h.rprno;
    r_[2] = head->name;
    r_[3] = head_no;
    r_[4] = h.rprtype;
    r_[5] = h.rpraddr;
    r_[6] = static_cast<int64_t>(h.members.size());
    rpr_->add_row(r_);
  }

  void finish() {
    person_->finish();
    company_->finish();
    other_->finish();
    rpr_->finish();
  }

 private:
  void write_person(Rng& rng, const Household& h, const Member& m, const std::string& personno) {
    const int age = m.age;
    const bool adult = age >= 18;
    // Birth date: the age in whole years at the reference day, the day within the year at random.
    const int64_t birth_day = kReferenceDay - (static_cast<int64_t>(age) * 36525) / 100 - rng.below(365);
    const bool birth_known = !rng.chance(0.003);
    const std::string birth = iso_date(birth_day);
    const Ymd b = civil_from_days(birth_day);

    static const Weighted<const char*> kCountries{{"156", 9970}, {"344", 8}, {"158", 6}, {"840", 5},
                                                  {"392", 4},    {"410", 4}, {"826", 2}, {"276", 1}};
    const std::string country = kCountries.draw(rng);
    const bool chinese = country == "156";

    std::fill(p_.begin(), p_.end(), Value());
    p_[0] = std::string(kDemoCommNo);
    p_[1] = personno;
    p_[2] = h.rprno;
    static const Weighted<const char*> kRoles{{"01", 70}, {"02", 8}, {"03", 7}, {"05", 3}, {"06", 1}, {"10", 11}};
    p_[3] = chinese ? kRoles.draw(rng) : "04";
    p_[4] = m.name;
    if (rng.chance(0.01)) p_[5] = m.surname + given_name(rng, m.male, b.y);
    p_[6] = relation_code(m);
    p_[7] = country;
    if (!birth_known) {
      p_[8] = "99";  // no document on file: nothing to check the birth date against
    } else if (chinese) {
      std::string area = rng.chance(0.7) ? rng.any(kBeijingAreas) : any_code(rng, "dddw_gb_areacode");
      char seq[16];
      std::snprintf(seq, sizeof seq, "%03u", rng.below(500) * 2 + (m.male ? 1u : 0u));  // 17th digit odd for men
      std::string id = area + birth.substr(0, 4) + birth.substr(5, 2) + birth.substr(8, 2) + seq;
      id += idcard_check(id);
      p_[8] = "01";
      p_[9] = std::move(id);
    } else {
      const bool compatriot = country == "344" || country == "158";
      p_[8] = compatriot ? (country == "344" ? "04" : "05") : "03";
      std::string passport(1, static_cast<char>('A' + rng.below(26)));
      p_[9] = passport + digits(rng, 8);
    }
    p_[10] = m.male ? "1" : "2";
    if (birth_known) p_[11] = birth;

    static const Weighted<const char*> kRprStatus{{"01", 80}, {"02", 8}, {"03", 10}, {"04", 2}};
    const std::string rprstatus = kRprStatus.draw(rng);
    p_[12] = rprstatus;
    if (rprstatus == "03" && rng.chance(0.6)) p_[13] = any_code(rng, "dddw_ge_nooutrprreason");
    p_[14] = h.rprtype;
    p_[15] = h.address;
    if (rng.chance(0.05)) p_[16] = elsewhere_address(rng, "号");
    if (rng.chance(0.01)) p_[17] = elsewhere_address(rng, "号院");
    p_[18] = h.rpraddr;
    const std::string nativeplace = rng.chance(0.45) ? rng.any(kBeijingAreas) : any_code(rng, "dddw_gb_areacode");
    p_[19] = nativeplace;

    static const Weighted<const char*> kFolks{{"01", 9150}, {"11", 300}, {"03", 250}, {"02", 100}, {"10", 50},
                                              {"08", 40},   {"15", 40},  {"06", 30},  {"04", 20},  {"05", 20}};
    const std::string folk = chinese || country == "344" || country == "158" ? kFolks.draw(rng) : "";
    if (!folk.empty()) p_[20] = folk;

    const std::string polity = draw_polity(rng, age);
    p_[21] = polity;
    const bool party = polity == "01" || polity == "02";
    p_[22] = yes_no(party && rng.chance(0.25));
    p_[23] = draw_edulevel(rng, age);

    const bool has_spouse =
        m.rel == Rel::Head || m.rel == Rel::Spouse ? h.members.size() > 1 && h.members[1].rel == Rel::Spouse : false;
    std::string marriage;
    if (age < 20)
      marriage = "10";
    else if (has_spouse)
      marriage = "20";
    else {
      static const Weighted<const char*> kYoung{{"10", 70}, {"20", 25}, {"40", 5}};
      static const Weighted<const char*> kOld{{"20", 55}, {"30", 30}, {"40", 12}, {"90", 3}};
      marriage = age < 40 ? kYoung.draw(rng) : kOld.draw(rng);
    }
    p_[24] = marriage;
    if (marriage == "20") {
      static const Weighted<const char*> kMarrTypes{{"21", 90}, {"22", 8}, {"23", 2}};
      p_[25] = kMarrTypes.draw(rng);
    }
    p_[26] = yes_no(marriage == "20" && rng.chance(0.004));
    static const Weighted<const char*> kHealthYoung{{"1", 85}, {"2", 10}, {"3", 4}, {"6", 1}};
    static const Weighted<const char*> kHealthOld{{"1", 40}, {"2", 30}, {"3", 25}, {"6", 5}};
    const std::string health = age >= 65 ? kHealthOld.draw(rng) : kHealthYoung.draw(rng);
    p_[27] = health;
    if (!rng.chance(0.05)) p_[28] = stature(rng, m.male, age);
    static const Weighted<const char*> kBlood{{"1", 28}, {"2", 24}, {"3", 34}, {"4", 9}, {"5", 5}};
    p_[29] = kBlood.draw(rng);
    static const Weighted<const char*> kReligion{{"00", 940}, {"10", 30}, {"30", 5}, {"40", 5}, {"50", 15}, {"99", 5}};
    p_[30] = folk == "03" ? "70" : kReligion.draw(rng);
    if (adult) {
      static const Weighted<const char*> kMilitary{{"0", 85}, {"1", 12}, {"2", 2}, {"4", 1}};
      p_[31] = m.male && age <= 60 ? kMilitary.draw(rng) : "0";
    }
    if (adult && rng.chance(0.03)) p_[32] = any_code(rng, "dddw_gb_parttimejob");
    if (age >= 10 && rng.chance(0.12)) p_[33] = any_code(rng, "dddw_ge_suit");
    if (!h.landline.empty() && age >= 14 && rng.chance(0.8)) p_[34] = h.landline;
    if (age >= 14 && age <= 85 && rng.chance(0.88)) p_[35] = mobile_phone(rng);
    if (age >= 18 && age <= 60 && rng.chance(0.15)) p_[36] = email(rng, m);

    const std::string personkind = draw_personkind(rng, m.male, age);
    if (!personkind.empty()) p_[37] = personkind;
    const bool dead = rng.chance(age >= 80 ? 0.12 : age >= 70 ? 0.05 : age >= 60 ? 0.02 : 0.003);
    p_[38] = yes_no(dead);
    const bool set_aside = rng.chance(0.01);
    p_[39] = yes_no(set_aside);
    if (set_aside)
      p_[40] = "信息待核实";
    else if (rng.chance(0.01))
      p_[40] = "长期在外地居住";
    if (rng.chance(0.02)) {
      p_[41] = iso_date(kReferenceDay - rng.between(0, 7000));  // date the record was checked
      p_[42] = static_cast<double>(rng.between(0, 500000)) / 100.0;
    }
    person_->add_row(p_);

    // Children have no work unit, nor do a few adults whose record lacks one: about a tenth in all.
    if (age >= 16 && !rng.chance(0.02)) write_company(rng, personkind, birth_known ? birth_day : -1, age);
    if (!rng.chance(0.03)) write_other(rng, personno, polity, personkind, health, age);
  }

  void write_company(Rng& rng, const std::string& personkind, int64_t birth_day, int age) {
    std::fill(c_.begin(), c_.end(), Value());
    c_[0] = p_[1];
    const bool working_life = personkind != "31" && personkind != "70";
    if (working_life) {
      const WorkUnit& unit = rng.any(kWorkUnits);
      c_[1] = unit.name;
      c_[3] = unit.compkind;
      c_[4] = unit.industry;
      if (birth_day >= 0) {
        int64_t start = birth_day + (static_cast<int64_t>(rng.between(18, 25)) * 36525) / 100;
        start += rng.below(365);
        if (start < kReferenceDay) c_[2] = iso_date(start);
      }
      c_[5] = vocation(rng, personkind);
      if ((personkind == "11" || personkind == "17") && rng.chance(0.3)) c_[6] = any_code(rng, "dddw_gb_postlevel");
      if (personkind == "13" && rng.chance(0.7)) c_[7] = any_code(rng, "dddw_gb_specialduty");
    } else if (age > 22 && rng.chance(0.3)) {
      c_[1] = rng.any(kWorkUnits).name;  // the former work unit of someone now without work
    }
    company_->add_row(c_);
  }

  void write_other(Rng& rng, const std::string& personno, const std::string& polity, const std::string& personkind,
                   const std::string& health, int age) {
    o_[0] = personno;
    const bool adult = age >= 18;
    const bool hk = rng.chance(0.01), colony = rng.chance(0.005);
    const bool unify = (polity >= "04" && polity <= "12") || rng.chance(0.003);
    o_[1] = yes_no(personkind == "70");
    o_[2] = yes_no(rng.chance(0.015));
    o_[3] = yes_no(rng.chance(0.01));
    o_[4] = yes_no(hk);
    o_[5] = yes_no(colony);
    o_[6] = yes_no(adult && rng.chance(0.005));
    o_[7] = yes_no(adult && rng.chance(0.005));
    o_[8] = yes_no(adult && rng.chance(0.03));
    o_[9] = yes_no(adult && rng.chance(0.08));
    o_[10] = yes_no(adult && rng.chance(0.001));
    o_[11] = yes_no(adult && rng.chance(0.001));
    o_[12] = yes_no(rng.chance(0.002));
    o_[13] = yes_no(unify);
    o_[14] = yes_no(rng.chance(0.005));
    o_[15] = yes_no(rng.chance(0.01));
    o_[16] = yes_no(rng.chance(0.01));
    o_[17] = yes_no(health == "6" && rng.chance(0.5));
    o_[18] = yes_no(rng.chance(0.001));
    o_[19] = yes_no(rng.chance(0.005));
    o_[20] = hk ? Value(any_code(rng, "dddw_gb_hkfolktype")) : Value();
    o_[21] = colony ? Value(any_code(rng, "dddw_ge_colonytype")) : Value();
    // Members of the democratic parties and non-party figures are united-front objects by definition.
    if (!unify)
      o_[22] = Value();
    else if (polity == "12")
      o_[22] = "02";
    else if (polity >= "04" && polity <= "11")
      o_[22] = "01";
    else
      o_[22] = any_code(rng, "dddw_ge_objecttype");
    other_->add_row(o_);
  }

  static const char* relation_code(const Member& m) {
    switch (m.rel) {
      case Rel::Head: return "02";
      case Rel::Spouse: return m.male ? "11" : "12";
      case Rel::Child: return m.male ? "20" : "30";
      case Rel::Parent: return m.male ? "51" : "52";
      case Rel::Grandchild: return m.male ? "40" : "43";
      case Rel::Sibling: return "70";
    }
    return "99";
  }

  static std::string draw_polity(Rng& rng, int age) {
    if (age < 14) return "13";
    if (age <= 28) {
      static const Weighted<const char*> kYouth{{"03", 45}, {"01", 5}, {"02", 1}, {"13", 49}};
      return kYouth.draw(rng);
    }
    static const Weighted<const char*> kAdult{{"01", 120}, {"02", 5}, {"04", 2}, {"05", 3}, {"06", 2}, {"07", 2},
                                              {"08", 1},   {"09", 1}, {"10", 2}, {"11", 1}, {"12", 5}, {"13", 856}};
    return kAdult.draw(rng);
  }

  static Value draw_edulevel(Rng& rng, int age) {
    if (age < 7) return Value();
    if (age <= 12) return "81";
    if (age <= 15) return "71";
    if (age <= 18) return rng.chance(0.8) ? "61" : "44";
    static const Weighted<const char*> kYounger{{"11", 2}, {"14", 9},  {"21", 32}, {"31", 20}, {"41", 8},
                                                {"44", 5}, {"61", 14}, {"71", 9},  {"81", 1}};
    static const Weighted<const char*> kOlder{{"11", 1}, {"14", 2},  {"21", 10}, {"31", 12}, {"41", 10},
                                              {"44", 4}, {"61", 25}, {"71", 24}, {"81", 10}, {"90", 2}};
    return age < 50 ? kYounger.draw(rng) : kOlder.draw(rng);
  }

  static std::string draw_personkind(Rng& rng, bool male, int age) {
    if (age < 6) return "";
    if (age < 18) return "31";
    if (age < 23 && rng.chance(0.6)) return "31";
    if (age >= (male ? 60 : 55)) return rng.chance(0.9) ? "80" : "54";
    static const Weighted<const char*> kWorking{{"11", 4}, {"13", 18}, {"17", 20}, {"21", 8}, {"24", 15},
                                                {"37", 1}, {"51", 8},  {"54", 7},  {"70", 6}, {"90", 2}};
    return kWorking.draw(rng);
  }

  static std::string vocation(Rng& rng, const std::string& personkind) {
    if (personkind == "11" || personkind == "21") return rng.chance(0.4) ? "100" : "300";
    if (personkind == "13") return "200";
    if (personkind == "17") return "300";
    if (personkind == "24") return "600";
    if (personkind == "37") return "700";
    if (personkind == "51" || personkind == "54") return "400";
    return any_code(rng, "dddw_gb_vocationtype");
  }

  static int64_t stature(Rng& rng, bool male, int age) {
    if (age < 18) return std::min<int64_t>(50 + age * 7 + rng.between(-5, 5), male ? 178 : 166);
    // Sum of three uniforms: a bell around the mean.
    int spread = rng.between(-6, 6);
    spread += rng.between(-6, 6);
    spread += rng.between(-6, 6);
    return (male ? 171 : 160) + spread - (age > 70 ? 3 : 0);
  }

  static std::string email(Rng& rng, const Member& m) {
    const std::string& domain = rng.any(kMailDomains);
    if (domain == "qq.com") {
      std::string number = std::to_string(rng.between(1, 9));
      int more = rng.between(5, 9);
      return number + digits(rng, more) + "@qq.com";
    }
    std::string local = m.surname_pinyin;
    if (rng.chance(0.7)) local += std::to_string(rng.between(1, 9999));
    return local + "@" + domain;
  }

  std::unique_ptr<rt::db::BulkLoader> person_, company_, other_, rpr_;
  std::vector<Value> p_, c_, o_, r_;
};

// ---------------------------------------------------------------------------------------------
// Small demo sets

void seed_companies(rt::db::Connection& conn) {
  static const char* const kContacts[] = {"王建华", "李秀英", "张伟", "刘芳", "陈明", "杨静", "赵军", "黄丽"};
  Rng rng(0xC0117A11);
  auto loader =
      conn.bulk_load("tc_og_company", {"commno", "compno", "compname", "compaddr", "partycontactman", "ispartyorg",
                                       "contactphone", "compcontactphone", "principal", "employeenum"});
  int64_t compno = 0;
  for (const WorkUnit& u : kWorkUnits) {
    ++compno;
    const bool party = rng.chance(0.6);
    const Value row[] = {std::string(kDemoCommNo),
                         compno,
                         u.name,
                         u.address,
                         party ? Value(kContacts[rng.below(8)]) : Value(),
                         yes_no(party),
                         mobile_phone(rng),
                         landline(rng),
                         kContacts[rng.below(8)],
                         static_cast<int64_t>(rng.between(3, 3000))};
    loader->add_row(row);
  }
  loader->finish();
}

// Four buildings: named units, units without a name (null and empty), a single-unit tower.
void seed_houses(rt::db::Connection& conn) {
  struct Building {
    int64_t no;
    const char* name;
    int units;
    int floors;
    int flats;
    bool unit_names;
  };
  static const Building kBuildings[] = {{1, "金台里1号楼", 4, 6, 2, true},
                                        {2, "金台里2号楼", 3, 5, 2, false},
                                        {3, "呼家楼北街3号楼", 1, 18, 4, true},
                                        {4, "核桃园北里4号楼", 2, 3, 3, true}};
  static const char* const kUnitNames[] = {"一单元", "二单元", "三单元", "四单元"};
  auto buildings = conn.bulk_load("tc_ge_building",
                                  {"commno", "buildingno", "buildingname", "buildingaddr", "unitcount", "floorcount"});
  auto houses = conn.bulk_load("tc_ge_houseinfo", {"houseno", "commno", "buildingno", "unitno", "unitname", "floorno",
                                                   "roomno", "housearea", "rprno"});
  for (const Building& b : kBuildings) {
    const Value brow[] = {std::string(kDemoCommNo),
                          b.no,
                          b.name,
                          std::string("北京市朝阳区呼家楼街道") + b.name,
                          static_cast<int64_t>(b.units),
                          static_cast<int64_t>(b.floors)};
    buildings->add_row(brow);
    for (int u = 1; u <= b.units; ++u) {
      // Building 4 leaves its second unit unnamed; building 2 names none, with null and empty text.
      Value unitname = b.unit_names && !(b.no == 4 && u == 2) ? Value(kUnitNames[u - 1])
                       : u % 2 == 0                           ? Value("")
                                                              : Value();
      for (int f = 1; f <= b.floors; ++f) {
        for (int r = 1; r <= b.flats; ++r) {
          char room[32], houseno[64];
          std::snprintf(room, sizeof room, "%d%02d", f, r);
          std::snprintf(houseno, sizeof houseno, "%02lld-%d-%s", static_cast<long long>(b.no), u, room);
          const Value hrow[] = {houseno,  std::string(kDemoCommNo),
                                b.no,     static_cast<int64_t>(u),
                                unitname, static_cast<int64_t>(f),
                                room,     static_cast<double>(5000 + (f * 37 + r * 113 + u * 71) % 8000) / 100.0,
                                Value()};
          houses->add_row(hrow);
        }
      }
    }
  }
  buildings->finish();
  houses->finish();
}

// Collects a result as text (null as "").
class TextRows final : public rt::db::RowSink {
 public:
  std::vector<std::vector<std::string>> rows;
  void columns(const std::vector<std::string>& names) override { width_ = names.size(); }
  void cell_null(int) override { current_.emplace_back(); }
  void cell_text(int, std::string_view text) override { current_.emplace_back(text); }
  void cell_long(int, int64_t v) override { current_.push_back(std::to_string(v)); }
  void cell_double(int, double v) override { current_.push_back(std::to_string(v)); }
  void end_row() override {
    rows.push_back(std::move(current_));
    current_.clear();
    current_.reserve(width_);
  }

 private:
  size_t width_ = 0;
  std::vector<std::string> current_;
};

void seed_party(rt::db::Connection& conn) {
  static const std::pair<const char*, const char*> kOrgs[] = {{"001", "呼家楼北街社区第一党支部"},
                                                              {"002", "呼家楼北街社区第二党支部"},
                                                              {"003", "呼家楼北街社区离退休党支部"},
                                                              {"004", "呼家楼北街社区流动党员党支部"},
                                                              {"005", "呼家楼北街社区非公企业联合党支部"}};
  auto orgs = conn.bulk_load("tc_pe_partyorg", {"commno", "orgno", "orgname", "secretary", "contactphone"});
  Rng rng(0x9A27703);
  for (const auto& [no, name] : kOrgs) {
    const Value row[] = {std::string(kDemoCommNo), no, name, Value(), landline(rng)};
    orgs->add_row(row);
  }
  orgs->finish();

  // Members: the first living party members of the demo population, spread over the branches.
  TextRows found;
  conn.query(
      "SELECT personno, personname, polity FROM tc_ge_personinfo WHERE polity IN ('01', '02') AND isdeath <> '1' "
      "ORDER BY personno LIMIT 60",
      found);
  auto members = conn.bulk_load("tc_pe_partymember", {"personno", "personname", "orgno", "joindate", "membertype"});
  size_t i = 0;
  for (const auto& person : found.rows) {
    // Full members (polity 01) joined years ago; probationary ones (02) within the last year.
    const int days_ago = person[2] == "01" ? rng.between(400, 15000) : rng.between(30, 360);
    const Value row[] = {person[0], person[1], kOrgs[i % 5].first, iso_date(kReferenceDay - days_ago),
                         person[2] == "01" ? "1" : "2"};
    members->add_row(row);
    ++i;
  }
  members->finish();
}

void seed_global_parameters(rt::db::Connection& conn) {
  struct Parm {
    int64_t id;
    const char* name;
    const char* value;
  };
  static const Parm kParms[] = {{1, "数据列表首次加载行数", "50"},
                                {2, "录入时自动增加下一条记录", "是"},
                                {3, "自动整理老年人信息的时间", "每个月末"},
                                {4, "数据库备份默认路径", "/tmp/"},
                                {5, "户籍人员信息变更时同步个人信息", "是"},
                                {6, "证件到期提前提醒天数", "5"},
                                {7, "启用数据同步", "否"},
                                {8, "保存个人基本信息历史记录", "否"},
                                {9, "保存个人其他信息历史记录", "否"},
                                {10, "保存职业信息历史记录", "否"},
                                {11, "保存户籍信息历史记录", "否"},
                                {12, "保存房屋信息历史记录", "否"},
                                {13, "保存单位信息历史记录", "否"},
                                {14, "保存党员信息历史记录", "否"},
                                {15, "保存优抚对象信息历史记录", "否"},
                                {16, "保存低保对象信息历史记录", "否"},
                                {17, "保存残疾人信息历史记录", "否"},
                                {18, "保存老年人信息历史记录", "否"},
                                {19, "保存流动人口信息历史记录", "否"},
                                {20, "保存志愿者信息历史记录", "否"},
                                {101, "保存后关闭录入窗口", "否"}};
  auto loader = conn.bulk_load("ts_globalparm", {"parmid", "parmname", "parmvalue", "parmdefault"});
  for (const Parm& p : kParms) {
    const Value row[] = {p.id, p.name, p.value, p.value};
    loader->add_row(row);
  }
  loader->finish();
}

}  // namespace

void seed_demo(rt::db::Connection& conn, int64_t persons, SeedProgress progress) {
  if (persons <= 0) return;
  as_one_unit(conn, [&] {
    drop_search_indexes(conn, "tc_ge_personinfo");
    drop_search_indexes(conn, "tc_ge_rpr");
    PopulationWriter writer(conn);
    Rng rng(0x51ED'2024'0630'0001ull);
    int64_t written = 0, households = 0, reported = 0;
    while (written < persons) {
      Household h = make_household(rng, ++households, persons - written);
      writer.write(rng, h, written);
      if (progress && written - reported >= 10000) {
        progress(written);
        reported = written;
      }
    }
    writer.finish();
    // A trigram index over a million names builds several times faster with room to sort in
    // memory; the setting ends with the transaction.
    if (conn.dialect() == rt::db::Dialect::PostgreSQL) conn.execute_script("SET LOCAL maintenance_work_mem = '256MB'");
    create_search_indexes(conn);
    if (progress) progress(written);
  });
  // Statistics for the planner, which must choose between name indexes and scans for the
  // conditions callers append. SQLite samples (analysis_limit) instead of reading every index in full.
  // A PostgreSQL database may hold much else (other schemas, other programs): only the loaded tables.
  conn.execute_script(conn.dialect() == rt::db::Dialect::SQLite
                          ? "PRAGMA analysis_limit=1000; ANALYZE;"
                          : "ANALYZE tc_ge_personinfo, tc_ge_company, tc_ge_personotherinfo, tc_ge_rpr");
}

void init_database(rt::db::Connection& conn, int64_t demo_persons, SeedProgress progress) {
  create_schema(conn);
  as_one_unit(conn, [&] { seed_code_tables(conn); });
  seed_demo(conn, demo_persons, std::move(progress));
  as_one_unit(conn, [&] {
    seed_companies(conn);
    seed_houses(conn);
    seed_party(conn);
    seed_global_parameters(conn);
    seed_sync_parameters(conn);
  });
}

}  // namespace qf::host

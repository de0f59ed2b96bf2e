// The demo world the population is drawn from: names, places, phones and work units,
// and households with their members. Everything is drawn from one splitmix64 stream with a fixed
// seed, through integer and IEEE-double arithmetic only (the standard library's distributions are
// implementation-defined), and dates are relative to a fixed reference day, so a given person count
// yields byte-identical rows on every machine and on every day.
#include <cstdio>

#include "host/code_tables.h"
#include "host/demo_internal.h"

namespace qf::host::demo {

// ---------------------------------------------------------------------------------------------
// Names

struct Surname {
  // Both fields point to string literals, so a Surname copied out of the table, as for a family's
  // surname, stays valid.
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
// given_name picks one of these four pools by sex and by a draw weighted on birth year.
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
  // People born in 1975 or later get a modern pool with chance 0.8, earlier ones with chance 0.15,
  // so both kinds of name occur in every generation.
  bool modern = birth_year >= 1975 ? rng.chance(0.8) : rng.chance(0.15);
  const auto& pool = male ? (modern ? kMaleModern : kMaleClassic) : (modern ? kFemaleModern : kFemaleClassic);
  std::string name = rng.any(pool);
  // About two names in three get a second character.
  if (rng.chance(0.68)) {
    std::string second;
    // The second character is redrawn until it differs from the first, so each pool needs at least
    // two distinct entries, and the number of draws used varies from name to name.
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

// make_household picks the estate as building modulo 8, so the count here and that 8 must change
// together.
const std::vector<std::string> kEstates = {"金台里",       "呼家楼北街小区", "核桃园北里",   "关东店北街小区",
                                           "东大桥路小区", "新源里",         "京广中心公寓", "呼家楼西里"};
const std::vector<std::string> kElsewhere = {
    "北京市东城区东四北大街", "北京市西城区德胜门外大街", "北京市海淀区中关村南大街",   "北京市丰台区方庄路",
    "北京市朝阳区团结湖路",   "北京市朝阳区劲松南路",     "河北省保定市莲池区裕华西路", "天津市和平区南京路"};

// A three-digit prefix and eight drawn digits make an 11-digit mobile number.
const std::vector<std::string> kMobilePrefixes = {"130", "131", "132", "133", "135", "136", "137", "138", "139",
                                                  "150", "151", "152", "155", "156", "158", "159", "166", "176",
                                                  "177", "180", "182", "185", "186", "187", "188", "189", "199"};
const std::vector<std::string> kMailDomains = {"163.com", "126.com", "qq.com", "sina.com", "sohu.com", "139.com"};

// Entry order fixes the company numbers, since seed_companies numbers units by position; the name
// and address fields feed the company rows.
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

// Draws one entry of the named code table, each entry with equal weight, and returns its tcode by
// reference into that table rather than as a copy.
const std::string& any_code(Rng& rng, std::string_view table) {
  const auto& entries = code_table(table);
  return entries[rng.below(static_cast<uint32_t>(entries.size()))].tcode;
}

// Each character is drawn separately, so leading zeros occur; count must not be negative, since it
// is cast to size_t.
std::string digits(Rng& rng, int count) {
  std::string s(static_cast<size_t>(count), '0');
  for (char& c : s) c = static_cast<char>('0' + rng.below(10));
  return s;
}

// Draws are made one statement at a time: the operands of + are evaluated in an unspecified order,
// and the rows must not depend on the compiler's choice.
std::string mobile_phone(Rng& rng) {
  std::string phone = rng.any(kMobilePrefixes);
  // The prefix was drawn in the statement above, so only digits draws here; for example prefix 138
  // followed by eight drawn digits.
  return phone + digits(rng, 8);
}

std::string landline(Rng& rng) {
  static const char kFirst[] = {'5', '6', '8'};
  // The first local digit is 5, 6 or 8 and seven more follow, giving an eight-digit number after
  // "010-".
  std::string phone = std::string("010-") + kFirst[rng.below(3)];
  return phone + digits(rng, 7);
}

std::string elsewhere_address(Rng& rng, const char* suffix) {
  std::string street = rng.any(kElsewhere);
  // The street was drawn above, so only one draw sits in this expression and the result does not
  // depend on evaluation order.
  return street + std::to_string(rng.between(1, 200)) + suffix;
}

// The 17 digits are weighted, summed and taken modulo 11; the remainder indexes the
// check-character string, so remainder 0 gives '1' and remainder 2 gives 'X'. first17 must hold at
// least 17 ASCII digits, and nothing checks this.
char idcard_check(std::string_view first17) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (first17[i] - '0') * kWeights[i];
  return "10X98765432"[sum % 11];
}

// ---------------------------------------------------------------------------------------------
// Households and persons

const Weighted<int> kHouseholdSizes{{1, 18}, {2, 27}, {3, 30}, {4, 13}, {5, 8}, {6, 4}};
// Head ages by decade; make_household adds a drawn number of years to the decade drawn here.
const Weighted<int> kHeadDecades{{20, 10}, {30, 20}, {40, 20}, {50, 18}, {60, 15}, {70, 11}, {80, 6}};

Member make_member(Rng& rng, Rel rel, bool male, int age, const Surname& surname) {
  // The name starts as the surname and gets the given name appended below; the birth year passed
  // on is the reference year minus the age.
  Member m{rel, male, age, surname.han, surname.pinyin, surname.han};
  m.name += given_name(rng, male, kReferenceYear - age);
  return m;
}

// number is 1-based; room_for caps the household's size.
Household make_household(Rng& rng, int64_t number, int64_t room_for) {
  Household h;
  char buf[64];
  // Register number: the district's area code and the household's number.
  std::snprintf(buf, sizeof buf, "110105%012lld", static_cast<long long>(number));
  h.rprno = buf;
  // 216 households to a building (6 units of 9 floors with 4 flats each); consecutive buildings
  // go to the estates in turn.
  const int64_t i = number - 1;
  // 216 households fill one building; buildings 0 to 7 become building 1 of each of the eight
  // estates, and building 8 becomes building 2 of the first estate.
  const int64_t building = i / 216;
  // Unit is i/36 mod 6, floor i/4 mod 9 and flat i mod 4, each plus 1: number 40 gives i = 39, so
  // unit 2, floor 1, flat 4, written as room 104.
  std::snprintf(buf, sizeof buf, "%lld号楼%d单元%d%02d号", static_cast<long long>(building) / 8 + 1,
                static_cast<int>(i / 36 % 6 + 1), static_cast<int>(i / 4 % 9 + 1), static_cast<int>(i % 4 + 1));
  h.address = "北京市朝阳区呼家楼街道" + kEstates[static_cast<size_t>(building % 8)] + buf;
  // About 82 households in 100 are registered at home; the other address is drawn only in the
  // remaining case, which shifts all later draws.
  h.rpraddr = rng.chance(0.82) ? h.address : elsewhere_address(rng, "号");
  // When the draw fails, the landline keeps the value Household gives it by default.
  if (rng.chance(0.5)) h.landline = landline(rng);
  // The weights sum to 100, so they read as percents.
  static const Weighted<const char*> kRprTypes{{"01", 75}, {"02", 8}, {"03", 10}, {"05", 7}};
  h.rprtype = kRprTypes.draw(rng);

  // With room_for of 1 or less, size is at most 1; the head is still added, so every household has
  // at least one member.
  const int size = static_cast<int>(std::min<int64_t>(kHouseholdSizes.draw(rng), room_for));
  const bool head_male = rng.chance(0.7);
  const int decade = kHeadDecades.draw(rng);
  // A head is at least 22, even when the decade is 20 and few years are added.
  const int head_age = std::max(22, decade + rng.between(0, 9));
  const Surname& head_surname = kSurnames.draw(rng);
  h.members.push_back(make_member(rng, Rel::Head, head_male, head_age, head_surname));

  // family follows the father: it stays the head's surname unless a spouse is added for a female
  // head, and a female head without a spouse passes on her own surname.
  Surname family = head_surname;  // children's surname: the father's
  int youngest_parent_age = head_age;
  // A spouse needs room for two and a 0.85 draw; the spouse has the other sex and an age within
  // six years of the head's, kept within 20 to 99.
  if (size >= 2 && rng.chance(0.85)) {
    const Surname& s = kSurnames.draw(rng);
    int age = std::clamp(head_age + rng.between(-6, 6), 20, 99);
    h.members.push_back(make_member(rng, Rel::Spouse, !head_male, age, s));
    if (!head_male) family = s;
    youngest_parent_age = std::min(youngest_parent_age, age);
  }
  int children = 0, parents = 0, eldest_child_age = -1;
  bool first_parent_male = false;
  // Each pass adds exactly one member, since every case that cannot add falls through to the
  // sibling case, so the loop runs size minus the current count times.
  while (static_cast<int>(h.members.size()) < size) {
    // kind picks the preferred relation: below 70 a child, 70 to 84 a parent, 85 to 91 a
    // grandchild, the rest a sibling; a case that cannot apply falls to the next, so kind 10 with
    // three children already present tries a parent.
    uint32_t kind = rng.below(100);
    bool male = rng.chance(0.51);
    if (kind < 70 && children < 3) {
      // A youngest parent of 25 drawing 30 gives -5, so no child is added and the next case is
      // tried.
      int age = youngest_parent_age - rng.between(22, 38);
      if (age >= 0) {
        // Nine children in ten take the family surname, the rest a newly drawn one.
        h.members.push_back(make_member(rng, Rel::Child, male, age, rng.chance(0.9) ? family : kSurnames.draw(rng)));
        ++children;
        eldest_child_age = std::max(eldest_child_age, age);
        continue;
      }
    }
    // Parents are added only for heads of at most 76, so that head age plus 22 stays within 98;
    // there are at most two, the second of the other sex from the first.
    if (kind < 85 && parents < 2 && head_age + 22 <= 98) {
      const bool father = parents == 0 ? rng.chance(0.5) : !first_parent_male;
      if (parents == 0) first_parent_male = father;
      int age = std::min(99, head_age + rng.between(22, 34));
      // A father shares the head's surname; a mother gets a drawn one.
      h.members.push_back(make_member(rng, Rel::Parent, father, age, father ? head_surname : kSurnames.draw(rng)));
      ++parents;
      continue;
    }
    // Grandchildren need an eldest child of at least 24; an eldest of 30 drawing 25 gives a
    // grandchild of 5, while a negative age falls through to a sibling.
    if (kind < 92 && eldest_child_age >= 24) {
      int age = eldest_child_age - rng.between(22, 34);
      if (age >= 0) {
        h.members.push_back(make_member(rng, Rel::Grandchild, male, age, family));
        continue;
      }
    }
    // Siblings are within eight years of the head, at least 16, and carry the head's surname.
    h.members.push_back(
        make_member(rng, Rel::Sibling, male, std::max(16, head_age + rng.between(-8, 8)), head_surname));
  }
  return h;
}

}  // namespace qf::host::demo

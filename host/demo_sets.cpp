// The small demo sets: companies, buildings and houses, party organisations and members, and the
// global parameters.
#include <cstdio>
#include <string>

#include "host/demo_data.h"
#include "host/demo_internal.h"

namespace qf::host::demo {

// Fills the small demo tables through the connection's bulk loaders: companies from the shared
// work-unit list, buildings with their flats, party branches with members picked from the persons
// already in tc_ge_personinfo, and the global parameter rows. Each function opens one loader per
// table, adds each row as a Value array in the column order given to bulk_load, and calls finish
// once all its rows are added. seed_party reads the person table, so it must run after the persons
// are loaded; with none loaded it writes the branches but no members. TextRows turns that query's
// result into rows of text.
void seed_companies(rt::db::Connection& conn) {
  // Indexed by rng.below(8) below, so the eight entries here and both of those draws must change
  // together.
  static const char* const kContacts[] = {"王建华", "李秀英", "张伟", "刘芳", "陈明", "杨静", "赵军", "黄丽"};
  // A fixed seed, so the same work-unit list gives the same company rows on each run.
  Rng rng(0xC0117A11);
  auto loader =
      conn.bulk_load("tc_og_company", {"commno", "compno", "compname", "compaddr", "partycontactman", "ispartyorg",
                                       "contactphone", "compcontactphone", "principal", "employeenum"});
  // Companies are numbered by their position in kWorkUnits, the first being 1, so reordering that
  // list renumbers them.
  int64_t compno = 0;
  for (const WorkUnit& u : kWorkUnits) {
    ++compno;
    // About six companies in ten get a party organisation; one without gets a null party contact
    // and the no flag, both from this single draw.
    const bool party = rng.chance(0.6);
    // Initializers in a braced list are evaluated left to right, so the draws happen in column
    // order; the party contact is drawn only for party companies, which shifts every later draw in
    // the stream.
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
  // One row of tc_ge_building plus the shape of its flats: unit count, floors per unit, flats per
  // floor, and whether its units get names.
  struct Building {
    int64_t no;
    const char* name;
    int units;
    int floors;
    int flats;
    bool unit_names;
  };
  // House counts follow units × floors × flats: 48, 30, 72 and 18, so 168 houses in all. A
  // building with unit names may have at most four units, since kUnitNames is indexed by unit − 1.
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
    // The building address is the street prefix followed by the building name.
    const Value brow[] = {std::string(kDemoCommNo),
                          b.no,
                          b.name,
                          std::string("北京市朝阳区呼家楼街道") + b.name,
                          static_cast<int64_t>(b.units),
                          static_cast<int64_t>(b.floors)};
    buildings->add_row(brow);
    // Tracing the unit name choice: building 2 gets null, empty text and null for units 1 to 3,
    // and building 4 gets a name for unit 1 and empty text for unit 2, because 2 is even.
    for (int u = 1; u <= b.units; ++u) {
      // Building 4 leaves its second unit unnamed; building 2 names none, with null and empty text.
      Value unitname = b.unit_names && !(b.no == 4 && u == 2) ? Value(kUnitNames[u - 1])
                       : u % 2 == 0                           ? Value("")
                                                              : Value();
      for (int f = 1; f <= b.floors; ++f) {
        for (int r = 1; r <= b.flats; ++r) {
          char room[32], houseno[64];
          // Room number is the floor followed by a two-digit flat, so floor 12, flat 3 gives
          // "1203" and floor 1, flat 2 gives "102".
          std::snprintf(room, sizeof room, "%d%02d", f, r);
          // House number is a two-digit building, the unit and the room, so building 3, unit 1,
          // room 1203 gives "03-1-1203"; it is unique across the set because each combination of
          // parts is.
          std::snprintf(houseno, sizeof houseno, "%02lld-%d-%s", static_cast<long long>(b.no), u, room);
          // Area is 5000 plus a mix of floor, flat and unit taken modulo 8000, divided by 100, so
          // it lies between 50.00 and 129.99: floor 1, flat 1, unit 1 gives 37 + 113 + 71 = 221,
          // hence 52.21. rprno is left null.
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
  // Both loaders stay open across the loops; each is finished only after every building and house
  // row has been added.
  buildings->finish();
  houses->finish();
}

// Collects a result as text (null as "").
class TextRows final : public rt::db::RowSink {
 public:
  // One inner vector per result row, its cells in arrival order; a null cell becomes empty text,
  // so null and "" cannot be told apart here.
  std::vector<std::vector<std::string>> rows;
  // The width serves only to reserve space for the next row.
  void columns(const std::vector<std::string>& names) override { width_ = names.size(); }
  // The column index is ignored: each cell is appended in the order the calls arrive.
  void cell_null(int) override { current_.emplace_back(); }
  void cell_text(int, std::string_view text) override { current_.emplace_back(text); }
  void cell_long(int, int64_t v) override { current_.push_back(std::to_string(v)); }
  // std::to_string writes six decimals, so 52.21 comes back as "52.210000".
  void cell_double(int, double v) override { current_.push_back(std::to_string(v)); }
  void end_row() override {
    // After the move current_ is valid but unspecified, so it is cleared before the next row is
    // collected.
    rows.push_back(std::move(current_));
    current_.clear();
    current_.reserve(width_);
  }

 private:
  size_t width_ = 0;
  std::vector<std::string> current_;
};

void seed_party(rt::db::Connection& conn) {
  // Members are dealt out by index modulo 5, so this list must keep exactly five branches.
  static const std::pair<const char*, const char*> kOrgs[] = {{"001", "呼家楼北街社区第一党支部"},
                                                              {"002", "呼家楼北街社区第二党支部"},
                                                              {"003", "呼家楼北街社区离退休党支部"},
                                                              {"004", "呼家楼北街社区流动党员党支部"},
                                                              {"005", "呼家楼北街社区非公企业联合党支部"}};
  auto orgs = conn.bulk_load("tc_pe_partyorg", {"commno", "orgno", "orgname", "secretary", "contactphone"});
  // One stream serves both the branch phones and the member join dates, so adding a branch shifts
  // every join date.
  Rng rng(0x9A27703);
  for (const auto& [no, name] : kOrgs) {
    // The secretary is left null.
    const Value row[] = {std::string(kDemoCommNo), no, name, Value(), landline(rng)};
    orgs->add_row(row);
  }
  orgs->finish();

  // Members: the first living party members of the demo population, spread over the branches.
  TextRows found;
  // Ordering by personno makes the chosen 60 the same on each run; a person table with fewer
  // matches yields fewer members.
  conn.query(
      "SELECT personno, personname, polity FROM tc_ge_personinfo WHERE polity IN ('01', '02') AND isdeath <> '1' "
      "ORDER BY personno LIMIT 60",
      found);
  auto members = conn.bulk_load("tc_pe_partymember", {"personno", "personname", "orgno", "joindate", "membertype"});
  size_t i = 0;
  // Each row holds personno, personname and polity as text, by position.
  for (const auto& person : found.rows) {
    // Full members (polity 01) joined years ago; probationary ones (02) within the last year.
    const int days_ago = person[2] == "01" ? rng.between(400, 15000) : rng.between(30, 360);
    // Branches are dealt in turn, so members 0, 5 and 10 go to 001 and member 1 to 002. The join
    // date counts back from the fixed reference day, and membertype is 1 for polity 01, otherwise
    // 2.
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
  // Ids 1 to 20 and 101 are exactly the ids mirrored_parameter_ids lists, so
  // load_parameter_globals finds a row for each global it mirrors.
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
    // Value and default are the same text, so each parameter starts out at its default.
    const Value row[] = {p.id, p.name, p.value, p.value};
    loader->add_row(row);
  }
  loader->finish();
}

}  // namespace qf::host::demo

// The demo population written row by row: each household's persons with their work unit and
// further attributes, then its register row, through one bulk load per table.
#include <cstdio>
#include <memory>

#include "host/code_tables.h"
#include "host/demo_data.h"
#include "host/demo_internal.h"
#include "host/person_table.h"
#include "host/schema.h"

namespace qf::host {

namespace {

using namespace demo;

// The column lists of the bulk loads. The person row is filled by column name (host/person_table.h);
// the side rows and the register row by position in these lists.
const std::vector<std::string> kPersonColumnNames = [] {
  // Built once from kPersonColumns and in its order. p_ has one slot per entry and is filled by
  // name through person_column.
  std::vector<std::string> names;
  for (const TableColumn& c : host::kPersonColumns) names.emplace_back(c.name);
  return names;
}();
// write_company fills c_ by position in this list: 0 is personno, 1 compname, 2 startworkdate, up
// to 7 specialpost. Reordering the list means changing those indexes too.
const std::vector<std::string> kCompanyColumns = {"personno", "compname", "startworkdate", "compkind",
                                                  "industry", "position", "postlevel",     "specialpost"};
// write_other fills o_ by position in this list. 0 is personno, 1 to 19 are flags holding "1" or
// "0", and 20 to 22 are type codes.
const std::vector<std::string> kOtherInfoColumns = {
    "personno",       "isoutofwork",      "ismpobject",       "isfosterperson", "ishkcolony",      "iscolony",
    "isteamleader",   "isdean",           "isactiveperson",   "isvolunteer",    "isrectifier",     "ispunishment",
    "isspecial",      "isunifyobject",    "ismisslandperson", "issinglerelate", "issickdifficult", "ishcdiff",
    "ismartyrfamily", "ismilitaryfamily", "hkfolktype",       "colonytype",     "ufwtype"};
// write fills r_ by position in this list; membercount gets the number of persons just written for
// the household.
const std::vector<std::string> kRprColumns = {"commno",  "rprno",   "hostname",   "hostpersonno",
                                              "rprtype", "rpraddr", "membercount"};

// Writes one household: its persons with their side rows, then its register row.
class PopulationWriter {
 public:
  // Opens all four bulk loads together and sizes each row buffer to its column list. The buffers
  // are reused for every row, and the loads stay open until finish.
  explicit PopulationWriter(rt::db::Connection& conn)
      : person_(conn.bulk_load(std::string(kPersonTable), kPersonColumnNames)),
        company_(conn.bulk_load("tc_ge_company", kCompanyColumns)),
        other_(conn.bulk_load("tc_ge_personotherinfo", kOtherInfoColumns)),
        rpr_(conn.bulk_load("tc_ge_rpr", kRprColumns)),
        p_(kPersonColumnNames.size()),
        c_(kCompanyColumns.size()),
        o_(kOtherInfoColumns.size()),
        r_(kRprColumns.size()) {}

  // Each member gets the next personno: kDemoCommNo followed by the running count, zero-padded to
  // twelve digits. For example, count 7 gives the community number followed by 000000000007.
  // person_number runs across households, so numbers do not repeat within one seed.
  void write(Rng& rng, const Household& h, int64_t& person_number) {
    // The register row takes the first member as the household head.
    const Member* head = &h.members.front();
    std::string head_no;
    for (const Member& m : h.members) {
      char no[48];
      std::snprintf(no, sizeof no, "%s%012lld", std::string(kDemoCommNo).c_str(),
                    static_cast<long long>(++person_number));
      // Compared by address, not by name, so a member who shares the head's name cannot be taken
      // for the head.
      if (&m == head) head_no = no;
      write_person(rng, h, m, no);
    }
    // Written after the members so that membercount equals the number of person rows just added.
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
  // The draws happen in a fixed order, so adding, removing or reordering any rng call changes
  // every later row of the seed. The same count then no longer gives the same rows.
  void write_person(Rng& rng, const Household& h, const Member& m, const std::string& personno) {
    const int age = m.age;
    const bool adult = age >= 18;
    // Birth date: the age in whole years at the reference day, the day within the year at random.
    const int64_t birth_day = kReferenceDay - (static_cast<int64_t>(age) * 36525) / 100 - rng.below(365);
    // About 3 persons in 1000 have no birth date; they get identity type 99 and no idcard.
    const bool birth_known = !rng.chance(0.003);
    const std::string birth = iso_date(birth_day);
    int birth_year = 0, birth_month = 0, birth_mday = 0;
    // The birth year only feeds the fashion of a used name.
    rt::Date{static_cast<int32_t>(birth_day)}.to_ymd(birth_year, birth_month, birth_mday);

    // The weights total 10000, so "156", the one value treated as Chinese, comes out 9970 times in
    // 10000.
    static const Weighted<const char*> kCountries{{"156", 9970}, {"344", 8}, {"158", 6}, {"840", 5},
                                                  {"392", 4},    {"410", 4}, {"826", 2}, {"276", 1}};
    const std::string country = kCountries.draw(rng);
    const bool chinese = country == "156";

    std::fill(p_.begin(), p_.end(), Value());
    p_[person_column("commno")] = std::string(kDemoCommNo);
    p_[person_column("personno")] = personno;
    p_[person_column("rprno")] = h.rprno;
    static const Weighted<const char*> kRoles{{"01", 70}, {"02", 8}, {"03", 7}, {"05", 3}, {"06", 1}, {"10", 11}};
    // Non-Chinese persons get role 04 with no draw, so they consume one draw fewer than Chinese
    // persons.
    p_[person_column("rolerelation")] = chinese ? kRoles.draw(rng) : "04";
    p_[person_column("personname")] = m.name;
    if (rng.chance(0.01)) p_[person_column("usedname")] = m.surname + given_name(rng, m.male, birth_year);
    p_[person_column("hostrelation")] = relation_code(m);
    p_[person_column("countrycode")] = country;
    if (!birth_known) {
      p_[person_column("idcardtype")] = "99";  // no document on file: nothing to check the birth date against
    } else if (chinese) {
      std::string area = rng.chance(0.7) ? rng.any(kBeijingAreas) : any_code(rng, "dddw_gb_areacode");
      char seq[16];
      // below(500)*2 is an even number from 0 to 998; men get 1 added, so women get 000 to 998 and
      // men 001 to 999.
      std::snprintf(seq, sizeof seq, "%03u", rng.below(500) * 2 + (m.male ? 1u : 0u));  // 17th digit odd for men
      std::string id = area + birth.substr(0, 4) + birth.substr(5, 2) + birth.substr(8, 2) + seq;
      id += idcard_check(id);
      p_[person_column("idcardtype")] = "01";
      p_[person_column("idcard")] = std::move(id);
    } else {
      const bool compatriot = country == "344" || country == "158";
      // 344 gets type 04, 158 gets 05, and every other foreign country gets 03. All three take a
      // letter followed by eight digits.
      p_[person_column("idcardtype")] = compatriot ? (country == "344" ? "04" : "05") : "03";
      std::string passport(1, static_cast<char>('A' + rng.below(26)));
      p_[person_column("idcard")] = passport + digits(rng, 8);
    }
    p_[person_column("sex")] = m.male ? "1" : "2";
    if (birth_known) p_[person_column("birthdate")] = birth;

    static const Weighted<const char*> kRprStatus{{"01", 80}, {"02", 8}, {"03", 10}, {"04", 2}};
    const std::string rprstatus = kRprStatus.draw(rng);
    p_[person_column("rprstatus")] = rprstatus;
    // Only status 03 can carry a reason, and then only six times in ten.
    if (rprstatus == "03" && rng.chance(0.6))
      p_[person_column("nooutrprreason")] = any_code(rng, "dddw_ge_nooutrprreason");
    p_[person_column("rprtype")] = h.rprtype;
    p_[person_column("presentaddr1")] = h.address;
    if (rng.chance(0.05)) p_[person_column("presentaddr2")] = elsewhere_address(rng, "号");
    if (rng.chance(0.01)) p_[person_column("presentaddr3")] = elsewhere_address(rng, "号院");
    p_[person_column("rpraddr")] = h.rpraddr;
    const std::string nativeplace = rng.chance(0.45) ? rng.any(kBeijingAreas) : any_code(rng, "dddw_gb_areacode");
    p_[person_column("nativeplace")] = nativeplace;

    static const Weighted<const char*> kFolks{{"01", 9150}, {"11", 300}, {"03", 250}, {"02", 100}, {"10", 50},
                                              {"08", 40},   {"15", 40},  {"06", 30},  {"04", 20},  {"05", 20}};
    // Nationality is drawn only for Chinese persons and for 344 and 158; everyone else leaves it
    // null.
    const std::string folk = chinese || country == "344" || country == "158" ? kFolks.draw(rng) : "";
    if (!folk.empty()) p_[person_column("nationality")] = folk;

    const std::string polity = draw_polity(rng, age);
    p_[person_column("polity")] = polity;
    // Polity 01 or 02 counts as party. A quarter of those draw iscommparty as "1".
    const bool party = polity == "01" || polity == "02";
    p_[person_column("iscommparty")] = yes_no(party && rng.chance(0.25));
    p_[person_column("edulevel")] = draw_edulevel(rng, age);

    // Only a head or a spouse can pass this test, and only when the second member is a Spouse. A
    // head who lives with a parent alone falls through to the random draw.
    const bool has_spouse =
        m.rel == Rel::Head || m.rel == Rel::Spouse ? h.members.size() > 1 && h.members[1].rel == Rel::Spouse : false;
    std::string marriage;
    // Under 20 always gets 10, and anyone with a spouse present always gets 20. The rest draw from
    // kYoung below age 40 and from kOld from 40 on.
    if (age < 20)
      marriage = "10";
    else if (has_spouse)
      marriage = "20";
    else {
      static const Weighted<const char*> kYoung{{"10", 70}, {"20", 25}, {"40", 5}};
      static const Weighted<const char*> kOld{{"20", 55}, {"30", 30}, {"40", 12}, {"90", 3}};
      marriage = age < 40 ? kYoung.draw(rng) : kOld.draw(rng);
    }
    p_[person_column("marriagetype")] = marriage;
    // marrtype and the foreign-marriage flag depend only on 20, so drawn marriages count as well
    // as present spouses.
    if (marriage == "20") {
      static const Weighted<const char*> kMarrTypes{{"21", 90}, {"22", 8}, {"23", 2}};
      p_[person_column("marrtype")] = kMarrTypes.draw(rng);
    }
    p_[person_column("isforeignmarriage")] = yes_no(marriage == "20" && rng.chance(0.004));
    static const Weighted<const char*> kHealthYoung{{"1", 85}, {"2", 10}, {"3", 4}, {"6", 1}};
    static const Weighted<const char*> kHealthOld{{"1", 40}, {"2", 30}, {"3", 25}, {"6", 5}};
    const std::string health = age >= 65 ? kHealthOld.draw(rng) : kHealthYoung.draw(rng);
    p_[person_column("healthtype")] = health;
    // About one person in twenty has no stature.
    if (!rng.chance(0.05)) p_[person_column("stature")] = stature(rng, m.male, age);
    static const Weighted<const char*> kBlood{{"1", 28}, {"2", 24}, {"3", 34}, {"4", 9}, {"5", 5}};
    p_[person_column("bloodtype")] = kBlood.draw(rng);
    static const Weighted<const char*> kReligion{{"00", 940}, {"10", 30}, {"30", 5}, {"40", 5}, {"50", 15}, {"99", 5}};
    // Nationality 03 forces religion 70 with no draw.
    p_[person_column("religiontype")] = folk == "03" ? "70" : kReligion.draw(rng);
    if (adult) {
      static const Weighted<const char*> kMilitary{{"0", 85}, {"1", 12}, {"2", 2}, {"4", 1}};
      // Only men up to 60 draw a military type. Other adults get 0, and minors leave the column
      // null.
      p_[person_column("militarytype")] = m.male && age <= 60 ? kMilitary.draw(rng) : "0";
    }
    if (adult && rng.chance(0.03)) p_[person_column("parttimejob")] = any_code(rng, "dddw_gb_parttimejob");
    if (age >= 10 && rng.chance(0.12)) p_[person_column("suit")] = any_code(rng, "dddw_ge_suit");
    // The household landline is copied, so members who have it share one number.
    if (!h.landline.empty() && age >= 14 && rng.chance(0.8)) p_[person_column("contactphone")] = h.landline;
    if (age >= 14 && age <= 85 && rng.chance(0.88)) p_[person_column("mobilephone")] = mobile_phone(rng);
    if (age >= 18 && age <= 60 && rng.chance(0.15)) p_[person_column("personemail")] = email(rng, m);

    const std::string personkind = draw_personkind(rng, m.male, age);
    if (!personkind.empty()) p_[person_column("personkind")] = personkind;
    // The death chance rises by age band: 12% from 80, 5% from 70, 2% from 60 and 0.3% below 60.
    const bool dead = rng.chance(age >= 80 ? 0.12 : age >= 70 ? 0.05 : age >= 60 ? 0.02 : 0.003);
    p_[person_column("isdeath")] = yes_no(dead);
    const bool set_aside = rng.chance(0.01);
    p_[person_column("issave")] = yes_no(set_aside);
    // Only set-aside rows get the first note; the second is drawn only for the others, so no row
    // gets both notes.
    if (set_aside)
      p_[person_column("note")] = "信息待核实";
    else if (rng.chance(0.01))
      p_[person_column("note")] = "长期在外地居住";
    if (rng.chance(0.02)) {
      // The two prepare columns are set together for 2% of persons: a day up to 7000 days back,
      // and an amount from 0.00 to 5000.00.
      p_[person_column("prepare1")] = iso_date(kReferenceDay - rng.between(0, 7000));  // date the record was checked
      p_[person_column("prepare2")] = static_cast<double>(rng.between(0, 500000)) / 100.0;
    }
    // p_ is not cleared after add_row, because write_company reads personno back from it.
    person_->add_row(p_);

    // Children have no work unit, nor do a few adults whose record lacks one: about a tenth in all.
    if (age >= 16 && !rng.chance(0.02)) write_company(rng, personkind, birth_known ? birth_day : -1, age);
    // About 97% of persons get an other-info row, whether or not they have a work unit.
    if (!rng.chance(0.03)) write_other(rng, personno, polity, personkind, health, age);
  }

  // Kinds 31 and 70 get no current unit. Persons aged 16 and 17 always have kind 31 and are too
  // young for a former unit, so their row holds only personno.
  void write_company(Rng& rng, const std::string& personkind, int64_t birth_day, int age) {
    std::fill(c_.begin(), c_.end(), Value());
    c_[0] = p_[person_column("personno")];
    const bool working_life = personkind != "31" && personkind != "70";
    if (working_life) {
      const WorkUnit& unit = rng.any(kWorkUnits);
      c_[1] = unit.name;
      c_[3] = unit.compkind;
      c_[4] = unit.industry;
      if (birth_day >= 0) {
        // Work starts 18 to 25 years after birth, plus 0 to 364 days. For example, 20 years adds
        // 20*36525/100 = 7305 days. A start past the reference day stays null.
        int64_t start = birth_day + (static_cast<int64_t>(rng.between(18, 25)) * 36525) / 100;
        start += rng.below(365);
        if (start < kReferenceDay) c_[2] = iso_date(start);
      }
      c_[5] = vocation(rng, personkind);
      // Post levels go to kinds 11 and 17, 30% of the time; special duties go to kind 13, 70% of
      // the time.
      if ((personkind == "11" || personkind == "17") && rng.chance(0.3)) c_[6] = any_code(rng, "dddw_gb_postlevel");
      if (personkind == "13" && rng.chance(0.7)) c_[7] = any_code(rng, "dddw_gb_specialduty");
    } else if (age > 22 && rng.chance(0.3)) {
      c_[1] = rng.any(kWorkUnits).name;  // the former work unit of someone now without work
    }
    company_->add_row(c_);
  }

  // Every one of the 23 slots is set on each call, so o_ needs no reset, unlike c_ and p_.
  void write_other(Rng& rng, const std::string& personno, const std::string& polity, const std::string& personkind,
                   const std::string& health, int age) {
    o_[0] = personno;
    const bool adult = age >= 18;
    const bool hk = rng.chance(0.01), colony = rng.chance(0.005);
    // Polities are compared as two-digit text, so text order matches numeric order and "04" to
    // "12" is a range.
    const bool unify = (polity >= "04" && polity <= "12") || rng.chance(0.003);
    // The out-of-work flag follows kind 70 exactly.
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
    // Only health 6 can be flagged, and then half the time.
    o_[17] = yes_no(health == "6" && rng.chance(0.5));
    o_[18] = yes_no(rng.chance(0.001));
    o_[19] = yes_no(rng.chance(0.005));
    // A type code is drawn only when its flag was set above.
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

  // The relation code comes from the role and the sex; 99 is returned only for a Rel value with no
  // case.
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

  // Under 14 always gets 13. From 14 to 28, about nine in ten get 03 or 13. Older adults get 13 in
  // 856 of 1000 draws.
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

  // Returns a Value so that under-7s store null. School ages get a fixed level by band, and adults
  // draw with the split at age 50.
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

  // Empty under 6, and the empty kind is left null. Kind 31 goes to everyone from 6 to 17 and to
  // 60% of those 18 to 22. From 60 for men and 55 for women, the kind is 80 nine times in ten,
  // otherwise 54.
  static std::string draw_personkind(Rng& rng, bool male, int age) {
    if (age < 6) return "";
    if (age < 18) return "31";
    if (age < 23 && rng.chance(0.6)) return "31";
    if (age >= (male ? 60 : 55)) return rng.chance(0.9) ? "80" : "54";
    static const Weighted<const char*> kWorking{{"11", 4}, {"13", 18}, {"17", 20}, {"21", 8}, {"24", 15},
                                                {"37", 1}, {"51", 8},  {"54", 7},  {"70", 6}, {"90", 2}};
    return kWorking.draw(rng);
  }

  // Kinds with a case get a fixed vocation code. Any other kind, such as 80 or 90, draws one from
  // the code table.
  static std::string vocation(Rng& rng, const std::string& personkind) {
    if (personkind == "11" || personkind == "21") return rng.chance(0.4) ? "100" : "300";
    if (personkind == "13") return "200";
    if (personkind == "17") return "300";
    if (personkind == "24") return "600";
    if (personkind == "37") return "700";
    if (personkind == "51" || personkind == "54") return "400";
    return any_code(rng, "dddw_gb_vocationtype");
  }

  // Under 18, the height is 50 plus 7 per year, plus or minus 5, up to a cap; for example, a
  // 10-year-old gets 115 to 125. Adults get 171 or 160 plus a spread of -18 to 18, less 3 past age
  // 70.
  static int64_t stature(Rng& rng, bool male, int age) {
    if (age < 18) return std::min<int64_t>(50 + age * 7 + rng.between(-5, 5), male ? 178 : 166);
    // Sum of three uniforms: a bell around the mean.
    int spread = rng.between(-6, 6);
    spread += rng.between(-6, 6);
    spread += rng.between(-6, 6);
    return (male ? 171 : 160) + spread - (age > 70 ? 3 : 0);
  }

  // qq.com addresses are a digit from 1 to 9 followed by 5 to 9 more digits. Other domains use the
  // surname pinyin, with a number from 1 to 9999 added seven times in ten.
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

}  // namespace

// A count of zero or less returns at once: nothing is dropped, written or analysed.
void seed_demo(rt::db::Connection& conn, int64_t persons, SeedProgress progress) {
  if (persons <= 0) return;
  as_one_unit(conn, [&] {
    // The search indexes are dropped before the load and rebuilt after it, inside the same unit.
    drop_search_indexes(conn, "tc_ge_personinfo");
    drop_search_indexes(conn, "tc_ge_rpr");
    PopulationWriter writer(conn);
    // The seed is fixed, so the same person count yields the same rows.
    Rng rng(0x51ED'2024'0630'0001ull);
    int64_t written = 0, households = 0, reported = 0;
    while (written < persons) {
      // room_for is the number of persons still wanted, so the last household is cut to fit. For
      // example, 5 wanted with 3 written allows at most 2 members.
      Household h = make_household(rng, ++households, persons - written);
      writer.write(rng, h, written);
      // Reports come only at household ends, so they land at or just past each 10000; for example,
      // at 10003.
      if (progress && written - reported >= 10000) {
        progress(written);
        reported = written;
      }
    }
    // All four loads are finished before the indexes are built over their tables.
    writer.finish();
    // A trigram index over a million names builds several times faster with room to sort in
    // memory; the setting ends with the transaction.
    if (conn.dialect() == rt::db::Dialect::PostgreSQL) conn.execute_script("SET LOCAL maintenance_work_mem = '256MB'");
    create_search_indexes(conn);
    // A final report gives the exact total, even when fewer than 10000 persons followed the last
    // report.
    if (progress) progress(written);
  });
  // Statistics for the planner, which must choose between name indexes and scans for the
  // conditions callers append. SQLite samples (analysis_limit) instead of reading every index in full.
  // A PostgreSQL database may hold much else (other schemas, other programs): only the loaded tables.
  conn.execute_script(conn.dialect() == rt::db::Dialect::SQLite
                          ? "PRAGMA analysis_limit=1000; ANALYZE;"
                          : "ANALYZE tc_ge_personinfo, tc_ge_company, tc_ge_personotherinfo, tc_ge_rpr");
}

}  // namespace qf::host

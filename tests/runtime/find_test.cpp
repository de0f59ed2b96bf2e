// The find in lists: terms against a small fixture of persons (pinyin in full, prefixes, initials
// and mixed, polyphones, surnames, u-umlaut, Traditional and full-width text, identity and phone
// numbers, several terms), each surname of surnames.txt, the identity check character, narrowing
// that reuses the previous result, and the same rows found after a retrieve on either engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datawindow.h"
#include "runtime/find/find_index.h"
#include "runtime/find/id_number.h"
#include "runtime/transaction.h"
#include "tests/runtime/datawindow_fixtures.h"
#include "tests/support/engines.h"

namespace qf::rt::find {
namespace {

using rt::testing::column;

struct Person {
  const char* name;
  const char* idcard;
  const char* phone;
  const char* address;
  const char* sex;
};

// Names chosen so that each rule has a row it must find and rows it must not.
const std::vector<Person> kPersons = {
    {"张三", "11010519491231002X", "13812345678", "朝阳区A座", "1"},
    {"张三丰", "110105195001010016", "01065432100", "海淀区", "1"},
    {"張學友", "440301196107101235", "", "九龍", "1"},
    {"吕布", "", "", "", "1"},
    {"路人甲", "", "", "", "2"},
    {"李长江", "", "", "", "1"},
    {"长孙无忌", "", "", "", "1"},
    {"单田芳", "", "", "", "1"},
    {"曾国藩", "", "", "", "1"},
    {"欧阳修", "", "", "", "1"},
    {"尉迟恭", "", "", "", "1"},
    {"万俟卨", "", "", "", "1"},
    {"王芳", "", "", "ＡＢＣ大厦１２３室", "2"},
};

DataObjectDef person_list(const char* name) {
  DataObjectDef d;
  d.name = name;
  d.columns = {column("personname", ColumnType::Char, 30),  column("idcard", ColumnType::Char, 20),
               column("mobilephone", ColumnType::Char, 30), column("presentaddr1", ColumnType::Char, 60),
               column("sex", ColumnType::Char, 2),          column("personno", ColumnType::Char, 24)};
  const char* headers[] = {"姓名", "证件号码", "手机号码", "居住地址", "性别", ""};
  for (size_t c = 0; c < d.columns.size(); ++c) {
    d.columns[c].header = headers[c];
    d.columns[c].db_name = "t_find_person." + d.columns[c].name;
  }
  d.columns[4].edit = EditStyle::value_list("男\t1/女\t2/");
  return d;
}

const char* register_stored_persons() {
  DataObjectDef d = person_list("t_find_persons");
  for (size_t i = 0; i < kPersons.size(); ++i) {
    const Person& p = kPersons[i];
    d.stored_rows.push_back({Value(p.name), Value(p.idcard), Value(p.phone), Value(p.address), Value(p.sex),
                             Value("hidden" + std::to_string(i))});
  }
  DataObjectRegistry::instance().add(std::move(d));
  return "t_find_persons";
}

std::vector<std::string> names_of(const DataWindow& dw, const FindResult& r) {
  std::vector<std::string> out;
  for (int64_t row : r.rows) out.push_back(dw.getitem(row, "personname")->to_text());
  return out;
}

using Names = std::vector<std::string>;

// text, the names found (in list order)
const std::vector<std::pair<const char*, Names>> kTermCases = {
    {"zhangsan", {"张三", "张三丰"}},
    {"zhangs", {"张三", "张三丰", "长孙无忌"}},
    {"zs", {"张三", "张三丰", "长孙无忌"}},
    {"zsf", {"张三丰"}},
    {"zhsan", {"张三", "张三丰"}},
    {"san", {"张三", "张三丰"}},
    {"ZS", {"张三", "张三丰", "长孙无忌"}},
    {"ｚｓ", {"张三", "张三丰", "长孙无忌"}},  // full-width term
    {"张s", {"张三", "张三丰"}},               // a character as itself, a letter as pinyin
    {"三f", {"张三丰"}},
    {"zxy", {"張學友"}},  // Traditional text read by its readings
    {"張三", {"张三", "张三丰"}},
    {"张学友", {"張學友"}},
    {"九龙", {"張學友"}},
    {"lv", {"吕布"}},  // v stands for u-umlaut only
    {"lu", {"吕布", "路人甲"}},
    {"lvb", {"吕布"}},
    {"chang", {"李长江"}},  // polyphone: both readings of 长 in a given name
    {"lzj", {"李长江"}},
    {"zhang", {"张三", "张三丰", "張學友", "李长江", "长孙无忌"}},
    {"zhangsun", {"长孙无忌"}},  // compound surname, read as a surname
    {"changsun", {}},
    {"zswj", {"长孙无忌"}},
    {"shantf", {"单田芳"}},
    {"dantf", {}},
    {"zgf", {"曾国藩"}},
    {"cgf", {}},
    {"oyx", {"欧阳修"}},
    {"ouyangxiu", {"欧阳修"}},
    {"yuchi", {"尉迟恭"}},
    {"weichi", {}},
    {"moqi", {"万俟卨"}},
    {"wanqi", {}},
    {"a座", {"张三"}},
    {"azs", {}},          // pinyin runs within one cell, not across columns
    {"abc", {"王芳"}},    // full-width text, half-width term
    {"123室", {"王芳"}},  // ...with full-width digits
    {"002x", {"张三"}},   // identity number, check character in either case
    {"002X", {"张三"}},
    {"5678", {"张三"}},  // phone suffix
    {"567", {}},         // fewer than four digits do not search numbers
    {"0106", {"张三丰"}},
    {"张 5678", {"张三"}},  // several terms: each must match some column
    {"zs 丰", {"张三丰"}},
    {"zs 海淀", {"张三丰"}},
    {"zs 朝阳 13812", {"张三"}},
    {"女", {"路人甲", "王芳"}},  // the display text of a code column
    {"nv", {"路人甲", "王芳"}},
    {"hidden1", {}},  // columns without a header are not searched
    {"xyzq", {}},
};

class FindTerms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { register_stored_persons(); }
  void SetUp() override {
    ASSERT_TRUE(dw.set_dataobject("t_find_persons"));
    index.build(dw, default_find_columns(dw));
  }
  DataWindow dw;
  FindIndex index;
};

TEST_F(FindTerms, TableOfTerms) {
  for (const auto& [text, expected] : kTermCases) {
    SCOPED_TRACE(text);
    index.clear();
    index.build(dw, default_find_columns(dw));
    const FindResult r = index.narrow(text);
    EXPECT_EQ(names_of(dw, r), expected);
    EXPECT_EQ(r.total, static_cast<int64_t>(kPersons.size()));
  }
}

TEST_F(FindTerms, DefaultColumnsAndKinds) {
  const std::vector<FindColumn> cols = default_find_columns(dw);
  ASSERT_EQ(cols.size(), 5u);  // personno has no header
  EXPECT_EQ(cols[0].kind, FindColumnKind::PersonName);
  EXPECT_EQ(cols[1].kind, FindColumnKind::Number);
  EXPECT_EQ(cols[2].kind, FindColumnKind::Number);
  EXPECT_EQ(cols[3].kind, FindColumnKind::Text);
}

TEST_F(FindTerms, BlankTextShowsEveryRowAndTheListIsUntouched) {
  dw.setrow(3);
  dw.selectrow(2, true);
  FindResult r = index.narrow("  　 ");
  EXPECT_EQ(r.rows.size(), kPersons.size());
  r = index.narrow("zs");
  EXPECT_EQ(r.rows, (std::vector<int64_t>{1, 2, 7}));
  EXPECT_EQ(dw.rowcount(), static_cast<int64_t>(kPersons.size()));
  EXPECT_EQ(dw.filteredcount(), 0);
  EXPECT_EQ(dw.getrow(), 3);
  EXPECT_TRUE(dw.isselected(2));
}

TEST_F(FindTerms, RowsComeInTheListsCurrentOrderAndOnlyFromThePrimaryBuffer) {
  ASSERT_EQ(dw.setsort("personname D"), 1);
  ASSERT_EQ(dw.sort(), 1);
  ASSERT_EQ(dw.setfilter("personname <> '张三'"), 1);
  ASSERT_EQ(dw.filter(), 1);
  index.build(dw, default_find_columns(dw));
  const FindResult r = index.narrow("zhang");
  // Chinese collation descending: 长孙无忌 (zhang), 张三丰, 張學友 ... whatever the order, it is the list's.
  std::vector<std::string> shown;
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    const std::string name = dw.getitem(row, "personname")->to_text();
    if (name == "长孙无忌" || name == "张三丰" || name == "張學友" || name == "李长江") shown.push_back(name);
  }
  EXPECT_EQ(names_of(dw, r), shown);
}

TEST_F(FindTerms, ANarrowingTextGivesWhatAFreshSearchGives) {
  // Each step either extends the text before it or does not; every answer must equal a fresh one.
  const std::vector<const char*> steps = {"z",   "zs",   "zsf", "zs",   "张",    "张 ", "张 s", "55",
                                          "556", "5567", "123", "1234", "12345", "l",   "lv",   "lu"};
  FindIndex fresh;
  for (const char* text : steps) {
    SCOPED_TRACE(text);
    fresh.build(dw, default_find_columns(dw));
    EXPECT_EQ(index.narrow(text).rows, fresh.narrow(text).rows);
  }
}

TEST_F(FindTerms, ANarrowingTextAfterTheListChangedOrderOrFilterGivesWhatAFreshSearchGives) {
  // Between keystrokes the rows shown before move (sort) or leave and come back (filter).
  const auto expect_fresh = [&](const char* text) {
    SCOPED_TRACE(text);
    FindIndex fresh;
    fresh.build(dw, default_find_columns(dw));
    EXPECT_EQ(index.narrow(text).rows, fresh.narrow(text).rows);
  };
  expect_fresh("z");
  ASSERT_EQ(dw.setsort("personname D"), 1);
  ASSERT_EQ(dw.sort(), 1);
  expect_fresh("zs");
  ASSERT_EQ(dw.setfilter("personname <> '张三丰'"), 1);
  ASSERT_EQ(dw.filter(), 1);
  expect_fresh("zsa");  // nothing, 张三丰 being held back
  expect_fresh("zs");
  ASSERT_EQ(dw.setfilter(""), 1);
  ASSERT_EQ(dw.filter(), 1);
  expect_fresh("zsf");  // 张三丰 is back although the previous text did not show it
}

TEST_F(FindTerms, AWrongCheckCharacterIsStillSearched) {
  FindResult r = index.narrow("110105194912310021");  // 张三's number with a wrong check character
  EXPECT_TRUE(r.invalid_id);
  EXPECT_TRUE(r.rows.empty());
  r = index.narrow("11010519491231002x");
  EXPECT_FALSE(r.invalid_id);
  EXPECT_EQ(names_of(dw, r), Names{"张三"});
  r = index.narrow("440301196107101235");  // wrong, yet in the list: found and flagged
  EXPECT_TRUE(r.invalid_id);
  EXPECT_EQ(names_of(dw, r), Names{"張學友"});
}

TEST(FindIdNumber, CheckCharacter) {
  const std::vector<std::tuple<const char*, char, bool>> cases = {
      // text, check character of the first 17, whether the 18 characters are invalid
      {"11010519491231002X", 'X', false}, {"11010519491231002x", 'X', false}, {"110105194912310021", 'X', true},
      {"110105195001010012", '2', false}, {"110105195001010016", '2', true},  {"440524188001010014", '4', false},
      {"44052418800101001Y", '4', false},  // not a number at all: nothing to say
      {"4405241880010100", 0, false},      // too short
      {"4405241880010100A4", 0, false},
  };
  for (const auto& [text, check, invalid] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(id_check_char(std::string_view(text).substr(0, 17)), check);
    EXPECT_EQ(is_invalid_id_number(text), invalid);
  }
}

// --- every surname of surnames.txt ---------------------------------------------------------------

std::string initials(const Surname& s) {
  std::string out;
  for (int k = 0; k < surname_length(s); ++k) out += s.readings[k][0];
  return out;
}

class FindSurname : public ::testing::TestWithParam<Surname> {};

TEST_P(FindSurname, ReadsAsTheSurnameInANameAndOnlyThere) {
  const Surname& s = GetParam();
  const std::string name = std::string(s.name) + "明";
  std::string full;
  for (int k = 0; k < surname_length(s); ++k) full += s.readings[k];
  const std::string person_object = std::string("t_find_surname_") + initials(s) + std::to_string(s.sets[0]);
  DataObjectDef d = person_list(person_object.c_str());
  d.stored_rows.push_back({Value(name), Value(""), Value(""), Value(name), Value("1"), Value("")});
  DataObjectRegistry::instance().add(std::move(d));
  DataWindow dw;
  ASSERT_TRUE(dw.set_dataobject(person_object));
  FindIndex index;
  // Only the name column: the same text as an address is read with the characters' own readings.
  index.build(dw, {{1, FindColumnKind::PersonName}});
  EXPECT_EQ(index.narrow(full + "ming").rows.size(), 1u) << full;
  EXPECT_EQ(index.narrow(initials(s) + "m").rows.size(), 1u);
  EXPECT_EQ(index.narrow(full).rows.size(), 1u);
  ASSERT_NE(surname_of(name), nullptr);
  EXPECT_EQ(std::string_view(surname_of(name)->name), std::string_view(s.name));
}

INSTANTIATE_TEST_SUITE_P(SurnamesTxt, FindSurname, ::testing::ValuesIn(surnames().begin(), surnames().end()),
                         [](const ::testing::TestParamInfo<Surname>& info) {
                           std::string out;
                           for (int k = 0; k < surname_length(info.param); ++k) out += info.param.readings[k];
                           return out;
                         });

TEST(FindSurnames, TheOnesUsersExpect) {
  // surname, its readings: what users type for these surnames
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"单", "shan"},    {"曾", "zeng"},       {"解", "xie"},     {"仇", "qiu"},   {"区", "ou"},       {"查", "zha"},
      {"朴", "piao"},    {"盖", "ge"},         {"缪", "miao"},    {"覃", "qin"},   {"欧阳", "ouyang"}, {"司马", "sima"},
      {"诸葛", "zhuge"}, {"长孙", "zhangsun"}, {"尉迟", "yuchi"}, {"万俟", "moqi"}};
  for (const auto& [name, reading] : expected) {
    SCOPED_TRACE(name);
    const Surname* s = surname_of(std::string(name) + "某");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(s->name), name);
    std::string full;
    for (int k = 0; k < surname_length(*s); ++k) full += s->readings[k];
    EXPECT_EQ(full, reading);
  }
  EXPECT_EQ(surname_of("王五"), nullptr);
  EXPECT_EQ(std::string(surname_of("單田芳") ? surname_of("單田芳")->name : ""), "");  // folded text only
  EXPECT_EQ(std::string(surname_of(fold_text("單田芳"))->name), "单");
}

// --- the same rows after a retrieve on either engine ------------------------------------------------

class FindOnEngines : public qf::test::EngineTest {};

TEST_P(FindOnEngines, SameRowsAsTheStoredList) {
  static const bool registered = [] {
    DataObjectDef d = person_list("t_find_persons_db");
    d.query.select = [](db::Dialect) {
      return std::string(
          "SELECT personname, idcard, mobilephone, presentaddr1, sex, personno FROM t_find_person ORDER BY personno");
    };
    DataObjectRegistry::instance().add(std::move(d));
    return true;
  }();
  ASSERT_TRUE(registered);
  qf::test::TestDatabase db(engine());
  Transaction sqlca;
  sqlca.attach(db.open());
  std::string sql =
      "CREATE TABLE t_find_person (personname VARCHAR(30), idcard VARCHAR(20), mobilephone VARCHAR(30), "
      "presentaddr1 VARCHAR(60), sex VARCHAR(2), personno VARCHAR(24));\n";
  for (size_t i = 0; i < kPersons.size(); ++i) {
    const Person& p = kPersons[i];
    const std::string personno = std::to_string(1000 + i);  // keeps the list's order
    sql += std::string("INSERT INTO t_find_person VALUES ('") + p.name + "', '" + p.idcard + "', '" + p.phone + "', '" +
           p.address + "', '" + p.sex + "', '" + personno + "');\n";
  }
  sqlca.connection()->execute_script(sql);
  DataWindow dw;
  ASSERT_TRUE(dw.set_dataobject("t_find_persons_db"));
  dw.settransobject(&sqlca);
  ASSERT_EQ(dw.retrieve(), static_cast<int64_t>(kPersons.size()));
  FindIndex index;
  index.build(dw, default_find_columns(dw));
  for (const auto& [text, expected] : kTermCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(names_of(dw, index.narrow(text)), expected);
  }
}

QF_ON_BOTH_ENGINES(FindOnEngines);

}  // namespace
}  // namespace qf::rt::find

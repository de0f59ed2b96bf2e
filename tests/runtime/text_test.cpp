// Tests of runtime/text.h: character (not byte) semantics over UTF-8, malformed bytes, number
// recognition, and the like matcher in both its one-off and prepared forms.
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/like_reference.h"

namespace qf::rt::text {
namespace {

TEST(TextTest, LengthCountsCharacters) {
  struct Case {
    std::string s;
    int64_t n;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {"张三", 2},
      {"a张b", 3},
      {"😀x", 2},
      {"\xff\xfe", 2},  // bytes that start nothing
      {"\xe5\xbc", 2},  // a sequence cut short
      {"\xe5\xbc"
       "a",
       3},                      // ... followed by ASCII
      {"\xe0\x80\x80", 3},      // an overlong form of U+0000
      {"\xed\xa0\x80", 3},      // a surrogate
      {"\xf4\x90\x80\x80", 4},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(len(c.s), c.n) << c.s;
}

TEST(TextTest, LeftRightMid) {
  EXPECT_EQ(left("张三丰", 2), "张三");
  EXPECT_EQ(left("张三丰", 0), "");
  EXPECT_EQ(left("张三丰", -1), "");
  EXPECT_EQ(left("张三丰", 10), "张三丰");
  EXPECT_EQ(right("张三丰", 1), "丰");
  EXPECT_EQ(right("部门甲,0", 2), ",0");
  EXPECT_EQ(right("部门甲,0", 4), "门甲,0");
  EXPECT_EQ(right("张三丰", 3), "张三丰");
  EXPECT_EQ(right("张三丰", 0), "");
  EXPECT_EQ(mid("张三丰", 2), "三丰");
  EXPECT_EQ(mid("张三丰", 2, 1), "三");
  EXPECT_EQ(mid("张三丰", 3, 5), "丰");
  EXPECT_EQ(mid("张三丰", 4), "");
  EXPECT_EQ(mid("张三丰", 0), "");
  EXPECT_EQ(mid("张三丰", 1, 0), "");
  EXPECT_EQ(left("\xe5\xbc"
                 "ab",
                 2),
            "\xe5\xbc");  // malformed bytes count one each
}

TEST(TextTest, Pos) {
  EXPECT_EQ(pos("张三丰", "丰"), 3);
  EXPECT_EQ(pos("a张b张", "张", 3), 4);
  EXPECT_EQ(pos("abcabc", "c", 4), 6);
  EXPECT_EQ(pos("abcabc", "c", 7), 0);
  EXPECT_EQ(pos("abc", "d"), 0);
  EXPECT_EQ(pos("abc", ""), 0);
  EXPECT_EQ(pos("abc", "a", 0), 1);
  // The tail bytes of 张 must not be found inside it, only where they stand alone.
  EXPECT_EQ(pos("张", "\xbc\xa0"), 0);
  EXPECT_EQ(pos("张x\xbc\xa0", "\xbc\xa0"), 3);
  // ... nor its first byte, which may start the needle but not end it.
  EXPECT_EQ(pos("张", "\xe5"), 0);
  EXPECT_EQ(pos("张\xe5", "\xe5"), 2);
}

TEST(TextTest, TrimCaseReplace) {
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("\ta\t"), "\ta\t");  // only blanks
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(ltrim("  a "), "a ");
  EXPECT_EQ(rtrim("  a "), "  a");
  EXPECT_EQ(lower("AbC张Z"), "abc张z");
  EXPECT_EQ(upper("abc张z"), "ABC张Z");
  EXPECT_EQ(replace_all("a,b,,c", ",", ";"), "a;b;;c");
  EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
  EXPECT_EQ(replace_all("张三张", "张", "李"), "李三李");
  EXPECT_EQ(replace_all("张\xe5", "\xe5", "?"), "张?");  // a stray byte, not the first byte of 张
}

TEST(TextTest, IsNumber) {
  for (const char* yes : {"12", " -1.5 ", "+3", ".5", "5.", "0", "007"}) EXPECT_TRUE(is_number(yes)) << yes;
  for (const char* no : {"", " ", "-", ".", "1.2.3", "1e5", "12a", "\t1", "1 2", "+-1", "１２"})
    EXPECT_FALSE(is_number(no)) << no;
}

TEST(TextTest, ToInteger) {
  struct Case {
    const char* s;
    int64_t n;
  };
  const std::vector<Case> cases = {
      {"  42abc", 42},
      {"abc", 0},
      {"-7", -7},
      {"+8", 8},
      {"3.9", 3},
      {"", 0},
      {"- 5", 0},
      {"99999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(to_integer(c.s), c.n) << c.s;
}

TEST(TextTest, Like) {
  struct Case {
    const char* s;
    const char* pattern;
    bool match;
  };
  const std::vector<Case> cases = {
      {"王府井", "%王%", true},
      {"东王村", "%王%", true},
      {"东村", "%王%", false},
      {"abc", "a%", true},
      {"abc", "b%", false},
      {"abc", "%c", true},
      {"abc", "%b", false},
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {"abc", "a_c", true},
      {"张三丰", "张_丰", true},
      {"张三丰", "张__", true},
      {"张三丰", "张___", false},
      {"", "%", true},
      {"", "", true},
      {"", "_", false},
      {"abc", "", false},
      {"abcabd", "%ab_", true},
      {"mississippi", "%iss%ipp%", true},
      {"mississippi", "m%ss%x", false},
      {"a%b", "a%b", true},
      {"ab", "a%%b", true},
      {"ab", "%%", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " like " + c.pattern);
    EXPECT_EQ(like(c.s, c.pattern), c.match);
    EXPECT_EQ(LikePattern(c.pattern).matches(c.s), c.match);
  }
}

TEST(TextTest, LikeMatchesWholeCharactersOnly) {
  // 王 is E7 8E 8B. A byte of it standing alone in a pattern is a character of its own: it matches
  // that byte standing alone in the text, never a part of 王. Each shape of pattern has its path.
  struct Case {
    const char* s;
    const char* pattern;
    bool match;
  };
  const std::vector<Case> cases = {
      {"王建国", "%\xe7%", false},
      {"王建国", "\xe7%", false},
      {"建国王", "%\x8b", false},
      {"王", "\xe7\x8e%", false},
      {"王", "_\x8e%", false},
      {"王", "\xe7_%", false},
      {"a\xe7"
       "b",
       "%\xe7%", true},
      {"\xe7\x8e", "\xe7%", true},
      {"x\x8b", "%\x8b", true},
      {"\xe7\x8e", "\xe7\x8e", true},
      {"\xe7\x8e", "__", true},
      {"王", "_", true},
      {"\xe7\x8e"
       "a",
       "\xe7\x8e%", true},
      {"王建国", "%\x8e\x8b%", false},
      {"\xff王", "\xff%", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.s)) + " like " +
                 ::testing::PrintToString(std::string(c.pattern)));
    EXPECT_EQ(like(c.s, c.pattern), c.match);
    EXPECT_EQ(LikePattern(c.pattern).matches(c.s), c.match);
  }
}

TEST(TextTest, LikeAgreesWithAPlainMatcherOnRandomTexts) {
  // Texts and patterns from pieces that meet at character boundaries or inside them: ASCII, CJK,
  // a four-byte character, wildcards, stray and cut-short bytes, and the ill-formed sequences.
  const std::vector<std::string> pieces = {"a",    "b",    "%",    "_",    "王",       "秀",           "😀",
                                           "\xe7", "\x8e", "\x8b", "\xff", "\xf0\x9f", "\xe0\x80\x80", "\xed\xa0\x80"};
  std::mt19937 random(20240611);
  auto random_text = [&](size_t max_pieces) {
    std::string s;
    for (size_t n = random() % (max_pieces + 1); n > 0; --n) s += pieces[random() % pieces.size()];
    return s;
  };
  int mismatches = 0, matches = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string text = random_text(8);
    std::string pattern = random_text(5);
    if (i % 2 == 0 && !text.empty()) {
      // A byte slice of the text between wildcards, so that many pairs come near matching.
      const size_t from = random() % text.size(), n = random() % (text.size() - from + 1);
      pattern = (i % 4 == 0 ? "%" : "") + text.substr(from, n) + (i % 8 < 4 ? "%" : "");
    }
    const bool expected = qf::test::reference_like(text, pattern);
    matches += expected;
    if (like(text, pattern) != expected || LikePattern(pattern).matches(text) != expected) {
      if (++mismatches <= 5)
        ADD_FAILURE() << ::testing::PrintToString(text) << " like " << ::testing::PrintToString(pattern)
                      << ": expected " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(matches, 10000);  // the cases do exercise matching, not only refusing
}

TEST(TextTest, LikeWithManyWildcardsOnLongTextFinishes) {
  // A backtracking matcher takes exponential time here; the iterative one is linear per '%'.
  std::string s(5000, 'a');
  EXPECT_FALSE(like(s, "%a%a%a%a%a%a%a%a%a%a%b"));
  EXPECT_TRUE(like(s + "b", "%a%a%a%a%a%a%a%a%a%a%b"));
}

}  // namespace
}  // namespace qf::rt::text

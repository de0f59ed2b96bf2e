// Tests of runtime/collation.h: pinyin order for Chinese, digits before letters, and sort keys that
// order exactly as compare() does (sorting relies on that), including keys too long for the
// collator's first buffer.
#include "runtime/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qf::rt {
namespace {

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(CollationTest, PinyinOrder) {
  const Collator& c = Collator::chinese();
  // li < wang < zhang < zhao, although the code points are 李 U+674E, 王 U+738B, 张 U+5F20, 赵 U+8D75.
  std::vector<std::string> names = {"赵", "张", "王", "李"};
  std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return c.compare(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::string>{"李", "王", "张", "赵"}));
  EXPECT_LT(c.compare("张三", "张四"), 0);  // san < si
  EXPECT_LT(c.compare("张", "张三"), 0);
}

TEST(CollationTest, DigitsBeforeLettersAndHan) {
  const Collator& c = Collator::chinese();
  EXPECT_LT(c.compare("9", "a"), 0);
  EXPECT_LT(c.compare("9", "Z"), 0);
  EXPECT_LT(c.compare("0", "阿"), 0);
  EXPECT_LT(c.compare("a", "B"), 0);  // letters ignore case before they look at it
  EXPECT_EQ(c.compare("abc", "abc"), 0);
  EXPECT_NE(c.compare("a", "A"), 0);
}

TEST(CollationTest, KeysOrderAsCompareDoes) {
  const Collator& c = Collator::chinese();
  std::string long_han;
  for (int i = 0; i < 150; ++i) long_han += "张三";
  std::vector<std::string> texts = {
      "",     "a",    "A",     "ab",   "B",  "9",  "10",  "李",   "王",     "张",           "赵",
      "张三", "张四", "zhang", "Zhao", "阿", "啊", "a b", "\xff", long_han, long_han + "a", long_han + "李",
  };
  // The long texts need a key larger than the first buffer the collator is given.
  ASSERT_GT(c.sort_key(long_han).size(), 256u);
  for (const auto& a : texts)
    for (const auto& b : texts) {
      SCOPED_TRACE("[" + a.substr(0, 12) + "] vs [" + b.substr(0, 12) + "]");
      EXPECT_EQ(sign(c.sort_key(a).compare(c.sort_key(b))), sign(c.compare(a, b)));
    }
  EXPECT_EQ(c.sort_key("张三"), c.sort_key("张三"));
}

}  // namespace
}  // namespace qf::rt

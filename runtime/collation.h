// Ordering of text as Chinese users expect it (by pinyin), through ICU collation. Sorting a large
// list compares precomputed sort keys (byte strings) instead of collating pairs again and again.
#pragma once

#include <string>
#include <string_view>

namespace qf::rt {

class Collator {
 public:
  //! The process-wide collator for Chinese (pinyin order; Latin letters and digits in their usual order).
  static const Collator& chinese();
  //! A sort key: comparing two keys bytewise (memcmp) orders their texts as compare() does.
  std::string sort_key(std::string_view utf8) const;
  //! <0, 0 or >0.
  int compare(std::string_view a, std::string_view b) const;

  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

 private:
  Collator();
  struct Impl;
  Impl* impl_;
};

}  // namespace qf::rt

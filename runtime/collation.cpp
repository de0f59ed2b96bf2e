// The Chinese collator over ICU: pinyin order for Han characters, the usual order for digits and
// Latin letters. Should ICU fail to open the locale, texts fall back to bytewise order so that
// sorting still works (keys are then the texts themselves, keeping key order == compare order).
#include "runtime/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstring>
#include <vector>

namespace qf::rt {

struct Collator::Impl {
  UCollator* collator = nullptr;
};

Collator::Collator() : impl_(new Impl) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* c = ucol_open("zh", &status);  // the default collation of "zh" is pinyin
  if (U_FAILURE(status)) {
    if (c) ucol_close(c);
    c = nullptr;
  }
  impl_->collator = c;
}

Collator::~Collator() {
  if (impl_->collator) ucol_close(impl_->collator);
  delete impl_;
}

const Collator& Collator::chinese() {
  static const Collator instance;
  return instance;
}

std::string Collator::sort_key(std::string_view utf8) const {
  if (!impl_->collator || utf8.size() > INT32_MAX / 2) return std::string(utf8);
  // UTF-16 never needs more units than the UTF-8 has bytes (malformed bytes become one U+FFFD each).
  std::vector<UChar> units(utf8.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string(utf8);

  // Most keys fit the stack buffer; a longer one is asked for again with its exact size.
  uint8_t small[256];
  int32_t needed = ucol_getSortKey(impl_->collator, units.data(), length, small, sizeof small);
  if (needed <= 0) return std::string(utf8);
  std::string key;
  if (needed <= static_cast<int32_t>(sizeof small)) {
    key.assign(reinterpret_cast<const char*>(small), static_cast<size_t>(needed));
  } else {
    key.resize(static_cast<size_t>(needed));
    needed = ucol_getSortKey(impl_->collator, units.data(), length, reinterpret_cast<uint8_t*>(key.data()), needed);
    key.resize(static_cast<size_t>(needed));
  }
  // The key ends in a terminating zero byte that carries no order; drop it.
  if (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

int Collator::compare(std::string_view a, std::string_view b) const {
  if (impl_->collator && a.size() <= INT32_MAX && b.size() <= INT32_MAX) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(impl_->collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                          static_cast<int32_t>(b.size()), &status);
    if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace qf::rt

// The host's global functions.
#include <string>

#include "host/host.h"
#include "runtime/text.h"

namespace qf::host {

Globals& globals() {
  static Globals g;
  return g;
}

int gf_substr(const rt::Value& text, std::string_view sep, std::vector<rt::Value>& pieces, int64_t& count) {
  if (text.is_null() || sep.empty()) return -1;
  const std::string s = text.to_text();
  std::vector<rt::Value> out;
  size_t start = 0;
  while (true) {
    size_t at = rt::text::find(s, sep, start);  // whole characters: a stray byte splits no character
    if (at == std::string::npos) {
      // The last piece: dropped when the text ended in the separator (and is not the only piece).
      if (start < s.size() || out.empty()) out.emplace_back(s.substr(start));
      break;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
  }
  pieces = std::move(out);
  count = static_cast<int64_t>(pieces.size());
  return 0;
}

std::string gf_replaceall(std::string_view text, std::string_view from, std::string_view to) {
  return rt::text::replace_all(text, from, to);
}

int gf_dwinit(rt::Runtime& rt, rt::DataWindowControl& dw) {
  if (!rt.sqlca().connected()) return -1;
  return dw.dw().settransobject(&rt.sqlca());
}

}  // namespace qf::host

// Fuzz target: the host's gf_substr and gf_replaceall over any bytes. Besides the sanitizers it
// checks what the functions promise: the pieces joined by the separator give the text back (with
// the one trailing separator whose empty piece is dropped), no piece holds the separator, no cut
// falls inside a character, and replacing the separator by itself changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "runtime/text.h"

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace text = qf::rt::text;
  FuzzedDataProvider input(data, size);
  const std::string sep = input.ConsumeRandomLengthString(16);
  const std::string to = input.ConsumeRandomLengthString(16);
  const std::string s = input.ConsumeRemainingBytesAsString();

  std::vector<qf::rt::Value> pieces{qf::rt::Value("untouched")};
  int64_t count = -1;
  const int status = qf::host::gf_substr(qf::rt::Value(s), sep, pieces, count);
  if (sep.empty()) {
    check(status == -1 && pieces.size() == 1 && count == -1);
  } else {
    check(status == 0 && count == static_cast<int64_t>(pieces.size()) && count >= 1);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::string& piece = pieces[i].str();
      check(text::find(piece, sep) == std::string::npos);
      if (i > 0) joined += sep;
      check(text::is_boundary(s, joined.size()));
      joined += piece;
      check(text::is_boundary(s, joined.size()));
    }
    check(joined == s || joined + sep == s);
  }
  check(qf::host::gf_substr(qf::rt::Value(), sep, pieces, count) == -1);

  const std::string replaced = qf::host::gf_replaceall(s, sep, to);
  check(qf::host::gf_replaceall(s, sep, sep) == s);
  if (sep.empty() || to == sep) check(replaced == s);
  if (!sep.empty() && text::find(s, sep) == std::string::npos) check(replaced == s);
  return 0;
}

// Connection URLs of the PostgreSQL backend as they may be shown to a user: without the password.
#include <algorithm>

#include "runtime/db/pg_connection.h"

namespace qf::rt::db {

std::string pg_url_without_password(std::string_view url) {
  std::string out(url);
  // user:password@ in the authority part, which ends at the first '/', '?' or '#' after "//".
  const size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const size_t start = scheme + 3;
    const size_t end = std::min(out.find_first_of("/?#", start), out.size());
    const size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      const size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // password=... among the settings after '?'.
  const size_t query = out.find('?');
  if (query != std::string::npos) {
    for (size_t at = query; (at = out.find("password=", at)) != std::string::npos;) {
      if (out[at - 1] != '?' && out[at - 1] != '&') {
        at += 9;
        continue;
      }
      const size_t value = at + 9;
      const size_t end = std::min(out.find('&', value), out.size());
      out.replace(value, end - value, "***");
      at = value + 3;
    }
  }
  return out;
}

}  // namespace qf::rt::db

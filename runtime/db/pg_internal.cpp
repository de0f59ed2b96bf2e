// Error texts and number formatting shared by the files of the PostgreSQL backend.
#include "runtime/db/pg_internal.h"

#include <charconv>
#include <cmath>

namespace qf::rt::db::pg_detail {

std::string trimmed(std::string text) {
  // libpq ends its messages with a newline and starts a hint on a new line indented with a tab.
  for (size_t at; (at = text.find("\n\t")) != std::string::npos;) {
    const bool ended = at > 0 && (text[at - 1] == '.' || text[at - 1] == '?' || text[at - 1] == ':');
    text.replace(at, 2, ended ? " " : ". ");
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The server's message for a failed result: the primary text and its detail, without the
// severity prefix and the statement excerpt that libpq's full message adds.
std::string message_of(const PGresult* r, const PGconn* conn) {
  const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!primary) {
    const char* full = r ? PQresultErrorMessage(r) : "";
    std::string text = trimmed(full && *full ? full : PQerrorMessage(conn));
    return text.empty() ? "The database server reported an unknown error" : text;
  }
  std::string text = primary;
  if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) text += " (" + std::string(detail) + ")";
  return text;
}

bool ok(ExecStatusType s) { return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE; }

std::string double_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

Params::Params(std::span<const Value> values) {
  const size_t n = values.size();
  types_.resize(n);
  owned_.resize(n);
  pointers_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Value& v = values[i];
    switch (v.type()) {
      case Type::Null:
        types_[i] = 0;
        pointers_[i] = nullptr;
        continue;
      case Type::String:
        types_[i] = 0;
        pointers_[i] = v.str().c_str();  // the caller keeps the Values alive for the call
        continue;
      case Type::Long:
        types_[i] = kInt8;
        owned_[i] = std::to_string(v.as_long());
        break;
      case Type::Number:
        types_[i] = kFloat8;
        owned_[i] = double_text(v.to_double());
        break;
      case Type::Decimal:
        types_[i] = kNumeric;
        owned_[i] = v.as_decimal().to_string();
        break;
      case Type::Date:
        types_[i] = kDate;
        owned_[i] = v.as_date().to_string();
        break;
      case Type::Boolean:
        types_[i] = 0;  // "1"/"0" read as a number, a text or a boolean, whichever the column is
        owned_[i] = v.as_bool() ? "1" : "0";
        break;
    }
    pointers_[i] = owned_[i].c_str();
  }
}

}  // namespace qf::rt::db::pg_detail

// What the files of the PostgreSQL backend share, and nothing outside the backend includes: the
// type oids it treats specially, an owner of one PGresult, the server's error text, and parameter
// values in libpq's text format.
#pragma once

#include <libpq-fe.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value.h"

namespace qf::rt::db::pg_detail {

// Type oids of the built-in types the backend treats specially (fixed in the server's catalogue).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kDate = 1082, kNumeric = 1700;

// Owns one PGresult.
class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result& operator=(Result&& o) noexcept {
    std::swap(r_, o.r_);
    return *this;
  }
  PGresult* get() const { return r_; }
  ExecStatusType status() const { return PQresultStatus(r_); }

 private:
  PGresult* r_;
};

//! libpq's message without the trailing newline, a hint's tab indent folded into the sentence.
std::string trimmed(std::string text);

// The server's message for a failed result: the primary text and its detail, without the
// severity prefix and the statement excerpt that libpq's full message adds.
std::string message_of(const PGresult* r, const PGconn* conn);

//! Whether a result status is a success (a command, a whole result or one streamed row).
bool ok(ExecStatusType s);

//! A double as the server reads it back exactly (NaN and the infinities spelled as it spells them).
std::string double_text(double v);

// Parameter values in text format with their types (0 = let the server infer, as for a literal).
class Params {
 public:
  explicit Params(std::span<const Value> values);
  int count() const { return static_cast<int>(types_.size()); }
  const Oid* types() const { return types_.empty() ? nullptr : types_.data(); }
  const char* const* values() const { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  std::vector<Oid> types_;
  std::vector<std::string> owned_;
  std::vector<const char*> pointers_;
};

}  // namespace qf::rt::db::pg_detail

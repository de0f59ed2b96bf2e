// The transaction object (`sqlca`): a connection plus the status of its last operation, as
// scripts use it: commit, roll back, a one-row select. DataWindows bound to it retrieve and update
// through its connection.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/db/connection.h"

namespace qf::rt {

class Transaction {
 public:
  Transaction() = default;
  explicit Transaction(std::unique_ptr<db::Connection> connection) : conn_(std::move(connection)) {}

  bool connected() const { return conn_ != nullptr; }
  //! The connection; nullptr when not connected.
  db::Connection* connection() const { return conn_.get(); }
  void attach(std::unique_ptr<db::Connection> connection) { conn_ = std::move(connection); }

  //! 0 after success, -1 after failure (sqlerrtext then holds the database's message), 100 after a
  //! select that found no row.
  int sqlcode() const { return sqlcode_; }
  const std::string& sqlerrtext() const { return sqlerrtext_; }

  //! Commit/rollback the open transaction, if any. Returns 0 or -1.
  int commit();
  int rollback();
  //! The first row of a query; nullopt when there is none (sqlcode 100) or on failure (sqlcode -1).
  std::optional<std::vector<Value>> select_one(const std::string& sql, std::span<const Value> params = {});

  //! Opens a transaction when none is open, so that updates until the next commit or rollback are one unit.
  void ensure_begun();
  void set_status(int code, std::string text = {}) {
    sqlcode_ = code;
    sqlerrtext_ = std::move(text);
  }

 private:
  std::unique_ptr<db::Connection> conn_;
  int sqlcode_ = 0;
  std::string sqlerrtext_;
};

}  // namespace qf::rt

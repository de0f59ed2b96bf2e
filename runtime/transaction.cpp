// The transaction object's operations: each runs on the connection and turns the outcome into
// sqlcode/sqlerrtext, the way scripts test it. Nothing thrown by the connection escapes.
#include "runtime/transaction.h"

#include <exception>

namespace qf::rt {

namespace {

constexpr const char* kNotConnected = "Transaction not connected";

}  // namespace

// Without a connection this sets -1 and the not-connected text and stops. Otherwise it commits
// only when a transaction is open, so a commit with none open still reports 0. Any std::exception
// becomes -1 with its message.
int Transaction::commit() {
  if (!conn_) {
    set_status(-1, kNotConnected);
    return -1;
  }
  try {
    if (conn_->in_transaction()) conn_->commit();
    set_status(0);
    return 0;
  } catch (const std::exception& e) {
    set_status(-1, e.what());
    return -1;
  }
}

// Mirrors commit: rolling back with no open transaction still reports 0.
int Transaction::rollback() {
  if (!conn_) {
    set_status(-1, kNotConnected);
    return -1;
  }
  try {
    if (conn_->in_transaction()) conn_->rollback();
    set_status(0);
    return 0;
  } catch (const std::exception& e) {
    set_status(-1, e.what());
    return -1;
  }
}

// A found row sets 0 and no row sets 100. A thrown error sets -1 and also returns nullopt, so
// callers tell those two cases apart by sqlcode.
std::optional<std::vector<Value>> Transaction::select_one(const std::string& sql, std::span<const Value> params) {
  if (!conn_) {
    set_status(-1, kNotConnected);
    return std::nullopt;
  }
  try {
    std::optional<std::vector<Value>> row = conn_->select_one(sql, params);
    if (row)
      set_status(0);
    else
      set_status(100);
    return row;
  } catch (const std::exception& e) {
    set_status(-1, e.what());
    return std::nullopt;
  }
}

// Called while a transaction is already open, this only resets the status to 0.
void Transaction::ensure_begun() {
  if (!conn_) {
    set_status(-1, kNotConnected);
    return;
  }
  try {
    if (!conn_->in_transaction()) conn_->begin();
    set_status(0);
  } catch (const std::exception& e) {
    set_status(-1, e.what());
  }
}

}  // namespace qf::rt

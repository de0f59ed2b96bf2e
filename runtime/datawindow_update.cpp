// update: turns the modification state (delete buffer, new rows, changed items with their
// original values) into DELETE, INSERT and UPDATE statements with bound parameters on the object's
// update table. A failure leaves the state as it was, so that the caller can roll back and retry.
#include <algorithm>

#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"
#include "runtime/db/connection.h"
#include "runtime/transaction.h"

namespace qf::rt {

namespace {

// The database column a DataWindow column writes to: the part of "table.column" after the table.
std::string db_column(const ColumnDef& c) {
  if (c.db_name.empty()) return c.name;
  size_t dot = c.db_name.rfind('.');
  return dot == std::string::npos ? c.db_name : c.db_name.substr(dot + 1);
}

class UpdateFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

int DataWindow::update() { return update(true); }

int DataWindow::update(bool reset_flags) {
  DataWindowState& st = *state_;
  const DataObjectDef* d = st.def;
  if (!d || !trans_) return -1;
  auto fail = [&](const std::string& message) {
    trans_->set_status(-1, message);
    return -1;
  };
  if (!trans_->connection()) return fail("The transaction is not connected.");
  if (d->update_table.empty()) return fail("The data object " + d->name + " is not updatable.");

  std::vector<int> keys, writable;  // column indexes
  for (int c = 0; c < static_cast<int>(d->columns.size()); ++c) {
    if (d->columns[c].key) keys.push_back(c);
    if (d->columns[c].updatable || d->columns[c].key) writable.push_back(c);
  }
  if (keys.empty()) return fail("The data object " + d->name + " has no key columns.");

  auto original = [&](uint32_t id, int c) {
    auto it = st.originals.find(DataWindowState::item_key(id, c));
    return it != st.originals.end() ? it->second : st.store.get(c, id);
  };
  // " WHERE k1 = ? AND k2 IS NULL" with the original key values appended to params.
  auto where = [&](uint32_t id, std::vector<Value>& params) {
    std::string sql = " WHERE ";
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i) sql += " AND ";
      Value v = original(id, keys[i]);
      sql += db_column(d->columns[keys[i]]);
      if (v.is_null()) {
        sql += " IS NULL";
      } else {
        sql += " = ?";
        params.push_back(std::move(v));
      }
    }
    return sql;
  };

  db::Connection& conn = *trans_->connection();
  trans_->ensure_begun();
  if (trans_->sqlcode() == -1) return -1;  // the transaction holds the reason
  try {
    std::vector<Value> params;
    for (uint32_t id : st.deleted) {
      params.clear();
      std::string sql = "DELETE FROM " + d->update_table + where(id, params);
      if (conn.execute(sql, params) == 0) throw UpdateFailed("Row changed between retrieve and update: " + sql);
    }
    for (uint32_t id : st.order) {
      auto s = static_cast<ItemStatus>(st.status[id]);
      params.clear();
      if (s == ItemStatus::NewModified) {
        std::string cols, marks;
        for (int c : writable) {
          if (!params.empty()) {
            cols += ", ";
            marks += ", ";
          }
          cols += db_column(d->columns[c]);
          marks += "?";
          params.push_back(st.store.get(c, id));
        }
        std::string sql = "INSERT INTO ";
        sql.append(d->update_table).append(" (").append(cols).append(") VALUES (").append(marks).append(")");
        conn.execute(sql, params);
      } else if (s == ItemStatus::DataModified) {
        std::string set;
        for (int c : writable) {
          if (!d->columns[c].updatable || !st.store.modified(c, id)) continue;
          set += set.empty() ? " SET " : ", ";
          set += db_column(d->columns[c]) + " = ?";
          params.push_back(st.store.get(c, id));
        }
        if (set.empty()) continue;  // only columns that are not written changed
        std::string sql = "UPDATE " + d->update_table + set;
        sql += where(id, params);
        if (conn.execute(sql, params) == 0) throw UpdateFailed("Row changed between retrieve and update: " + sql);
      }
    }
  } catch (const db::DbError& e) {
    // The scripts see only -1 and their own message; that another session is in the way is said here.
    if (e.lock_timeout() && listener_) listener_->rows_locked(e.what());
    return fail(e.what());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (reset_flags) reset_update();
  trans_->set_status(0);
  return 1;
}

}  // namespace qf::rt

// retrieve: the SELECT streams from the connection straight into the column vectors. Cells are
// converted to the declared column type as they arrive, without per-cell strings or per-row heap
// allocation; result columns map to the object's columns by position.
#include <charconv>
#include <cmath>

#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"
#include "runtime/transaction.h"

namespace qf::rt {

namespace {

// Succeeds only when the whole text is a base-10 integer that fits in int64_t. "12.5", " 7", "+7",
// an empty text and overflowing digits all fail.
bool whole_long(std::string_view t, int64_t& out) {
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

// Has the same whole-text rule for a double, so "1e3" gives 1000 while "3x" and "" fail.
bool whole_double(std::string_view t, double& out) {
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

// Appends each streamed cell to the store column by column, converted to that column's declared
// type. Cells at result positions at or beyond the store's width are dropped, and end_row fills
// columns that the result lacks with null.
class StoreSink final : public db::RowSink {
 public:
  StoreSink(RowStore& store, const DataObjectDef& def, DataWindowListener* listener)
      : store_(store), def_(def), width_(store.column_count()), listener_(listener) {}

  // Only the count is kept; names are never matched, so the mapping is purely by position.
  void columns(const std::vector<std::string>& names) override { result_width_ = static_cast<int>(names.size()); }

  void cell_null(int c) override {
    if (c < width_) store_.push_null(c);
  }

  void cell_text(int c, std::string_view t) override {
    if (c >= width_) return;
    switch (store_.type(c)) {
      case ColumnType::Char: store_.push_text(c, t); return;
      // An integer text goes in as is. A text like "12.5" is rounded half away from zero to 13,
      // but only below 9.2e18 in magnitude, which keeps llround inside int64_t. NaN, infinities
      // and other text become null.
      case ColumnType::Long: {
        int64_t v;
        double d;
        if (whole_long(t, v))
          store_.push_long(c, v);
        else if (whole_double(t, d) && std::fabs(d) < 9.2e18)
          store_.push_long(c, std::llround(d));
        else
          store_.push_null(c);
        return;
      }
      case ColumnType::Number: {
        double d;
        if (whole_double(t, d))
          store_.push_number(c, d);
        else
          store_.push_null(c);
        return;
      }
      // An exact decimal parse is tried first. Only text it rejects goes through a double rounded
      // to the column's declared scale.
      case ColumnType::Decimal: {
        double d;
        if (auto v = Decimal::parse(t))
          store_.push_decimal(c, *v);
        else if (whole_double(t, d))
          store_.push_decimal(c, Decimal::from_double(d, def_.columns[c].scale));
        else
          store_.push_null(c);
        return;
      }
      // A text that does not parse as a date is stored as null rather than failing the retrieve.
      case ColumnType::Date:
        if (auto d = Date::parse(t))
          store_.push_date(c, *d);
        else
          store_.push_null(c);
        return;
    }
  }

  void cell_long(int c, int64_t v) override {
    if (c >= width_) return;
    switch (store_.type(c)) {
      case ColumnType::Char: {
        // 24 bytes hold any int64_t in decimal, which is at most 20 characters with the sign.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        store_.push_text(c, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
        return;
      }
      case ColumnType::Long: store_.push_long(c, v); return;
      case ColumnType::Number: store_.push_number(c, static_cast<double>(v)); return;
      case ColumnType::Decimal: store_.push_decimal(c, Decimal{v, 0}); return;
      case ColumnType::Date: store_.push_null(c); return;  // dates arrive as text
    }
  }

  void cell_double(int c, double v) override {
    if (c >= width_) return;
    switch (store_.type(c)) {
      case ColumnType::Char: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        store_.push_text(c, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
        return;
      }
      // Non-finite or out-of-range values become null instead of overflowing llround.
      case ColumnType::Long:
        if (std::isfinite(v) && std::fabs(v) < 9.2e18)
          store_.push_long(c, std::llround(v));
        else
          store_.push_null(c);
        return;
      case ColumnType::Number: store_.push_number(c, v); return;
      case ColumnType::Decimal: store_.push_decimal(c, Decimal::from_double(v, def_.columns[c].scale)); return;
      case ColumnType::Date: store_.push_null(c); return;
    }
  }

  // Every 16384th row (rows_ & 0x3FFF == 0, e.g. rows_ = 16384, 32768) reports progress with the
  // row count so far.
  void end_row() override {
    // Object columns beyond the result's are null.
    for (int c = result_width_ < width_ ? result_width_ : width_; c < width_; ++c) store_.push_null(c);
    store_.finish_row();
    if (listener_ && (++rows_ & 0x3FFF) == 0) listener_->working(DataWindowWork::Retrieve, rows_);
  }

 private:
  RowStore& store_;
  const DataObjectDef& def_;
  int width_;
  int result_width_ = 0;
  DataWindowListener* listener_;
  int64_t rows_ = 0;
};

// Tells the listener that a piece of long work starts, and that it ended however the scope is left.
class WorkNotice {
 public:
  // Reports 0 when the work starts and -1 from the destructor, so an exception still ends the
  // notice.
  WorkNotice(DataWindowListener* l, DataWindowWork what) : l_(l), what_(what) {
    if (l_) l_->working(what_, 0);
  }
  ~WorkNotice() {
    if (l_) l_->working(what_, -1);
  }
  WorkNotice(const WorkNotice&) = delete;
  WorkNotice& operator=(const WorkNotice&) = delete;

 private:
  DataWindowListener* l_;
  DataWindowWork what_;
};

}  // namespace

// A SELECT set by modify wins. Otherwise the declared query is rendered for the connection's
// dialect, or for SQLite when there is no connection. The result is empty when there is no
// definition or no query.
std::string DataWindow::select_sql() const {
  if (state_->select_override) return *state_->select_override;
  const DataObjectDef* d = def();
  if (!d || d->query.empty()) return {};
  db::Dialect dialect = db::Dialect::SQLite;
  if (trans_ && trans_->connection()) dialect = trans_->connection()->dialect();
  return d->query.select(dialect);
}

int64_t DataWindow::retrieve() {
  DataWindowState& st = *state_;
  // Returns here before the rows or the transaction status are touched.
  if (!st.def || !trans_) return -1;
  pending_.reset();
  // Held in an optional so that the work can be ended explicitly before the views are notified.
  std::optional<WorkNotice> notice(std::in_place, listener_, DataWindowWork::Retrieve);
  // Cleared before querying so that the sink appends to an empty store.
  st.clear_rows();
  std::string sql = select_sql();
  std::string failure;
  bool unreachable = false;  // the server, not the statement, failed
  if (!trans_->connection()) {
    failure = "The transaction is not connected.";
  } else if (sql.empty()) {
    failure = "The data object " + st.def->name + " has no SELECT.";
  } else {
    try {
      StoreSink sink(st.store, *st.def, listener_);
      trans_->connection()->query(sql, sink);
    } catch (const db::DbError& e) {
      failure = e.what();
      unreachable = e.connection_lost();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  // Rows streamed before the failure are discarded, so the views see no rows. Only a DbError
  // marked as connection lost reaches connection_lost.
  if (!failure.empty()) {
    st.clear_rows();
    trans_->set_status(-1, failure);
    notice.reset();
    notify_rows_reset();
    if (unreachable && listener_) listener_->connection_lost(failure);
    return -1;
  }
  // Every loaded id becomes primary and not modified, then the existing filter (and sort) is
  // reapplied.
  st.adopt_loaded_rows();
  st.apply_filter(0);
  trans_->set_status(0);
  int64_t rows = rowcount();
  // The retrieving view always announces its row 1; the others keep theirs within the new rows.
  current_ = rows > 0 ? 1 : current_;
  notice.reset();  // the work ends before the views hear of the new rows
  notify_rows_reset();
  if (rows > 0) set_current(1, true);
  return rows;
}

}  // namespace qf::rt

// Filter, sort and find. Filtering and sorting move row ids between and within buffers, never rows.
// Text sorts by collation keys built once per column on first use; numbers and dates by value.
#include <algorithm>
#include <cstring>

#include "runtime/collation.h"
#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

namespace {

// Strips leading and trailing whitespace, casting each byte to unsigned char so bytes above 127
// reach isspace as non-negative values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Uses only operator<, so it serves any ordered type: -1 when a is less, 1 when b is less, and 0
// when neither is less.
int three_way(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Brings both amounts to the larger scale in 128-bit arithmetic before comparing, so different
// scales compare by value. For example, 1.5 (units 15, scale 1) against 1.25 (units 125, scale 2)
// compares 150 with 125 and gives 1.
int compare_decimal(Decimal a, Decimal b) {
  __int128 x = a.units, y = b.units;
  for (int s = a.scale; s < b.scale; ++s) x *= 10;
  for (int s = b.scale; s < a.scale; ++s) y *= 10;
  return three_way(x, y);
}

// Compares computed-field values: two strings go through the Chinese collator, and any other pair
// goes to Value::compare.
int compare_values(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return Collator::chinese().compare(a.str(), b.str());
  return Value::compare(a, b);
}

}  // namespace

// Everything one comparison of two row ids needs, prepared before the sort starts.
struct PreparedKey {
  // Points into sort_keys, so it is valid only while that vector is unchanged during the sort.
  const SortKey* key = nullptr;
  // Set only for a stored Char column; the Char case of sort_by_keys and the text fast path read
  // it.
  const CollationKeys* text = nullptr;
  // Sized to the whole store so a row id indexes it directly; only entries for primary rows are
  // filled.
  std::vector<Value> computed;  // by row id
};

// Accepts items such as "name A, #2 D, total": a column by 1-based number, by name, or a computed
// field, each with an optional direction. Keys are collected locally and assigned only when every
// item parses, so a failure leaves keys unchanged.
bool DataWindowState::parse_sort(std::string_view spec, std::vector<SortKey>& keys) const {
  std::vector<SortKey> out;
  while (!trim(spec).empty()) {
    size_t comma = spec.find(',');
    std::string_view item = trim(spec.substr(0, comma));
    // After the last comma spec becomes empty, which ends the loop.
    spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
    // Empty items, as in "a,,b", are skipped.
    if (item.empty()) continue;
    size_t blank = item.find_first_of(" \t");
    std::string_view name = item.substr(0, blank);
    // With no blank after the name, the direction is ascending.
    std::string_view dir = blank == std::string_view::npos ? "A" : trim(item.substr(blank));
    SortKey k;
    if (iequal_ascii(dir, "d"))
      k.descending = true;
    else if (!iequal_ascii(dir, "a"))
      return false;
    // Checked per item, so an empty or all-blank spec returns true with no keys even without a
    // definition.
    if (!def) return false;
    if (name.size() > 1 && name[0] == '#') {
      int n = 0;
      for (char ch : name.substr(1)) {
        // Stopping once n exceeds 100000 keeps n * 10 + 9 well inside int.
        if (ch < '0' || ch > '9' || n > 100000) return false;
        n = n * 10 + (ch - '0');
      }
      // "#3" in a five-column store gives index 2; "#0" or a number past the column count fails.
      if (n < 1 || n > store.column_count()) return false;
      k.index = n - 1;
    } else if (int c = def->column_index(name); c >= 0) {
      k.index = c;
    } else {
      // Names that are neither a number nor a column are matched case-insensitively against
      // computed fields; the first match wins.
      auto it = std::find_if(def->computed.begin(), def->computed.end(),
                             [&](const ComputedDef& f) { return iequal_ascii(f.name, name); });
      if (it == def->computed.end()) return false;
      k.computed = true;
      k.index = static_cast<int>(it - def->computed.begin());
    }
    out.push_back(k);
  }
  keys = std::move(out);
  return true;
}

// Splits order, the unfiltered sequence, into primary (rows that pass) and filtered (rows that
// fail), keeping relative order in each. It then re-sorts primary with the current sort keys.
void DataWindowState::apply_filter(int64_t current) {
  if (!filter_expr) {
    primary = order;
    filtered.clear();
  } else {
    primary.clear();
    filtered.clear();
    StoreRowSource src(store, current);
    for (size_t i = 0; i < order.size(); ++i) {
      uint32_t id = order[i];
      // The row number given to the filter is the row's 1-based position in order, not its later
      // position in primary.
      const bool pass = filter_expr->test(src, {id, static_cast<int64_t>(i) + 1});
      (pass ? primary : filtered).push_back(id);
    }
  }
  apply_sort(current);
}

void DataWindowState::apply_sort(int64_t current) {
  // With no keys or fewer than two shown rows, nothing is prepared, and order is also left
  // untouched.
  if (sort_keys.empty() || primary.size() < 2) return;
  std::vector<PreparedKey> prepared;
  for (const SortKey& k : sort_keys) {
    PreparedKey p;
    p.key = &k;
    if (k.computed) {
      // Evaluated once per sort for each primary row, numbered by its position before sorting. If
      // the compiled expression is absent, every entry stays an empty Value.
      p.computed.resize(store.size());
      StoreRowSource src(store, current);
      const auto& e = computed[k.index];
      for (size_t i = 0; i < primary.size() && e; ++i)
        p.computed[primary[i]] = e->evaluate(src, {primary[i], static_cast<int64_t>(i) + 1});
    } else if (store.type(k.index) == ColumnType::Char) {
      // The per-column cache is extended only for ids at or past ends.size(), so keys already
      // built are reused. The arena holds all keys end to end; ends[id] is where row id's key
      // stops, and a null cell adds a zero-length key.
      CollationKeys& ck = collation[k.index];
      const Collator& coll = Collator::chinese();
      for (uint32_t id = static_cast<uint32_t>(ck.ends.size()); id < store.size(); ++id) {
        if (!store.is_null(k.index, id)) ck.arena += coll.sort_key(store.text(k.index, id));
        ck.ends.push_back(static_cast<uint32_t>(ck.arena.size()));
      }
      p.text = &ck;
    }
    prepared.push_back(std::move(p));
  }

  // A sort on one text column alone takes the prefix-integer path.
  if (prepared.size() == 1 && prepared[0].text) {
    sort_by_text_key(*prepared[0].text, prepared[0].key->index, prepared[0].key->descending);
  } else {
    sort_by_keys(prepared);
  }

  // The unfiltered order takes the new order in the places the primary rows held in it.
  if (filtered.empty()) {
    order = primary;
  } else {
    // Example: order [a,b,c,d] with b filtered and primary sorted to [d,a,c]. The slots a, c and d
    // held in order receive d, a and c in turn, giving [d,b,a,c].
    std::vector<uint8_t> shown(store.size(), 0);
    for (uint32_t id : primary) shown[id] = 1;
    size_t next = 0;
    for (uint32_t& id : order)
      if (shown[id]) id = primary[next++];
  }
}

// The header sort's case, one text column: most comparisons are settled by the first eight bytes of
// the collation keys compared as one integer, so the sort rarely reaches memcmp. Nulls come first
// ascending and last descending, as the general comparison orders them.
void DataWindowState::sort_by_text_key(const CollationKeys& keys, int column, bool descending) {
  // prefix holds the key's first eight bytes, big-endian, so integer order matches the unsigned
  // byte order of the full key comparison.
  struct Item {
    uint64_t prefix;
    uint32_t id;
  };
  auto prefix_of = [](std::string_view key) {
    uint64_t v = 0;
    // Key "AB" gives 0x4142000000000000. Keys shorter than eight bytes are padded with zero bytes,
    // so equal prefixes can still differ later.
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    return v;
  };
  std::vector<Item> items;
  std::vector<uint32_t> nulls;
  items.reserve(primary.size());
  for (uint32_t id : primary) {
    if (store.is_null(column, id))
      nulls.push_back(id);
    else
      items.push_back({prefix_of(keys.key(id)), id});
  }
  auto less = [&keys](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Only ties in the prefix reach the full key comparison.
    return keys.key(a.id) < keys.key(b.id);
  };
  // Descending swaps the arguments rather than reversing the result, so stable_sort keeps rows
  // with equal keys in their prior order in both directions.
  if (descending)
    std::stable_sort(items.begin(), items.end(), [&less](const Item& a, const Item& b) { return less(b, a); });
  else
    std::stable_sort(items.begin(), items.end(), less);
  // items plus nulls hold exactly the primary ids, so rewriting primary in place fills every slot
  // once.
  size_t next = 0;
  if (!descending)
    for (uint32_t id : nulls) primary[next++] = id;
  for (const Item& item : items) primary[next++] = item.id;
  if (descending)
    for (uint32_t id : nulls) primary[next++] = id;
}

void DataWindowState::sort_by_keys(const std::vector<PreparedKey>& prepared) {
  // Gives -1, 0 or 1 for one key. A null sorts before a non-null and two nulls are equal; the
  // descending flip at the caller moves nulls last.
  auto compare_one = [this](const PreparedKey& p, uint32_t a, uint32_t b) -> int {
    if (p.key->computed) return compare_values(p.computed[a], p.computed[b]);
    int c = p.key->index;
    bool na = store.is_null(c, a), nb = store.is_null(c, b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (store.type(c)) {
      // Compares the prepared collation keys, which apply_sort builds for every stored Char key.
      case ColumnType::Char: return p.text->key(a).compare(p.text->key(b));
      case ColumnType::Long: return three_way(store.long_value(c, a), store.long_value(c, b));
      case ColumnType::Number: return three_way(store.number_value(c, a), store.number_value(c, b));
      case ColumnType::Decimal: return compare_decimal(store.decimal_value(c, a), store.decimal_value(c, b));
      case ColumnType::Date: return three_way(store.date_value(c, a).days, store.date_value(c, b).days);
    }
    // A column type outside the cases above compares as equal.
    return 0;
  };
  // Keys are tried in order and the first non-zero result decides. Rows equal on every key return
  // false, so stable_sort keeps their previous order.
  std::stable_sort(primary.begin(), primary.end(), [&](uint32_t a, uint32_t b) {
    for (const PreparedKey& p : prepared) {
      int r = compare_one(p, a, b);
      if (r != 0) return p.key->descending ? r > 0 : r < 0;
    }
    return false;
  });
}

// Only compiles and stores the filter; rows move when filter() is called. A blank expression
// clears the filter, and a compile error returns -1 with the previous filter kept.
int DataWindow::setfilter(std::string_view expression) {
  DataWindowState& st = *state_;
  if (!st.def) return -1;
  if (trim(expression).empty()) {
    st.filter_text.clear();
    st.filter_expr.reset();
    return 1;
  }
  try {
    st.filter_expr = expr::Expression::compile(expression, st.scope);
  } catch (const std::exception&) {
    return -1;
  }
  st.filter_text = std::string(expression);
  return 1;
}

int DataWindow::filter() {
  if (!state_->def) return -1;
  // Work progress is reported as 0 before the filter runs and -1 after it.
  if (listener_) listener_->working(DataWindowWork::Filter, 0);
  state_->apply_filter(current_);
  if (listener_) listener_->working(DataWindowWork::Filter, -1);
  notify_rows_reset();
  return 1;
}

// A spec that fails to parse returns -1 and keeps the previous keys and text. Rows are reordered
// only by sort().
int DataWindow::setsort(std::string_view spec) {
  DataWindowState& st = *state_;
  std::vector<SortKey> keys;
  if (!st.parse_sort(spec, keys)) return -1;
  st.sort_keys = std::move(keys);
  st.sort_text = std::string(trim(spec));
  return 1;
}

int DataWindow::sort() {
  if (!state_->def) return -1;
  if (listener_) listener_->working(DataWindowWork::Sort, 0);
  state_->apply_sort(current_);
  if (listener_) listener_->working(DataWindowWork::Sort, -1);
  notify_rows_reset();
  return 1;
}

// Searches primary rows start to end inclusive, backwards when start > end, clamped to
// 1..rowcount(). It returns the first matching row number, 0 when nothing matches or there are no
// rows, and -1 for a missing definition or an expression that fails to compile.
int64_t DataWindow::find(std::string_view expression, int64_t start, int64_t end) const {
  const DataWindowState& st = *state_;
  if (!st.def) return -1;
  std::optional<expr::Expression> e;
  try {
    e = expr::Expression::compile(expression, st.scope);
  } catch (const std::exception&) {
    return -1;
  }
  int64_t rows = rowcount();
  if (rows == 0) return 0;
  StoreRowSource src(st.store, current_);
  // Row r is the 1-based index into primary, and the expression sees that row number.
  auto hit = [&](int64_t row) { return e->test(src, {st.primary[static_cast<size_t>(row - 1)], row}); };
  if (start <= end) {
    for (int64_t r = std::max<int64_t>(start, 1); r <= std::min(end, rows); ++r)
      if (hit(r)) return r;
  } else {
    // Example: start 5, end 2 with 3 rows tests rows 3 and then 2.
    for (int64_t r = std::min(start, rows); r >= std::max<int64_t>(end, 1); --r)
      if (hit(r)) return r;
  }
  return 0;
}

}  // namespace qf::rt

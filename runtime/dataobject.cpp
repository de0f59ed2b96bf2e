// Data object declarations: the registry that finds an object by name, the type text that
// describe("<col>.ColType") answers, and the small parsers the declarations use.
#include "runtime/dataobject.h"

#include <cctype>
#include <string>

namespace qf::rt {

namespace {

// Builds the registry's keys, so names that differ only in ASCII case share one slot. The cast to
// unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Folds case the same way as lower_ascii. Different lengths fail at once, so "Tno" matches "tno"
// but not "tno ".
bool iequal_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// A width is kept only for Char columns, so a Long spec with width 10 yields width 0. A non-empty
// header marks the column shown and carries its place; with an empty header, x and display_width
// stay 0 and the column is only retrieved.
ColumnDef column_of(const ColumnSpec& spec) {
  ColumnDef d;
  d.name = spec.name;
  d.db_name = spec.db_name;
  d.type = spec.type;
  if (spec.type == ColumnType::Char) d.width = spec.width;
  if (!spec.header.empty()) {
    d.shown = true;
    d.header = spec.header;
    d.x = spec.x;
    d.display_width = spec.display_width;
  }
  return d;
}

// Joins each db_name in order: db names "t.a" and "t.b" with from "t" give "SELECT t.a, t.b FROM
// t".
std::string select_of(const std::vector<ColumnSpec>& columns, std::string_view from) {
  std::string sql = "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += columns[i].db_name;
  }
  return sql.append(" FROM ").append(from);
}

ComputedDef row_number(std::string header, int x, int display_width) {
  ComputedDef rowno;
  rowno.name = "rowno";
  // Being evaluated per row, getrow() gives each row its own number.
  rowno.expression = "getrow()";
  rowno.header = std::move(header);
  rowno.x = x;
  rowno.display_width = display_width;
  rowno.format = "[GENERAL]";
  return rowno;
}

std::string column_type_text(ColumnType type, int width, int scale) {
  switch (type) {
    // Char carries the width and Decimal the scale: (Char, 30, 0) gives "char(30)" and (Decimal,
    // 0, 2) gives "decimal(2)".
    case ColumnType::Char: return "char(" + std::to_string(width) + ")";
    case ColumnType::Long: return "long";
    case ColumnType::Number: return "number";
    case ColumnType::Decimal: return "decimal(" + std::to_string(scale) + ")";
    case ColumnType::Date: return "date";
  }
  // Reached only for a value outside the five enumerators; "!" matches what describe answers for
  // an unknown property.
  return "!";
}

EditStyle EditStyle::value_list(std::string_view spec) {
  EditStyle e;
  e.kind = Kind::ValueList;
  // Entries end with '/'; a missing last '/' still closes the last entry.
  while (!spec.empty()) {
    size_t slash = spec.find('/');
    std::string_view entry = spec.substr(0, slash);
    // With no slash left, the rest is the last entry and spec becomes empty, which ends the loop.
    spec = slash == std::string_view::npos ? std::string_view{} : spec.substr(slash + 1);
    if (entry.empty()) continue;
    // Only the first tab splits an entry, so any later tabs stay inside the stored value.
    size_t tab = entry.find('\t');
    if (tab == std::string_view::npos)
      e.values.emplace_back(std::string(entry), std::string(entry));
    else
      e.values.emplace_back(std::string(entry.substr(0, tab)), std::string(entry.substr(tab + 1)));
  }
  return e;
}

// Linear scan in declaration order; the first name that matches case-insensitively wins. The index
// is 0-based.
int DataObjectDef::column_index(std::string_view n) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (iequal_ascii(columns[i].name, n)) return static_cast<int>(i);
  return -1;
}

const PositionDef* DataObjectDef::position(std::string_view n) const {
  for (const PositionDef& p : positions)
    if (iequal_ascii(p.name, n)) return &p;
  return nullptr;
}

DataObjectRegistry& DataObjectRegistry::instance() {
  // Created on the first call; C++ makes this initialization thread-safe.
  static DataObjectRegistry registry;
  return registry;
}

void DataObjectRegistry::add(DataObjectDef def) {
  std::string key = lower_ascii(def.name);
  // operator[] inserts an empty slot for a new name, so slot is null only the first time a name is
  // added.
  auto& slot = defs_[key];
  // A replaced definition may still be in use by a live DataWindow: keep it alive instead of
  // freeing it under that DataWindow's feet.
  static std::vector<std::unique_ptr<DataObjectDef>> replaced;
  if (slot) replaced.push_back(std::move(slot));
  slot = std::make_unique<DataObjectDef>(std::move(def));
}

const DataObjectDef* DataObjectRegistry::find(std::string_view name) const {
  // Looks up with the same lower-casing as add, so any case of a registered name finds it.
  auto it = defs_.find(lower_ascii(name));
  return it == defs_.end() ? nullptr : it->second.get();
}

std::vector<const DataObjectDef*> DataObjectRegistry::all() const {
  std::vector<const DataObjectDef*> defs;
  // std::map iterates in key order, which gives the lower-case-name ordering the header promises.
  for (const auto& [name, def] : defs_) defs.push_back(def.get());
  return defs;
}

std::vector<DeclaredExpression> declared_expressions(const DataObjectDef& def) {
  std::vector<DeclaredExpression> out;
  // Skips empty texts, so a field without an expression adds no entry.
  auto add = [&](std::string where, const std::string& text) {
    if (!text.empty()) out.push_back({std::move(where), text});
  };
  for (const ComputedDef& c : def.computed) add("computed " + c.name, c.expression);
  auto add_field = [&](const std::string& field, const FieldExpressions& e) {
    add(field + ".visible", e.visible);
    add(field + ".color", e.color);
    add(field + ".background.color", e.background);
    add(field + ".font.weight", e.font_weight);
  };
  for (const ColumnDef& c : def.columns) add_field(c.name, c.expr);
  for (const PositionDef& p : def.positions) add_field(p.name, p.expr);
  return out;
}

std::string expression_error(const DataObjectDef& def, std::string_view text) {
  try {
    // Compiled only to see whether it throws; the result is discarded. Exceptions other than
    // ExprError propagate to the caller.
    expr::Expression::compile(text, ColumnScope(&def));
  } catch (const expr::ExprError& e) {
    return e.what();
  }
  return {};
}

}  // namespace qf::rt

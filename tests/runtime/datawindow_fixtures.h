// Small data objects and helpers shared by the DataWindow engine tests: a person-like list with
// text, number, decimal and date columns, the preset-value list of the parameter grid, and a
// listener that records what the engine announced.
#pragma once

#include <string>
#include <vector>

#include "runtime/dataobject.h"
#include "runtime/datawindow.h"

namespace qf::rt::testing {

inline ColumnDef column(std::string name, ColumnType type, int width = 0, int scale = 0) {
  ColumnDef c;
  c.name = std::move(name);
  c.db_name = "t_person." + c.name;
  c.type = type;
  c.width = width;
  c.scale = scale;
  return c;
}

//! "t_dw_people": id (long key), name char(20), score decimal(2), born date, plus rowno = getrow().
//! Rows are inserted by the tests.
inline const char* register_people() {
  DataObjectDef d;
  d.name = "t_dw_people";
  d.columns = {column("id", ColumnType::Long), column("name", ColumnType::Char, 20),
               column("score", ColumnType::Decimal, 0, 2), column("born", ColumnType::Date)};
  d.columns[0].key = true;
  d.columns[1].header = "姓名";
  d.columns[1].updatable = true;
  d.columns[2].updatable = true;
  d.computed.push_back(ComputedDef{"rowno", "getrow()", "序号", 0, 100, "[general]"});
  d.update_table = "t_person";
  DataObjectRegistry::instance().add(std::move(d));
  return "t_dw_people";
}

//! "t_dw_parm": the preset-value list (parmvalue, parmid) held as stored rows.
inline const char* register_parm_presets() {
  DataObjectDef d;
  d.name = "t_dw_parm";
  d.columns = {column("parmvalue", ColumnType::Char, 50), column("parmid", ColumnType::Number)};
  const std::vector<std::pair<int, const char*>> rows = {
      {1, "50"},       {1, "全部"},       {2, "是"}, {2, "否"},   {3, "每个月末"}, {3, "每个季末"},
      {3, "每个年末"}, {3, "不自动整理"}, {6, "5"},  {6, "当天"}, {6, "不提醒"}};
  for (auto& [id, v] : rows) d.stored_rows.push_back({Value(v), Value(id)});
  DataObjectRegistry::instance().add(std::move(d));
  return "t_dw_parm";
}

//! Fills a people DataWindow with rows (id, name, score text, born text); "" means null.
inline void fill(DataWindow& dw, const std::vector<std::vector<std::string>>& rows) {
  for (const auto& r : rows) {
    int64_t row = dw.insertrow(0);
    for (int c = 0; c < static_cast<int>(r.size()); ++c)
      if (!r[c].empty()) dw.setitem(row, c + 1, Value(r[c]));
  }
}

//! The text of one column over the primary buffer, "-" for null.
inline std::vector<std::string> column_texts(const DataWindow& dw, std::string_view column) {
  std::vector<std::string> out;
  for (int64_t r = 1; r <= dw.rowcount(); ++r) {
    auto v = dw.getitem(r, column);
    out.push_back(!v ? "?" : v->is_null() ? "-" : v->to_text());
  }
  return out;
}

struct RecordingListener : DataWindowListener {
  std::vector<int64_t> focus;
  int resets = 0;
  std::vector<int64_t> changed;
  int properties = 0;
  void rowfocuschanged(int64_t row) override { focus.push_back(row); }
  void rows_reset() override { ++resets; }
  void row_changed(int64_t row) override { changed.push_back(row); }
  void properties_changed() override { ++properties; }
};

}  // namespace qf::rt::testing

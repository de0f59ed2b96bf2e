// Fuzz target: describe and modify property strings on a DataWindow. Each line of the input is one
// request: a line starting with '?' is described, any other is a modify. Afterwards every field's
// properties are evaluated over every row, so expressions that modify accepted run as well. These
// calls answer failures as "!" or an error text; an exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dataobject.h"
#include "runtime/datawindow.h"

namespace {

using namespace qf::rt;

ColumnDef column(std::string name, ColumnType type, int width = 0) {
  ColumnDef c;
  c.name = std::move(name);
  c.db_name = "t_fuzz." + c.name;
  c.type = type;
  c.width = width;
  return c;
}

// A three-to-a-line tick list with a header text, a computed row number, declared expressions and
// a position of its own: every kind of object that describe and modify name.
const char* register_object() {
  DataObjectDef d;
  d.name = "t_fuzz_ticks";
  d.columns = {column("tcode", ColumnType::Char, 10), column("tgroup", ColumnType::Number),
               column("tno", ColumnType::Char, 1), column("tname", ColumnType::Char, 20)};
  d.columns[3].header = "名称";
  d.columns[2].edit = EditStyle::checkbox("1", "0");
  d.columns[2].expr.visible = "if(isnull(tname),0,1)";
  d.columns[3].expr.font_weight = "if(tgroup=1,700,400)";
  d.computed.push_back(ComputedDef{"rowno", "getrow()", "序号", 0, 50, ""});
  d.texts.push_back(TextDef{"title_t", "类别", "header", 10, 200});
  d.rows_per_line = 3;
  d.positions.push_back(PositionDef{"tno_2", "tno", 2, 300, 50, {}, {}});
  d.query.select = [](db::Dialect) { return std::string("SELECT tcode, tgroup, tno, tname FROM t_fuzz WHERE 1=1"); };
  d.stored_rows = {{Value("10"), Value(1), Value("0"), Value("组一")},
                   {Value("11"), Value(), Value("1"), Value("甲\xe7")},
                   {Value(), Value(), Value("0"), Value()}};
  DataObjectRegistry::instance().add(std::move(d));
  return "t_fuzz_ticks";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const object = register_object();
  DataWindow dw;
  if (!dw.set_dataobject(object)) __builtin_trap();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.starts_with('?'))
      (void)dw.describe(line.substr(1));
    else
      (void)dw.modify(line);
  }
  for (int64_t row = 1; row <= dw.rowcount(); ++row)
    for (const char* field : {"tcode", "tgroup", "tno", "tno_2", "tname", "rowno", "title_t"})
      for (const char* prop : {"visible", "color", "background.color", "font.weight"})
        (void)dw.field_property(row, field, prop);
  (void)dw.background_color();
  (void)dw.select_sql();
  return 0;
}

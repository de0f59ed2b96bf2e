// DataWindow object declarations: what a data object is (columns, query, presentation,
// expressions, stored rows, update rules), kept apart from the engine that runs it
// (runtime/datawindow.h). Objects register themselves by name; a DataWindow control or DataStore
// finds its object through DataObjectRegistry when its `dataobject` is set.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/db/dialect.h"
#include "runtime/expr/expression.h"
#include "runtime/value.h"

namespace qf::rt {

enum class ColumnType { Char, Long, Number, Decimal, Date };

//! The type text that describe("<col>.ColType") answers: "char(30)", "long", "number",
//! "decimal(2)", "date".
std::string column_type_text(ColumnType type, int width, int scale);

struct EditStyle {
  enum class Kind { Edit, DropDown, ValueList, CheckBox };
  Kind kind = Kind::Edit;
  std::string format;  //!< display format, e.g. "yyyy-mm-dd", "[general]"
  // DropDown: a child data object that shows display_column and stores data_column.
  std::string child_object;
  std::string display_column = "tname";
  std::string data_column = "tcode";
  bool allow_edit = false;  //!< DropDown: text typed into the cell is taken as well as the list's values
  // ValueList: (display text, stored value) pairs, in order.
  std::vector<std::pair<std::string, std::string>> values;
  // CheckBox: the stored values for on and off.
  std::string on_value = "1";
  std::string off_value = "0";

  static EditStyle dropdown(std::string child, std::string display = "tname", std::string data = "tcode") {
    EditStyle e;
    e.kind = Kind::DropDown;
    e.child_object = std::move(child);
    e.display_column = std::move(display);
    e.data_column = std::move(data);
    return e;
  }
  //! Parses the value-list form "是\t1/否\t0/".
  static EditStyle value_list(std::string_view spec);
  static EditStyle checkbox(std::string on, std::string off) {
    EditStyle e;
    e.kind = Kind::CheckBox;
    e.on_value = std::move(on);
    e.off_value = std::move(off);
    return e;
  }
};

//! Per-row expressions of a field (empty = none). Default values apply where the expression is empty.
struct FieldExpressions {
  std::string visible;      //!< e.g. "if(rolerelation='10', 0, 1)"
  std::string color;        //!< text colour
  std::string background;   //!< e.g. "RGB(235,245,245)"
  std::string font_weight;  //!< e.g. "if(tgroup=1,700,400)"
};

struct ColumnDef {
  std::string name;     //!< DataWindow column name, lower case
  std::string db_name;  //!< "table.column", or "" for a computed select item
  ColumnType type = ColumnType::Char;
  int width = 0;  //!< characters for char columns
  int scale = 0;  //!< decimal places for decimal columns
  // Presentation: see on_screen().
  bool shown = false;
  int x = 0;              //!< layout units
  int display_width = 0;  //!< layout units
  std::string header;     //!< header text; its object is named <name>_t
  EditStyle edit;
  FieldExpressions expr;
  bool updatable = false;
  bool key = false;
  bool protect = false;  //!< users cannot edit it (views open no editor); scripts' setitem still can

  //! Shown on screen (with a header text named <name>_t): when shown is set or it has a header text.
  bool on_screen() const { return shown || !header.empty(); }
};

//! A computed field: not in the row store, evaluated per row (e.g. rowno = "getrow()").
struct ComputedDef {
  std::string name;
  std::string expression;
  std::string header;
  int x = 0;
  int display_width = 0;
  std::string format;
};

//! A column as a data object's column table lists it: the database column it reads ("" for a
//! computed select item), its type, the characters of a char column, and, when header is not
//! empty, the header text and place that show it (otherwise it is retrieved, not shown).
struct ColumnSpec {
  std::string_view name;
  std::string_view db_name;
  ColumnType type = ColumnType::Char;
  int width = 0;
  std::string_view header;
  int x = 0;
  int display_width = 0;
};
//! The column a spec declares (edit style, expressions and update flags left to the caller).
ColumnDef column_of(const ColumnSpec& spec);
//! "SELECT <db names, comma-separated> FROM <from>": the SELECT of columns that all read a table.
std::string select_of(const std::vector<ColumnSpec>& columns, std::string_view from);
//! The row number "rowno" (getrow()) as lists show it left of their columns.
ComputedDef row_number(std::string header, int x, int display_width);

//! A text object of the header band or elsewhere (header texts of columns are derived, this is for extra ones).
struct TextDef {
  std::string name;
  std::string text;
  std::string band = "header";
  int x = 0;
  int width = 0;
};

//! A line object drawn in a band (a rule under a row, say); it holds no data.
struct LineDef {
  std::string name;
  std::string band = "detail";
  int x = 0;      //!< layout units: where the line starts
  int width = 0;  //!< layout units: how far it runs
};

struct FontDef {
  std::string face = "宋体";
  int height = -9;  //!< negative: points
  int weight = 400;
  int charset = 134;
};

//! One of the side-by-side presentations of a column in an n-up layout: column `column` shown at
//! `position` (1..rows_per_line) of each line under its own name ("tno_2"), with its own place,
//! font and expressions. Expressions left empty fall back to the column's.
struct PositionDef {
  std::string name;
  std::string column;
  int position = 1;
  int x = 0;              //!< layout units, from the left edge of the line
  int display_width = 0;  //!< layout units
  FontDef font;
  FieldExpressions expr;
};

//! The query of a data object: SQL per dialect. Empty = external source (rows inserted by scripts,
//! or stored rows).
struct QueryDef {
  std::function<std::string(db::Dialect)> select;
  bool empty() const { return !select; }
};

struct DataObjectDef {
  enum class Style { Grid, Tabular, FreeForm, NUp };
  std::string name;
  Style style = Style::Grid;
  int rows_per_line = 1;  //!< NUp: rows side by side on a line
  std::vector<ColumnDef> columns;
  std::vector<ComputedDef> computed;
  std::vector<TextDef> texts;
  std::vector<LineDef> lines;
  //! NUp: the presentations of each column at each position of a line, in position order
  //! (empty: a view shows every shown column at every position from the column's own layout).
  std::vector<PositionDef> positions;
  QueryDef query;
  std::vector<std::vector<Value>> stored_rows;  //!< rows held in the object itself (preset lists)
  std::string update_table;                     //!< "" = not updatable
  FontDef header_font{"宋体", -9, 700, 134};
  FontDef detail_font{"宋体", -9, 400, 134};
  uint32_t header_color = 0;  //!< 0x00RRGGBB; 0 = default
  uint32_t detail_color = 0;
  std::string initial_sort;  //!< "" = none

  //! Index of a column by name (case-insensitive), or -1.
  int column_index(std::string_view name) const;
  //! The presentation of that name (case-insensitive), or nullptr.
  const PositionDef* position(std::string_view name) const;
};

//! Expression names resolve to the data object's columns.
class ColumnScope : public expr::Scope {
 public:
  explicit ColumnScope(const DataObjectDef* def) : def_(def) {}
  int column_index(std::string_view name) const override { return def_ ? def_->column_index(name) : -1; }

 private:
  const DataObjectDef* def_;
};

//! An expression a data object declares: where it is declared ("computed rowno",
//! "rolerelation.visible") and its text.
struct DeclaredExpression {
  std::string where;
  std::string text;
};
//! Every non-empty expression def declares: its computed fields, then the visible, color,
//! background.color and font.weight expressions of each column and each presentation.
std::vector<DeclaredExpression> declared_expressions(const DataObjectDef& def);
//! Compiles text against def's columns: "" when it compiles, the compiler's message otherwise.
std::string expression_error(const DataObjectDef& def, std::string_view text);

//! Process-wide registry of data objects by name (case-insensitive).
class DataObjectRegistry {
 public:
  static DataObjectRegistry& instance();
  //! Registers (or replaces) a definition; the registry keeps it for the life of the process.
  void add(DataObjectDef def);
  //! nullptr when no object of that name exists.
  const DataObjectDef* find(std::string_view name) const;
  //! Every registered definition, in the order of their lower-case names.
  std::vector<const DataObjectDef*> all() const;

 private:
  std::map<std::string, std::unique_ptr<DataObjectDef>, std::less<>> defs_;
};

}  // namespace qf::rt

// describe and modify answers, the modify quoting rules, and field properties evaluated per row
// (the visibility expressions of n-up check boxes, the bold group headers).
#include <gtest/gtest.h>

#include "tests/runtime/datawindow_fixtures.h"

namespace qf::rt {
namespace {

using testing::column;

// Shaped like a three-to-a-line tick list: code, group flag, tick, name.
const char* register_ticks() {
  DataObjectDef d;
  d.name = "t_dw_ticks";
  d.columns = {column("tcode", ColumnType::Char, 10), column("tgroup", ColumnType::Number),
               column("tno", ColumnType::Char, 1), column("tname", ColumnType::Char, 20)};
  d.columns[3].header = "名称";
  // The tick column is a check box over the two stored texts "1" and "0".
  d.columns[2].edit = EditStyle::checkbox("1", "0");
  // Hides the tick on rows whose name is null: only the filler row 4, so per row this gives 1, 1,
  // 1, 0.
  d.columns[2].expr.visible = "if(isnull(tname),0,1)";
  // Bold (700) only on rows with tgroup = 1, which here is row 1 alone. Every other row gets 400,
  // including the rows whose tgroup is null.
  d.columns[3].expr.font_weight = "if(tgroup=1,700,400)";
  // The computed field's header text "序号" is answered by describe as rowno_t.Text, the same as a
  // column header.
  d.computed.push_back(ComputedDef{"rowno", "getrow()", "序号", 0, 50, ""});
  // A free text in the header band, reached by describe under its own name title_t.
  d.texts.push_back(TextDef{"title_t", "类别", "header", 10, 200});
  // describe answers this text as it stands for DataWindow.Table.Select, whatever dialect is
  // passed.
  d.query.select = [](db::Dialect) { return std::string("SELECT tcode, tgroup, tno, tname FROM t_ticks WHERE 1=1"); };
  // Rows: a group header, two items, one filler.
  d.stored_rows = {{Value("10"), Value(1), Value("0"), Value("组一")},
                   {Value("11"), Value(), Value("1"), Value("甲")},
                   {Value("12"), Value(), Value("0"), Value("乙")},
                   {Value(), Value(), Value("0"), Value()}};
  DataObjectRegistry::instance().add(std::move(d));
  return "t_dw_ticks";
}

class DataWindowProperties : public ::testing::Test {
 protected:
  // ASSERT_TRUE stops the test if the object cannot be loaded, so no case below runs on an empty
  // DataWindow.
  void SetUp() override { ASSERT_TRUE(dw.set_dataobject(register_ticks())); }
  DataWindow dw;
};

TEST_F(DataWindowProperties, DescribeAnswersPropertiesAndBangForUnknown) {
  // "?" means a known property with nothing set, and "!" means an unknown object, property or
  // request. Names ignore case. A suffix such as _2 names a repeat of the column and resolves to
  // that column's definition. Headers are named <column>_t. An expression property is answered as
  // the default value, a tab, then the expression. Several requests separated by spaces are
  // answered line by line, joined with "\n".
  const std::pair<const char*, const char*> cases[] = {
      {"DataWindow.Table.Select", "SELECT tcode, tgroup, tno, tname FROM t_ticks WHERE 1=1"},
      {"datawindow.table.sort", "?"},
      {"DataWindow.Table.Filter", "?"},
      {"DataWindow.Table.UpdateTable", "?"},
      {"DataWindow.ReadOnly", "no"},
      {"DataWindow.Column.Count", "4"},
      {"tname.ColType", "char(20)"},
      {"TGROUP.coltype", "number"},
      {"tno_2.ColType", "char(1)"},
      {"tgroup.ID", "2"},
      {"TName.Name", "tname"},
      {"tno_2.Name", "tno_2"},
      {"rowno.Type", "compute"},
      {"rowno.ColType", "!"},
      {"tname_t.Text", "名称"},
      {"title_t.Text", "类别"},
      {"rowno_t.Text", "序号"},
      {"tname.Visible", "1"},
      {"tcode.Visible", "0"},  // hidden: no header
      {"tno.Visible", "1\tif(isnull(tname),0,1)"},
      {"nosuch.ColType", "!"},
      {"tname.NoSuchProperty", "!"},
      {"DataWindow.NoSuchProperty", "!"},
      {"tno_x.Visible", "!"},
      {"tname", "!"},
      {"", "!"},
      {"tname.ID  tgroup.ID", "4\n2"},
  };
  // Streaming the request into the failure message shows which of the many cases failed.
  for (auto [request, answer] : cases) EXPECT_EQ(dw.describe(request), answer) << request;
}

TEST_F(DataWindowProperties, ModifyAppliesAssignmentsAndUnescapesQuotes) {
  struct Case {
    const char* spec;
    bool ok;
    const char* request;
    const char* answer;
  };
  // Each case runs on the same DataWindow, in order, so a rejected modify is checked against the
  // value left by an earlier case. For example, 'grey' leaves 12632256 and the unterminated select
  // leaves "SELECT 'a'". Inside a quoted value, ~' ~" and ~~ unescape, and ~t becomes a tab.
  // ReadOnly is answered in lower case. An expression naming an unknown column, or one that does
  // not parse, is refused and the old value stays.
  const Case cases[] = {
      {"DataWindow.Table.Select='SELECT * FROM t WHERE a = ~'x~' AND b = ~\"y~\" AND c = ~~'", true,
       "DataWindow.Table.Select", "SELECT * FROM t WHERE a = 'x' AND b = \"y\" AND c = ~"},
      {"DataWindow.Table.Select =\"SELECT 'a'\"", true, "DataWindow.Table.Select", "SELECT 'a'"},
      {"DataWindow.ReadOnly=Yes", true, "DataWindow.ReadOnly", "yes"},
      {"datawindow.readonly = 'NO'", true, "DataWindow.ReadOnly", "no"},
      {"DataWindow.ReadOnly=maybe", false, "DataWindow.ReadOnly", "no"},
      {"DataWindow.Color='12632256'", true, "DataWindow.Color", "12632256"},
      {"DataWindow.Color='grey'", false, "DataWindow.Color", "12632256"},
      {"tno_2.Visible = '1\tif(getrow() in (2,3),0,1)'", true, "tno_2.Visible", "1\tif(getrow() in (2,3),0,1)"},
      {"tno_3.Visible='1~tif(getrow() = 4,0,1)'", true, "tno_3.Visible", "1\tif(getrow() = 4,0,1)"},
      {"tno_3.Visible='0'", true, "tno_3.Visible", "0"},
      {"tname_1.Font.Weight='400\tif(tgroup=1,700,400)'", true, "tname_1.Font.Weight", "400\tif(tgroup=1,700,400)"},
      {"tname.Background.Color='16777215'", true, "tname.Background.Color", "16777215"},
      {"tname.Visible='1\tif(nosuchcolumn=1,0,1)'", false, "tname.Visible", "1"},
      {"tname.Visible='1\tif(tgroup=1,0'", false, "tname.Visible", "1"},
      {"nosuch.Visible='1'", false, "nosuch.Visible", "!"},
      {"tname.Height='5'", false, "tname.Height", "!"},
      {"DataWindow.Table.Select='unterminated", false, "DataWindow.Table.Select", "SELECT 'a'"},
      {"tname.Visible", false, "tname.Visible", "1"},
      {"", false, "DataWindow.ReadOnly", "no"},
      {"DataWindow.ReadOnly=Yes  tcode.Visible='1'", true, "DataWindow.ReadOnly tcode.Visible", "yes\n1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    // modify answers an error text, which is empty on success; the error is streamed into the
    // failure message.
    std::string error = dw.modify(c.spec);
    EXPECT_EQ(error.empty(), c.ok) << error;
    EXPECT_EQ(dw.describe(c.request), c.answer);
  }
}

TEST_F(DataWindowProperties, BackgroundColourIsConvertedToRgb) {
  // Nothing is answered until a colour is set.
  EXPECT_FALSE(dw.background_color());
  // The stored integer keeps red in the low byte: 15793151 = 240·65536 + 251·256 + 255.
  // background_color answers it reordered with red high, as 0xFFFBF0.
  dw.modify("DataWindow.Color='15793151'");  // R 255, G 251, B 240
  EXPECT_EQ(dw.background_color(), 0xFFFBF0u);
  // Changing the colour leaves ReadOnly at its default, no.
  EXPECT_TRUE(dw.read_only() == false);
}

TEST_F(DataWindowProperties, FieldPropertiesEvaluatePerRow) {
  testing::RecordingListener events;
  dw.set_listener(&events);
  // One successful modify announces properties_changed exactly once to the listener.
  ASSERT_EQ(dw.modify("tno_2.Visible = '1\tif(getrow() in (2,3),0,1)'"), "");
  EXPECT_EQ(events.properties, 1);
  // Evaluates one property on every row. "?" marks no answer at all (an unknown property) and "-"
  // marks a null value.
  auto column_of = [&](std::string_view field, std::string_view prop) {
    std::vector<std::string> out;
    for (int64_t r = 1; r <= dw.rowcount(); ++r) {
      auto v = dw.field_property(r, field, prop);
      out.push_back(!v ? "?" : v->is_null() ? "-" : v->to_text());
    }
    return out;
  };
  using V = std::vector<std::string>;
  // The expression set on tno_2 gives 0 on rows 2 and 3.
  EXPECT_EQ(column_of("tno_2", "visible"), (V{"1", "0", "0", "1"}));  // set by modify
  // tno_3 has nothing of its own, so it uses the expression declared on tno. The filler row 4 has
  // a null tname and gives 0.
  EXPECT_EQ(column_of("tno_3", "Visible"), (V{"1", "1", "1", "0"}));  // declared on tno
  EXPECT_EQ(column_of("tname_1", "font.weight"), (V{"700", "400", "400", "400"}));
  EXPECT_EQ(column_of("tcode", "visible"), (V{"1", "1", "1", "1"}));  // nothing set
  // A property that is known but unset is null on every row.
  EXPECT_EQ(column_of("tcode", "background.color"), (V{"-", "-", "-", "-"}));
  EXPECT_EQ(column_of("tcode", "height"), (V{"?", "?", "?", "?"}));
  // Row 5 is past the four rows, so there is no answer.
  EXPECT_FALSE(dw.field_property(5, "tno_2", "visible"));

  // A plain value replaces a declared expression.
  ASSERT_EQ(dw.modify("tno.Visible='0'"), "");
  // tno_3 still follows tno and now gets the plain 0 on every row; tno_2 keeps the value modify
  // gave it earlier.
  EXPECT_EQ(column_of("tno_3", "visible"), (V{"0", "0", "0", "0"}));
}

}  // namespace
}  // namespace qf::rt

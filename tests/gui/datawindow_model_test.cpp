// The DataWindow table model: layout from the data object, texts through drop-downs and value
// lists, per-row expressions, colours, N-up lines with check boxes, and the model tester watching
// every change of rows.
#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>

#include "runtime/dataobject.h"
#include "runtime/datawindow.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_model.h"

namespace {

using qf::rt::Value;
using qf::ui::DataWindowModel;

// Collects the model tester's complaints (it reports through qWarning in this mode).
class TesterMessages {
 public:
  TesterMessages() {
    previous_ = qInstallMessageHandler(&TesterMessages::handle);
    messages().clear();
  }
  ~TesterMessages() { qInstallMessageHandler(previous_); }
  static QStringList& messages() {
    static QStringList m;
    return m;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) messages() << msg;
  }
  QtMessageHandler previous_;
};

// d_personinfo retrieved over the fixture persons, before the model is made.
struct PersonRows {
  explicit PersonRows(qf::test::GuiRuntime& g) {
    dw.set_dataobject("d_personinfo");
    dw.settransobject(&g.rt.sqlca());
    retrieved = dw.retrieve();
  }
  qf::rt::DataWindow dw;
  int64_t retrieved = 0;
};

class PersonModel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rows.retrieved, 10); }  // the object has no condition: every person
  int column_of(const QString& header) {
    for (int c = 0; c < model.columnCount(); ++c)
      if (model.headerData(c, Qt::Horizontal).toString() == header) return c;
    ADD_FAILURE() << "no column " << header.toStdString();
    return 0;
  }
  QString text(int64_t row, const QString& header) {
    return model.data(model.index_of(row, column_of(header)), Qt::DisplayRole).toString();
  }

  qf::test::GuiRuntime g;
  PersonRows rows{g};
  qf::rt::DataWindow& dw = rows.dw;
  DataWindowModel model{rows.dw};
};

TEST_F(PersonModel, ColumnsFollowTheLayout) {
  // rowno and the 62 placed columns, left to right, widths in layout units.
  ASSERT_EQ(model.columnCount(), 63);
  struct Case {
    int column;
    const char* header;
    int width;
  };
  const Case cases[] = {
      {0, "序号", 197}, {1, "角色与关系", 338}, {2, "姓名", 288}, {3, "与户主关系", 338},        {4, "证件号码", 535},
      {5, "性别", 151}, {6, "出生日期", 306},   {7, "年龄", 137}, {62, "是否现役军人家属", 494},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(model.headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.header));
    EXPECT_EQ(model.column_units(c.column), c.width);
  }
  EXPECT_EQ(model.field_at(2).name, "personname");  // the header object personname_t
  EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 225));
  for (int c = 0; c < model.columnCount(); ++c)  // hidden columns stay hidden
    EXPECT_NE(model.field_at(c).name, "personno");
}

TEST_F(PersonModel, CellsShowWhatTheCodesMean) {
  ASSERT_TRUE(dw.setsort("personno A") == 1 && dw.sort() == 1);
  model.reset_rows();
  dw.setitem(1, "isvolunteer", Value("1"));
  struct Case {
    int64_t row;
    const char* header;
    const char* shown;
  };
  const Case cases[] = {
      {1, "序号", "1"},
      {3, "序号", "3"},  // rowno: the row's number
      {1, "性别", "男"},
      {3, "性别", "女"},              // drop-down: tname for the stored tcode
      {1, "角色与关系", "户籍人口"},  // ddww_ge_rolerelation '01'
      {1, "是否社区志愿者", "是"},
      {2, "是否社区志愿者", "否"},  // value list 是/否
      {1, "出生日期", "1980-05-17"},
      {4, "出生日期", ""},                   // a null date is blank
      {4, "服务处所（现/原工作单位）", ""},  // no work unit: empty
      {1, "身高（厘米）", "170"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " row " + std::to_string(c.row));
    EXPECT_EQ(text(c.row, QString::fromUtf8(c.header)), QString::fromUtf8(c.shown));
  }
  const QModelIndex stature = model.index_of(1, column_of(QStringLiteral("身高（厘米）")));
  EXPECT_TRUE(model.data(stature, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_F(PersonModel, RolerelationHiddenOnRowsOfRoleTen) {
  dw.setitem(2, "rolerelation", Value("10"));
  EXPECT_EQ(text(2, QStringLiteral("角色与关系")), QString());
  EXPECT_EQ(text(1, QStringLiteral("角色与关系")), QStringLiteral("户籍人口"));
  EXPECT_EQ(text(2, QStringLiteral("姓名")).isEmpty(), false);  // only that field hides
}

TEST_F(PersonModel, HighlightAndRowColours) {
  dw.selectrow(0, false);
  dw.selectrow(2, true);
  const QModelIndex plain = model.index_of(1, 2), highlighted = model.index_of(2, 2);
  EXPECT_EQ(model.data(plain, Qt::BackgroundRole).value<QColor>(), QColor(242, 248, 242));
  EXPECT_EQ(model.data(highlighted, Qt::BackgroundRole).value<QBrush>().color(),
            QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
  // A colour expression set by a script wins over the declared colour.
  EXPECT_EQ(dw.modify("personname.Background.Color='0~tif(getrow()=1, rgb(255,0,0), rgb(0,0,255))'"), "");
  EXPECT_EQ(model.data(plain, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(model.data(model.index_of(3, 2), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
}

TEST_F(PersonModel, ModelTesterSeesConsistentChanges) {
  TesterMessages messages;
  {
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    dw.setsort("personname D");
    dw.sort();
    model.reset_rows();
    dw.setfilter("sex = '2'");
    dw.filter();
    model.reset_rows();
    EXPECT_EQ(model.rowCount(), 2);
    dw.setfilter("");
    dw.filter();
    model.reset_rows();
    model.row_changed(3);
    model.row_changed(99);  // out of range: ignored
    model.presentation_changed();
    dw.retrieve();
    model.reset_rows();
    model.detach();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
  }
  EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
}

// A list of several rows to a line: per position a check box on tno and the text of tname.
qf::rt::DataObjectDef nup_object() {
  qf::rt::DataObjectDef d;
  d.name = "d_test_nup_codes";
  d.style = qf::rt::DataObjectDef::Style::NUp;
  d.rows_per_line = 3;
  qf::rt::ColumnDef tno;
  tno.name = "tno";
  tno.shown = true;
  tno.x = 10;
  tno.display_width = 60;
  tno.edit = qf::rt::EditStyle::checkbox("1", "0");
  qf::rt::ColumnDef tname;
  tname.name = "tname";
  tname.shown = true;
  tname.x = 80;
  tname.display_width = 400;
  qf::rt::ColumnDef tcode;
  tcode.name = "tcode";
  d.columns = {tcode, tno, tname};
  for (int i = 1; i <= 7; ++i)
    d.stored_rows.push_back(
        {Value("C" + std::to_string(i)), Value(i == 2 ? "1" : "0"), Value("第" + std::to_string(i) + "项")});
  return d;
}

TEST(NUpModel, RowsSitSideBySideWithCheckBoxes) {
  qf::test::GuiRuntime g;  // the registry and an application for the model
  qf::rt::DataObjectRegistry::instance().add(nup_object());
  qf::rt::DataWindow dw;
  ASSERT_TRUE(dw.set_dataobject("d_test_nup_codes"));
  ASSERT_EQ(dw.rowcount(), 7);
  TesterMessages messages;
  DataWindowModel model(dw);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(model.rows_per_line(), 3);
  EXPECT_EQ(model.rowCount(), 3);     // 7 rows: 3 + 3 + 1
  EXPECT_EQ(model.columnCount(), 6);  // (tno, tname) three times; tcode has no place
  struct Case {
    int line, column;
    int64_t row;
  };
  const Case cases[] = {{0, 0, 1}, {0, 3, 2}, {1, 5, 6}, {2, 0, 7}, {2, 2, 0}, {2, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column));
    const QModelIndex idx = model.index(c.line, c.column);
    EXPECT_EQ(model.dw_row(idx), c.row);
    if (c.row > 0) {
      EXPECT_EQ(model.index_of(c.row, c.column % 2), idx);
    } else {
      EXPECT_EQ(model.flags(idx), Qt::NoItemFlags);  // past the last row: nothing there
      EXPECT_FALSE(model.data(idx).isValid());
    }
  }
  EXPECT_EQ(model.data(model.index(0, 5), Qt::DisplayRole).toString(), QStringLiteral("第3项"));
  EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());  // a check box shows no text

  // Ticking goes through the engine's edit: the stored value changes.
  ASSERT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(dw.getitem(1, "tno")->to_text(), "1");
  EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));  // tname is no check box
  // Read-only: no ticking.
  dw.modify("DataWindow.ReadOnly=Yes");
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(dw.getitem(1, "tno")->to_text(), "1");
  dw.modify("DataWindow.ReadOnly=No");

  // Each position has expressions of its own: no check box where tno_2 is hidden (a filler row),
  // and a tick tells the itemchanged hook which position it was made in.
  ASSERT_EQ(dw.modify("tno_2.Visible = '1\tif(getrow() = 2,0,1)'"), "");
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);  // row 2, middle position
  EXPECT_FALSE(model.data(model.index(0, 2), Qt::CheckStateRole).isValid());
  ASSERT_TRUE(model.flags(model.index(1, 2)) & Qt::ItemIsUserCheckable);  // row 5, middle position
  struct Seen {
    qf::rt::DataWindow* dw;
    std::string field;
  } seen{&dw, {}};
  dw.set_itemchanged_hook(
      [](void* owner, int64_t, int, const std::string&) {
        auto* s = static_cast<Seen*>(owner);
        s->field = s->dw->edit_in_validation()->field;
        return 0;
      },
      &seen);
  EXPECT_TRUE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(seen.field, "tno_2");
  EXPECT_EQ(dw.getitem(5, "tno")->to_text(), "1");
  dw.set_itemchanged_hook(nullptr, nullptr);

  dw.deleterow(7);
  model.reset_rows();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
}

}  // namespace

namespace {

// Three shown columns: a protected code, a free text and a value list.
qf::rt::DataObjectDef editing_object() {
  qf::rt::DataObjectDef d;
  d.name = "d_test_editing";
  auto column = [](const char* name, int x, int width) {
    qf::rt::ColumnDef c;
    c.name = name;
    c.type = qf::rt::ColumnType::Char;
    c.width = width;
    c.shown = true;
    c.header = name;
    c.x = x;
    c.display_width = 200;
    return c;
  };
  qf::rt::ColumnDef code = column("code", 10, 4);
  code.protect = true;
  qf::rt::ColumnDef sex = column("sex", 430, 1);
  sex.edit = qf::rt::EditStyle::value_list("男\t1/女\t2/");
  d.columns = {code, column("name", 220, 10), sex};
  d.stored_rows.push_back({Value("A1"), Value("王丽"), Value("2")});
  d.stored_rows.push_back({Value("A2"), Value("李明"), Value("1")});
  return d;
}

TEST(EditingModel, EditsBecomeTheEnginesPendingEditWhereUsersMayEdit) {
  qf::test::GuiRuntime g;
  qf::rt::DataObjectRegistry::instance().add(editing_object());
  qf::rt::DataWindow dw;
  ASSERT_TRUE(dw.set_dataobject("d_test_editing"));
  DataWindowModel model(dw);
  int announced = 0;
  QObject::connect(&model, &DataWindowModel::editPending, [&] { ++announced; });
  const QModelIndex code = model.index(1, 0), name = model.index(1, 1), sex = model.index(1, 2);

  EXPECT_FALSE(model.flags(code) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(name) & Qt::ItemIsEditable);
  EXPECT_EQ(model.field_at(1).limit, 10);
  EXPECT_FALSE(model.setData(code, QStringLiteral("ZZ"), Qt::EditRole));
  // The editor starts from the stored value; the grid shows the list's text.
  EXPECT_EQ(model.data(sex, Qt::EditRole).toString(), QStringLiteral("1"));
  EXPECT_EQ(model.data(sex, Qt::DisplayRole).toString(), QStringLiteral("男"));
  const auto choices = model.choices(model.field_at(2));
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[1].shown, QStringLiteral("女"));
  EXPECT_EQ(choices[1].stored, QStringLiteral("2"));

  // The same text changes nothing; another one waits in the engine until accepted.
  EXPECT_FALSE(model.setData(name, QStringLiteral("李明"), Qt::EditRole));
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(model.setData(name, QStringLiteral("李明华"), Qt::EditRole));
  EXPECT_EQ(announced, 1);
  ASSERT_TRUE(dw.pending_edit().has_value());
  EXPECT_EQ(dw.pending_edit()->row, 2);
  EXPECT_EQ(dw.pending_edit()->text, "李明华");
  EXPECT_EQ(dw.getitem(2, "name")->to_text(), "李明");
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_EQ(dw.getitem(2, "name")->to_text(), "李明华");

  dw.modify("DataWindow.ReadOnly=Yes");
  EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(name, QStringLiteral("张伟"), Qt::EditRole));
  EXPECT_FALSE(dw.pending_edit().has_value());
}

}  // namespace

// The desktop services and their parts: message boxes, pictures, fonts, help, the busy state.
#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "tests/gui/gui_fixture.h"
#include "ui/qt/appearance.h"
#include "ui/qt/busy_indicator.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/pictures.h"

namespace {

using qf::rt::Buttons;
using qf::rt::MessageBoxRequest;

// Answers the next message box with a key and reports what it showed.
struct BoxSeen {
  // What the box showed: its title, its text, the caption of its default button (empty when it has
  // none) and the number of buttons.
  QString title, text, default_button;
  int buttons = 0;
};
// Returns a reference to a static that is reset on each call and filled by the timer. Read it only
// after the call that shows the box has returned; each call overwrites the previous result.
const BoxSeen& answer_next_box(Qt::Key key) {
  static BoxSeen seen;
  seen = {};
  // A zero-delay timer fires once an event loop runs, and here that is the modal box's own loop,
  // so the box is already active when the lambda looks for it.
  QTimer::singleShot(0, [key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box";
      return;
    }
    seen = {box->windowTitle(), box->text(), box->defaultButton() ? box->defaultButton()->text() : QString(),
            static_cast<int>(box->buttons().size())};
    QTest::keyClick(box, key);
  });
  return seen;
}

TEST(MessageBoxes, AnswersAreButtonNumbersInOrder) {
  qf::test::GuiRuntime g;
  struct Case {
    Buttons kind;
    int default_button;
    Qt::Key key;
    int answer;
    int buttons;
    const char* default_text;
  };
  // Answers are 1-based button numbers in the kind's order. Escape picks the last button: 1 for
  // Ok, 2 for YesNo, 3 for YesNoCancel. For example, YesNo with default 2 and Return answers 2 and
  // shows the second caption as default.
  const Case cases[] = {
      {Buttons::Ok, 1, Qt::Key_Return, 1, 1, "确定"},
      {Buttons::Ok, 1, Qt::Key_Escape, 1, 1, "确定"},
      {Buttons::YesNo, 1, Qt::Key_Return, 1, 2, "是(&Y)"},
      {Buttons::YesNo, 2, Qt::Key_Return, 2, 2, "否(&N)"},
      {Buttons::YesNo, 1, Qt::Key_Escape, 2, 2, "是(&Y)"},
      {Buttons::YesNoCancel, 3, Qt::Key_Return, 3, 3, "取消"},
      {Buttons::YesNoCancel, 1, Qt::Key_Escape, 3, 3, "是(&Y)"},
      {Buttons::OkCancel, 9, Qt::Key_Return, 1, 2, "确定"},  // a default beyond the buttons: the first
  };
  for (const Case& c : cases) {
    // The trace label packs the case into one number: the kind times 100, plus the default times
    // 10, plus 1 for Escape.
    SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.default_button * 10 + (c.key == Qt::Key_Escape));
    // The answerer is armed before messagebox is called, because that call does not return until
    // the box is closed.
    const BoxSeen& seen = answer_next_box(c.key);
    MessageBoxRequest r{"确认信息", "是否保存修改？", qf::rt::Icon::Question, c.kind, c.default_button};
    EXPECT_EQ(g.services.messagebox(r), c.answer);
    EXPECT_EQ(seen.title, QStringLiteral("确认信息"));
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.default_button, QString::fromUtf8(c.default_text));
  }
}

TEST(MessageBoxes, ShowTitleAndTextAsGiven) {
  qf::test::GuiRuntime g;
  static BoxSeen seen;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), {}, static_cast<int>(box->buttons().size())};
    // Icon::Exclamation is shown as Qt's Warning icon.
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    QTest::keyClick(box, Qt::Key_Return);
  });
  // The request holds the title, text, icon, button kind and default button number, in that order.
  g.services.messagebox({"警告信息", "名称中不能包含单引号,请重新修改名称", qf::rt::Icon::Exclamation, Buttons::Ok, 1});
  EXPECT_EQ(seen.title, QStringLiteral("警告信息"));
  EXPECT_EQ(seen.text, QStringLiteral("名称中不能包含单引号,请重新修改名称"));
  EXPECT_EQ(seen.buttons, 1);
}

TEST(Pictures, NamesResolveWhateverTheirCaseAndSlashes) {
  // These cover both slash kinds, any letter case, surrounding spaces and a bare file name.
  // "AppIcon!" is also a known name.
  const char* known[] = {"bmp\\cb_ok.bmp",     "BMP\\cb_cancel.bmp", "bmp\\cb_all.bmp",  "bmp\\cb_none.bmp",
                         "bmp\\cb_exit.bmp",   "bmp\\cb_help.bmp",   "bmp\\cb_roll.bmp", "bmp\\cb_save.bmp",
                         "bmp\\subscribe.ico", "bmp\\maintab.ico",   "AppIcon!",         "bmp/CB_OK.BMP",
                         " Bmp\\Cb_Save.Bmp ", "maintab.ico" /* a bare file name: the window icon */};
  for (const char* name : known) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(qf::ui::find_picture(name).resource.isEmpty());
    const QIcon icon = qf::ui::picture_icon(name);
    ASSERT_FALSE(icon.isNull());
    // Drawn, not blank: some pixels are opaque.
    const QImage image = icon.pixmap(24, 24).toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(opaque, 50);
  }
  EXPECT_EQ(qf::ui::find_picture("bmp\\cb_ok.bmp").caption, QStringLiteral("确定"));
  // An empty name, an unknown file, another folder and another extension each give a null icon.
  for (const char* unknown : {"", "bmp\\nothing.bmp", "other\\cb_ok.bmp", "bmp\\cb_ok.png"}) {
    SCOPED_TRACE(unknown);
    EXPECT_TRUE(qf::ui::picture_icon(unknown).isNull());
  }
}

TEST(Fonts, NamedFacesMapToAFontWithChineseGlyphs) {
  for (const char* face : {"宋体", "黑体", "Arial", "MS Sans Serif", ""}) {
    SCOPED_TRACE(face);
    // Every face, including the empty one and faces with Latin names, must map to a family that
    // lists Simplified Chinese.
    const QString family = qf::ui::family_for(face);
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
        << family.toStdString();
  }
  // A height of -9 gives a 9-point font, and a weight of 700 makes it bold.
  const QFont header = qf::ui::font_for(qf::rt::FontDef{"宋体", -9, 700, 134});
  EXPECT_EQ(header.pointSize(), 9);
  EXPECT_TRUE(header.bold());
}

TEST(Help, TopicsOpenTheirPages) {
  struct Case {
    const char* topic;
    const char* page;
  };
  // An empty topic and an unknown topic both fall back to the index page.
  const Case cases[] = {{"系统参数维护", "qrc:/help/globalparm.html"},
                        {"人员选择", "qrc:/help/selectperson.html"},
                        {"", "qrc:/help/index.html"},
                        {"没有这个主题", "qrc:/help/index.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    EXPECT_EQ(qf::ui::HelpViewer::page_for(c.topic).toString(), QString::fromUtf8(c.page));
  }
  qf::test::GuiRuntime g;
  // The topic, not the help file name, picks the page. The shown page's text must contain
  // ts_globalparm.
  g.services.show_help("Quarnfield.chm", "系统参数维护");
  ASSERT_NE(g.services.help_viewer(), nullptr);
  EXPECT_TRUE(g.services.help_viewer()->isVisible());
  EXPECT_TRUE(g.services.help_viewer()->browser()->toPlainText().contains(QStringLiteral("ts_globalparm")));
}

// The busy state on a clock the test moves.
class Busy : public ::testing::Test {
 protected:
  using ms = std::chrono::milliseconds;
  // The indicator writes and reads the status through the fixture's field, so a test can see both
  // the progress text and whether the old text came back.
  void SetUp() override {
    busy.set_status([this](const QString& s) { status = s; }, [this] { return status; });
  }
  // Every override cursor is popped, so a failing test does not leave a wait cursor for the next
  // one.
  void TearDown() override {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  // Sets the clock to the given number of milliseconds after steady_clock's epoch.
  void at(int milliseconds) { now = std::chrono::steady_clock::time_point(ms(milliseconds)); }

  std::chrono::steady_clock::time_point now{};
  QString status = QStringLiteral("找到符合条件的共：12人");
  // The clock lambda reads now on each call, so at() moves time as the indicator sees it.
  qf::ui::BusyIndicator busy{[this] { return now; }};
  // The widget handed to each working call. Its updatesEnabled flag shows whether the indicator
  // froze it.
  QWidget grid;
};

TEST_F(Busy, ShortWorkShowsNothing) {
  using W = qf::rt::DataWindowWork;
  at(0);
  // The arguments are the kind, the rows done so far (-1 ends the work), the total and the widget.
  // At 250 ms with 16384 rows, nothing is shown yet.
  busy.working(W::Retrieve, 0, 0, &grid);
  at(250);
  busy.working(W::Retrieve, 16384, 0, &grid);
  EXPECT_FALSE(busy.shown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Ending work that was never shown leaves the status text untouched.
  busy.working(W::Retrieve, -1, 0, &grid);
  EXPECT_EQ(status, QStringLiteral("找到符合条件的共：12人"));
}

TEST_F(Busy, LongRetrieveShowsProgressAndRestoresEverything) {
  using W = qf::rt::DataWindowWork;
  at(0);
  busy.working(W::Retrieve, 0, 0, &grid);
  at(350);
  // At 350 ms with 32768 rows, the busy state appears: a wait cursor, the count in the status and
  // updates off on the grid.
  busy.working(W::Retrieve, 32768, 0, &grid);
  ASSERT_TRUE(busy.shown());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(status, QStringLiteral("正在检索数据…已读取 32768 行"));
  EXPECT_FALSE(grid.updatesEnabled());
  at(500);
  busy.working(W::Retrieve, 49152, 0, &grid);
  EXPECT_EQ(status, QStringLiteral("正在检索数据…已读取 49152 行"));
  // The end restores the cursor, the grid's updates and the status text saved before.
  busy.working(W::Retrieve, -1, 0, &grid);
  EXPECT_FALSE(busy.shown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(grid.updatesEnabled());
  EXPECT_EQ(status, QStringLiteral("找到符合条件的共：12人"));
}

TEST_F(Busy, SortOfALargeListShowsAtOnceAndNestedWorkEndsOnce) {
  using W = qf::rt::DataWindowWork;
  at(0);
  // The third argument is the total. A sort of 100 rows stays hidden, while one of 1000000 shows
  // at once without the clock moving.
  busy.working(W::Sort, 0, 100, &grid);
  EXPECT_FALSE(busy.shown());  // small: it will be quick
  busy.working(W::Sort, -1, 100, &grid);
  busy.working(W::Sort, 0, 1000000, &grid);
  EXPECT_TRUE(busy.shown());
  EXPECT_EQ(status, QStringLiteral("正在排序…"));
  busy.working(W::Filter, 0, 1000000, &grid);  // a filter inside: one busy state
  busy.working(W::Filter, -1, 1000000, &grid);
  EXPECT_TRUE(busy.shown());
  // Only the end matching the outer start clears the busy state.
  busy.working(W::Sort, -1, 1000000, &grid);
  EXPECT_FALSE(busy.shown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  busy.working(W::Sort, -1, 0, &grid);  // an unmatched end changes nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

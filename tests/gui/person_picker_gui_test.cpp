// The person picker through real widgets: keys, clicks and header double-clicks on the grid, the
// buttons, the title bar, and what the opener gets back.
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "runtime/control.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_view.h"

namespace {

using qf::test::GuiRuntime;
using qf::ui::DataWindowView;
using qf::ui::WindowView;

// The class name of the picker dialog that every test in this file opens through the fixture.
constexpr const char* kPicker = "w_selectperson";

// Returns null when no view is given, so tests can assert on grid(v) against nullptr before using
// the list control dw_1.
DataWindowView* grid(WindowView* v) { return v ? v->grid_of("dw_1") : nullptr; }

// The personno of a shown row, read from the engine behind the grid.
std::string personno_at(DataWindowView* g, int64_t row) {
  // Row numbers here are the engine's 1-based rows, not the grid's 0-based model rows. A missing
  // item becomes a default Value before its text is taken.
  return g->control()->dw().getitem(row, "personno").value_or(qf::rt::Value()).to_text();
}

// The x position of a header section's middle, in header viewport coordinates.
QPoint header_point(DataWindowView* g, const QString& text) {
  // Sections are matched on the model's header text, so a column is found by its caption wherever
  // it sits. The point is the section's middle across and the header's middle down.
  QHeaderView* h = g->horizontalHeader();
  for (int s = 0; s < h->count(); ++s)
    if (g->model()->headerData(s, Qt::Horizontal).toString() == text)
      return {h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2};
  // Reached only when no caption matches. The test is marked failed and a default point comes
  // back, so a following click lands at the header's corner instead of stopping the test.
  ADD_FAILURE() << "no header " << text.toStdString();
  return {};
}

TEST(PersonPickerGui, ArrowKeysMoveTheRowAndEnterHandsItBack) {
  GuiRuntime g;
  std::string chosen;
  // The parameter holds the name fragment and then the columns to hand back. The lambda acts on
  // the open dialog, and the close value comes back as text.
  const std::string value = g.open(kPicker, "王,personno,personname", [&](WindowView* v) {
    ASSERT_NE(grid(v), nullptr);
    DataWindowView* dw = grid(v);
    EXPECT_EQ(v->focusWidget(), dw);  // the list starts with the focus: arrow keys work at once
    EXPECT_EQ(dw->control()->dw().rowcount(), 6);
    QTest::keyClick(dw, Qt::Key_Down);
    QTest::keyClick(dw, Qt::Key_Down);
    QTest::keyClick(dw, Qt::Key_End);
    QTest::keyClick(dw, Qt::Key_Up);
    const qf::rt::DataWindow& e = dw->control()->dw();
    // Traced from row 1: Down, Down reach row 3, End goes to 6 and Up to 5. Engine row 5 is model
    // row 4, and the status line shows 5 of 6.
    EXPECT_EQ(e.getrow(), 5);
    EXPECT_TRUE(e.isselected(5));
    EXPECT_FALSE(e.isselected(1));
    EXPECT_EQ(dw->currentIndex().row(), 4);
    EXPECT_EQ(g.status, QStringLiteral("当前记录：5/6"));
    chosen = personno_at(dw, 5);
    QTest::keyClick(dw, Qt::Key_Return);
  });
  EXPECT_EQ(value, "1");
  // The hand-back has as many entries as the parameter has comma-separated parts: three here, with
  // the personno of the confirmed row at index 1.
  ASSERT_EQ(g.setvalue_calls, 1);
  ASSERT_EQ(g.handed_back.size(), 3u);
  EXPECT_EQ(g.handed_back[1], chosen);
}

TEST(PersonPickerGui, PageAndHomeKeysStayWithinTheRows) {
  GuiRuntime g;
  g.open(kPicker, "王,personno", [&](WindowView* v) {
    DataWindowView* dw = grid(v);
    ASSERT_NE(dw, nullptr);
    QTest::keyClick(dw, Qt::Key_PageDown);  // more than six rows fit a page: the last row
    EXPECT_EQ(dw->control()->dw().getrow(), 6);
    QTest::keyClick(dw, Qt::Key_Down);
    // Down on the last row stays on 6, and later PageUp on row 1 stays on 1. Every move is kept
    // within 1 to rowcount.
    EXPECT_EQ(dw->control()->dw().getrow(), 6);
    QTest::keyClick(dw, Qt::Key_Home);
    EXPECT_EQ(dw->control()->dw().getrow(), 1);
    QTest::keyClick(dw, Qt::Key_PageUp);
    EXPECT_EQ(dw->control()->dw().getrow(), 1);
    // Escape ends the dialog. Only the row moves are checked in this test.
    QTest::keyClick(dw, Qt::Key_Escape);
  });
}

TEST(PersonPickerGui, DoubleClickingAHeaderSortsAndSpaceConfirmsTheRowShown) {
  GuiRuntime g;
  std::string first_after_sort;
  const std::string value = g.open(kPicker, "王,personno,personname", [&](WindowView* v) {
    DataWindowView* dw = grid(v);
    ASSERT_NE(dw, nullptr);
    qf::rt::DataWindow& e = dw->control()->dw();
    QWidget* header = dw->horizontalHeader()->viewport();
    const QPoint name = header_point(dw, QStringLiteral("姓名"));
    // The first double-click on the name header sorts by personname ascending. The second reverses
    // the order, so the former first name ends up at row 6, the last of the six.
    QTest::mouseDClick(header, Qt::LeftButton, {}, name);
    EXPECT_EQ(e.describe("DataWindow.Table.Sort"), "personname A");
    const std::string ascending_first = e.getitem(1, "personname")->to_text();
    QTest::mouseDClick(header, Qt::LeftButton, {}, name);
    EXPECT_EQ(e.describe("DataWindow.Table.Sort"), "personname D");
    EXPECT_EQ(e.getitem(6, "personname")->to_text(), ascending_first);
    // The grid shows the new order at once.
    EXPECT_EQ(dw->model()->index(0, 2).data().toString().toStdString(), e.getitem(1, "personname")->to_text());
    // Read from the current row after both sorts, so Space must hand back whatever row is current
    // in the new order.
    first_after_sort = personno_at(dw, e.getrow());
    QTest::keyClick(dw, Qt::Key_Space);
  });
  EXPECT_EQ(value, "1");
  ASSERT_EQ(g.handed_back.size(), 3u);
  EXPECT_EQ(g.handed_back[1], first_after_sort);
}

TEST(PersonPickerGui, ClickingARowMakesItCurrentAndOkConfirmsIt) {
  GuiRuntime g;
  std::string clicked;
  const std::string value = g.open(kPicker, "王,personno", [&](WindowView* v) {
    DataWindowView* dw = grid(v);
    ASSERT_NE(dw, nullptr);
    // Model row 3, column 2 is clicked, and the engine reports row 4, because the view counts from
    // 0 and the engine from 1.
    const QModelIndex cell = dw->model()->index(3, 2);
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, dw->visualRect(cell).center());
    EXPECT_EQ(dw->control()->dw().getrow(), 4);
    EXPECT_EQ(g.status, QStringLiteral("当前记录：4/6"));
    clicked = personno_at(dw, 4);
    auto* ok = qobject_cast<QPushButton*>(v->widget_of("cb_ok"));
    ASSERT_NE(ok, nullptr);
    // The button's look is checked before it is clicked: it is the default button, has its tooltip
    // and shows an icon.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->toolTip(), QStringLiteral("确认选择的人"));
    EXPECT_FALSE(ok->icon().isNull());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(value, "1");
  // Two entries, because "王,personno" has two comma-separated parts.
  ASSERT_EQ(g.handed_back.size(), 2u);
  EXPECT_EQ(g.handed_back[1], clicked);
}

// Every way out that is not a confirmation: no hand-back, and the close value says which.
TEST(PersonPickerGui, LeavingWithoutChoosing) {
  struct Case {
    const char* how;
    std::function<void(WindowView*)> act;
    std::string value;
  };
  const Case cases[] = {
      {"Escape on the list", [](WindowView* v) { QTest::keyClick(grid(v), Qt::Key_Escape); }, "<none>"},
      {"the title bar", [](WindowView* v) { v->close(); }, "<none>"},
      {"Escape on a button",
       [](WindowView* v) {
         // The focus is moved to the button first, so Escape is tried from a widget other than the
         // list.
         v->widget_of("cb_exit")->setFocus();
         QTest::keyClick(v->widget_of("cb_exit"), Qt::Key_Escape);
       },
       "<none>"},
      {"the cancel button", [](WindowView* v) { QTest::mouseClick(v->widget_of("cb_exit"), Qt::LeftButton); }, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case gets a fresh runtime, so setvalue_calls starts at zero every time.
    GuiRuntime g;
    bool had_view = false;
    const std::string value = g.open(kPicker, "王,personno", [&](WindowView* v) {
      had_view = v != nullptr;
      if (v) c.act(v);
    });
    EXPECT_TRUE(had_view);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(g.setvalue_calls, 0);
  }
}

TEST(PersonPickerGui, NothingFoundShowsTheMessageBoxAndClosesWithZero) {
  GuiRuntime g;
  QString title, text;
  // The message box comes up while the open script runs, before the dialog is shown.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  // Opened through the runtime directly, with a name fragment that finds no person. The box is
  // answered by the timer above, and no dialog is left for a callback to act on.
  std::optional<qf::rt::Argument> v =
      g.rt.open_modal(kPicker, qf::rt::Argument::of(qf::rt::Value("无此人,personno")), g.opener);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->value.to_text(), "0");
  EXPECT_EQ(title, QStringLiteral("提示信息"));
  EXPECT_EQ(text, QStringLiteral("没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。"));
  // No modal widget remains once the box is closed, so the dialog did not stay open after closing
  // with zero.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Pixels that differ clearly from the background colour in a rectangle of an image.
int ink(const QImage& image, const QRect& r) {
  // The rectangle's top-left pixel is taken as the background. A pixel counts when its summed
  // channel difference exceeds 120 of a possible 765. For example, black on white differs by 765
  // and counts, while a grey of 230,230,230 on white differs by 75 and does not.
  const QColor bg = image.pixelColor(r.topLeft());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 120) ++n;
    }
  return n;
}

TEST(PersonPickerGui, ChineseTextsRenderAsGlyphs) {
  GuiRuntime g;
  g.open(kPicker, "王,personno", [&](WindowView* v) {
    ASSERT_NE(v, nullptr);
    // The whole dialog is rendered into one image. Child geometries are in the dialog's
    // coordinates, so they index the shot directly once clipped to it.
    const QImage shot = v->grab().toImage();
    QWidget* hint = v->widget_of("st_1");
    const QRect hint_rect = hint->geometry().intersected(shot.rect());
    // A line of 25 Chinese characters in 9 points leaves hundreds of dark pixels; boxes or nothing
    // leave few or none.
    EXPECT_GT(ink(shot, hint_rect), 400);
    DataWindowView* dw = grid(v);
    // The grid's top-left is mapped into the dialog and the width is cut by 20 pixels. The
    // rectangle is then inset by 2 pixels on each side, so the border lines do not count as ink
    // and the background sample is taken inside the header.
    const QRect header(dw->mapTo(v, QPoint(0, 0)), QSize(dw->width() - 20, dw->horizontalHeader()->height()));
    EXPECT_GT(ink(shot, header.adjusted(2, 2, -2, -2)), 400);
    QTest::keyClick(dw, Qt::Key_Escape);
  });
}

// `quarnfield run --screenshot` prints exactly what the headless run prints and writes a picture.
TEST(PersonPickerGui, ScreenshotRunKeepsTheJsonOutput) {
  qf::test::TempDir dir;
  qf::test::make_person_db(dir.file("p.db"), qf::test::gui_persons());
  // The two key actions press Down and then Enter on dw_1 in the run, so the run closes by
  // confirming the second row.
  const QStringList args = {"run",
                            "--db",
                            QString::fromStdString(dir.file("p.db")),
                            "--module",
                            QF_MODULE_PATH,
                            kPicker,
                            "--parm",
                            "王,personno,personname",
                            "key:dw_1:Down",
                            "key:dw_1:Enter"};
  // Each run waits up to 60 seconds. A non-zero exit code reports the program's stderr, and stdout
  // is returned for the comparison.
  auto run = [](const QStringList& a) {
    QProcess p;
    p.start(QF_PROGRAM_PATH, a);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  };
  const QString png = QString::fromStdString(dir.file("picker.png"));
  const QByteArray plain = run(args);
  // The second run adds only the screenshot option, so any difference in its output comes from
  // that option.
  const QByteArray with_picture = run(QStringList(args) << "--screenshot" << png);
  EXPECT_FALSE(plain.isEmpty());
  EXPECT_EQ(plain, with_picture);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 600);
  EXPECT_GT(image.height(), 300);
}

}  // namespace

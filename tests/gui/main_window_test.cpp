// The demo host's main window: a dialog opened from its form with a typed parameter — a text, or
// the JSON of a record or list — and what came back shown beside it.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "app/gui/gui_main_window.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_view.h"

namespace {

TEST(MainWindow, OpensAPickerAndShowsTheHandBack) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_selectperson")));
  EXPECT_FALSE(main.select_dialog(QStringLiteral("w_nosuchdialog")));
  main.parameter_edit()->setText(QStringLiteral("王爱,personno,personname"));
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QTest::keyClick(v->grid_of("dw_1"), Qt::Key_Return);
  });
  QTest::keyClick(main.parameter_edit(), Qt::Key_Return);  // Enter in the parameter opens it
  ASSERT_EQ(main.result_view()->topLevelItemCount(), 2);
  EXPECT_EQ(main.result_view()->topLevelItem(0)->text(0), QStringLiteral("personno"));
  EXPECT_EQ(main.result_view()->topLevelItem(0)->text(1), QStringLiteral("P03"));
  EXPECT_EQ(main.result_view()->topLevelItem(1)->text(1), QStringLiteral("王爱华"));
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：1"));
  // The status line shows what wf_setstatus wrote.
  EXPECT_EQ(main.status_label()->text(), QStringLiteral("找到符合条件的共：1人"));
}

TEST(MainWindow, APlainCloseShowsNoCloseValue) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  main.select_dialog(QStringLiteral("w_selectperson"));
  main.parameter_edit()->setText(QStringLiteral("王,personno"));
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QTest::keyClick(v->grid_of("dw_1"), Qt::Key_Escape);
  });
  main.open_selected();
  EXPECT_EQ(main.result_view()->topLevelItemCount(), 0);
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：（无关闭值）"));
}

// The fixture's persons in two further roles: P02 and P03 party members of one organisation, and
// volunteers.
void add_party_members_and_volunteers(qf::test::GuiRuntime& g) {
  auto conn = qf::rt::db::open(g.dir.file("persons.db"));
  conn->execute("INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES ('110105001001', '001', '幸福里党支部')");
  conn->execute(
      "INSERT INTO tc_pe_partymember (personno, personname, orgno, membertype) VALUES "
      "('P02', '王建国', '001', '1'), ('P03', '王爱华', '001', '1')");
  conn->execute("UPDATE tc_ge_personotherinfo SET isvolunteer = '1' WHERE personno IN ('P02', 'P03')");
}

// The cells of one column of the result view, found by its header.
QStringList result_column(const QTreeWidget* view, const QString& header) {
  QStringList cells;
  for (int c = 0; c < view->columnCount(); ++c) {
    if (view->headerItem()->text(c) != header) continue;
    for (int r = 0; r < view->topLevelItemCount(); ++r) cells << view->topLevelItem(r)->text(c);
  }
  return cells;
}

TEST(MainWindow, OpensARecordDialogWithItsJson) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_multiselect")));
  // The prefilled example: the political status code table, two of its entries preselected.
  ASSERT_TRUE(main.parameter_edit()->isEnabled());
  static QStringList ticked;
  static int listed = -1;
  ticked.clear();
  listed = -1;
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->window()->class_name(), "w_multiselect");
    EXPECT_GT(v->grid_of("dw_multiselect")->model()->rowCount(), 0);
    const qf::rt::DataWindow& dw =
        static_cast<qf::rt::DataWindowControl*>(v->window()->find_control("dw_multiselect"))->dw();
    listed = static_cast<int>(dw.rowcount());
    for (int64_t r = 1; r <= dw.rowcount(); ++r)
      if (dw.getitem(r, "tno").value_or(qf::rt::Value()).to_text() == "1")
        ticked << QString::fromStdString(dw.getitem(r, "tname")->to_text());
    QTest::mouseClick(v->widget_of("p_cancel"), Qt::LeftButton);
  });
  QTest::keyClick(main.parameter_edit(), Qt::Key_Return);  // Enter opens a record dialog too
  EXPECT_EQ(listed, 13);
  EXPECT_EQ(ticked, QStringList({QStringLiteral("中国共产党党员"), QStringLiteral("群众")}));
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：$$"));
  EXPECT_EQ(main.result_view()->topLevelItemCount(), 0);  // a str_multiselect leaves no list behind
}

// The prefilled floor example on a building of two units of two floors: it opens with unit 2
// preselected and closes with a new str_multiselect, shown with its fields.
TEST(MainWindow, ARecordThatClosesADialogIsShownWithItsFields) {
  qf::test::GuiRuntime g;
  {
    auto conn = qf::rt::db::open(g.dir.file("persons.db"));
    conn->execute(
        "INSERT INTO tc_ge_houseinfo (houseno, commno, buildingno, unitno, unitname, floorno, roomno) VALUES "
        "('01-1-101', '110105001001', 1, 1, '一单元', 1, '101'), ('01-1-201', '110105001001', 1, 1, '一单元', 2, "
        "'201'), "
        "('01-2-101', '110105001001', 1, 2, '二单元', 1, '101'), ('01-2-201', '110105001001', 1, 2, '二单元', 2, "
        "'201'), "
        "('02-1-101', '110105001001', 2, 1, '一单元', 1, '101')");
  }
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_multiselect_floor")));
  static QStringList names, ticked;
  names.clear();
  ticked.clear();
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    const qf::rt::DataWindow& dw =
        static_cast<qf::rt::DataWindowControl*>(v->window()->find_control("dw_multiselect"))->dw();
    for (int64_t r = 1; r <= dw.rowcount(); ++r) {
      const qf::rt::Value name = dw.getitem(r, "tname").value_or(qf::rt::Value());
      if (name.is_null()) continue;  // filler rows
      names << QString::fromStdString(name.to_text());
      if (dw.getitem(r, "tno").value_or(qf::rt::Value()).to_text() == "1") ticked << names.back();
    }
    QTest::mouseClick(v->widget_of("p_ok"), Qt::LeftButton);
  });
  main.open_selected();
  EXPECT_EQ(names,
            QStringList({QStringLiteral("1一单元"), QStringLiteral("1一单元1层"), QStringLiteral("1一单元2层"),
                         QStringLiteral("2二单元"), QStringLiteral("2二单元1层"), QStringLiteral("2二单元2层")}));
  EXPECT_EQ(ticked, QStringList({QStringLiteral("2二单元")}));
  EXPECT_EQ(main.close_value_label()->text(),
            QStringLiteral("关闭值：{b_group=（空）, s_dw=（空）, s_filter=2$0, s_str=2二单元, s_title=（空）}"));
}

// w_multiperson_select ticks rows of the form's own list: after the close the view shows that list.
// A second open gets a fresh list, not the one the first open left ticked.
TEST(MainWindow, ShowsTheCallersListAfterTheDialog) {
  qf::test::GuiRuntime g;
  add_party_members_and_volunteers(g);
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_multiperson_select")));
  EXPECT_EQ(main.parameter_edit()->text(), QStringLiteral(R"({"dataobject":"d_partymember_select"})"));
  struct Case {
    const char* tick;    // the button pressed first ("" = none)
    const char* closer;  // the button that closes
    const char* close_value;
    const char* checked;
  };
  const Case cases[] = {{"cb_all", "cb_ok", "1", "1"}, {"", "cb_cancel", "0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closer);
    static int shown = -1;
    shown = -1;
    QTimer::singleShot(0, [c] {
      auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
      ASSERT_NE(v, nullptr);
      shown = v->grid_of("dw_1")->model()->rowCount();
      if (*c.tick) QTest::mouseClick(v->widget_of(c.tick), Qt::LeftButton);
      QTest::mouseClick(v->widget_of(c.closer), Qt::LeftButton);
    });
    main.open_selected();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：") + c.close_value);
    EXPECT_EQ(result_column(main.result_view(), QStringLiteral("personno")), QStringList({"P02", "P03"}));
    EXPECT_EQ(result_column(main.result_view(), QStringLiteral("personname")),
              QStringList({QStringLiteral("王建国"), QStringLiteral("王爱华")}));
    EXPECT_EQ(result_column(main.result_view(), QStringLiteral("checked")), QStringList({c.checked, c.checked}));
    EXPECT_TRUE(main.log_view()->toPlainText().endsWith(QStringLiteral("现有 2 行")));
  }
}

// The name field narrows the list when Enter confirms the typed start of a name; Enter in it clicks
// no button, so the dialog stays open until a button closes it.
TEST(MainWindow, EnterInTheNameFieldNarrowsThePartyMembers) {
  qf::test::GuiRuntime g;
  add_party_members_and_volunteers(g);
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_multiperson_select")));
  static int before = -1, after = -1;
  static bool open_after_enter = false;
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    before = v->grid_of("dw_1")->model()->rowCount();
    auto* name = qobject_cast<QLineEdit*>(v->widget_of("sle_personname"));
    ASSERT_NE(name, nullptr);
    name->setFocus(Qt::MouseFocusReason);
    qf::test::type_text(name, QStringLiteral("王爱"));
    QTest::keyClick(name, Qt::Key_Return);
    open_after_enter = v->attached();
    after = v->grid_of("dw_1")->model()->rowCount();
    if (v->attached()) QTest::mouseClick(v->widget_of("cb_cancel"), Qt::LeftButton);
  });
  main.open_selected();
  EXPECT_EQ(before, 2);
  EXPECT_TRUE(open_after_enter);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：0"));
}

// A struc_vote: the dialog writes the chosen persons into w_modify's list, which the form's list
// shares; its message box about the new rows comes after the close.
TEST(MainWindow, ShowsThePersonsAStrucVoteDialogWrote) {
  qf::test::GuiRuntime g;
  add_party_members_and_volunteers(g);
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  ASSERT_TRUE(main.select_dialog(QStringLiteral("w_multiselect_person")));
  const size_t windows = g.rt.windows().size();
  static QString box_text;
  box_text.clear();
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      box_text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(v->widget_of("cb_ok"), Qt::LeftButton);
  });
  main.open_selected();
  EXPECT_EQ(box_text, QStringLiteral("新增加了2条记录！"));
  QStringList persons = result_column(main.result_view(), QStringLiteral("personno"));
  const QStringList names = result_column(main.result_view(), QStringLiteral("personname"));
  // The dialog closes with the name of the first person it wrote.
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值：") + names.front());
  persons.sort();
  EXPECT_EQ(persons, QStringList({"P02", "P03"}));
  // The w_modify the record named is closed again.
  EXPECT_EQ(g.rt.windows().size(), windows);
}

// A parameter that is not a record of the dialog's kinds gets a warning box and opens nothing.
TEST(MainWindow, ABadRecordParameterWarnsInsteadOfOpening) {
  qf::test::GuiRuntime g;
  qf::app::MainWindow main(g.rt, g.services, QStringLiteral("persons.db"));
  struct Case {
    const char* dialog;
    const char* json;
    const char* reason;  // part of the box's text
  };
  const Case cases[] = {
      {"w_multiselect", R"({"s_dw":"dddw_gb_polity",)", "is not JSON"},
      {"w_multiselect", R"(["dddw_gb_polity"])", "takes a JSON object"},
      {"w_multiselect", R"({"s_dw":"dddw_gb_polity","b_group":"no"})",
       "b_group of str_multiselect takes true or false"},
      {"w_multiselect", R"({"s_dw":"dddw_gb_polity","dataobject":"d_partymember_select"})", "no kind of parameter"},
      {"w_multiperson_select", R"({"dataobject":"d_nosuchlist"})", "unknown data object d_nosuchlist"},
      {"w_multiselect_person", R"({"ls_data":"王","list":"d_nosuchlist"})", "unknown list object d_nosuchlist"},
  };
  const size_t windows = g.rt.windows().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ASSERT_TRUE(main.select_dialog(QString::fromUtf8(c.dialog)));
    main.parameter_edit()->setText(QString::fromUtf8(c.json));
    static QString text;
    static QMessageBox::Icon icon;
    text.clear();
    icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&g] {
      QWidget* top = QApplication::activeModalWidget();
      if (auto* v = qobject_cast<qf::ui::WindowView*>(top); v && v->attached()) {
        ADD_FAILURE() << "the dialog opened";
        g.rt.close_window(*v->window(), std::nullopt);
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(top);
      ASSERT_NE(box, nullptr);
      text = box->text();
      icon = box->icon();
      QTest::keyClick(box, Qt::Key_Return);
    });
    main.open_selected();
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.dialog))) << text.toStdString();
    EXPECT_EQ(main.close_value_label()->text(), QStringLiteral("关闭值："));
    EXPECT_TRUE(main.log_view()->toPlainText().contains(QString::fromUtf8(c.reason)));
    EXPECT_EQ(g.rt.windows().size(), windows);
  }
}

}  // namespace

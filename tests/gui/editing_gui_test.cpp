// Editing with real widgets: the parameter window's value cells edit through a list narrowed to
// their parameter, a refused value is set back with its warning, an edit saved reaches the
// database; the folder field raises key-down and losefocus; a free-form picker is chosen from its
// drop-down.
#include <filesystem>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "host/parameter_globals.h"
#include "tests/gui/gui_fixture.h"
#include "ui/qt/datawindow_view.h"
#include "ui/qt/freeform_view.h"
#include "ui/qt/window_view.h"

namespace {

using qf::ui::DataWindowView;

// Answers every message box that comes up with Enter (its default button) and keeps its text.
class MessageBoxAnswers {
 public:
  MessageBoxAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        QWidget* under = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        QTest::keyClick(box, Qt::Key_Return);
        // A window manager gives the window below the keyboard back; the offscreen screen has none.
        if (under) under->activateWindow();
      }
    });
    timer_.start();
  }
  QStringList texts;

 private:
  QTimer timer_;
};

QStringList items(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

QModelIndex cell(DataWindowView* grid, int row, const std::string& field) {
  const auto& fields = grid->dw_model().fields();
  for (size_t f = 0; f < fields.size(); ++f)
    if (fields[f].name == field) return grid->dw_model().index(row, static_cast<int>(f));
  return {};
}

void click(DataWindowView* grid, const QModelIndex& index) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

QComboBox* open_list(DataWindowView* grid) {
  if (!grid->editing()) return nullptr;
  // Editors closed before are deleted later: the open one is the one shown.
  for (QComboBox* combo : grid->viewport()->findChildren<QComboBox*>())
    if (combo->isVisible()) return combo;
  return nullptr;
}

class ParameterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    qf::test::make_parm_db(db, folder);
    g.rt.sqlca().attach(qf::rt::db::open(db));
    qf::host::load_parameter_globals(g.rt.sqlca());
    qf::host::globals().gs_username = qf::rt::Value(std::string(qf::host::kAdministratorName));
  }
  void TearDown() override { qf::host::globals().gs_username = qf::rt::Value(); }

  //! Opens the window and runs act inside it; act must leave it closed.
  void run(const std::function<void(qf::ui::WindowView*)>& act) {
    QTimer::singleShot(0, [this, act] {
      auto* view = qobject_cast<qf::ui::WindowView*>(QApplication::activeModalWidget());
      ASSERT_NE(view, nullptr);
      view->activateWindow();
      QApplication::processEvents();
      act(view);
      if (view->attached()) {
        ADD_FAILURE() << "the window is still open";
        g.rt.close_window(*view->window(), std::nullopt);
      }
    });
    g.rt.open_modal("w_globalparm", std::nullopt, g.opener);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is still open";
  }

  qf::test::GuiRuntime g;
  std::string db = g.dir.file("parameters.db");
  std::string folder = g.dir.file("backup") + "/";
};

TEST_F(ParameterWindow, ValueCellsEditThroughTheirOwnPresetsAndSave) {
  MessageBoxAnswers answers;
  run([&](qf::ui::WindowView* view) {
    DataWindowView* grid = view->grid_of("dw_data");
    ASSERT_NE(grid, nullptr);
    // The system view shows parameters 1, 2, 3 and 101; only the value column takes edits.
    click(grid, cell(grid, 2, "parmname"));
    EXPECT_EQ(open_list(grid), nullptr);
    click(grid, cell(grid, 2, "parmvalue"));
    QComboBox* list = open_list(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(list), (QStringList{"每个月末", "每个季末", "每个年末", "不自动整理"}));
    EXPECT_EQ(list->currentText(), QStringLiteral("每个月末"));

    // Choosing from the list is the edit.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_EQ(grid->dw_model().index(2, 2).data().toString(), QStringLiteral("每个季末"));
    EXPECT_TRUE(answers.texts.isEmpty());

    // A typed value the rule refuses is set back, with its warning; Enter clicks no button.
    list = open_list(grid);
    ASSERT_NE(list, nullptr);
    list->lineEdit()->selectAll();
    qf::test::type_text(list->lineEdit(), QStringLiteral("每周"));
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(answers.texts, QStringList{"该参数只能选择“每个月末”、“每个季末”、“每个年末”、“不自动整理”"});
    EXPECT_EQ(grid->dw_model().index(2, 2).data().toString(), QStringLiteral("每个月末"));
    ASSERT_TRUE(view->attached());

    // Moving to parameter 1 offers its own presets.
    click(grid, cell(grid, 0, "parmvalue"));
    list = open_list(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(list), (QStringList{"50", "全部"}));
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("300"));
    // Escape leaves the cell as it was and keeps the window open.
    QTest::keyClick(list->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(open_list(grid), nullptr);
    ASSERT_TRUE(view->attached());
    EXPECT_EQ(grid->dw_model().index(0, 2).data().toString(), QStringLiteral("50"));

    // Tab goes on to the next value cell, whose list is its own parameter's.
    click(grid, cell(grid, 0, "parmvalue"));
    list = open_list(grid);
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Tab);
    list = open_list(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(grid->currentIndex(), cell(grid, 1, "parmvalue"));
    EXPECT_EQ(items(list), (QStringList{"是", "否"}));
    QTest::keyClick(list, Qt::Key_Escape);

    // Typed and left by clicking another row: accepted before the move, then saved.
    click(grid, cell(grid, 0, "parmvalue"));
    list = open_list(grid);
    ASSERT_NE(list, nullptr);
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("300"));
    click(grid, cell(grid, 3, "parmname"));
    EXPECT_EQ(grid->dw_model().index(0, 2).data().toString(), QStringLiteral("300"));
    answers.texts.clear();
    QTest::mouseClick(qobject_cast<QPushButton*>(view->widget_of("cb_save")), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(answers.texts, QStringList{"保存成功！"});
    QTest::mouseClick(qobject_cast<QPushButton*>(view->widget_of("cb_exit")), Qt::LeftButton);
  });
  EXPECT_EQ(qf::test::stored(db, 1), "300");
  EXPECT_EQ(qf::test::stored(db, 3), "每个月末");
}

TEST_F(ParameterWindow, FolderFieldChecksOnEnterAndWhenLeft) {
  MessageBoxAnswers answers;
  const QString missing = QString::fromStdString(g.dir.file("nowhere"));
  run([&](qf::ui::WindowView* view) {
    auto* field = qobject_cast<QLineEdit*>(view->widget_of("sle_dbbakpath"));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, missing);
    // Enter checks at once; the warning box taking the keyboard is no leaving of the field.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(answers.texts, QStringList{"数据库备份的默认路径不存在！请重新输入。"});
    EXPECT_EQ(view->focusWidget(), field);

    // An existing folder: Enter moves on to the save button without clicking it.
    answers.texts.clear();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(folder));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_EQ(view->focusWidget(), view->widget_of("cb_save"));

    // Leaving for another control with a folder that does not exist warns once.
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, missing);
    view->widget_of("dw_data")->setFocus(Qt::TabFocusReason);
    QTest::qWait(30);
    EXPECT_EQ(answers.texts, QStringList{"数据库备份的默认路径不存在！请重新输入。"});
    EXPECT_EQ(view->window()->find_control("sle_dbbakpath")->text_of("text"), missing.toStdString());

    // With the stored folder back in the field there is nothing to save on the way out.
    answers.texts.clear();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(folder));
    QTest::mouseClick(qobject_cast<QPushButton*>(view->widget_of("cb_exit")), Qt::LeftButton);
  });
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(' ').toStdString();
}

TEST(FreeFormPicker, TheDropDownChoosesThePartyOrganisation) {
  qf::test::GuiRuntime g;
  {
    auto conn = qf::rt::db::open(g.dir.file("persons.db"));
    conn->execute(
        "INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES ('110105001001', '001', '幸福里党支部'), "
        "('110105001001', '002', '幸福里第二党支部')");
  }
  const std::string value = g.open("w_select_partyorg", "", [](qf::ui::WindowView* view) {
    auto* form = qobject_cast<qf::ui::FreeFormView*>(view->widget_of("dw_1"));
    ASSERT_NE(form, nullptr);
    auto* list = qobject_cast<QComboBox*>(form->input_of("orgname"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(items(list), (QStringList{"幸福里党支部", "幸福里第二党支部"}));
    EXPECT_EQ(list->currentIndex(), -1);  // nothing chosen yet
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("幸福里第二党支部"));
    QTest::mouseClick(qobject_cast<QPushButton*>(view->widget_of("cb_ok")), Qt::LeftButton);
  });
  EXPECT_EQ(value, "002");
}

// The drop-down used through its opened list, with the mouse and with the keyboard: the entry chosen
// there is the one OK hands back (focus coming back from the list refills nothing).
TEST(FreeFormPicker, TheOpenedListChoosesThePartyOrganisation) {
  const std::vector<std::pair<const char*, std::function<void(QComboBox*)>>> gestures = {
      {"a click on the entry",
       [](QComboBox* list) {
         QAbstractItemView* popup = list->view();
         // The list ignores a release right after it opened (the press that opened it).
         QTest::qWait(QApplication::doubleClickInterval() + 50);
         const QRect entry = popup->visualRect(popup->model()->index(1, 0));
         QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, entry.center());
       }},
      {"Down and Enter",
       [](QComboBox* list) {
         QTest::keyClick(list->view(), Qt::Key_Down);
         QTest::keyClick(list->view(), Qt::Key_Down);
         QTest::keyClick(list->view(), Qt::Key_Return);
       }},
  };
  for (const auto& [name, choose] : gestures) {
    SCOPED_TRACE(name);
    qf::test::GuiRuntime g;
    {
      auto conn = qf::rt::db::open(g.dir.file("persons.db"));
      conn->execute(
          "INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES ('110105001001', '001', '幸福里党支部'), "
          "('110105001001', '002', '幸福里第二党支部')");
    }
    const std::string value = g.open("w_select_partyorg", "", [&, choose = choose](qf::ui::WindowView* view) {
      auto* form = qobject_cast<qf::ui::FreeFormView*>(view->widget_of("dw_1"));
      ASSERT_NE(form, nullptr);
      auto* list = qobject_cast<QComboBox*>(form->input_of("orgname"));
      ASSERT_NE(list, nullptr);
      view->activateWindow();
      QApplication::processEvents();
      EXPECT_EQ(view->focusWidget(), list);     // the window opens with the focus in its form's input
      QTest::mouseClick(list, Qt::LeftButton);  // opens the list
      QTest::qWait(20);
      ASSERT_TRUE(list->view()->isVisible());
      choose(list);
      QTest::qWait(20);
      EXPECT_FALSE(list->view()->isVisible());
      EXPECT_EQ(list->currentText(), QStringLiteral("幸福里第二党支部"));
      QTest::mouseClick(qobject_cast<QPushButton*>(view->widget_of("cb_ok")), Qt::LeftButton);
      QTest::qWait(20);
    });
    EXPECT_EQ(value, "002");
  }
}

}  // namespace

// Window views of every kind of control: placement in layout units, properties in both directions,
// pictures and tool tips, tab pages, and nothing left listening once the window closed.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/gui/gui_fixture.h"
#include "ui/qt/units.h"
#include "ui/qt/window_view.h"

namespace {

using qf::rt::ObjectKind;
using qf::rt::Value;

// Creates the control through the runtime, applies the properties in list order, then hands it to
// the window (under parent when one is given) and returns the window's control, so tab pages can
// be passed as parents of later controls.
qf::rt::Control& add(qf::rt::Runtime& rt, qf::rt::Window& w, ObjectKind kind, const char* cls, const char* name,
                     uint16_t id, std::vector<std::pair<std::string, Value>> props, qf::rt::Object* parent = nullptr) {
  auto c = rt.make_control(kind, cls, name, id);
  for (auto& [k, v] : props) c->set(k, v);
  return w.add_control(std::move(c), parent);
}

// Builds one window holding a control of each kind, placed in layout units; the view is made from
// it only after every control exists.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    w.set("title", "控件");
    w.set("width", 2000);
    w.set("height", 1200);
    add(g.rt, w, ObjectKind::StaticText, "statictext", "st_1", 1,
        {{"text", "提示"}, {"x", 40}, {"y", 40}, {"width", 400}, {"height", 80}});
    add(g.rt, w, ObjectKind::SingleLineEdit, "singlelineedit", "sle_1", 2,
        {{"text", "王"}, {"x", 40}, {"y", 160}, {"width", 800}, {"height", 88}});
    add(g.rt, w, ObjectKind::CheckBox, "checkbox", "cbx_1", 3,
        {{"text", "管理整个楼院"}, {"checked", true}, {"x", 40}, {"y", 280}, {"width", 600}, {"height", 80}});
    add(g.rt, w, ObjectKind::StaticHyperLink, "statichyperlink", "shl_1", 4,
        {{"text", "数据同步设置"}, {"x", 40}, {"y", 400}, {"width", 600}, {"height", 80}});
    add(g.rt, w, ObjectKind::PictureButton, "uo_button", "cb_save", 5,
        {{"picturename", "BMP\\cb_save.bmp"},
         {"powertiptext", "保存修改"},
         {"x", 1400},
         {"y", 1000},
         {"width", 324},
         {"height", 120}});
    auto& tab =
        add(g.rt, w, ObjectKind::Tab, "tab", "tab_1", 6, {{"x", 900}, {"y", 40}, {"width", 1000}, {"height", 800}});
    auto& page1 = add(g.rt, w, ObjectKind::TabPage, "userobject", "tabpage_1", 7, {{"text", "系统参数"}}, &tab);
    add(g.rt, w, ObjectKind::TabPage, "userobject", "tabpage_2", 8, {{"text", "工作参数"}}, &tab);
    add(g.rt, w, ObjectKind::StaticText, "statictext", "st_onpage", 9,
        {{"text", "页上"}, {"x", 20}, {"y", 20}, {"width", 200}, {"height", 80}}, &page1);
    add(g.rt, w, ObjectKind::Rectangle, "rectangle", "r_1", 10,
        {{"x", 20}, {"y", 900}, {"width", 800}, {"height", 200}, {"fillcolor", 0x00E1F5F5}});
    add(g.rt, w, ObjectKind::Line, "line", "ln_1", 11,
        {{"beginx", 20}, {"beginy", 1150}, {"endx", 1900}, {"endy", 1150}});
    // The view is created last, so its widgets come from the finished control list; the tests
    // never add controls after this.
    view = std::make_unique<qf::ui::WindowView>(g.rt, w, nullptr);
  }
  // window_closed runs before the view is destroyed; AClosedWindowIsNoLongerWatched has already
  // called it once, so a second call here must be harmless.
  void TearDown() override {
    view->window_closed();
    view.reset();
  }

  qf::test::GuiRuntime g;
  // Declared after g, so the runtime is constructed before the host window is created from it.
  qf::rt::Window& w = g.rt.create_host_window("w_controls", nullptr);
  std::unique_ptr<qf::ui::WindowView> view;
};

TEST_F(Controls, WidgetsShowTheControlsWherePlaced) {
  EXPECT_EQ(view->windowTitle(), QStringLiteral("控件"));
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {{"st_1", "QLabel"},      {"sle_1", "QLineEdit"},     {"cbx_1", "QCheckBox"},
                        {"shl_1", "QLabel"},     {"cb_save", "QPushButton"}, {"tab_1", "QTabWidget"},
                        {"st_onpage", "QLabel"}, {"r_1", "QWidget"},         {"ln_1", "QWidget"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = view->widget_of(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(c.type));
  }
  // Geometry is checked in pixels, each layout-unit value converted by qf::ui::px: the runtime's
  // 40, 160, 800, 88 become the widget's pixel rectangle.
  EXPECT_EQ(view->widget_of("sle_1")->geometry(),
            QRect(qf::ui::px(40), qf::ui::px(160), qf::ui::px(800), qf::ui::px(88)));
  EXPECT_EQ(qobject_cast<QLineEdit*>(view->widget_of("sle_1"))->text(), QStringLiteral("王"));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(view->widget_of("cbx_1"))->isChecked());
  auto* save = qobject_cast<QPushButton*>(view->widget_of("cb_save"));
  EXPECT_EQ(save->toolTip(), QStringLiteral("保存修改"));
  EXPECT_EQ(save->text(), QStringLiteral("保存"));  // the caption the picture carries
  EXPECT_FALSE(save->icon().isNull());
  auto* tabs = qobject_cast<QTabWidget*>(view->widget_of("tab_1"));
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("工作参数"));
  EXPECT_TRUE(tabs->widget(0)->isAncestorOf(view->widget_of("st_onpage")));  // controls of a page sit on it
  EXPECT_EQ(view->focusWidget(), view->widget_of("sle_1"));                  // the first control that takes focus
  // Only a lower bound, since the view may grow beyond the window's declared 2000 units.
  EXPECT_GE(view->width(), qf::ui::px(2000));
}

TEST_F(Controls, PropertiesFlowBothWays) {
  qf::rt::Control& sle = *w.find_control("sle_1");
  qf::rt::Control& cbx = *w.find_control("cbx_1");
  // Script to screen.
  w.find_control("st_1")->set("text", "找到 3 人");
  sle.set("visible", false);
  w.find_control("cb_save")->set("enabled", false);
  // selectedtab counts from one, so tab 2 is expected as QTabWidget index 1 below.
  w.find_control("tab_1")->set("selectedtab", 2);
  w.set("title", "新标题");
  EXPECT_EQ(qobject_cast<QLabel*>(view->widget_of("st_1"))->text(), QStringLiteral("找到 3 人"));
  EXPECT_TRUE(view->widget_of("sle_1")->isHidden());
  EXPECT_FALSE(view->widget_of("cb_save")->isEnabled());
  EXPECT_EQ(qobject_cast<QTabWidget*>(view->widget_of("tab_1"))->currentIndex(), 1);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("新标题"));
  // Screen to script.
  sle.set("visible", true);
  QTest::keyClicks(view->widget_of("sle_1"), "12");
  // The keys are appended to the existing "王", giving "王12" in the control's text property.
  EXPECT_EQ(sle.text_of("text"), "王12");
  QTest::mouseClick(view->widget_of("cbx_1"), Qt::LeftButton);
  // cbx_1 started checked, so one click clears it; the default true means a missing value would
  // also fail this check.
  EXPECT_FALSE(cbx.flag("checked", true));
  qobject_cast<QTabWidget*>(view->widget_of("tab_1"))->setCurrentIndex(0);
  // The reverse mapping: Qt index 0 is stored back as selectedtab "1".
  EXPECT_EQ(w.find_control("tab_1")->get("selectedtab").to_text(), "1");
}

TEST_F(Controls, AClosedWindowIsNoLongerWatched) {
  view->window_closed();
  EXPECT_FALSE(view->attached());
  // on_property_changed is a callable; a false test means the view has removed its handler from
  // the window and, below, from every control.
  EXPECT_FALSE(static_cast<bool>(w.on_property_changed));
  for (const auto& c : w.controls()) EXPECT_FALSE(static_cast<bool>(c->on_property_changed)) << c->name();
  w.find_control("st_1")->set("text", "不再显示");
  // With no handler left, the label keeps the text it showed when the window was open.
  EXPECT_EQ(qobject_cast<QLabel*>(view->widget_of("st_1"))->text(), QStringLiteral("提示"));
}

}  // namespace

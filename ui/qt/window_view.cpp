// Window views: widgets per control kind, property binding, and the close protocol.
#include "ui/qt/window_view.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include "runtime/control.h"
#include "ui/qt/appearance.h"
#include "ui/qt/datawindow_view.h"
#include "ui/qt/freeform_view.h"
#include "ui/qt/pictures.h"
#include "ui/qt/units.h"

namespace qf::ui {

namespace {

// The height of a title bar, in pixels: a window's height in layout units includes it.
constexpr int kCaptionPixels = 24;

// A static hyperlink: underlined link-coloured text that raises clicked.
class LinkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Runs after QLabel's own handling, and only when the release lands inside the label, so
  // pressing and then dragging off the label raises nothing.
  std::function<void()> on_click;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (on_click && rect().contains(e->position().toPoint())) on_click();
  }
};

// Rectangles and lines: drawn, never focused, never clicked.
class ShapeWidget : public QWidget {
 public:
  // The control is kept so paintEvent can tell a line from a rectangle. After detach the pointer
  // is null, and the shape paints as a rectangle.
  ShapeWidget(rt::Control& c, QWidget* parent) : QWidget(parent), control_(&c) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void detach() { control_ = nullptr; }
  QColor line = Qt::black;
  std::optional<QColor> fill;
  int thickness = 1;
  // Set by place. The widget's box is grown by the thickness on every side, so the segment stays
  // clear of the edges.
  QLine segment;  // lines: from begin to end, in this widget's coordinates

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(line, thickness));
    if (control_ && control_->kind() == rt::ObjectKind::Line) {
      p.drawLine(segment);
      return;
    }
    p.setBrush(fill ? QBrush(*fill) : Qt::NoBrush);
    // The rectangle is shrunk by one pixel so the right and bottom edges of the outline fall
    // inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  rt::Control* control_;
};

// A numeric value is truncated to int. A null or text value gives fallback, which place uses to
// default the begin and end points of lines.
int units_of(const rt::Object& o, std::string_view property, int fallback = 0) {
  rt::Value v = o.get(property);
  return v.is_numeric() ? static_cast<int>(v.to_double()) : fallback;
}

QString qtext(const rt::Object& o, std::string_view property) { return QString::fromStdString(o.text_of(property)); }

}  // namespace

WindowView::WindowView(rt::Runtime& rt, rt::Window& window, BusyIndicator* busy, QWidget* parent)
    : QDialog(parent),
      rt_(rt),
      window_(&window),
      input_(std::make_unique<input::WindowInput>(rt, window)),
      busy_(busy) {
  setObjectName(QString::fromStdString(window.class_name()));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  build();
  // Every focus change in the application reaches focus_moved, which ignores widgets outside this
  // view. The connection is kept so the destructor can cut it.
  focus_connection_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focus_moved(now); });
}

// The base classes' destructors move the focus as the children go: no focus_moved on a view that
// is no longer whole.
WindowView::~WindowView() {
  disconnect(focus_connection_);
  detach();
}

void WindowView::build() {
  rt::Window& w = *window_;
  // A window without an icon property shows the application icon, looked up by name in the
  // pictures table.
  setWindowIcon(picture_icon(w.get("icon").is_null() ? "AppIcon!" : w.text_of("icon")));
  apply_window("title");
  apply_window("backcolor");
  // Later changes to window properties go through apply_window, where only title, backcolor and
  // focus have an effect.
  w.on_property_changed = [this](rt::Object&, std::string_view p) { apply_window(p); };

  for (const auto& owned : w.controls()) {
    rt::Control& c = *owned;
    if (c.kind() == rt::ObjectKind::DataStore) continue;
    QWidget* parent = this;
    // pages_ is filled as each TabPage's widget is made. A child finds its page only if the page
    // came earlier in controls(); otherwise the child sits on the dialog.
    if (rt::Object* p = c.parent(); p && p != &w) {
      auto it = pages_.find(p);
      if (it != pages_.end()) parent = it->second;
    }
    QWidget* widget = make_widget(c, parent);
    if (!widget) continue;
    widget->setObjectName(QString::fromStdString(c.name()));
    Binding b{&c, widget};
    bindings_.push_back(b);
    // While updating_ is set, signals fired by setText or setCurrentIndex are not taken as user
    // input, as the textEdited and currentChanged handlers show.
    updating_ = true;
    for (const auto& [key, value] : c.properties()) apply(b, key);
    place(b);
    updating_ = false;
    // The handler holds its own copy of the binding. A change to position or size also places the
    // widget again.
    c.on_property_changed = [this, b](rt::Object&, std::string_view p) {
      updating_ = true;
      apply(b, p);
      if (p == "x" || p == "y" || p == "width" || p == "height") place(b);
      updating_ = false;
    };
  }

  // Focus moves through the controls in creation order; the window opens with it where the input
  // layer says.
  QWidget* previous = nullptr;
  for (const Binding& b : bindings_) {
    // Only focusable controls join the tab chain and get the key filter. Labels and shapes keep
    // Qt's default key handling.
    if (!input::WindowInput::focusable(*b.control)) continue;
    if (previous) QWidget::setTabOrder(previous, b.widget);
    previous = b.widget;
    b.widget->installEventFilter(this);  // keys go to the input layer
  }
  if (rt::Control* first = input_->focused())
    if (QWidget* widget = widget_of(first->name())) widget->setFocus(Qt::OtherFocusReason);

  // The client area: the window's size less its title bar, never smaller than the controls need.
  int right = 0, bottom = 0;
  for (const Binding& b : bindings_) {
    // Only direct children count, because widgets on tab pages already lie inside the tab
    // control's geometry.
    if (b.widget->parentWidget() != this) continue;
    right = std::max(right, b.widget->geometry().right() + 1);
    bottom = std::max(bottom, b.widget->geometry().bottom() + 1);
  }
  // Example: a window of 2000 x 1200 units gives 500 x (300 - 24) = 276 pixels. If a control
  // reaches further right or down, its edge plus 4 pixels is used instead.
  const int width = std::max(px(units_of(w, "width")), right + 4);
  const int height = std::max(px(units_of(w, "height")) - kCaptionPixels, bottom + 4);
  setFixedSize(width, height);
}

QWidget* WindowView::make_widget(rt::Control& c, QWidget* parent) {
  rt::Control* control = &c;
  switch (c.kind()) {
    case rt::ObjectKind::StaticText: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return l;
    }
    case rt::ObjectKind::SingleLineEdit: {
      auto* e = new QLineEdit(parent);
      // textEdited fires only for edits by the user. The guards also drop edits made after the
      // view is detached.
      connect(e, &QLineEdit::textEdited, this, [this, control](const QString& t) {
        if (attached() && !updating_) dispatch([&] { input_->type(*control, t.toStdString()); });
      });
      return e;
    }
    case rt::ObjectKind::CheckBox: {
      auto* b = new QCheckBox(parent);
      // The input layer ticks the control as it raises clicked; the box shows what it holds then.
      connect(b, &QCheckBox::clicked, this, [this, control] { raise_clicked(control); });
      return b;
    }
    case rt::ObjectKind::StaticHyperLink: {
      auto* l = new LinkLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setCursor(Qt::PointingHandCursor);
      l->on_click = [this, control] { raise_clicked(control); };
      return l;
    }
    case rt::ObjectKind::CommandButton:
    case rt::ObjectKind::PictureButton: {
      auto* b = new QPushButton(parent);
      // Enter is the input layer's: a focused button does not take over the default button's look.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, control] { raise_clicked(control); });
      return b;
    }
    case rt::ObjectKind::Tab: {
      auto* t = new QTabWidget(parent);
      connect(t, &QTabWidget::currentChanged, this, [this, control](int index) {
        // Qt counts tabs from 0 and selectedtab counts from 1, so index 0 is stored as 1.
        if (attached() && !updating_) control->set("selectedtab", int64_t{index + 1});
      });
      return t;
    }
    case rt::ObjectKind::TabPage: {
      // The page is made without a parent. If a tab control earlier among the bindings is its
      // parent control, the page is added there; otherwise it goes on the given parent.
      auto* page = new QWidget();
      pages_[&c] = page;
      auto it =
          std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.control == c.parent(); });
      if (it != bindings_.end()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(it->widget)) tabs->addTab(page, qtext(c, "text"));
      } else {
        page->setParent(parent);
      }
      return page;
    }
    case rt::ObjectKind::Rectangle:
    case rt::ObjectKind::Line: return new ShapeWidget(c, parent);
    case rt::ObjectKind::DataWindow:
      // A FreeForm definition gets a form view. Any other style, or no definition at all, gets a
      // grid.
      if (auto* dw = dynamic_cast<rt::DataWindowControl*>(&c)) {
        const rt::DataObjectDef* def = dw->dw().def();
        if (def && def->style == rt::DataObjectDef::Style::FreeForm) return new FreeFormView(*dw, *this, parent);
        return new DataWindowView(*dw, *this, parent);
      }
      // A DataWindow that is not a DataWindowControl gets no widget, and build skips its binding.
      return nullptr;
    case rt::ObjectKind::Window:
    case rt::ObjectKind::Structure:
    case rt::ObjectKind::DataStore: return nullptr;
  }
  return nullptr;
}

void WindowView::place(const Binding& b) {
  const rt::Control& c = *b.control;
  if (c.kind() == rt::ObjectKind::TabPage) return;  // the tab control places its pages
  if (c.kind() == rt::ObjectKind::Line) {
    auto* shape = static_cast<ShapeWidget*>(b.widget);
    // Begin and end fall back to the box's corners. Example: beginx 40, beginy 100, endx 440, endy
    // 100 and thickness 1 give p1 (10,25) and p2 (110,25). The box is (9,24)-(111,26) and the
    // segment is (1,1)-(101,1).
    const QPoint p1(px(units_of(c, "beginx", units_of(c, "x"))), px(units_of(c, "beginy", units_of(c, "y"))));
    const QPoint p2(px(units_of(c, "endx", units_of(c, "x") + units_of(c, "width"))),
                    px(units_of(c, "endy", units_of(c, "y") + units_of(c, "height"))));
    const QRect box =
        QRect(p1, p2).normalized().adjusted(-shape->thickness, -shape->thickness, shape->thickness, shape->thickness);
    shape->setGeometry(box);
    shape->segment = QLine(p1 - box.topLeft(), p2 - box.topLeft());
    return;
  }
  // Each side is at least one pixel. A width of 1 unit rounds to 0 pixels and becomes 1.
  b.widget->setGeometry(px(units_of(c, "x")), px(units_of(c, "y")), std::max(1, px(units_of(c, "width"))),
                        std::max(1, px(units_of(c, "height"))));
}

void WindowView::apply(const Binding& b, std::string_view p) {
  rt::Control& c = *b.control;
  QWidget* w = b.widget;
  if (p == "visible") {
    w->setVisible(c.flag("visible", true));
  } else if (p == "enabled") {
    w->setEnabled(c.flag("enabled", true));
  } else if (p == "facename" || p == "textsize" || p == "weight") {
    // The sign of textsize is dropped, so the default -9 and 9 both give 9. Weight defaults to
    // 400.
    const int size = units_of(c, "textsize", -9);
    w->setFont(font_for(c.get("facename").is_null() ? "宋体" : c.text_of("facename"), size < 0 ? -size : size,
                        units_of(c, "weight", 400)));
  } else if (p == "backcolor" || p == "textcolor") {
    QPalette pal = w->palette();
    // Only a colour that script_color accepts changes the palette. Once a background is set,
    // auto-fill stays on.
    if (auto bg = script_color(c.get("backcolor"))) {
      pal.setColor(QPalette::Window, *bg);
      w->setAutoFillBackground(true);
    }
    if (auto fg = script_color(c.get("textcolor"))) pal.setColor(QPalette::WindowText, *fg);
    w->setPalette(pal);
  } else if (p == "powertiptext" || p == "tooltip") {
    w->setToolTip(qtext(c, p));
  } else if (p == "linecolor" || p == "fillcolor" || p == "linethickness") {
    if (auto* s = dynamic_cast<ShapeWidget*>(w)) {
      if (auto lc = script_color(c.get("linecolor"))) s->line = *lc;
      s->fill = script_color(c.get("fillcolor"));
      // Thickness is in layout units and defaults to 4 units, which is 1 pixel. 12 units gives 3
      // pixels, and the result is never below 1.
      s->thickness = std::max(1, px(units_of(c, "linethickness", 4)));
      s->update();
    }
  } else if (p == "text" || p == "picturename") {
    // Both text and picturename lead here, because a picture button's caption depends on both.
    const QString text = qtext(c, "text");
    if (auto* l = qobject_cast<QLabel*>(w)) {
      l->setText(text);
      if (c.kind() == rt::ObjectKind::StaticHyperLink) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(pal);
      }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // Only a changed text is set, so applying the text the user just typed does not reset the
      // cursor and selection.
      if (e->text() != text) e->setText(text);
    } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
      cb->setText(text);
    } else if (auto* pb = qobject_cast<QPushButton*>(w)) {
      const std::string picture = c.text_of("picturename");
      const Picture pic = find_picture(picture);
      pb->setIcon(picture_icon(picture));
      // An empty text falls back to the picture's caption. A button with picturename bmp\cb_ok.bmp
      // and no text shows that picture's caption.
      pb->setText(!text.isEmpty() ? text : pic.caption);
    } else if (c.kind() == rt::ObjectKind::TabPage) {
      // addTab puts the page inside the tab widget's internal stack, so the ancestors are walked
      // until the QTabWidget itself is found.
      for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
          tabs->setTabText(tabs->indexOf(w), text);
          break;
        }
      }
    }
  } else if (p == "checked") {
    if (auto* cb = qobject_cast<QCheckBox*>(w)) cb->setChecked(c.flag("checked", false));
  } else if (p == "default") {
    if (auto* pb = qobject_cast<QPushButton*>(w)) pb->setDefault(c.flag("default", false));
  } else if (p == "selectedtab") {
    // selectedtab 1 selects index 0. An unset value selects the first tab.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentIndex(units_of(c, "selectedtab", 1) - 1);
  } else if (p == "redraw") {
    // Changes made while redraw is off show at once when it comes back on.
    w->setUpdatesEnabled(c.flag("redraw", true));
  }
}

void WindowView::apply_window(std::string_view p) {
  if (!window_) return;
  if (p == "title") {
    setWindowTitle(qtext(*window_, "title"));
  } else if (p == "backcolor") {
    if (auto bg = script_color(window_->get("backcolor"))) {
      QPalette pal = palette();
      pal.setColor(QPalette::Window, *bg);
      setPalette(pal);
    }
  } else if (p == "focus") {
    // Focus follows the window's focus property only to an enabled widget of that name.
    if (QWidget* target = widget_of(window_->text_of("focus")); target && target->isEnabled())
      target->setFocus(Qt::OtherFocusReason);
  }
}

// Widgets without a binding, such as the inner parts of a grid, give null. That is why
// control_around walks up through the parents.
rt::Control* WindowView::control_of(const QObject* widget) const {
  for (const Binding& b : bindings_)
    if (b.widget == widget) return b.control;
  return nullptr;
}

rt::Control* WindowView::control_around(const QWidget* widget) const {
  // The walk stops at the dialog itself, so the dialog is never taken for a control.
  for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
    if (rt::Control* c = control_of(w)) return c;
  return nullptr;
}

void WindowView::focus_moved(QWidget* now) {
  // focus_pending_ merges several moves within one event-loop turn into a single queued call.
  if (!attached() || !now || !isAncestorOf(now) || focus_pending_) return;  // another window, a popup
  // The scripts run once Qt's move is done: they may open message boxes of their own. By then the
  // focus may have moved on (typing or a key reached the input layer first, or a message box took
  // the keyboard), so the layer hears where the focus is then, not where this move took it.
  focus_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        focus_pending_ = false;
        QWidget* holder = QApplication::focusWidget();
        if (!attached() || !holder || !isAncestorOf(holder)) return;
        rt::Control* c = control_around(holder);
        if (c && input::WindowInput::focusable(*c)) dispatch([&] { input_->focus(c); });
      },
      Qt::QueuedConnection);
}

bool WindowView::eventFilter(QObject* watched, QEvent* e) {
  // Events that are not key presses, and any keys after detach, go to QDialog's default handling.
  if (e->type() != QEvent::KeyPress || !attached()) return QDialog::eventFilter(watched, e);
  rt::Control* c = control_of(watched);
  // Lists take their keys in their own key handling (page size, cell editors).
  if (!c || c->kind() == rt::ObjectKind::DataWindow) return QDialog::eventFilter(watched, e);
  const auto key = DataWindowView::key_of(*static_cast<QKeyEvent*>(e));  // plain names: lambdas capture them
  const int64_t code = key.first, flags = key.second;
  // Tab and unmapped keys (code 0) pass on, so Qt's tab chain keeps moving the focus.
  if (code == 0 || code == rt::key::tab) return false;
  input::KeyOutcome outcome = input::KeyOutcome::Unhandled;
  dispatch([&] { outcome = input_->key(*c, input::KeyPress{.code = code, .flags = flags}); });
  // Only a key the input layer finished is eaten. Any other key goes on to the widget, so typing
  // still reaches a line edit.
  return outcome == input::KeyOutcome::Done;
}

void WindowView::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Only a bare Enter, with the keypad modifier allowed, goes to the input layer. Shift+Enter and
  // other keys get QDialog's handling.
  if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !attached()) {
    QDialog::keyPressEvent(e);
    return;
  }
  // The key is accepted so QDialog's default-button handling does not also run.
  e->accept();
  dispatch([&] { input_->enter(); });
}

void WindowView::dispatch(const std::function<void()>& work) {
  // depth_ counts the calls into the input layer now running in this view, including nested ones.
  // The guard lowers it even when work throws.
  ++depth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  work();
}

void WindowView::raise_clicked(rt::Control* c) {
  if (attached()) dispatch([&] { input_->click(*c); });
}

void WindowView::run() {
  if (!attached()) return;
  // running_ stays true for as long as exec's event loop runs.
  running_ = true;
  exec();
  running_ = false;
}

bool WindowView::ask_close() {
  // Once detached, the view gives no answer of its own: it agrees to close.
  if (!attached()) return true;
  bool closed = false;
  dispatch([&] { closed = input_->close(); });
  return closed;
}

void WindowView::reject() {
  // Escape and the title bar's close: a button marked cancel is clicked, else the window is asked
  // to close plainly (its closequery may refuse).
  if (!attached()) {
    QDialog::reject();
    return;
  }
  // The dialog is not closed here. It stays open until window_closed ends its loop.
  dispatch([&] { input_->escape(); });
}

void WindowView::closeEvent(QCloseEvent* e) {
  if (!attached()) {
    QDialog::closeEvent(e);
    return;
  }
  // The event is ignored first, so a refused closequery keeps the window open. It is accepted only
  // when the input layer closed the window.
  e->ignore();
  if (ask_close()) e->accept();
}

void WindowView::window_closed() {
  detach();
  // The view is detached first, so nothing that done sets off reaches the window any more. done
  // ends the loop that run entered.
  QDialog::done(QDialog::Rejected);
}

void WindowView::detach() {
  if (!window_) return;
  // apply_window returns early once window_ is cleared. The cleared handlers stop later property
  // changes from reaching these widgets.
  window_->on_property_changed = nullptr;
  for (const Binding& b : bindings_) {
    b.control->on_property_changed = nullptr;
    if (auto* grid = qobject_cast<DataWindowView*>(b.widget)) grid->detach();
    if (auto* form = qobject_cast<FreeFormView*>(b.widget)) form->detach();
    if (auto* shape = dynamic_cast<ShapeWidget*>(b.widget)) shape->detach();
  }
  window_ = nullptr;
}

QWidget* WindowView::widget_of(std::string_view control) const {
  for (const Binding& b : bindings_)
    if (b.widget && b.widget->objectName() == QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())))
      return b.widget;
  return nullptr;
}

DataWindowView* WindowView::grid_of(std::string_view control) const {
  return qobject_cast<DataWindowView*>(widget_of(control));
}

QImage WindowView::snapshot() {
  ensurePolished();
  // Pending layout and paint events are run so the grab shows the current state.
  QApplication::processEvents();
  const QImage client = grab().toImage();
  const int bar = kCaptionPixels + 4;
  // The image is the client area plus a one-pixel border on the left, right and bottom, with a
  // 28-pixel bar on top. A 500 x 276 client gives 502 x 305.
  QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_ARGB32);
  image.fill(QColor(0x3c, 0x6e, 0xa8));
  QPainter p(&image);
  const QIcon icon = windowIcon();
  // The 18-pixel icon is centred in the bar: (28 - 18) / 2 = 5.
  if (!icon.isNull()) p.drawPixmap(6, (bar - 18) / 2, icon.pixmap(18, 18));
  QFont title = font();
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(30, 0, image.width() - 36, bar), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
  p.drawImage(1, bar, client);
  p.end();
  return image;
}

}  // namespace qf::ui

// The demo host's main window: dialog list, parameter form, hand-back view, event log, status bar.
#include "app/gui/gui_main_window.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/gui/gui_dialogs.h"
#include "app/gui/gui_object_parameter.h"
#include "host/host.h"
#include "host/struc_vote.h"
#include "ui/qt/pictures.h"
#include "ui/qt/qt_services.h"

namespace qf::app {

namespace {

// Item data of the dialog list: class name, first parameter, kind of parameter.
constexpr int kClassRole = Qt::UserRole;
// Each list item carries its catalogue data, so opening a dialog needs no second catalogue lookup.
constexpr int kParameterRole = Qt::UserRole + 1;
constexpr int kParmKindRole = Qt::UserRole + 2;

// The caller's rows are listed with this many of its first columns, up to this many rows.
constexpr int kCallerColumns = 4;
// Rows beyond this count are summed up in one closing row.
constexpr int64_t kCallerRowsListed = 1000;

const QString kStringTip = QStringLiteral("对话框的参数，例如：搜索文字,列名,列名");
const QString kStructureTip = QStringLiteral(
    "对象参数：一个 JSON 对象，写法与 quarnfield run --parm-json 相同。\n"
    "多项选择记录（str_multiselect）：s_dw、s_str、s_filter、b_group、s_title；\n"
    "人员录入记录（struc_vote）：ls_data、ls_where、list；\n"
    "调用方数据窗口：dataobject。");

// The kind is stored on the item as an int and cast back here.
DialogEntry::Parm parm_kind(const QListWidgetItem& item) {
  return static_cast<DialogEntry::Parm>(item.data(kParmKindRole).toInt());
}

// A null value shows a placeholder instead of an empty cell.
QString text_of(const rt::Value& v) {
  return v.is_null() ? QStringLiteral("（空）") : QString::fromStdString(v.to_text());
}

// Arrays show as "[a, b]" and objects as "{key=value, ...}"; anything else shows as its scalar
// value.
QString text_of(const rt::Argument& a) {
  if (a.array) {
    QStringList items;
    for (const rt::Value& v : *a.array) items << text_of(v);
    return "[" + items.join(", ") + "]";
  }
  if (a.object) {
    QStringList fields;
    for (const auto& [key, value] : a.object->properties())
      fields << QString::fromStdString(key) + "=" + text_of(value);
    return "{" + fields.join(", ") + "}";
  }
  return text_of(a.value);
}

}  // namespace

// form_ is a host window of class w_demo_form whose parent is the host's main window. Dialogs are
// opened from it, and object parameters are built on it.
MainWindow::MainWindow(rt::Runtime& rt, ui::QtServices& services, const QString& db)
    : rt_(rt), services_(services), form_(rt.create_host_window("w_demo_form", host::globals().w_main)) {
  rt::Window* main = host::globals().w_main;
  // The title comes from the host main window's "title", or "Quarnfield" when there is no main
  // window.
  setWindowTitle(QString::fromStdString(main ? main->text_of("title") : std::string("Quarnfield")) +
                 QStringLiteral(" — 社区管理对话框演示"));
  setWindowIcon(ui::picture_icon("AppIcon!"));
  build_forms();

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(new QLabel(QStringLiteral("数据库：") + db, this));
  // Routes the runtime's status texts, runtime errors and traces into this window's status bar and
  // event log.
  services_.set_main_window(this);
  services_.set_status_sink([this](const QString& t) { status_->setText(t); });
  services_.on_runtime_error = [this](int n) { log(QStringLiteral("运行时错误 %1").arg(n)); };
  services_.on_trace = [this](const std::string& t, int s) {
    log(QStringLiteral("跟踪：%1（%2）").arg(QString::fromStdString(t)).arg(s));
  };

  // The hand-back of the single pickers: columns and values from the first position on.
  form_.define_function("wf_setvalue", [this](std::vector<rt::Argument>& args) {
    result_->clear();
    // args[0] holds the column names and args[1] the values. A non-numeric or missing args[2]
    // makes the first position 1.
    const std::vector<rt::Value>* columns = args.size() > 0 ? args[0].array : nullptr;
    const std::vector<rt::Value>* values = args.size() > 1 ? args[1].array : nullptr;
    const int64_t first =
        args.size() > 2 && args[2].value.is_numeric() ? static_cast<int64_t>(args[2].value.to_double()) : 1;
    if (columns) {
      // Lists from the 1-based first position on, with anything below 1 taken as 1. For example, 4
      // columns with first 2 give 3 rows, columns 2 to 4; a missing value shows a placeholder.
      for (size_t i = static_cast<size_t>(std::max<int64_t>(first, 1)) - 1; i < columns->size(); ++i) {
        const QString value = values && i < values->size() ? text_of((*values)[i]) : QStringLiteral("（未填）");
        new QTreeWidgetItem(result_, {text_of((*columns)[i]), value});
      }
    }
    log(QStringLiteral("wf_setvalue：%1 列，从第 %2 个起").arg(result_->topLevelItemCount()).arg(first));
    return rt::Value(int64_t{1});
  });

  auto* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  file->addAction(QStringLiteral("退出(&X)"), QKeySequence::Quit, this, &QWidget::close);
  auto* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  help->addAction(QStringLiteral("帮助主题(&H)"), QKeySequence::HelpContents, this,
                  [this] { services_.show_help("Quarnfield.chm", ""); });
  help->addAction(QStringLiteral("关于(&A)"), this, [this] {
    QMessageBox::about(
        this, QStringLiteral("关于"),
        QStringLiteral("Quarnfield 社区管理对话框库演示程序\n选择对话框、输入参数并打开，查看返回结果。"));
  });
  resize(960, 600);
}

void MainWindow::build_forms() {
  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);

  list_ = new QListWidget(central);
  list_->setMinimumWidth(280);
  for (const DialogEntry& d : dialog_catalogue()) {
    auto* item = new QListWidgetItem(QString::fromUtf8(d.title) + "\n" + QString::fromUtf8(d.class_name), list_);
    item->setData(kClassRole, QString::fromUtf8(d.class_name));
    item->setData(kParameterRole, QString::fromUtf8(d.parameter));
    item->setData(kParmKindRole, static_cast<int>(d.parm));
    // A class the module lacks stays listed but disabled, so open_selected ignores it.
    if (!rt_.find_class(d.class_name)) {
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
      item->setToolTip(QStringLiteral("对话框模块中尚未提供此窗口"));
    } else if (d.parm == DialogEntry::Parm::Structure) {
      item->setToolTip(QStringLiteral("此对话框的参数是对象：在参数栏输入 JSON，由演示窗体构造后打开"));
    }
  }
  columns->addWidget(list_);

  auto* right = new QVBoxLayout();
  auto* open_box = new QGroupBox(QStringLiteral("打开对话框"), central);
  auto* form = new QFormLayout(open_box);
  parm_ = new QLineEdit(open_box);
  parm_->setToolTip(kStringTip);
  form->addRow(QStringLiteral("参数(&P)："), parm_);
  open_ = new QPushButton(ui::picture_icon("bmp\\cb_ok.bmp"), QStringLiteral("打开(&O)"), open_box);
  open_->setDefault(true);
  form->addRow(QString(), open_);
  right->addWidget(open_box);

  auto* result_box = new QGroupBox(QStringLiteral("返回结果"), central);
  auto* result_layout = new QVBoxLayout(result_box);
  result_ = new QTreeWidget(result_box);
  reset_result({QStringLiteral("列名"), QStringLiteral("值")});
  result_->setRootIsDecorated(false);
  result_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  close_value_ = new QLabel(QStringLiteral("关闭值："), result_box);
  result_layout->addWidget(result_);
  result_layout->addWidget(close_value_);
  right->addWidget(result_box, 1);

  log_ = new QPlainTextEdit(central);
  log_->setReadOnly(true);
  // The log keeps only its last 500 lines.
  log_->setMaximumBlockCount(500);
  log_->setPlaceholderText(QStringLiteral("事件记录"));
  right->addWidget(log_, 1);
  columns->addLayout(right, 1);
  setCentralWidget(central);

  connect(list_, &QListWidget::currentItemChanged, this, [this] { dialog_changed(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { open_selected(); });
  connect(open_, &QPushButton::clicked, this, [this] { open_selected(); });
  connect(parm_, &QLineEdit::returnPressed, this, [this] { open_selected(); });
  // Selecting the first entry fires currentItemChanged, which runs dialog_changed and fills in
  // that dialog's parameter.
  select_dialog(QString::fromUtf8(dialog_catalogue().front().class_name));
  parm_->setFocus();
}

// Returns false, changing nothing, when no entry has that class name.
bool MainWindow::select_dialog(const QString& class_name) {
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->data(kClassRole).toString() == class_name) {
      list_->setCurrentRow(i);
      return true;
    }
  }
  return false;
}

void MainWindow::dialog_changed() {
  QListWidgetItem* item = list_->currentItem();
  // With no current item, or a disabled one, the Open button is disabled.
  const bool enabled = item && (item->flags() & Qt::ItemIsEnabled);
  open_->setEnabled(enabled);
  if (!item) return;
  // Each change of dialog resets the parameter field to that dialog's catalogue default, dropping
  // any edits.
  parm_->setText(item->data(kParameterRole).toString());
  parm_->setCursorPosition(0);
  const DialogEntry::Parm kind = parm_kind(*item);
  parm_->setEnabled(kind != DialogEntry::Parm::None);
  parm_->setToolTip(kind == DialogEntry::Parm::Structure ? kStructureTip : kStringTip);
}

// The column count is set first, because setHeaderLabels alone never removes surplus columns.
void MainWindow::reset_result(const QStringList& headers) {
  result_->clear();
  // setHeaderLabels only ever adds columns.
  result_->setColumnCount(static_cast<int>(headers.size()));
  result_->setHeaderLabels(headers);
}

void MainWindow::show_caller_rows() {
  // "caller" is the DataWindow that object-parameter building puts on the form. Without it,
  // nothing is shown.
  auto* caller = dynamic_cast<rt::DataWindowControl*>(form_.find_control("caller"));
  if (!caller) return;
  const rt::DataWindow& dw = caller->dw();
  std::vector<std::string> columns;
  // Shows the definition's first kCallerColumns columns, up to 4.
  if (const rt::DataObjectDef* def = dw.def())
    for (const rt::ColumnDef& c : def->columns)
      if (columns.size() < static_cast<size_t>(kCallerColumns)) columns.push_back(c.name);
  QStringList headers{QStringLiteral("行")};
  for (const std::string& c : columns) headers << QString::fromStdString(c);
  reset_result(headers);
  const int64_t rows = dw.rowcount();
  for (int64_t r = 1; r <= std::min(rows, kCallerRowsListed); ++r) {
    QStringList cells{QString::number(r)};
    for (const std::string& c : columns) {
      const std::optional<rt::Value> v = dw.getitem(r, c);
      cells << (v ? text_of(*v) : QString());
    }
    new QTreeWidgetItem(result_, cells);
  }
  if (rows > kCallerRowsListed)
    new QTreeWidgetItem(result_,
                        {QStringLiteral("……"), QStringLiteral("另有 %1 行未列出").arg(rows - kCallerRowsListed)});
  log(QStringLiteral("调用方列表 caller（%1）现有 %2 行").arg(QString::fromStdString(dw.dataobject())).arg(rows));
}

// Closes the modify window a StrucVote parameter holds, then destroys every control on the form,
// so the next open builds its parameter from scratch.
void MainWindow::release_parameter(const std::optional<rt::Argument>& parm) {
  if (parm && parm->object) {
    if (auto* vote = dynamic_cast<host::StrucVote*>(parm->object.get()); vote && vote->lw_modify)
      rt_.close_window(*vote->lw_modify, std::nullopt);
  }
  form_.destroy_controls();
}

void MainWindow::log(const QString& line) {
  log_->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + line);
}

void MainWindow::open_selected() {
  QListWidgetItem* item = list_->currentItem();
  // Activating a disabled item, or having no selection, does nothing.
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
  const QString cls = item->data(kClassRole).toString();
  const DialogEntry::Parm kind = parm_kind(*item);
  const QString text = kind == DialogEntry::Parm::None ? QString() : parm_->text();
  std::optional<rt::Argument> parm;
  if (kind == DialogEntry::Parm::String) {
    parm = rt::Argument::of(rt::Value(text.toStdString()));
  } else if (kind == DialogEntry::Parm::Structure) {
    // The same rules as `quarnfield run --parm-json`; a struc_vote or a DataWindow is made on the form.
    try {
      // Any failure in building frees whatever was already made on the form, logs the reason, and
      // shows a warning instead of opening.
      parm = build_gui_object_parameter(text.toStdString(), rt_, form_);
    } catch (const std::exception& e) {
      release_parameter(std::nullopt);
      const QString why = QString::fromUtf8(e.what());
      log(QStringLiteral("%1 未打开，参数有误：%2").arg(cls, why));
      QMessageBox::warning(this, QStringLiteral("参数错误"), QStringLiteral("参数不能用来打开 %1：\n%2").arg(cls, why));
      return;
    }
  }
  reset_result({QStringLiteral("列名"), QStringLiteral("值")});
  close_value_->setText(QStringLiteral("关闭值："));
  log(QStringLiteral("打开 %1，参数 \"%2\"").arg(cls, text));
  // Returns the dialog's close value once it has closed, opened with form_ as parent; an empty
  // result is shown as "no close value".
  const std::optional<rt::Argument> value = rt_.open_modal(cls.toStdString(), parm, &form_);
  const QString shown = value ? text_of(*value) : QStringLiteral("（无关闭值）");
  close_value_->setText(QStringLiteral("关闭值：") + shown);
  log(QStringLiteral("%1 关闭，关闭值 %2").arg(cls, shown));
  // The caller's rows are shown before the parameter is released, since releasing destroys the
  // caller control.
  if (kind == DialogEntry::Parm::Structure) {
    show_caller_rows();
    release_parameter(parm);
  }
}

}  // namespace qf::app

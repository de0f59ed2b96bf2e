// The help window and the topic table.
#include "ui/qt/help_viewer.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/qt/appearance.h"
#include "ui/qt/pictures.h"

namespace qf::ui {

// Relative pages and images load from the :/help resources, while external links open outside the
// viewer.
HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  init();
  setWindowTitle(QStringLiteral("帮助"));
  setWindowIcon(picture_icon("bmp\\cb_help.bmp"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  browser_->setSearchPaths({QStringLiteral(":/help")});
  browser_->setOpenExternalLinks(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  layout->addWidget(close, 0, Qt::AlignRight);
  // The title follows the page shown, using its document title.
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this] { setWindowTitle(QStringLiteral("帮助 - ") + browser_->documentTitle()); });
  resize(640, 480);
}

// Each line of the table is a topic, a tab, then a page; lines starting with # and lines without
// exactly two parts are skipped. For example, "save\tsave.html" maps "save" to
// qrc:/help/save.html. The first match wins; an empty or unknown topic gives the index page.
QUrl HelpViewer::page_for(std::string_view topic) {
  init();
  const QString wanted = QString::fromUtf8(topic.data(), static_cast<qsizetype>(topic.size())).trimmed();
  QFile table(QStringLiteral(":/help/topics.tsv"));
  if (!wanted.isEmpty() && table.open(QIODevice::ReadOnly)) {
    for (const QByteArray& raw : table.readAll().split('\n')) {
      const QString line = QString::fromUtf8(raw);
      if (line.startsWith('#')) continue;
      const QStringList parts = line.split('\t');
      if (parts.size() == 2 && parts[0].trimmed() == wanted)
        return QUrl(QStringLiteral("qrc:/help/") + parts[1].trimmed());
    }
  }
  return QUrl(QStringLiteral("qrc:/help/index.html"));
}

void HelpViewer::show_topic(std::string_view topic) {
  // raise and activateWindow bring an already open viewer to the front.
  browser_->setSource(page_for(topic));
  show();
  raise();
  activateWindow();
}

}  // namespace qf::ui

// Our own help: HTML pages compiled in from resources/help, shown in a browser window. A help topic
// maps to a page through resources/help/topics.tsv; an unknown topic opens the contents page.
#pragma once

#include <string_view>

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace qf::ui {

class HelpViewer : public QDialog {
  Q_OBJECT

 public:
  explicit HelpViewer(QWidget* parent = nullptr);
  //! Shows the page of a topic ("" or unknown: the contents).
  void show_topic(std::string_view topic);
  //! The page of a topic, as a qrc URL.
  static QUrl page_for(std::string_view topic);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace qf::ui

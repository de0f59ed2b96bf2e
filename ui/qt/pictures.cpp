// Picture names to compiled-in SVG icons, rendered with QSvgRenderer (no image-format plugin needed).
#include "ui/qt/pictures.h"

#include <map>

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "ui/qt/appearance.h"

namespace qf::ui {

namespace {

// Key: the name in lower case with forward slashes.
const std::map<QString, Picture>& table() {
  static const std::map<QString, Picture> pictures = {
      {"bmp/cb_ok.bmp", {":/icons/cb_ok.svg", "确定"}},
      {"bmp/cb_cancel.bmp", {":/icons/cb_cancel.svg", "取消"}},
      {"bmp/cb_all.bmp", {":/icons/cb_all.svg", "全选"}},
      {"bmp/cb_none.bmp", {":/icons/cb_none.svg", "全不选"}},
      {"bmp/cb_exit.bmp", {":/icons/cb_exit.svg", "退出"}},
      {"bmp/cb_help.bmp", {":/icons/cb_help.svg", "帮助"}},
      {"bmp/cb_roll.bmp", {":/icons/cb_roll.svg", "恢复"}},
      {"bmp/cb_save.bmp", {":/icons/cb_save.svg", "保存"}},
      {"bmp/subscribe.ico", {":/icons/subscribe.svg", ""}},
      {"bmp/maintab.ico", {":/icons/maintab.svg", ""}},
      {"appicon!", {":/icons/app.svg", ""}},
  };
  return pictures;
}

}  // namespace

Picture find_picture(std::string_view name) {
  QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed().toLower();
  key.replace('\\', '/');
  auto it = table().find(key);
  if (it != table().end()) return it->second;
  // A name without its folder ("maintab.ico") is the picture of that file name.
  if (!key.contains('/')) {
    for (const auto& [name, picture] : table())
      if (name.endsWith('/' + key)) return picture;
  }
  return {};
}

QIcon picture_icon(std::string_view name) {
  init();
  const Picture p = find_picture(name);
  if (p.resource.isEmpty()) return {};
  QSvgRenderer renderer(p.resource);
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int size : {16, 20, 24, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace qf::ui

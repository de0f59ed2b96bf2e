// Face names to installed fonts, colour numbers to QColors, and the one-time set-up of the front end.
#include "ui/qt/appearance.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

static void init_qrc() { Q_INIT_RESOURCE(quarnfield); }

namespace qf::ui {

namespace {

// Faces of the Song/Ming and brush styles prefer a serif CJK font; all others a sans one. Either
// list falls back to the other kind before giving up.
const QStringList kSerifFaces = {"宋体",    "新宋体",   "仿宋",  "仿宋_gb2312",     "楷体",    "楷体_gb2312", "simsun",
                                 "nsimsun", "fangsong", "kaiti", "times new roman", "mingliu", "pmingliu"};
const QStringList kSerifFamilies = {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"};
const QStringList kSansFamilies = {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
                                   "Droid Sans Fallback"};

QString first_installed(const QStringList& preferred) {
  static const QStringList installed = QFontDatabase::families();
  for (const QString& f : preferred)
    if (installed.contains(f, Qt::CaseInsensitive)) return f;
  return {};
}

}  // namespace

void init() {
  static bool done = false;
  if (done) return;
  done = true;
  init_qrc();
  // Widgets without a face of their own (buttons, message boxes) show Chinese in the CJK font.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setFont(font_for("宋体", 9, 400));
}

QString family_for(std::string_view face) {
  const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  const bool serif = kSerifFaces.contains(name.toLower());
  QString f = first_installed(serif ? kSerifFamilies : kSansFamilies);
  if (f.isEmpty()) f = first_installed(serif ? kSansFamilies : kSerifFamilies);
  return f.isEmpty() ? name : f;
}

QFont font_for(std::string_view face, int points, int weight) {
  QFont font(family_for(face.empty() ? std::string_view("宋体") : face));
  font.setPointSize(points > 0 ? points : 9);
  font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
  return font;
}

QFont font_for(const rt::FontDef& f) { return font_for(f.face, f.height < 0 ? -f.height : f.height, f.weight); }

std::optional<QColor> script_color(const rt::Value& v) {
  if (!v.is_numeric()) {
    if (!v.is_string() || v.str().empty()) return std::nullopt;
    bool ok = false;
    const long long n = QString::fromStdString(v.str()).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return script_color(rt::Value(static_cast<int64_t>(n)));
  }
  const auto n = static_cast<int64_t>(v.to_double());
  if (n < 0 || n > 0xFFFFFF) return std::nullopt;
  return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF));
}

std::optional<QColor> declared_color(uint32_t rgb) {
  if (rgb == 0) return std::nullopt;
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

}  // namespace qf::ui

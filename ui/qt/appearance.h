// Fonts and colours as the runtime declares them, turned into Qt's: named faces ("宋体", "黑体",
// "Arial", ...) map to an installed CJK font so that Chinese text never shows as boxes, and runtime
// colour numbers (R + 256*G + 65536*B, as rgb() gives them) become QColors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QColor>
#include <QFont>

#include "runtime/dataobject.h"
#include "runtime/value.h"

namespace qf::ui {

//! Once per process, after the QApplication exists: compiled-in resources and the font
//! substitutions. Safe to call again.
void init();

//! The installed family that stands in for a face name (also for faces that are installed,
//! when they lack Chinese glyphs); the name itself when no CJK font is installed.
QString family_for(std::string_view face);
//! A font of that face; size in points (a runtime height of -9 is 9 points), weight 400 normal,
//! 700 bold.
QFont font_for(std::string_view face, int points, int weight);
QFont font_for(const rt::FontDef& f);

//! A runtime colour number (R + 256*G + 65536*B); nullopt for null or non-numeric values.
std::optional<QColor> script_color(const rt::Value& v);
//! A declared colour 0x00RRGGBB; nullopt for 0 (the object's default).
std::optional<QColor> declared_color(uint32_t rgb);

}  // namespace qf::ui

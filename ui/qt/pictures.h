// The pictures that windows and buttons name ("bmp\cb_ok.bmp", "AppIcon!", ...), resolved to the
// icons we draw and ship (resources/icons/*.svg, compiled in). Names match without regard to case or
// slash direction; a picture button also shows the caption its picture carries ("确定" for cb_ok).
#pragma once

#include <string_view>

#include <QIcon>
#include <QString>

namespace qf::ui {

struct Picture {
  QString resource;  //!< ":/icons/....svg"; empty when the name is unknown
  QString caption;   //!< the words the picture shows beside its symbol; may be empty
};

//! The picture for a name; an empty resource for unknown or empty names.
Picture find_picture(std::string_view name);
//! The picture as an icon rendered at the usual sizes; a null icon for unknown names.
QIcon picture_icon(std::string_view name);

}  // namespace qf::ui

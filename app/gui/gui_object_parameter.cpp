// Record and list parameters of the demo host, built by the code of `quarnfield run --parm-json`.
#include "app/gui/gui_object_parameter.h"

#include "app/parameters.h"

namespace qf::app {

rt::Argument build_gui_object_parameter(const std::string& json, rt::Runtime& rt, rt::Window& opener) {
  return build_object_parameter(parse_object_parameter(json), rt, &opener);
}

}  // namespace qf::app

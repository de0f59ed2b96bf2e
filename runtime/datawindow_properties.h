// The presentation properties of one DataWindow view: read-only, background colour, and per-field
// property values that may be expressions evaluated per row ("1<TAB>if(getrow() in (2,3),0,1)").
// Declared column expressions seed them; modify overrides them by field name. Internal to the engine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "runtime/expr/expression.h"

namespace qf::rt {

//! One property of one field: a default value and, optionally, an expression that overrides it per row.
struct FieldProperty {
  std::string fallback;  //!< the default value as text ("" = none)
  std::optional<expr::Expression> expression;
};

struct DataWindowPresentation {
  bool read_only = false;
  std::optional<uint32_t> color;  //!< as modify gave it: R + 256*G + 65536*B
  //! field name (lower case) -> property ("visible", "color", "background.color", "font.weight").
  std::map<std::string, std::map<std::string, FieldProperty, std::less<>>, std::less<>> fields;
};

}  // namespace qf::rt

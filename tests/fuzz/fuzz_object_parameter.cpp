// Fuzz target: the JSON object parameter of `run --parm-json`. The input is the option's text; it
// is parsed and validated, and a record that passes is built in a small runtime without a
// database or dialog module. Without an opener only str_multiselect can be built there; the kinds
// that need the opener window (struc_vote, a caller's DataWindow) answer UsageError, as they do
// when no opener is given, so for them only the parse and validation are fuzzed. UsageError is
// the expected refusal; anything else escaping, and every sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/headless_services.h"
#include "app/parameters.h"
#include "app/run_command.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qf::app::HeadlessServices services([](const qf::app::Json&) {});
  static qf::rt::Runtime runtime(services);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const qf::app::ObjectParameter parameter = qf::app::parse_object_parameter(text);
    const qf::rt::Argument argument = qf::app::build_object_parameter(parameter, runtime);
    (void)qf::app::json_line(qf::app::to_json(argument));
  } catch (const qf::app::UsageError&) {
    // refused, naming the problem
  }
  return 0;
}

// Fuzz target: the run command's action parser. The input is one action as typed on the command
// line; UsageError is the expected refusal. A parsed action keeps its text and has the parts its
// kind needs (a control, a key code for a key), which is checked too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/actions.h"
#include "app/run_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const qf::app::Action a = qf::app::parse_action(text);
    using Kind = qf::app::Action::Kind;
    if (a.text != text) __builtin_trap();
    if (a.kind != Kind::Close && a.kind != Kind::Tab && a.control.empty()) __builtin_trap();
    if (a.kind == Kind::Key && a.key_code == 0) __builtin_trap();
  } catch (const qf::app::UsageError&) {
    // refused, naming the action
  }
  return 0;
}

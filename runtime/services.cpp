// Small helpers shared by every Services implementation.
#include "runtime/services.h"

namespace qf::rt {

// Each button set maps to the number of buttons its box shows; the return after the switch covers
// a value outside the listed enumerators.
int button_count(Buttons b) {
  switch (b) {
    case Buttons::Ok: return 1;
    case Buttons::OkCancel:
    case Buttons::YesNo:
    case Buttons::RetryCancel: return 2;
    case Buttons::YesNoCancel:
    case Buttons::AbortRetryIgnore: return 3;
  }
  return 1;
}

// Both default handlers ignore the control name and show the message in a stop-sign box with one
// OK button, default button 1, under the same fixed title.
void Services::connection_lost(const std::string& /*control*/, const std::string& message) {
  messagebox(MessageBoxRequest{"错误", message, Icon::StopSign, Buttons::Ok, 1});
}

void Services::rows_locked(const std::string& /*control*/, const std::string& message) {
  messagebox(MessageBoxRequest{"错误", message, Icon::StopSign, Buttons::Ok, 1});
}

}  // namespace qf::rt

// Small helpers shared by every Services implementation.
#include "runtime/services.h"

namespace qf::rt {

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

}  // namespace qf::rt

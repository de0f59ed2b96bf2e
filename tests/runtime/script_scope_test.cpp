// Script frames and exceptions: a service or script that throws out of an open, a modal loop or a
// close still ends its frame, so the runtime is back at depth 0 and releases the closed windows.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/class_decl.h"
#include "runtime/runtime.h"
#include "runtime/services.h"
#include "runtime/window.h"

namespace qf::rt {
namespace {

// A modal loop that closes the window, then fails.
class FailingModalLoop final : public Services {
 public:
  int messagebox(const MessageBoxRequest&) override { return 1; }
  int browse_folder(const std::string&, std::string&) override { return 0; }
  void show_help(const std::string&, const std::string&) override {}
  void status_text(const std::string&) override {}
  void run_modal(Window& window) override {
    runtime->close_window(window, std::nullopt);
    throw std::runtime_error("the view went away");
  }
  Runtime* runtime = nullptr;
};

#define T_PLAIN_SCRIPTS(X)
QF_BUILTIN_CLASS(t_plain, (32770), T_PLAIN_SCRIPTS)

TEST(ScriptScope, AnExceptionFromTheModalLoopEndsEveryFrame) {
  FailingModalLoop services;
  Runtime rt(services);
  services.runtime = &rt;
  rt.register_builtin_class("t_plain", &t_plain_table);
  EXPECT_THROW(rt.open_modal("t_plain", std::nullopt, nullptr), std::runtime_error);
  EXPECT_EQ(rt.call_depth(), 0);
  // The runtime goes on: the next window opens and closes as usual.
  Window* w = rt.open_window("t_plain", std::nullopt, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(rt.close_window(*w, std::nullopt));
  EXPECT_EQ(rt.call_depth(), 0);
}

}  // namespace
}  // namespace qf::rt

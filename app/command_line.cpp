// Command-line parsing shared by quarnfield's commands, over CLI11.
#include "app/command_line.h"

#include <CLI/CLI.hpp>

namespace qf::app {

std::unique_ptr<CLI::App> make_parser(bool& help) {
  auto app = std::make_unique<CLI::App>();
  app->set_help_flag();  // our own usage texts stand for the generated help
  app->add_flag("-h,--help", help);
  // As the hand-written parsers did: a repeated option that takes one value keeps the last one.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return app;
}

void parse_command_line(CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
}

int64_t whole_number(const std::string& text, int64_t minimum, int64_t maximum, const std::string& message) {
  try {
    size_t used = 0;
    const int64_t n = std::stoll(text, &used);
    if (used == text.size() && n >= minimum && n <= maximum) return n;
  } catch (const std::exception&) {
    // not a number: refused below
  }
  throw UsageError(message + ", not '" + text + "'");
}

}  // namespace qf::app

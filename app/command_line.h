// Command-line parsing shared by quarnfield's commands. CLI11 does the parsing; each command keeps
// its own usage text for --help, and every parse error becomes a UsageError (exit status 2) whose
// message the command prints after its name.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace qf::app {

//! A command line that cannot be run as given; exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

//! A parser for one command: no generated help; -h and --help set help instead, so the command
//! prints its own usage text. Options take one value each; a repeated single option keeps the last.
std::unique_ptr<CLI::App> make_parser(bool& help);

//! Parses args (in their order on the command line) with app. Throws UsageError with the reason.
void parse_command_line(CLI::App& app, const std::vector<std::string>& args);

//! text as a whole number in [minimum, maximum]; else throws UsageError(message + ", not '" + text + "'").
int64_t whole_number(const std::string& text, int64_t minimum, int64_t maximum, const std::string& message);

}  // namespace qf::app

// The quarnfield program's command line: how `run` reads its options, positionals and repeated
// options, what `db init` refuses, what `run --help` lists, and that the program itself (run as a
// child process) ends every usage error with a message and exit status 2, never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/db_command.h"
#include "app/run_command.h"
#include "tests/support/run_harness.h"

namespace {

using qf::app::RunOptions;
using qf::app::UsageError;

// Options may come before, between and after positionals: the first positional is the window,
// later ones are actions in order, and each repeatable option keeps its own list in command-line
// order.
TEST(RunCommandLine, OptionsPositionalsAndRepeatedOptionsKeepTheirOrder) {
  // help starts true so the first call shows that parse_run_options clears it when no --help
  // appears.
  bool help = true;
  // Values that begin with '-' ("-1", "-5, personno") follow an option that takes a value, so they
  // are read as that value and not as options.
  const RunOptions o = qf::app::parse_run_options({"--db",
                                                   "x.db",
                                                   "w_globalparm",
                                                   "--answer",
                                                   "2",
                                                   "click:cb_save",
                                                   "--folder",
                                                   "/a",
                                                   "--folder-cancel",
                                                   "--answer",
                                                   "-1",
                                                   "--folder",
                                                   "/b",
                                                   "--parm",
                                                   "first",
                                                   "--parm",
                                                   "-5, personno",
                                                   "--trace",
                                                   "close",
                                                   "--opener",
                                                   "plain",
                                                   "--commno",
                                                   "110105",
                                                   "--parm",
                                                   ""},
                                                  help);
  EXPECT_FALSE(help);
  EXPECT_EQ(o.db, "x.db");
  EXPECT_EQ(o.window, "w_globalparm");
  EXPECT_EQ(o.actions, (std::vector<std::string>{"click:cb_save", "close"}));
  EXPECT_EQ(o.answers, (std::vector<int>{2, -1}));
  // --folder-cancel takes no value and holds its place in the folder list as nullopt, between "/a"
  // and "/b".
  EXPECT_EQ(o.folders, (std::vector<std::optional<std::string>>{"/a", std::nullopt, "/b"}));
  EXPECT_EQ(o.parm, "") << "a repeated --parm keeps the last value, empty included";
  EXPECT_TRUE(o.trace);
  EXPECT_TRUE(o.plain_opener);
  EXPECT_EQ(o.commno, "110105");

  // Without --help this line would be a usage error, since --db is missing (see the next test).
  const RunOptions h = qf::app::parse_run_options({"w_selectperson", "--help"}, help);
  EXPECT_TRUE(help) << "--help needs neither --db nor anything else";
  EXPECT_EQ(h.window, "w_selectperson");
}

// Each case must throw UsageError, and the text is searched for anywhere in its message, so a case
// can pin a whole sentence or just the option's name.
TEST(RunCommandLine, BadCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // 99999999999 is too large for the int that answers holds, so it is refused like a non-number;
  // the last case gives both --parm and --parm-json.
  const Case cases[] = {
      {{"--db", "x.db", "w", "--nosuch"}, "--nosuch"},
      {{"--db", "x.db", "w", "--answer"}, "--answer"},
      {{"--db", "x.db", "w", "--answer", "yes"}, "--answer takes a button number, not 'yes'"},
      {{"--db", "x.db", "w", "--answer", "99999999999"}, "--answer takes a button number"},
      {{"--db", "x.db", "w", "--opener", "fancy"}, "--opener takes 'plain', not 'fancy'"},
      {{"w_selectperson"}, "--db PATH is required"},
      {{"--db", "x.db"}, "WINDOW is required"},
      {{"--db", "x.db", "w", "--parm", "a", "--parm-json", "{}"}, "exclude each other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    bool help = false;
    try {
      qf::app::parse_run_options(c.args, help);
      // Reached only when parse_run_options returned instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The usage text indents each action by two spaces anywhere, and each event by two spaces at the
// start of a line followed by a space; "close " carries its space because it takes no colon
// argument.
TEST(RunCommandLine, HelpListsEveryActionAndEveryEvent) {
  const std::string usage = qf::app::kRunUsage;
  for (const char* verb : {"key:", "click:", "row:", "dblclick:", "check:", "edit:", "focus:", "type:", "select:",
                           "tab:", "dump:", "close "}) {
    EXPECT_NE(usage.find(std::string("  ") + verb), std::string::npos) << verb;
  }
  for (const char* event : {"messagebox", "status", "wf_setvalue", "close", "error", "trace", "rows", "folder", "help",
                            "connection_lost", "rows_locked", "ignored"}) {
    EXPECT_NE(usage.find(std::string("\n  ") + event + " "), std::string::npos) << event;
  }
}

// db_command runs in-process with string streams; status 0 looks for the text in the output, any
// other status in the errors, and an empty command line is a usage error with status 2.
TEST(DbCommandLine, UsageErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;  // found in the output (status 0) or the errors
  };
  const Case cases[] = {
      {{}, 2, "usage: quarnfield db init"},
      {{"--help"}, 0, "usage: quarnfield db init"},
      {{"init", "--help"}, 0, "usage: quarnfield db init"},
      {{"drop"}, 2, "unknown subcommand 'drop'"},
      {{"init"}, 2, "--db PATH or --db URL is required"},
      {{"init", "--db", "x.db", "--demo", "-3"}, 2, "--demo takes a number of persons, not '-3'"},
      {{"init", "--db", "x.db", "--demo", "12x"}, 2, "--demo takes a number of persons, not '12x'"},
      {{"init", "--db", "x.db", "--demo"}, 2, "--demo"},
      {{"init", "--db", "x.db", "extra"}, 2, "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream out, err;
    EXPECT_EQ(qf::app::db_command(c.args, out, err), c.status);
    EXPECT_NE((c.status == 0 ? out : err).str().find(c.text), std::string::npos) << out.str() << err.str();
  }
}

// --- the program itself --------------------------------------------------------------------------

struct Program {
  // The shell's convention for a signal, so a crash shows as a status above 128 and never equals
  // the expected 0, 1 or 2.
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

// Single-quotes an argument for sh; an embedded quote ends the quoting, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the built program through sh with stdout and stderr sent to files in a temporary directory,
// then reads both files back.
Program run_program(const std::vector<std::string>& args) {
  qf::test::TempDir dir;
  std::string command = quoted(QF_PROGRAM_PATH);
  for (const std::string& a : args) command += " " + quoted(a);
  command += " >" + dir.file("out") + " 2>" + dir.file("err");
  // std::system returns a wait status, not the exit code, hence the WIFEXITED and WTERMSIG
  // decoding below.
  const int raw = std::system(command.c_str());
  Program p;
  // sh reports a child ended by a signal as 128 + the signal.
  p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  std::stringstream out, err;
  out << std::ifstream(dir.file("out")).rdbuf();
  err << std::ifstream(dir.file("err")).rdbuf();
  p.out = out.str();
  p.err = err.str();
  return p;
}

class ProgramCommandLine : public qf::test::EngineTest {};

// A bad --parm-json is found only once the dialog is being set up, after the options parsed; it
// must still end with status 2 and a "quarnfield run: " message.
TEST_P(ProgramCommandLine, UsageErrorsEndWithAMessageAndStatusTwo) {
  qf::test::TestDatabase db(engine());
  qf::test::make_person_db(db.location(), {{"P1", "王芳"}});
  // A caller's data object that its dialog does not take, and one that does not exist.
  const Program wrong = run_program(
      {"run", "--db", db.location(), "w_multiperson_select", "--parm-json", R"({"dataobject":"d_otherperson"})"});
  EXPECT_EQ(wrong.status, 2) << wrong.err;
  EXPECT_NE(wrong.err.find("quarnfield run: "), std::string::npos) << wrong.err;
  // "terminate" would mean an exception escaped main instead of becoming a usage error.
  EXPECT_EQ(wrong.err.find("terminate"), std::string::npos) << wrong.err;
  const Program unknown = run_program(
      {"run", "--db", db.location(), "w_multiperson_select", "--parm-json", R"({"dataobject":"d_nosuch"})"});
  EXPECT_EQ(unknown.status, 2) << unknown.err;
  EXPECT_NE(unknown.err.find("unknown data object d_nosuch"), std::string::npos) << unknown.err;
}

// Each command's --help exits 0 with its usage on stdout; a bad or stray argument exits 2; no
// command at all prints the top-level usage.
TEST(ProgramHelp, HelpAndBadOptionsOfEveryCommand) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;  // in the output (status 0) or the errors
  };
  const Case cases[] = {
      {{"run", "--help"}, 0, "select:CONTROL:COLUMN:TEXT"},
      {{"db", "--help"}, 0, "usage: quarnfield db init"},
      {{"gui", "--help"}, 0, "usage: quarnfield gui"},
      {{"run", "--db"}, 2, "quarnfield run: --db"},
      {{"gui", "--demo", "many"}, 2, "--demo takes a number of persons, not 'many'"},
      {{"gui", "stray"}, 2, "stray"},
      {{}, 2, "usage: quarnfield COMMAND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Program p = run_program(c.args);
    EXPECT_EQ(p.status, c.status) << p.err;
    EXPECT_NE((c.status == 0 ? p.out : p.err).find(c.text), std::string::npos) << p.out << p.err;
  }
}

// A server URL is one whatever the case of its scheme; a file that does not exist is "not found".
TEST_P(ProgramCommandLine, ServerUrlSchemeInAnyCase) {
  // On SQLite an upper-case "POSTGRESQL" in a path is only a file name: the missing directory
  // gives status 1 with "database not found", not a server connection.
  if (on_sqlite()) {
    const Program p = run_program({"run", "--db", "/nonexistent-dir/POSTGRESQL.db", "w_selectperson"});
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("database not found"), std::string::npos) << p.err;
    return;
  }
  qf::test::TestDatabase db(engine());
  qf::test::make_person_db(db.location(), {{"P1", "王芳"}});
  // Upper-cases only the scheme, everything before the first colon, so host, database and query
  // keep their case.
  std::string shouted = db.location();
  const size_t colon = shouted.find(':');
  for (size_t i = 0; i < colon; ++i)
    shouted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouted[i])));
  // rfind with position 0 tests a prefix: the scheme must have come out as POSTGRES....
  ASSERT_EQ(shouted.rfind("POSTGRES", 0), 0u) << shouted;
  // The search by name and the close action must both work through the upper-case URL; the close
  // event appears in the JSON output.
  const Program p =
      run_program({"run", "--db", shouted, "w_selectperson", "--parm", "王,personno,personname", "close"});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find(R"("event":"close")"), std::string::npos) << p.out;
}

// A database without our tables: said so, with the command that sets it up, before any dialog opens.
TEST_P(ProgramCommandLine, ADatabaseWithoutTheCommunityTablesIsNotSetUp) {
  qf::test::TestDatabase db(engine());
  // Any table makes the database exist (for SQLite, the file), but none of the community tables.
  db.open()->execute_script("CREATE TABLE unrelated (id INTEGER)");  // the SQLite file now exists
  // Uses the harness's run, which reports status, errors and parsed events instead of raw text.
  const qf::test::RunOutput out = qf::test::run(db.location(), {"w_selectperson", "--parm", "王,personno"});
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find("is not set up: it holds no community tables (set it up with: quarnfield db init --db "),
            std::string::npos)
      << out.err;
  // The check must fail before any dialog opens, so no event, not even an empty search result, is
  // reported.
  EXPECT_TRUE(out.events.empty()) << "no picker said \"nothing found\"";
}

// Runs each TEST_P of ProgramCommandLine once per engine; ProgramHelp is a plain TEST and runs
// once.
QF_ON_BOTH_ENGINES(ProgramCommandLine);

}  // namespace

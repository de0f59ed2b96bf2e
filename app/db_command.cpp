// `quarnfield db init`.
#include "app/db_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/command_line.h"
#include "host/demo_data.h"
#include "host/schema.h"
#include "runtime/db/connection.h"
#include "runtime/db/pg_connection.h"

namespace qf::app {

// Printed on out for -h or --help, and on err when no subcommand is given or it is unknown.
const char* const kDbUsage =
    "usage: quarnfield db init --db PATH|URL [--demo N] [--replace]\n"
    "\n"
    "Creates the community database at PATH (a SQLite file), or in the PostgreSQL database a\n"
    "postgresql://user@host:port/dbname URL names: the person, household, company, house, party and\n"
    "parameter tables, the code tables and the global parameters. With --demo N it adds N persons of\n"
    "deterministic demo data (the same N gives the same rows everywhere, on either engine) with\n"
    "their households, work units and further attributes. An existing database is kept unless\n"
    "--replace is given, which deletes the file first, or on PostgreSQL drops this program's tables\n"
    "and functions (other tables stay). A PostgreSQL database must exist and be UTF-8; create it with\n"
    "  createdb -E UTF8 --locale=C.UTF-8 -T template0 NAME\n"
    "so that the name searches can use their trigram indexes.\n";

namespace {

struct InitOptions {
  std::string db;
  // 0 seeds no demo persons.
  int64_t demo = 0;
  bool replace = false;
};

// args: what follows "db init".
InitOptions parse_init(const std::vector<std::string>& args, bool& help) {
  InitOptions o;
  std::unique_ptr<CLI::App> app = make_parser(help);
  std::string demo;
  app->add_option("--db", o.db);
  // --demo is read as text and checked by whole_number, so a bad value gets this command's own
  // message.
  app->add_option("--demo", demo);
  app->add_flag("--replace", o.replace);
  parse_command_line(*app, args);
  if (app->count("--demo"))
    o.demo = whole_number(demo, 0, std::numeric_limits<int64_t>::max(), "--demo takes a number of persons");
  // --db is required unless help was asked for, so "db init --help" works without it.
  if (!help && o.db.empty()) throw UsageError("--db PATH or --db URL is required");
  return o;
}

}  // namespace

// An empty string means the tables are there. A server URL is shown without its password so the
// message can be printed.
std::string not_set_up_message(rt::db::Connection& conn, const std::string& location) {
  if (host::community_tables_visible(conn)) return {};
  const std::string shown = rt::db::is_server_location(location) ? rt::db::pg_url_without_password(location) : location;
  return "the database " + shown +
         " is not set up: it holds no community tables (set it up with: quarnfield db init --db " + shown + ")";
}

int db_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Without arguments, the usage goes to err with status 2; with -h or --help it goes to out with
  // status 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kDbUsage;
    return args.empty() ? 2 : 0;
  }
  if (args[0] != "init") {
    err << "quarnfield db: unknown subcommand '" << args[0] << "'\n" << kDbUsage;
    return 2;
  }
  bool help = false;
  InitOptions o;
  try {
    o = parse_init(std::vector<std::string>(args.begin() + 1, args.end()), help);
  } catch (const UsageError& e) {
    err << "quarnfield db init: " << e.what() << "\n";
    return 2;
  }
  if (help) {
    out << kDbUsage;
    return 0;
  }

  const bool server = rt::db::is_server_location(o.db);
  std::error_code ec;
  // Only a SQLite path is checked as a file. A PostgreSQL database is checked after connecting, by
  // looking for its schema.
  if (!server && std::filesystem::exists(o.db, ec)) {
    if (!o.replace) {
      err << "quarnfield db init: " << o.db << " already exists; use --replace to delete and recreate it\n";
      return 1;
    }
    std::filesystem::remove(o.db, ec);
    // The old database's -wal, -shm and -journal side files go with it, so none is left beside the
    // new file. Errors are ignored, so missing side files are fine.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(o.db + suffix, ec);
  }
  const std::string shown = server ? rt::db::pg_url_without_password(o.db) : o.db;
  try {
    auto conn = rt::db::open(o.db);
    if (server && host::schema_exists(*conn)) {
      if (!o.replace) {
        err << "quarnfield db init: " << shown << " already holds the community tables; use --replace to drop and "
            << "recreate them\n";
        return 1;
      }
      host::drop_schema(*conn);
    }
    const auto start = std::chrono::steady_clock::now();
    int64_t last_report = 0;
    // Rewrites one progress line on err, using '\r', whenever 100000 more persons are done and at
    // the end. For example, 250000 persons reports at 100000, 200000 and 250000.
    host::init_database(*conn, o.demo, [&](int64_t done) {
      if (done - last_report >= 100000 || done == o.demo) {
        err << "\rseeding persons: " << done << " / " << o.demo << std::flush;
        last_report = done;
      }
    });
    // Ends the progress line only when demo seeding could have written one.
    if (o.demo > 0) err << "\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "created " << shown << " with " << o.demo << " demo persons in " << seconds << " s\n";
    // A name-search warning is printed but does not change the exit status of 0.
    if (const std::string warning = host::name_search_warning(*conn); !warning.empty())
      err << "quarnfield db init: warning: " << warning << "\n";
  } catch (const std::exception& e) {
    err << "quarnfield db init: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qf::app

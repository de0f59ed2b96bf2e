// Test support: runs `quarnfield run` in-process against a database and collects its JSON events,
// and builds small community databases from named persons.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/db/connection.h"

namespace qf::test {

using Json = nlohmann::ordered_json;

struct RunOutput {
  int status = -1;
  std::vector<Json> events;
  std::string err;

  //! The events of one kind, in order.
  std::vector<Json> of(const std::string& kind) const;
  //! The kinds of all events, in order (e.g. {"status", "messagebox", "close"}).
  std::vector<std::string> kinds() const;
};

//! `quarnfield run --db db args...` with the dialog module of this build.
RunOutput run(const std::string& db, std::vector<std::string> args);

//! A person of a fixture database; unset fields get plain defaults.
struct Person {
  std::string personno;
  std::string name;
  std::string isdeath = "0";
  std::string issave = "0";
  std::optional<std::string> birthdate = "1980-05-17";
  std::string sex = "1";
  std::optional<int64_t> stature = 170;
  std::optional<std::string> prepare2 = "12.50";
  bool has_company = true;
  bool has_other_info = true;
};

//! A temporary directory removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::filesystem::path path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

//! Creates a database file with the schema, the code tables and these persons.
void make_person_db(const std::string& path, const std::vector<Person>& persons);

}  // namespace qf::test

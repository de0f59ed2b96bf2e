// Loading the parameter mirrors and the administrator test.
#include "host/parameter_globals.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "host/host.h"

namespace qf::host {

namespace {

bool equals(const rt::Value& v, std::string_view text) { return v.is_string() && v.str() == text; }

// Collects (parmid, parmvalue) pairs of a two-column result.
class ParmSink final : public rt::db::RowSink {
 public:
  std::map<int64_t, rt::Value> values;

  void columns(const std::vector<std::string>&) override {}
  void cell_null(int column) override {
    if (column == 1) value_ = rt::Value();
  }
  void cell_text(int column, std::string_view text) override {
    if (column == 0) id_ = parse_id(text);
    if (column == 1) value_ = rt::Value(text);
  }
  void cell_long(int column, int64_t v) override {
    if (column == 0) id_ = v;
    if (column == 1) value_ = rt::Value(std::to_string(v));
  }
  void cell_double(int column, double v) override {
    if (column == 0) id_ = static_cast<int64_t>(v);
    if (column == 1) value_ = rt::Value(rt::Value(v).to_text());
  }
  void end_row() override {
    if (id_) values[*id_] = value_;
    id_.reset();
    value_ = rt::Value();
  }

 private:
  static std::optional<int64_t> parse_id(std::string_view text) {
    try {
      return std::stoll(std::string(text));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  std::optional<int64_t> id_;
  rt::Value value_;
};

}  // namespace

bool is_administrator() {
  const Globals& g = globals();
  return equals(g.gs_username, kAdministratorName) || equals(g.gs_userno, kAdministratorAccount);
}

bool load_parameter_globals(rt::Transaction& sqlca) {
  if (!sqlca.connection()) return false;
  ParmSink sink;
  try {
    sqlca.connection()->query("SELECT parmid, parmvalue FROM ts_globalparm", sink);
  } catch (const std::exception&) {
    return false;
  }
  auto value = [&](int64_t id) {
    auto it = sink.values.find(id);
    return it == sink.values.end() ? rt::Value() : it->second;
  };
  Globals& g = globals();
  g.gs_firstrow = value(1);
  g.gs_autoadd = value(2);
  g.gs_autoelder = value(3);
  g.gs_dbbakpath = value(4);
  g.gs_rprperson = value(5);
  g.gs_modifyclose = value(101);
  for (int64_t id = 5; id <= static_cast<int64_t>(g.gs_workparm.size()); ++id) g.gs_workparm[id - 1] = value(id);
  return true;
}

}  // namespace qf::host

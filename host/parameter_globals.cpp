// The parameter mirrors: which global mirrors which parameter id (the one place that knows), their
// loading from ts_globalparm, and the administrator test.
#include "host/parameter_globals.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/host.h"

namespace qf::host {

namespace {

// Only a string value can match, compared byte for byte; null or any other kind of value never
// does.
bool equals(const rt::Value& v, std::string_view text) { return v.is_string() && v.str() == text; }

// The business parameters, each mirrored in the gs_workparm slot of its id.
constexpr int64_t kFirstWorkParm = 5;
// The slot is id − 1, so id 20 lands in the last slot; the static_assert below keeps this equal to
// the array's size.
constexpr int64_t kLastWorkParm = 20;

// The parameters mirrored by a global of their own.
struct NamedMirror {
  int64_t parmid;
  rt::Value Globals::*global;
};
// Id 5 is also a business parameter, so setting it writes both gs_rprperson and gs_workparm slot
// 5.
constexpr NamedMirror kNamedMirrors[] = {{1, &Globals::gs_firstrow},  {2, &Globals::gs_autoadd},
                                         {3, &Globals::gs_autoelder}, {4, &Globals::gs_dbbakpath},
                                         {5, &Globals::gs_rprperson}, {101, &Globals::gs_modifyclose}};
static_assert(kLastWorkParm == std::tuple_size_v<decltype(Globals::gs_workparm)>);

// Collects (parmid, parmvalue) pairs of a two-column result.
class ParmSink final : public rt::db::RowSink {
 public:
  std::map<int64_t, rt::Value> values;

  void columns(const std::vector<std::string>&) override {}
  void cell_null(int column) override {
    if (column == 1) value_ = rt::Value();
  }
  // Column 0 is parmid and column 1 parmvalue; every value is kept as text, whatever kind it was
  // stored as.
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
  // A row whose id was absent or did not parse is dropped, and for a repeated id the later row
  // wins. Resetting keeps a row from inheriting the previous row's cells.
  void end_row() override {
    if (id_) values[*id_] = value_;
    id_.reset();
    value_ = rt::Value();
  }

 private:
  static std::optional<int64_t> parse_id(std::string_view text) {
    try {
      // std::stoll reads a leading number, so "12x" gives 12; text with no leading number gives no
      // id.
      return std::stoll(std::string(text));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  std::optional<int64_t> id_;
  rt::Value value_;
};

}  // namespace

// Ids 1 to 20 in order, then the named ids above 20, here only 101.
std::vector<int64_t> mirrored_parameter_ids() {
  std::vector<int64_t> ids;
  for (int64_t id = 1; id <= kLastWorkParm; ++id) ids.push_back(id);
  for (const NamedMirror& m : kNamedMirrors)
    if (m.parmid > kLastWorkParm) ids.push_back(m.parmid);
  return ids;
}

void set_parameter_global(int64_t parmid, const rt::Value& value) {
  Globals& g = globals();
  for (const NamedMirror& m : kNamedMirrors)
    if (m.parmid == parmid) g.*m.global = value;
  if (parmid >= kFirstWorkParm && parmid <= kLastWorkParm) g.gs_workparm[parmid - 1] = value;
}

bool is_administrator() {
  const Globals& g = globals();
  return equals(g.gs_username, kAdministratorName) || equals(g.gs_userno, kAdministratorAccount);
}

bool load_parameter_globals(rt::Transaction& sqlca) {
  if (!sqlca.connection()) return false;
  ParmSink sink;
  try {
    // A failing query returns false before any global has been touched.
    sqlca.connection()->query("SELECT parmid, parmvalue FROM ts_globalparm", sink);
  } catch (const std::exception&) {
    return false;
  }
  auto value = [&](int64_t id) {
    auto it = sink.values.find(id);
    return it == sink.values.end() ? rt::Value() : it->second;
  };
  // Every mirrored id is set, so a parameter missing from the table nulls its global instead of
  // keeping an older value.
  for (int64_t id : mirrored_parameter_ids()) set_parameter_global(id, value(id));
  return true;
}

}  // namespace qf::host

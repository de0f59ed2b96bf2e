// A new demo database: the schema, the code tables, the demo population (demo_population.cpp) and
// the small demo sets (demo_sets.cpp).
#include "host/demo_data.h"

#include <utility>

#include "host/code_tables.h"
#include "host/demo_internal.h"
#include "host/schema.h"
#include "host/w_datasynchro.h"

namespace qf::host {

using namespace demo;

void init_database(rt::db::Connection& conn, int64_t demo_persons, SeedProgress progress) {
  create_schema(conn);
  as_one_unit(conn, [&] { seed_code_tables(conn); });
  seed_demo(conn, demo_persons, std::move(progress));
  as_one_unit(conn, [&] {
    seed_companies(conn);
    seed_houses(conn);
    seed_party(conn);
    seed_global_parameters(conn);
    seed_sync_parameters(conn);
  });
}

}  // namespace qf::host

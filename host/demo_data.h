// Demo data for the community database: a deterministic, realistic population (persons grouped in
// households, with work units and further attributes) plus small sets of companies, buildings and
// houses, party organisations and members, and the global parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/db/connection.h"

namespace qf::host {

//! The community that every demo row belongs to.
inline constexpr std::string_view kDemoCommNo = "110105001001";

//! Called now and then during a long seed with the number of persons written so far.
using SeedProgress = std::function<void(int64_t done)>;

//! Writes `persons` persons into tc_ge_personinfo (with their tc_ge_company and
//! tc_ge_personotherinfo rows where they have them) and one tc_ge_rpr row per household, all in one
//! transaction (joining the caller's if one is open). The same count gives the same rows on every
//! machine and every day. Expects an empty schema (create_schema). Throws DbError.
void seed_demo(rt::db::Connection& conn, int64_t persons, SeedProgress progress = {});

//! A new database: create_schema, the code tables, demo persons when demo_persons > 0, and the
//! small demo sets (companies, buildings and houses, party organisations and members, the global
//! parameters 1 to 20 and 101). Throws DbError.
void init_database(rt::db::Connection& conn, int64_t demo_persons, SeedProgress progress = {});

}  // namespace qf::host

// The community database schema. Tables are declared once as column lists and rendered per
// dialect: SQLite stores dates as ISO text "yyyy-mm-dd" in columns declared date (whose numeric
// affinity leaves such text untouched) and keeps the small per-person side tables WITHOUT ROWID, so
// the person list's joins find them with one b-tree probe. PostgreSQL stores real dates, gets the
// database functions the person list calls (host/sql_functions.cpp, which SQLite registers per
// connection instead) and
// searches names through trigram indexes, which serve "Like '%...%'" as well as prefixes.
#include "host/schema.h"

#include "host/person_table.h"
#include "host/sql_functions.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qf::host {

namespace {

using rt::db::Dialect;

using Col = TableColumn;
using Kind = ColumnKind;

Col text(std::string_view name, int width, std::string_view extra = {}) { return text_column(name, width, extra); }
Col date(std::string_view name) { return date_column(name); }
Col integer(std::string_view name, std::string_view extra = {}) { return int_column(name, extra); }
Col money(std::string_view name) { return money_column(name); }

std::string type_sql(const Col& c) {
  // Both engines read these type names alike; only the storage of dates differs (see above).
  switch (c.kind) {
    case Kind::Text: return "varchar(" + std::to_string(c.width) + ")";
    case Kind::Date: return "date";
    case Kind::Int: return "integer";
    case Kind::Money: return "numeric(12,2)";
  }
  return {};
}

struct Table {
  std::string_view name;
  std::vector<Col> cols;
  std::string_view key;            // primary key column list, "" = none
  bool narrow_side_table = false;  // SQLite: WITHOUT ROWID
};

std::string create_table_sql(const Table& t, Dialect d) {
  std::string sql = "CREATE TABLE " + std::string(t.name) + " (\n";
  for (const Col& c : t.cols) {
    sql += "  " + std::string(c.name) + " " + type_sql(c);
    if (!c.extra.empty()) sql += " " + std::string(c.extra);
    sql += ",\n";
  }
  if (!t.key.empty()) {
    sql += "  PRIMARY KEY (" + std::string(t.key) + ")\n";
  } else {
    sql.erase(sql.size() - 2, 1);  // the comma after the last column
  }
  sql += ")";
  if (t.narrow_side_table && d == Dialect::SQLite) sql += " WITHOUT ROWID";
  return sql + ";\n";
}

const Table kPersonInfo{kPersonTable, {std::begin(kPersonColumns), std::end(kPersonColumns)}, "personno"};

// The side tables carry no column named like a person column other than personno, so that
// conditions appended to the person list (IsDeath, IsSave, PersonName, ...) stay unambiguous.
const Table kCompany{
    "tc_ge_company",
    {text("personno", 24, "NOT NULL"), text("compname", 60), date("startworkdate"), text("compkind", 2),
     text("industry", 2), text("position", 3), text("postlevel", 4), text("specialpost", 3)},
    "personno",
    true};

const Table kPersonOtherInfo{"tc_ge_personotherinfo",
                             {text("personno", 24, "NOT NULL"),
                              text("isoutofwork", 1),
                              text("ismpobject", 1),
                              text("isfosterperson", 1),
                              text("ishkcolony", 1),
                              text("iscolony", 1),
                              text("isteamleader", 1),
                              text("isdean", 1),
                              text("isactiveperson", 1),
                              text("isvolunteer", 1),
                              text("isrectifier", 1),
                              text("ispunishment", 1),
                              text("isspecial", 1),
                              text("isunifyobject", 1),
                              text("ismisslandperson", 1),
                              text("issinglerelate", 1),
                              text("issickdifficult", 1),
                              text("ishcdiff", 1),
                              text("ismartyrfamily", 1),
                              text("ismilitaryfamily", 1),
                              text("hkfolktype", 2),
                              text("colonytype", 2),
                              text("ufwtype", 2)},
                             "personno",
                             true};

const Table kCodes{
    "tc_codes",
    {text("codetype", 40, "NOT NULL"), text("tcode", 10, "NOT NULL"), text("tname", 100), integer("sortno")},
    "codetype, tcode",
    true};

const Table kOgCompany{
    "tc_og_company",
    {text("commno", 12, "NOT NULL"), integer("compno", "NOT NULL"), text("compname", 50), text("compaddr", 100),
     text("partycontactman", 30), text("ispartyorg", 1), text("contactphone", 30), text("compcontactphone", 30),
     text("principal", 30), integer("employeenum")},
    "compno"};

const Table kRpr{"tc_ge_rpr",
                 {text("commno", 12, "NOT NULL"), text("rprno", 18, "NOT NULL"), text("hostname", 30),
                  text("hostpersonno", 24), text("rprtype", 2), text("rpraddr", 60), integer("membercount")},
                 "rprno"};

const Table kBuilding{"tc_ge_building",
                      {text("commno", 12, "NOT NULL"), integer("buildingno", "NOT NULL"), text("buildingname", 60),
                       text("buildingaddr", 100), integer("unitcount"), integer("floorcount")},
                      "buildingno"};

// One row per dwelling; a unit (doorway) may have no name.
const Table kHouseInfo{
    "tc_ge_houseinfo",
    {text("houseno", 20, "NOT NULL"), text("commno", 12, "NOT NULL"), integer("buildingno"), integer("unitno"),
     text("unitname", 20), integer("floorno"), text("roomno", 10), money("housearea"), text("rprno", 18)},
    "houseno"};

const Table kPartyOrg{"tc_pe_partyorg",
                      {text("commno", 12, "NOT NULL"), text("orgno", 10, "NOT NULL"), text("orgname", 60),
                       text("secretary", 30), text("contactphone", 30)},
                      "orgno"};

const Table kPartyMember{"tc_pe_partymember",
                         {text("personno", 24, "NOT NULL"), text("personname", 30), text("orgno", 10), date("joindate"),
                          text("membertype", 1)},
                         "personno"};

const Table kGlobalParm{
    "ts_globalparm",
    {integer("parmid", "NOT NULL"), text("parmname", 100), text("parmvalue", 50), text("parmdefault", 50)},
    "parmid"};

// The synchronisation settings of w_datasynchro: one row, syncid 1.
const Table kSyncParm{
    "ts_syncparm",
    {integer("syncid", "NOT NULL"), text("serverip", 64), integer("serverport"), text("syncuser", 30)},
    "syncid"};

// Secondary indexes for the searches. Bulk loads drop and rebuild them: building an index from
// loaded rows is several times faster than keeping it up to date row by row.
struct Index {
  std::string_view name;
  std::string_view table;
  std::string_view columns;
  bool name_search;  // a LIKE search on a name column
};

const std::vector<Index> kIndexes = {
    {"ix_personinfo_personname", "tc_ge_personinfo", "personname", true},
    {"ix_personinfo_rprno", "tc_ge_personinfo", "rprno", false},
    {"ix_personinfo_idcard", "tc_ge_personinfo", "idcard", false},
    {"ix_rpr_hostname", "tc_ge_rpr", "hostname", true},
    {"ix_og_company_compname", "tc_og_company", "compname", true},
    {"ix_houseinfo_building", "tc_ge_houseinfo", "buildingno, unitno, floorno", false},
    {"ix_partymember_orgno", "tc_pe_partymember", "orgno", false},
};

// PostgreSQL: where pg_trgm lives, as a prefix for its names ("extensions."). It is created once per
// database, in the first schema of the search path then; a database set up a second time into
// another schema finds it only by that name. "" when it is not installed, or on SQLite.
std::string trigram_prefix(rt::db::Connection& conn) {
  if (conn.dialect() != Dialect::PostgreSQL) return {};
  auto schema = conn.select_one(
      "SELECT quote_ident(n.nspname) FROM pg_catalog.pg_extension e JOIN pg_catalog.pg_namespace n "
      "ON n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'");
  return schema && !schema->at(0).is_null() ? schema->at(0).to_text() + "." : std::string();
}

// trigrams: trigram_prefix of the connection.
std::string index_sql(Dialect d, const std::string& trigrams) {
  std::string sql;
  for (const Index& ix : kIndexes) {
    sql += "CREATE INDEX IF NOT EXISTS " + std::string(ix.name) + " ON " + std::string(ix.table);
    if (ix.name_search && d == Dialect::PostgreSQL) {
      // A b-tree cannot serve a search for a part of a name; a trigram index can, for patterns of
      // three or more characters (shorter ones scan, with the same rows as a result).
      sql += " USING gin (" + std::string(ix.columns) + " " + trigrams + "gin_trgm_ops);\n";
      continue;
    }
    sql += " (" + std::string(ix.columns);
    // SQLite applies its LIKE prefix optimisation (PersonName Like '王%') only through an index in
    // NOCASE collation, because its LIKE ignores ASCII case.
    if (ix.name_search && d == Dialect::SQLite) sql += " COLLATE NOCASE";
    sql += ");\n";
  }
  return sql;
}

const Table* const kTables[] = {&kPersonInfo, &kCompany,   &kPersonOtherInfo, &kCodes,       &kOgCompany,  &kRpr,
                                &kBuilding,   &kHouseInfo, &kPartyOrg,        &kPartyMember, &kGlobalParm, &kSyncParm};

}  // namespace

void create_schema(rt::db::Connection& conn) {
  const Dialect d = conn.dialect();
  std::string sql;
  if (d == Dialect::PostgreSQL) {
    // Names are Chinese: a database in another encoding would refuse them, or store bytes that
    // searches cannot match.
    auto encoding = conn.select_one("SHOW server_encoding");
    if (!encoding || encoding->at(0).to_text() != "UTF8")
      throw rt::db::DbError("The database must be created with the UTF8 encoding, not " +
                            (encoding ? encoding->at(0).to_text() : std::string("an unknown one")) +
                            " (createdb -E UTF8 --locale=C.UTF-8 -T template0 NAME)");
    sql += "CREATE EXTENSION IF NOT EXISTS pg_trgm;\n";
    sql += postgres_function_sql();
  }
  for (const Table* t : kTables) sql += create_table_sql(*t, d);
  as_one_unit(conn, [&] {
    conn.execute_script(sql);
    conn.execute_script(index_sql(d, trigram_prefix(conn)));  // pg_trgm exists now
  });
}

bool schema_exists(rt::db::Connection& conn) {
  // PostgreSQL: only the schema that create_schema writes to (the first of the search path), so
  // that tables of the same name further along the path are neither reported nor dropped.
  auto row = conn.select_one(conn.dialect() == Dialect::PostgreSQL
                                 ? "SELECT count(*) > 0 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                                   "AND tablename = 'tc_ge_personinfo'"
                                 : "SELECT count(*) > 0 FROM sqlite_master WHERE type = 'table' AND "
                                   "name = 'tc_ge_personinfo'");
  return row && row->at(0).to_double() != 0;
}

bool community_tables_visible(rt::db::Connection& conn) {
  auto row = conn.select_one(conn.dialect() == Dialect::PostgreSQL
                                 ? "SELECT to_regclass('tc_ge_personinfo') IS NOT NULL AND "
                                   "to_regclass('ts_globalparm') IS NOT NULL"
                                 : "SELECT count(*) = 2 FROM sqlite_master WHERE type = 'table' AND "
                                   "name IN ('tc_ge_personinfo', 'ts_globalparm')");
  return row && row->at(0).to_double() != 0;
}

void drop_schema(rt::db::Connection& conn) {
  std::string prefix;
  if (conn.dialect() == Dialect::PostgreSQL) {
    auto schema = conn.select_one("SELECT quote_ident(current_schema())");
    if (!schema || schema->at(0).is_null()) throw rt::db::DbError("No schema to drop the tables from (search_path)");
    prefix = schema->at(0).to_text() + ".";
  }
  std::string sql;
  for (const Table* t : kTables) sql += "DROP TABLE IF EXISTS " + prefix + std::string(t->name) + ";\n";
  if (conn.dialect() == Dialect::PostgreSQL) sql += postgres_drop_function_sql(prefix);
  as_one_unit(conn, [&] { conn.execute_script(sql); });
}

std::string name_search_warning(rt::db::Connection& conn) {
  if (conn.dialect() != Dialect::PostgreSQL) return {};
  auto trigrams =
      conn.select_one("SELECT coalesce(array_length(" + trigram_prefix(conn) + "show_trgm('王秀英'), 1), 0)");
  if (trigrams && trigrams->at(0).to_double() > 0) return {};
  auto ctype = conn.select_one("SHOW lc_ctype");
  return "the database's character classification (LC_CTYPE " + (ctype ? ctype->at(0).to_text() : std::string("?")) +
         ") does not count Chinese characters as letters, so the name indexes cannot narrow a search and every "
         "search reads all rows; create the database with --locale=C.UTF-8 for fast searches";
}

void drop_search_indexes(rt::db::Connection& conn, std::string_view table) {
  std::string sql;
  for (const Index& ix : kIndexes)
    if (ix.table == table) sql += "DROP INDEX IF EXISTS " + std::string(ix.name) + ";\n";
  if (!sql.empty()) as_one_unit(conn, [&] { conn.execute_script(sql); });
}

void create_search_indexes(rt::db::Connection& conn) {
  as_one_unit(conn, [&] { conn.execute_script(index_sql(conn.dialect(), trigram_prefix(conn))); });
}

}  // namespace qf::host

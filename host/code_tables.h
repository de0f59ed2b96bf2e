// The host's code tables: the coded values that person columns store (tcode) and the Chinese names
// that lists show (tname), one table per drop-down object name. They live in the single database
// table tc_codes and are offered to DataWindows as one data object per table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/connection.h"

namespace qf::host {

struct CodeEntry {
  std::string tcode;
  std::string tname;
};

using CodeTables = std::map<std::string, std::vector<CodeEntry>, std::less<>>;

//! Every code table by its data object name (e.g. "dddw_gb_sex"), entries in display order.
const CodeTables& code_tables();

//! The entries of one table; an empty list for an unknown name.
const std::vector<CodeEntry>& code_table(std::string_view name);

//! Writes every table into tc_codes(codetype, tcode, tname, sortno), sortno counting from 1 in
//! display order. Expects the table to exist (create_schema) and to hold no codes yet. Throws DbError.
void seed_code_tables(rt::db::Connection& conn);

//! Registers one Grid data object per code table (columns tcode and tname, read from tc_codes in
//! sortno order) in the process-wide DataObjectRegistry. Calling it again replaces them.
void register_code_table_objects();

}  // namespace qf::host

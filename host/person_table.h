// The person table tc_ge_personinfo, declared once: its columns in table order with their kinds,
// widths and constraints. The schema renders its CREATE TABLE from this list, the data object
// d_personinfo takes its person columns from it, and the demo data names its slots by it.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace qf::host {

//! How a column is stored: text of a width in characters, a date, an integer, or money (12,2).
enum class ColumnKind { Text, Date, Int, Money };

//! One column of a table as the schema declares it.
struct TableColumn {
  std::string_view name;
  ColumnKind kind;
  int width = 0;                // characters, for Text
  std::string_view extra = {};  // constraints written after the type
};

constexpr TableColumn text_column(std::string_view name, int width, std::string_view extra = {}) {
  return {name, ColumnKind::Text, width, extra};
}
constexpr TableColumn date_column(std::string_view name) { return {name, ColumnKind::Date}; }
constexpr TableColumn int_column(std::string_view name, std::string_view extra = {}) {
  return {name, ColumnKind::Int, 0, extra};
}
constexpr TableColumn money_column(std::string_view name) { return {name, ColumnKind::Money}; }

inline constexpr std::string_view kPersonTable = "tc_ge_personinfo";

//! The columns of tc_ge_personinfo in table order.
inline constexpr TableColumn kPersonColumns[] = {
    text_column("commno", 12, "NOT NULL"),
    text_column("personno", 24, "NOT NULL"),
    text_column("rprno", 18),
    text_column("rolerelation", 2),
    text_column("personname", 30, "NOT NULL"),
    text_column("usedname", 30),
    text_column("hostrelation", 2),
    text_column("countrycode", 3),
    text_column("idcardtype", 2),
    text_column("idcard", 20),
    text_column("sex", 2),
    date_column("birthdate"),
    text_column("rprstatus", 2),
    text_column("nooutrprreason", 2),
    text_column("rprtype", 2),
    text_column("presentaddr1", 60),
    text_column("presentaddr2", 60),
    text_column("presentaddr3", 60),
    text_column("rpraddr", 60),
    text_column("nativeplace", 6),
    text_column("nationality", 2),
    text_column("polity", 2),
    text_column("iscommparty", 1),
    text_column("edulevel", 2),
    text_column("marriagetype", 2),
    text_column("marrtype", 2),
    text_column("isforeignmarriage", 1),
    text_column("healthtype", 2),
    int_column("stature"),
    text_column("bloodtype", 2),
    text_column("religiontype", 2),
    text_column("militarytype", 2),
    text_column("parttimejob", 4),
    text_column("suit", 2),
    text_column("contactphone", 30),
    text_column("mobilephone", 30),
    text_column("personemail", 40),
    text_column("personkind", 2),
    // Never null: the person lists filter with "IsDeath <> '1'", which a null would fail.
    text_column("isdeath", 1, "NOT NULL DEFAULT '0'"),
    text_column("issave", 1, "NOT NULL DEFAULT '0'"),
    text_column("note", 254),
    date_column("prepare1"),
    money_column("prepare2"),
    text_column("prepare3", 254),
    date_column("prepare4"),
    money_column("prepare5"),
    text_column("prepare6", 254),
};

//! The position of a person column in kPersonColumns; a name that is not there does not compile.
consteval std::size_t person_column(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kPersonColumns); ++i)
    if (kPersonColumns[i].name == name) return i;
  throw "not a column of tc_ge_personinfo";
}

}  // namespace qf::host

// What the files of the demo data share: the random draws, the demo calendar and its reference
// day, the names, places and work units the rows are drawn from, the households of the population,
// and the small demo sets that init_database adds after the population.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/demo_random.h"
#include "runtime/db/connection.h"
#include "runtime/value.h"

namespace qf::host::demo {

using rt::Value;

// ---------------------------------------------------------------------------------------------
// Random draws

using Rng = DemoRandom;

// A discrete distribution given as (item, weight) pairs.
template <class T>
class Weighted {
 public:
  Weighted(std::initializer_list<std::pair<T, uint32_t>> entries) {
    for (const auto& [item, weight] : entries) {
      total_ += weight;
      items_.push_back(item);
      cumulative_.push_back(total_);
    }
  }
  const T& draw(Rng& rng) const {
    uint32_t r = rng.below(total_);
    size_t i = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), r) - cumulative_.begin());
    return items_[i];
  }

 private:
  std::vector<T> items_;
  std::vector<uint32_t> cumulative_;
  uint32_t total_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Dates as day numbers since 1970-01-01, in the runtime's one calendar (rt::Date)

//! The day as "yyyy-mm-dd".
inline std::string iso_date(int64_t days) { return rt::Date{static_cast<int32_t>(days)}.to_string(); }

// The demo world's "today": ages, school years and retirements are measured from it.
constexpr int kReferenceYear = 2024;
inline const int64_t kReferenceDay = rt::Date::from_ymd(kReferenceYear, 6, 30).days;

// ---------------------------------------------------------------------------------------------
// Names, places, work units

//! Given names of one or two characters, drawn by sex and by the fashion of the birth year.
std::string given_name(Rng& rng, bool male, int birth_year);

extern const std::vector<std::string> kBeijingAreas;
extern const std::vector<std::string> kMailDomains;

struct WorkUnit {
  const char* name;
  const char* compkind;
  const char* industry;
  const char* address;
};

extern const std::vector<WorkUnit> kWorkUnits;

// Codes are drawn from the code tables so that every stored code has a name to show.
const std::string& any_code(Rng& rng, std::string_view table);
//! `count` random decimal digits.
std::string digits(Rng& rng, int count);
//! A mobile number: an operator prefix and eight digits.
std::string mobile_phone(Rng& rng);
//! A Beijing landline "010-" and eight digits.
std::string landline(Rng& rng);
//! A street elsewhere in the city with a house number and the suffix.
std::string elsewhere_address(Rng& rng, const char* suffix);
// ISO 7064 mod 11-2 check character over the first 17 digits of an identity number.
char idcard_check(std::string_view first17);

// ---------------------------------------------------------------------------------------------
// Households and persons

enum class Rel { Head, Spouse, Child, Parent, Grandchild, Sibling };

struct Member {
  Rel rel;
  bool male;
  int age;  // at the reference day
  std::string surname;
  std::string surname_pinyin;
  std::string name;
};

struct Household {
  std::string rprno;
  std::string address;
  std::string rpraddr;
  std::string landline;  // empty = none
  std::string rprtype;
  std::vector<Member> members;
};

//! Household `number` with its members, at most room_for of them.
Household make_household(Rng& rng, int64_t number, int64_t room_for);

inline const char* yes_no(bool b) { return b ? "1" : "0"; }

// ---------------------------------------------------------------------------------------------
// Small demo sets (demo_sets.cpp)

void seed_companies(rt::db::Connection& conn);
void seed_houses(rt::db::Connection& conn);
//! The party organisations, and as their members the first living party members of the population.
void seed_party(rt::db::Connection& conn);
void seed_global_parameters(rt::db::Connection& conn);

}  // namespace qf::host::demo

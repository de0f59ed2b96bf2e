// The demo persons' list for the find benchmarks (see find_list.h).
#include "bench/find_list.h"

#include <string.h>  // memmem (GNU)

#include <map>
#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "runtime/db/connection.h"

namespace qf::bench {

namespace {

// Defines the five-column person object once in the registry and returns its name, so find_list
// can store it in a static and bind every list to it.
const char* register_list() {
  rt::DataObjectDef d;
  d.name = "b_find_persons";
  const char* names[] = {"personname", "idcard", "mobilephone", "presentaddr1", "sex"};
  const char* headers[] = {"姓名", "证件号码", "手机号码", "居住地址", "性别"};
  for (int c = 0; c < 5; ++c) {
    rt::ColumnDef col;
    col.name = names[c];
    col.db_name = std::string("tc_ge_personinfo.") + names[c];
    col.width = 60;
    col.header = headers[c];
    d.columns.push_back(col);
  }
  // Gives the sex column its value list, so its cells have labelled values; it is also the column
  // left out of the searched columns below.
  d.columns[4].edit = rt::EditStyle::value_list("男\t1/女\t2/");
  d.query.select = [](rt::db::Dialect) {
    return std::string("SELECT personname, idcard, mobilephone, presentaddr1, sex FROM tc_ge_personinfo");
  };
  rt::DataObjectRegistry::instance().add(std::move(d));
  return "b_find_persons";
}

}  // namespace

FindList& find_list(int64_t persons) {
  // One list per person count, built on the first request and reused by every later benchmark of
  // that size.
  static std::map<int64_t, std::unique_ptr<FindList>> lists;
  auto& list = lists[persons];
  if (list) return *list;
  // As a function-local static, the object is registered only on the first call that builds a
  // list, whatever its size.
  static const char* object = register_list();
  list = std::make_unique<FindList>();
  const std::string path = demo_database(persons);
  warm_file(path);
  list->sqlca.attach(rt::db::open(path));
  list->dw.set_dataobject(object);
  list->dw.settransobject(&list->sqlca);
  // Freed heap is returned before and after the retrieve, so the difference in anonymous resident
  // memory is what the retrieved rows keep.
  release_free_heap();
  const int64_t before = resident_now().anonymous;
  if (list->dw.retrieve() != persons) throw std::runtime_error("retrieve did not find every person");
  release_free_heap();
  list->list_bytes = resident_now().anonymous - before;
  // Only the first four columns (name, identity number, mobile, address) are copied; sex is not
  // searched.
  list->columns.resize(4);
  for (int c = 0; c < 4; ++c) {
    auto& [cells, ends] = list->columns[c];
    for (int64_t r = 1; r <= persons; ++r) {
      cells += list->dw.getitem(r, c + 1)->to_text();
      // Ends hold the running size, so a row's cell spans from the previous end to its own: cells
      // "ab" and "c" give "abc" with ends {2, 3}.
      ends.push_back(static_cast<uint32_t>(cells.size()));
    }
  }
  list->names = list->columns[0].first;
  list->name_ends = list->columns[0].second;
  list->index.build(list->dw, rt::find::default_find_columns(list->dw));
  return *list;
}

const std::vector<std::pair<const char*, const char*>>& find_terms() {
  static const std::vector<std::pair<const char*, const char*>> terms = {
      {"plain", "王秀"}, {"pinyin", "wangxiu"}, {"initials", "wxy"}, {"digits", "5678"}};
  return terms;
}

size_t memmem_rows(const std::string& cells, const std::vector<uint32_t>& ends, const std::string& needle) {
  size_t found = 0;
  uint32_t begin = 0;
  for (uint32_t end : ends) {
    // Each search is bounded to one cell, so a match cannot straddle two rows and each row counts
    // at most once.
    found += memmem(cells.data() + begin, end - begin, needle.data(), needle.size()) != nullptr;
    begin = end;
  }
  return found;
}

}  // namespace qf::bench

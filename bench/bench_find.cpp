// bench_find: the find in lists over the demo persons, against its limits.
//
//   retrieve/persons:N        the list the find runs over (name, identity number, mobile, address,
//                             sex) retrieved from the demo database; the index build is held
//                             against half of it
//   build/persons:N           the find's keys built over that list (the first find's extra work);
//                             counters: index bytes, the list's bytes (resident memory its retrieve
//                             added), and their ratio (the target is at most 0.5)
//   find/persons:N/TERM       one keystroke's find over the whole list (no previous text)
//   memmem/persons:N/TERM     the limit: memmem over each row's name bytes, as they are stored
//   narrow/persons:N/TERM     a text that extends the previous one (TERM minus its last letter)
//
// bench/find_compare.sh runs it once and prints the ratios.
#include <benchmark/benchmark.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_support.h"
#include "runtime/datawindow.h"
#include "runtime/db/connection.h"
#include "runtime/find/find_index.h"
#include "runtime/transaction.h"

namespace {

using namespace qf;

// A plain term (a frequent given name's characters), a pinyin term, initials, and a phone suffix.
const std::vector<std::pair<const char*, const char*>> kTerms = {
    {"plain", "王秀"}, {"pinyin", "wangxiu"}, {"initials", "wxy"}, {"digits", "5678"}};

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
  d.columns[4].edit = rt::EditStyle::value_list("男\t1/女\t2/");
  d.query.select = [](rt::db::Dialect) {
    return std::string("SELECT personname, idcard, mobilephone, presentaddr1, sex FROM tc_ge_personinfo");
  };
  rt::DataObjectRegistry::instance().add(std::move(d));
  return "b_find_persons";
}

// One retrieved list per size, kept for every benchmark of that size.
struct List {
  rt::Transaction sqlca;
  rt::DataWindow dw;
  rt::find::FindIndex index;
  int64_t list_bytes = 0;
  std::string names;  // the name cells back to back, for the memmem limit
  std::vector<uint32_t> name_ends;
};

List& list_of(int64_t persons) {
  static std::map<int64_t, std::unique_ptr<List>> lists;
  auto& list = lists[persons];
  if (list) return *list;
  static const char* object = register_list();
  list = std::make_unique<List>();
  const std::string path = bench::demo_database(persons);
  bench::warm_file(path);
  list->sqlca.attach(rt::db::open(path));
  list->dw.set_dataobject(object);
  list->dw.settransobject(&list->sqlca);
  bench::release_free_heap();
  const int64_t before = bench::resident_now().anonymous;
  if (list->dw.retrieve() != persons) throw std::runtime_error("retrieve did not find every person");
  bench::release_free_heap();
  list->list_bytes = bench::resident_now().anonymous - before;
  for (int64_t r = 1; r <= persons; ++r) {
    list->names += list->dw.getitem(r, 1)->to_text();
    list->name_ends.push_back(static_cast<uint32_t>(list->names.size()));
  }
  list->index.build(list->dw, rt::find::default_find_columns(list->dw));
  return *list;
}

void register_all(const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    const std::string suffix = "/persons:" + std::to_string(n);
    benchmark::RegisterBenchmark(("retrieve" + suffix).c_str(),
                                 [n](benchmark::State& state) {
                                   bench::guarded(state, [&] {
                                     List& list = list_of(n);
                                     for (auto _ : state) benchmark::DoNotOptimize(list.dw.retrieve());
                                     list.index.build(list.dw, rt::find::default_find_columns(list.dw));
                                   });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(("build" + suffix).c_str(),
                                 [n](benchmark::State& state) {
                                   bench::guarded(state, [&] {
                                     List& list = list_of(n);
                                     for (auto _ : state) {
                                       list.index.clear();
                                       list.index.build(list.dw, rt::find::default_find_columns(list.dw));
                                     }
                                     state.counters["index_bytes"] = static_cast<double>(list.index.memory_bytes());
                                     state.counters["list_bytes"] = static_cast<double>(list.list_bytes);
                                     state.counters["memory_ratio"] = static_cast<double>(list.index.memory_bytes()) /
                                                                      static_cast<double>(list.list_bytes);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    for (const auto& [label, term] : kTerms) {
      const std::string text = term;
      benchmark::RegisterBenchmark(("find" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       List& list = list_of(n);
                                       size_t found = 0;
                                       for (auto _ : state) {
                                         state.PauseTiming();
                                         list.index.narrow("");  // no previous text: the whole list is searched
                                         state.ResumeTiming();
                                         found = list.index.narrow(text).rows.size();
                                       }
                                       state.counters["found"] = static_cast<double>(found);
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(("memmem" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       List& list = list_of(n);
                                       size_t found = 0;
                                       for (auto _ : state) {
                                         found = 0;
                                         uint32_t begin = 0;
                                         for (uint32_t end : list.name_ends) {
                                           found += memmem(list.names.data() + begin, end - begin, text.data(),
                                                           text.size()) != nullptr;
                                           begin = end;
                                         }
                                         benchmark::DoNotOptimize(found);
                                       }
                                       state.counters["found"] = static_cast<double>(found);
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(
          ("narrow" + suffix + "/" + label).c_str(),
          [n, text](benchmark::State& state) {
            bench::guarded(state, [&] {
              List& list = list_of(n);
              std::string shorter = text;  // the text less its last character (UTF-8)
              while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
                shorter.pop_back();
              if (!shorter.empty()) shorter.pop_back();
              size_t found = 0;
              for (auto _ : state) {
                state.PauseTiming();
                list.index.narrow("");
                list.index.narrow(shorter);
                state.ResumeTiming();
                found = list.index.narrow(text).rows.size();
              }
              state.counters["found"] = static_cast<double>(found);
            });
          })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, "bench_find", register_all); }

// bench_find_qt: the find in lists beside the peer a Qt developer would write, in one run, over the
// same demo persons (bench/find_list.h):
//
//   qt_proxy/persons:N/TERM   a keystroke in a QSortFilterProxyModel over a minimal table model of
//                             the names (QStrings), setFilterFixedString(TERM), case-insensitive;
//                             it cannot match pinyin, so it finds nothing for pinyin terms
//   find/persons:N/TERM       our keystroke over the whole list (as bench_find measures it)
//
// bench/find_compare.sh runs it beside bench_find and prints the ratios.
#include <benchmark/benchmark.h>
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/find_list.h"

namespace {

using namespace qf;

// One column of names, read-only: the least a view over a million rows needs.
class NameModel : public QAbstractTableModel {
 public:
  explicit NameModel(QStringList names) : names_(std::move(names)) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return names_[index.row()];
  }

 private:
  QStringList names_;
};

struct QtPeer {
  std::unique_ptr<NameModel> model;
  QSortFilterProxyModel proxy;
};

QtPeer& qt_peer(int64_t persons) {
  static std::map<int64_t, std::unique_ptr<QtPeer>> peers;
  auto& peer = peers[persons];
  if (peer) return *peer;
  const bench::FindList& list = bench::find_list(persons);
  QStringList names;
  names.reserve(static_cast<qsizetype>(list.name_ends.size()));
  uint32_t begin = 0;
  for (uint32_t end : list.name_ends) {
    names.push_back(QString::fromUtf8(list.names.data() + begin, end - begin));
    begin = end;
  }
  peer = std::make_unique<QtPeer>();
  peer->model = std::make_unique<NameModel>(std::move(names));
  peer->proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  peer->proxy.setFilterKeyColumn(0);
  peer->proxy.setSourceModel(peer->model.get());
  return *peer;
}

void register_all(const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    const std::string suffix = "/persons:" + std::to_string(n);
    for (const auto& [label, term] : bench::find_terms()) {
      const std::string text = term;
      benchmark::RegisterBenchmark(("qt_proxy" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       QtPeer& peer = qt_peer(n);
                                       const QString typed = QString::fromStdString(text);
                                       int found = 0;
                                       for (auto _ : state) {
                                         state.PauseTiming();
                                         peer.proxy.setFilterFixedString(QString());  // every row shown
                                         state.ResumeTiming();
                                         peer.proxy.setFilterFixedString(typed);
                                         found = peer.proxy.rowCount();
                                       }
                                       state.counters["found"] = found;
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(("find" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       bench::FindList& list = bench::find_list(n);
                                       size_t found = 0;
                                       for (auto _ : state) {
                                         state.PauseTiming();
                                         list.index.narrow("");  // no previous text: the whole list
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

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, "bench_find_qt", register_all); }

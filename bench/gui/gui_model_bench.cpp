// Benchmarks of the desktop front end over a large community database (1,000,000 persons unless
// QF_GUI_BENCH_PERSONS says otherwise; the database is made once and kept in the temp directory).
//
//  - GuiPicker/*: the person picker opened on every person: the first frame after the retrieve
//    (the grid hears of the new rows and paints), scrolling to any row and painting, closing.
//  - Qt/*: QSqlQueryModel fetching every row of a query, and a QSortFilterProxyModel over it
//    filtering by a fixed string and sorting by a column.
//  - Engine/*: the same query retrieved by our DataWindow engine, a plain substring scan over its
//    column, its filter, and its sort (Chinese collation, which the Qt proxy does not do).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

#include "host/demo_data.h"
#include "host/host.h"
#include "runtime/control.h"
#include "runtime/dataobject.h"
#include "runtime/db/connection.h"
#include "runtime/runtime.h"
#include "ui/qt/appearance.h"
#include "ui/qt/datawindow_view.h"
#include "ui/qt/qt_services.h"

namespace {

int64_t persons() {
  const char* n = std::getenv("QF_GUI_BENCH_PERSONS");
  return n && *n ? std::atoll(n) : 1000000;
}

const std::string& bench_db() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("qf_gui_bench_" + std::to_string(persons()) + ".db");
    if (!std::filesystem::exists(p)) {
      auto conn = qf::rt::db::open(p.string());
      qf::host::init_database(*conn, persons());
    }
    return p.string();
  }();
  return path;
}

// The query both sides run: six person columns, no condition.
constexpr const char* kQuery =
    "SELECT personno, personname, sex, birthdate, idcard, presentaddr1 FROM tc_ge_personinfo";
constexpr int kNameColumn = 1;  // 0-based, in the query above

void register_bench_object() {
  qf::rt::DataObjectDef d;
  d.name = "d_bench_persons";
  d.style = qf::rt::DataObjectDef::Style::Grid;
  int x = 0;
  for (const char* c : {"personno", "personname", "sex", "birthdate", "idcard", "presentaddr1"}) {
    qf::rt::ColumnDef col;
    col.name = c;
    col.db_name = std::string("tc_ge_personinfo.") + c;
    col.type = std::string_view(c) == "birthdate" ? qf::rt::ColumnType::Date : qf::rt::ColumnType::Char;
    col.width = 60;
    col.shown = true;
    col.header = c;
    col.x = x;
    col.display_width = 400;
    x += 410;
    d.columns.push_back(col);
  }
  d.query.select = [](qf::rt::db::Dialect) { return std::string(kQuery); };
  qf::rt::DataObjectRegistry::instance().add(std::move(d));
}

// --- the picker on screen --------------------------------------------------------------------

struct Picker {
  qf::ui::QtServices services;
  qf::rt::Runtime rt{services};
  qf::rt::Window* window = nullptr;
  qf::ui::WindowView* view = nullptr;
  qf::ui::DataWindowView* grid = nullptr;

  Picker() {
    services.attach(rt);
    rt.sqlca().attach(qf::rt::db::open(bench_db()));
    qf::host::install(rt);
    rt.load_module(QF_MODULE_PATH);
  }
  //! Opens w_selectperson on every person (empty search text) and shows it.
  void open() {
    window = rt.open_window("w_selectperson", qf::rt::Argument::of(qf::rt::Value(",personno,personname")), nullptr);
    view = services.view_of(*window);
    grid = view->grid_of("dw_1");
    view->show();
    QApplication::processEvents();
  }
  void close() {
    rt.close_window(*window, std::nullopt);
    QApplication::processEvents();  // the view of the closed window goes
  }
};

Picker& picker() {
  static auto* p = [] {
    auto* picker = new Picker();
    picker->open();
    return picker;
  }();
  return *p;
}

void GuiPicker_FirstFrameAfterRetrieve(benchmark::State& state) {
  Picker& p = picker();
  for (auto _ : state) {
    p.grid->dw_model().reset_rows();  // what the grid does when the retrieve announces its rows
    QImage frame = p.grid->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["rows"] = static_cast<double>(p.grid->control()->dw().rowcount());
}
BENCHMARK(GuiPicker_FirstFrameAfterRetrieve)->Unit(benchmark::kMillisecond);

void GuiPicker_ScrollAnywhere(benchmark::State& state) {
  Picker& p = picker();
  std::mt19937 random(42);
  const int rows = p.grid->model()->rowCount();
  for (auto _ : state) {
    const QModelIndex target = p.grid->model()->index(static_cast<int>(random() % static_cast<unsigned>(rows)), 2);
    p.grid->scrollTo(target, QAbstractItemView::PositionAtCenter);
    QImage frame = p.grid->viewport()->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(GuiPicker_ScrollAnywhere)->Unit(benchmark::kMillisecond);

void GuiPicker_ArrowKeyToNextRow(benchmark::State& state) {
  Picker& p = picker();
  qf::rt::DataWindow& dw = p.grid->control()->dw();
  for (auto _ : state) {
    // Down through the engine, as the grid's key handling does (rowfocuschanged, highlight, status).
    dw.scrolltorow(dw.getrow() % dw.rowcount() + 1);
    QImage frame = p.grid->viewport()->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(GuiPicker_ArrowKeyToNextRow)->Unit(benchmark::kMillisecond);

// Opening (the retrieve of every person) is set-up here; the time is from the close request until
// the window, its million rows and its view are gone.
void GuiPicker_Close(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Picker>();
    p->open();
    state.ResumeTiming();
    p->close();
    p.reset();
  }
}
BENCHMARK(GuiPicker_Close)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Qt's SQL model and proxy beside the engine --------------------------------------------------

QSqlDatabase& qt_db() {
  static QSqlDatabase db = [] {
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "bench");
    d.setDatabaseName(QString::fromStdString(bench_db()));
    d.open();
    return d;
  }();
  return db;
}

void fetch_all(QSqlQueryModel& m) {
  m.setQuery(QSqlQuery(kQuery, qt_db()));
  while (m.canFetchMore()) m.fetchMore();
}

void Qt_FetchAll(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQueryModel m;
    fetch_all(m);
    benchmark::DoNotOptimize(m.rowCount());
    state.counters["rows"] = m.rowCount();
  }
}
BENCHMARK(Qt_FetchAll)->Unit(benchmark::kMillisecond);

QSqlQueryModel& qt_model() {
  static auto* m = [] {
    auto* model = new QSqlQueryModel();
    fetch_all(*model);
    return model;
  }();
  return *m;
}

void Qt_ProxyFilterFixedString(benchmark::State& state) {
  QSqlQueryModel& m = qt_model();
  for (auto _ : state) {
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&m);
    proxy.setFilterKeyColumn(kNameColumn);
    proxy.setFilterFixedString(QStringLiteral("王"));
    state.counters["rows"] = proxy.rowCount();
  }
}
BENCHMARK(Qt_ProxyFilterFixedString)->Unit(benchmark::kMillisecond);

void Qt_ProxySortByColumn(benchmark::State& state) {
  QSqlQueryModel& m = qt_model();
  for (auto _ : state) {
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&m);
    proxy.sort(kNameColumn);
    benchmark::DoNotOptimize(proxy.index(0, kNameColumn).data());
  }
}
BENCHMARK(Qt_ProxySortByColumn)->Unit(benchmark::kMillisecond);

qf::rt::Transaction& engine_transaction() {
  static auto* t = [] {
    auto* trans = new qf::rt::Transaction();
    trans->attach(qf::rt::db::open(bench_db()));
    register_bench_object();
    return trans;
  }();
  return *t;
}

void Engine_Retrieve(benchmark::State& state) {
  for (auto _ : state) {
    qf::rt::DataWindow dw;
    dw.set_dataobject("d_bench_persons");
    dw.settransobject(&engine_transaction());
    state.counters["rows"] = static_cast<double>(dw.retrieve());
  }
}
BENCHMARK(Engine_Retrieve)->Unit(benchmark::kMillisecond);

qf::rt::DataWindow& engine_rows() {
  static auto* dw = [] {
    auto* d = new qf::rt::DataWindow();
    d->set_dataobject("d_bench_persons");
    d->settransobject(&engine_transaction());
    d->retrieve();
    return d;
  }();
  return *dw;
}

void Engine_SubstringScan(benchmark::State& state) {
  qf::rt::DataWindow& dw = engine_rows();
  const int column = dw.column_number("personname");
  for (auto _ : state) {
    int64_t hits = 0;
    for (int64_t r = 1, n = dw.rowcount(); r <= n; ++r) {
      std::optional<qf::rt::Value> v = dw.getitem(r, column);
      if (v && !v->is_null() && v->str().find("王") != std::string::npos) ++hits;
    }
    state.counters["rows"] = static_cast<double>(hits);
  }
}
BENCHMARK(Engine_SubstringScan)->Unit(benchmark::kMillisecond);

void Engine_Filter(benchmark::State& state) {
  qf::rt::DataWindow& dw = engine_rows();
  for (auto _ : state) {
    dw.setfilter("pos(personname, '王') > 0");
    dw.filter();
    state.counters["rows"] = static_cast<double>(dw.rowcount());
    state.PauseTiming();
    dw.setfilter("");
    dw.filter();
    state.ResumeTiming();
  }
}
BENCHMARK(Engine_Filter)->Unit(benchmark::kMillisecond);

void Engine_SortByColumn(benchmark::State& state) {
  qf::rt::DataWindow& dw = engine_rows();
  bool descending = false;
  for (auto _ : state) {
    dw.setsort(descending ? "personname D" : "personname A");
    dw.sort();
    descending = !descending;
  }
}
BENCHMARK(Engine_SortByColumn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  qf::ui::init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_db();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

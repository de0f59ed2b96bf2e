// Dialogs opened headless for the benchmarks, and the final SELECTs of pickers opened that way.
#include "bench/open_dialog.h"

#include <dlfcn.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "host/host.h"
#include "runtime/control.h"
#include "runtime/db/connection.h"

namespace qf::bench {

OpenDialog::OpenDialog(const Dialog& dialog, const std::string& db, const std::string& search,
                       const std::function<void()>& on_wait) {
  // The connection is opened before the runtime exists and is then handed to its transaction.
  std::unique_ptr<rt::db::Connection> connection = rt::db::open(db);
  rt_ = std::make_unique<rt::Runtime>(services_);
  rt_->sqlca().attach(std::move(connection));
  host::install(*rt_);
  rt_->load_module(dialog.module);
  if (!rt_->find_class(dialog.name)) throw std::runtime_error("the module has no " + dialog.name);

  // The driver runs when the dialog goes modal: it calls on_wait first, then keeps the dialog's
  // dw_1 DataWindow so dw() and rows() can read it later.
  services_.set_modal_driver([this, &on_wait](rt::Window& w) {
    if (on_wait) on_wait();
    if (auto* control = dynamic_cast<rt::DataWindowControl*>(w.find_control("dw_1"))) dw_ = &control->dw();
  });
  rt::Window& opener = rt_->create_host_window("w_caller", nullptr);
  opener.define_function("wf_setvalue", [](std::vector<rt::Argument>&) { return rt::Value(int64_t{1}); });
  // The parameter is the search text and the columns joined by a comma: search "王" with columns
  // "personno,personname" gives "王,personno,personname".
  rt_->open_modal(dialog.name, rt::Argument::of(rt::Value(search + "," + dialog.columns)), &opener);
  services_.set_modal_driver({});  // the driver refers to on_wait, which ends here
  // A null dw_ means the driver never found a dw_1 DataWindow.
  if (!dw_) throw std::runtime_error(dialog.name + " closed without waiting (nothing found?)");
}

std::unique_ptr<OpenDialog> open_until_wait(benchmark::State& state, const Dialog& dialog, const std::string& db,
                                            const std::string& search, const std::function<void()>& at_wait) {
  bool paused = false;
  auto opened = std::make_unique<OpenDialog>(dialog, db, search, [&] {
    if (at_wait) at_wait();
    state.PauseTiming();
    paused = true;
  });
  // Timing is left paused on return in every case, as the caller expects to resume it.
  if (!paused) state.PauseTiming();
  return opened;
}

void preload_module(const std::string& path) {
  static std::set<std::string> loaded;
  if (loaded.count(path)) return;
  // A failed load is not recorded, so a later call tries again.
  if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  loaded.insert(path);
}

// The key is only (size, search); the db path is not part of it, so a later call with another db
// gets what is already kept.
const FinalSelect& FinalSelects::get(int64_t size, const std::string& db, const std::string& search) {
  auto key = std::make_pair(size, search);
  auto it = selects_.find(key);
  if (it == selects_.end()) {
    // The picker lives only for this block; its SELECT and row count are copied out before its
    // runtime is torn down.
    OpenDialog picker(dialog_, db, search);
    it = selects_.emplace(key, FinalSelect{picker.dw().select_sql(), picker.rows()}).first;
  }
  return it->second;
}

void FinalSelects::remember(int64_t size, const std::string& search, OpenDialog& picker) {
  // try_emplace leaves any existing entry for the key untouched.
  selects_.try_emplace({size, search}, FinalSelect{picker.dw().select_sql(), picker.rows()});
}

}  // namespace qf::bench

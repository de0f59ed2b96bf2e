// A dialog of the dialog module opened headless the way `quarnfield run` opens it and held at the
// moment it waits for the user (in a benchmark, timed up to that moment), and the final SELECT of
// a picker opened that way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/headless_services.h"
#include "runtime/datawindow.h"
#include "runtime/runtime.h"

namespace qf::bench {

//! Which dialog to open and how its parameter is made: "TEXT,<columns>" for a search text TEXT.
struct Dialog {
  std::string module;   //!< path of the dialog module (QF_BENCH_MODULE of the benchmark program)
  std::string name;     //!< window class, e.g. "w_selectperson"
  std::string columns;  //!< the rest of the parameter, e.g. "personno,personname"
};

//! A search text and its label in benchmark names ("search:<label>").
struct Search {
  const char* label;
  const char* text;
};

//! The dialog, opened on a runtime of its own over the database db (a file or a server URL) from a
//! host window w_caller whose wf_setvalue answers 1. The dialog stays open, with its DataWindow dw_1,
//! until this object goes; no sink receives the headless events.
class OpenDialog {
 public:
  //! on_wait runs once, at the moment the dialog waits for the user. Throws std::runtime_error when
  //! the module has no such class or the dialog closes without waiting.
  OpenDialog(const Dialog& dialog, const std::string& db, const std::string& search,
             const std::function<void()>& on_wait = {});
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;

  rt::DataWindow& dw() { return *dw_; }
  int64_t rows() const { return dw_->rowcount(); }

 private:
  app::HeadlessServices services_{[](const app::Json&) {}};  // the null sink; outlives the runtime
  std::unique_ptr<rt::Runtime> rt_;
  rt::DataWindow* dw_ = nullptr;
};

//! Opens the dialog inside a benchmark's timed loop: the timing runs until the dialog waits for the
//! user (at_wait runs just before it stops) and is still paused on return, so that reading the
//! dialog, closing it and tearing its runtime down are not counted as opening. The caller resumes it.
std::unique_ptr<OpenDialog> open_until_wait(benchmark::State& state, const Dialog& dialog, const std::string& db,
                                            const std::string& search, const std::function<void()>& at_wait = {});

//! Loads the module into the process ahead of any runtime. It stays loaded for the life of the
//! process once a runtime has loaded it; loading it ahead keeps its mapping out of memory readings.
//! Throws std::runtime_error with dlerror's text.
void preload_module(const std::string& path);

//! The final SELECT of a picker and the rows it found.
struct FinalSelect {
  std::string sql;
  int64_t rows = 0;
};

//! The final SELECT of one picker per database size and search text, found by opening the picker
//! once and kept from then on.
class FinalSelects {
 public:
  explicit FinalSelects(Dialog dialog) : dialog_(std::move(dialog)) {}
  //! Opens the picker over db when nothing is kept for (size, search) yet.
  const FinalSelect& get(int64_t size, const std::string& db, const std::string& search);
  //! Keeps what an open picker found, unless something is kept for (size, search) already.
  void remember(int64_t size, const std::string& search, OpenDialog& picker);

 private:
  Dialog dialog_;
  std::map<std::pair<int64_t, std::string>, FinalSelect> selects_;
};

}  // namespace qf::bench

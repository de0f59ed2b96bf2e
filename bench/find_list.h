// The list the find benchmarks run over: the demo persons (name, identity number, mobile, address,
// sex) retrieved into a DataWindow with the find's keys built, and the terms typed into it. Shared
// by bench_find and the Qt peer in bench/gui, so that both search the same rows for the same texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datawindow.h"
#include "runtime/find/find_index.h"
#include "runtime/transaction.h"

namespace qf::bench {

//! One retrieved list of persons and its find index.
struct FindList {
  rt::Transaction sqlca;
  rt::DataWindow dw;
  rt::find::FindIndex index;
  int64_t list_bytes = 0;           //!< resident memory the retrieve added
  std::string names;                //!< the name cells back to back, as stored (the memmem limit)
  std::vector<uint32_t> name_ends;  //!< end of each row's name in names
  //! Every searched column's cells (name, identity number, mobile, address), likewise: the limit
  //! over all that a keystroke searches.
  std::vector<std::pair<std::string, std::vector<uint32_t>>> columns;
};

//! The list of that many demo persons, retrieved (and its database seeded) on first use and kept.
FindList& find_list(int64_t persons);

//! Labels and texts of the keystrokes measured: a plain term (a frequent given name's characters),
//! a pinyin term, initials, and a phone suffix.
const std::vector<std::pair<const char*, const char*>>& find_terms();

//! Rows of a cell arena (cells ending at ends) that hold needle, each cell searched by memmem.
size_t memmem_rows(const std::string& cells, const std::vector<uint32_t>& ends, const std::string& needle);

}  // namespace qf::bench

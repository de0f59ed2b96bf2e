// The find index: building the keys of a DataWindow's columns and narrowing its shown rows.
#include "runtime/find/find_index.h"

#include <string.h>  // memmem (GNU)

#include <algorithm>
#include <cassert>
#include <deque>
#include <unordered_map>

#include "runtime/datawindow.h"
#include "runtime/datawindow_state.h"
#include "runtime/find/id_number.h"

namespace qf::rt::find {

namespace {

bool contains(std::string_view haystack, std::string_view needle) {
  return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

// Number columns keep an X check character upper case, as identity numbers are written, so that
// a column stored that way needs no copy; Term::number_text() is folded the same way.
char32_t fold_number_char(char32_t c) {
  c = fold_char(c);
  return c == 'x' ? 'X' : c;
}

// Whether fold_char (or fold_number_char) changes some character of text.
bool folding_changes(std::string_view text, bool number) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (number ? b == 'x' : b >= 'A' && b <= 'Z') return true;
      ++i;
      continue;
    }
    const char32_t c = next_char(text, i);
    if ((number ? fold_number_char(c) : fold_char(c)) != c) return true;
  }
  return false;
}

bool name_has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Reading sets of folded text's characters; a person's name reads its surname as a surname.
void sets_of(std::string_view folded, FindColumnKind kind, std::vector<char32_t>& chars,
             std::vector<ReadingSet>& sets) {
  chars.clear();
  sets.clear();
  for (size_t i = 0; i < folded.size();) {
    chars.push_back(next_char(folded, i));
    sets.push_back(reading_set(chars.back()));
  }
  if (kind != FindColumnKind::PersonName) return;
  if (const Surname* s = surname_of(folded))
    for (int k = 0; k < surname_length(*s); ++k) sets[k] = s->sets[k];
}

}  // namespace

std::vector<FindColumn> default_find_columns(const DataWindow& dw) {
  std::vector<FindColumn> out;
  const DataObjectDef* def = dw.def();
  if (!def) return out;
  for (size_t c = 0; c < def->columns.size(); ++c) {
    const ColumnDef& col = def->columns[c];
    if (col.header.empty() && !col.shown) continue;
    if (col.edit.kind == EditStyle::Kind::CheckBox) continue;
    FindColumnKind kind = FindColumnKind::Text;
    if (name_has(col.name, "idcard") || name_has(col.name, "phone") || name_has(col.name, "mobile") ||
        name_has(col.name, "tel"))
      kind = FindColumnKind::Number;
    else if (name_has(col.name, "personname") || col.name == "usedname")
      kind = FindColumnKind::PersonName;
    out.push_back({static_cast<int>(c) + 1, kind});
  }
  return out;
}

void FindIndex::clear() {
  dw_ = nullptr;
  rows_ = 0;
  columns_.clear();
  has_previous_ = false;
  previous_terms_.clear();
  previous_numbers_.clear();
  previous_ids_.clear();
}

void FindIndex::build(DataWindow& dw, std::vector<FindColumn> columns) {
  clear();
  dw_ = &dw;
  const DataWindowState& st = *dw.state_;
  const RowStore& store = st.store;
  rows_ = store.size();
  for (const FindColumn& fc : columns) {
    assert(fc.column >= 1 && fc.column <= store.column_count());
    Column col;
    col.index = fc.column - 1;
    col.kind = fc.kind;
    const ColumnDef& def = st.def->columns[col.index];
    const bool code = def.edit.kind != EditStyle::Kind::Edit;
    if (code || store.type(col.index) != ColumnType::Char) {
      // One display text per distinct stored value.
      std::unordered_map<std::string, std::string> display;
      if (def.edit.kind == EditStyle::Kind::DropDown) {
        if (DataWindow* child = dw.getchild(def.name))
          for (int64_t r = 1; r <= child->rowcount(); ++r)
            display.emplace(child->getitem(r, def.edit.data_column).value_or(Value{}).to_text(),
                            child->getitem(r, def.edit.display_column).value_or(Value{}).to_text());
      } else if (def.edit.kind == EditStyle::Kind::ValueList) {
        for (const auto& [shown, stored] : def.edit.values) display.emplace(stored, shown);
      }
      col.dictionary = true;
      col.value_of.resize(rows_);
      // Keyed by the stored text: views into the store for char columns, texts of their own otherwise.
      const bool char_column = store.type(col.index) == ColumnType::Char;
      std::deque<std::string> owned;
      std::unordered_map<std::string_view, uint32_t> ids;
      for (uint32_t id = 0; id < rows_; ++id) {
        std::string_view raw;
        if (char_column) {
          raw = store.text(col.index, id);
        } else {
          owned.push_back(store.get(col.index, id).to_text());
          raw = owned.back();
        }
        auto [it, added] = ids.try_emplace(raw, static_cast<uint32_t>(col.values.size()));
        if (added) {
          auto shown = display.find(std::string(raw));
          col.values.push_back(fold_text(shown == display.end() ? raw : std::string_view(shown->second)));
        } else if (!char_column) {
          owned.pop_back();
        }
        col.value_of[id] = it->second;
      }
      columns_.push_back(std::move(col));
      continue;
    }

    // Text: searched in the store itself unless folding changes some cell.
    const bool number = fc.kind == FindColumnKind::Number;
    bool changed = store.has_redirected_text(col.index);
    for (uint32_t id = 0; id < rows_ && !changed; ++id) changed = folding_changes(store.text(col.index, id), number);
    col.own_text = changed;
    if (changed) {
      col.ends.reserve(rows_);
      for (uint32_t id = 0; id < rows_; ++id) {
        const std::string_view text = store.text(col.index, id);
        for (size_t i = 0; i < text.size();) {
          const char32_t c = next_char(text, i);
          append_utf8(col.arena, number ? fold_number_char(c) : fold_char(c));
        }
        col.ends.push_back(static_cast<uint32_t>(col.arena.size()));
      }
    }
    if (number) {
      columns_.push_back(std::move(col));
      continue;
    }
    // Reading sets of every character, by row id; dropped when no cell has Han text or letters.
    const std::string_view all_text = changed ? std::string_view(col.arena) : store.text_arena(col.index);
    // Every character starts one byte that is not a continuation byte (invalid bytes count one each).
    col.sets.resize(
        static_cast<size_t>(std::count_if(all_text.begin(), all_text.end(),
                                          [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; })) +
        (changed ? 0 : rows_));  // edited cells are not in the arena: room for some
    col.set_ends.resize(rows_);
    size_t used = 0;
    ReadingSet any_reading = 0;
    for (uint32_t id = 0; id < rows_; ++id) {
      const std::string_view text = cell(col, id);
      if (used + text.size() > col.sets.size()) col.sets.resize(used + text.size());
      ReadingSet* out = col.sets.data() + used;
      for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const char32_t c = b < 0x80 ? (++i, b) : next_char(text, i);
        // Common Han characters straight from the dense table; the rest through reading_set.
        const ReadingSet dense =
            c >= tables::kDenseFirst && c <= tables::kDenseLast ? tables::kDenseSet[c - tables::kDenseFirst] : 0;
        *out = dense ? dense : reading_set(c);
        any_reading |= *out++;
      }
      if (fc.kind == FindColumnKind::PersonName)
        if (const Surname* s = surname_of(text))
          for (int k = 0; k < surname_length(*s); ++k) col.sets[used + k] = s->sets[k];
      used = static_cast<size_t>(out - col.sets.data());
      col.set_ends[id] = static_cast<uint32_t>(used);
    }
    col.sets.resize(used);
    col.sets.shrink_to_fit();
    if (!any_reading) {
      std::vector<ReadingSet>().swap(col.sets);
      std::vector<uint32_t>().swap(col.set_ends);
    }
    columns_.push_back(std::move(col));
  }
}

std::string_view FindIndex::cell(const Column& col, uint32_t id) const {
  if (!col.own_text) return dw_->state_->store.text(col.index, id);
  const uint32_t begin = id == 0 ? 0 : col.ends[id - 1];
  return std::string_view(col.arena).substr(begin, col.ends[id] - begin);
}

void FindIndex::mark_substring(const Column& col, std::string_view needle, const std::vector<uint32_t>* candidates,
                               std::vector<uint8_t>& hit) const {
  if (candidates) {
    for (uint32_t id : *candidates)
      if (!hit[id] && contains(cell(col, id), needle)) hit[id] = 1;
    return;
  }
  if (rows_ == 0) return;
  // One scan over all cells back to back; a hit that runs over the end of its cell is none.
  const RowStore& store = dw_->state_->store;
  const std::string_view arena = col.own_text ? std::string_view(col.arena) : store.text_arena(col.index);
  const uint32_t* ends = col.own_text ? col.ends.data() : store.text_ends(col.index).data();
  const size_t size = ends[rows_ - 1];
  size_t pos = 0;
  uint32_t id = 0;
  while (pos < size) {
    const void* found = memmem(arena.data() + pos, size - pos, needle.data(), needle.size());
    if (!found) break;
    const size_t at = static_cast<const char*>(found) - arena.data();
    id = static_cast<uint32_t>(std::upper_bound(ends + id, ends + rows_, at) - ends);
    if (at + needle.size() <= ends[id]) hit[id] = 1;
    pos = ends[id];
  }
}

void FindIndex::mark(const Column& col, const Term& term, const std::vector<uint32_t>* candidates,
                     std::vector<uint8_t>& hit) const {
  const auto for_each_candidate = [&](auto&& body) {
    if (candidates) {
      for (uint32_t id : *candidates)
        if (!hit[id]) body(id);
    } else {
      for (uint32_t id = 0; id < rows_; ++id)
        if (!hit[id]) body(id);
    }
  };

  if (col.kind == FindColumnKind::Number) {
    if (term.is_number()) mark_substring(col, term.number_text(), candidates, hit);
    return;
  }
  std::vector<char32_t> chars;
  std::vector<ReadingSet> sets;
  if (col.dictionary) {
    std::vector<uint8_t> value_matches(col.values.size());
    for (size_t v = 0; v < col.values.size(); ++v) {
      sets_of(col.values[v], col.kind, chars, sets);
      value_matches[v] =
          contains(col.values[v], term.text()) || term.matches_chars(chars.data(), sets.data(), chars.size());
    }
    for_each_candidate([&](uint32_t id) { hit[id] = value_matches[col.value_of[id]]; });
    return;
  }
  mark_substring(col, term.text(), candidates, hit);
  if (!term.has_pinyin() || col.sets.empty()) return;
  const auto range = [&](uint32_t id) {
    const uint32_t begin = id == 0 ? 0 : col.set_ends[id - 1];
    return std::pair{col.sets.data() + begin, static_cast<size_t>(col.set_ends[id] - begin)};
  };
  if (term.letters_only()) {
    for_each_candidate([&](uint32_t id) {
      const auto [first, n] = range(id);
      hit[id] = term.matches_sets(first, n);
    });
    return;
  }
  for_each_candidate([&](uint32_t id) {
    const std::string_view text = cell(col, id);
    chars.clear();
    for (size_t i = 0; i < text.size();) chars.push_back(next_char(text, i));
    const auto [first, n] = range(id);
    hit[id] = n == chars.size() && term.matches_chars(chars.data(), first, n);
  });
}

bool FindIndex::extends_previous(const std::vector<Term>& terms) const {
  if (!has_previous_ || terms.size() < previous_terms_.size()) return false;
  for (size_t i = 0; i < previous_terms_.size(); ++i) {
    const bool last = i + 1 == previous_terms_.size();
    const std::string& now = terms[i].text();
    if (last ? !now.starts_with(previous_terms_[i]) : now != previous_terms_[i]) return false;
    // A term that turns into a number also searches number columns: not a narrowing.
    if (terms[i].is_number() != previous_numbers_[i]) return false;
  }
  return true;
}

FindResult FindIndex::narrow(std::string_view text) {
  assert(built());
  const std::vector<uint32_t>& primary = dw_->state_->primary;
  FindResult result;
  result.total = static_cast<int64_t>(primary.size());
  const std::vector<Term> terms = split_terms(text);
  if (terms.empty()) {
    has_previous_ = false;
    result.rows.resize(primary.size());
    for (size_t i = 0; i < primary.size(); ++i) result.rows[i] = static_cast<int64_t>(i) + 1;
    return result;
  }
  for (const Term& t : terms) result.invalid_id |= is_invalid_id_number(t.text());

  const bool narrowing = extends_previous(terms);
  std::vector<uint32_t> candidates;
  if (narrowing) candidates = previous_ids_;
  std::vector<uint8_t> hit(rows_);
  bool all_rows = !narrowing;
  for (const Term& term : terms) {
    std::fill(hit.begin(), hit.end(), 0);
    for (const Column& col : columns_) mark(col, term, all_rows ? nullptr : &candidates, hit);
    std::vector<uint32_t> matched;
    if (all_rows) {
      for (uint32_t id = 0; id < rows_; ++id)
        if (hit[id]) matched.push_back(id);
    } else {
      for (uint32_t id : candidates)
        if (hit[id]) matched.push_back(id);
    }
    candidates.swap(matched);
    all_rows = false;
  }

  std::fill(hit.begin(), hit.end(), 0);
  for (uint32_t id : candidates) hit[id] = 1;
  for (size_t i = 0; i < primary.size(); ++i)
    if (primary[i] < rows_ && hit[primary[i]]) result.rows.push_back(static_cast<int64_t>(i) + 1);

  has_previous_ = true;
  previous_terms_.clear();
  previous_numbers_.clear();
  for (const Term& t : terms) {
    previous_terms_.push_back(t.text());
    previous_numbers_.push_back(t.is_number());
  }
  previous_ids_ = std::move(candidates);
  return result;
}

size_t FindIndex::memory_bytes() const {
  size_t bytes = columns_.capacity() * sizeof(Column) + previous_ids_.capacity() * sizeof(uint32_t);
  for (const Column& col : columns_) {
    bytes += col.arena.capacity() + col.ends.capacity() * sizeof(uint32_t);
    bytes += col.sets.capacity() * sizeof(ReadingSet) + col.set_ends.capacity() * sizeof(uint32_t);
    bytes += col.value_of.capacity() * sizeof(uint32_t);
    for (const std::string& v : col.values) bytes += sizeof(std::string) + v.capacity();
  }
  return bytes;
}

}  // namespace qf::rt::find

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

// Whether fold_number_char changes some character of text.
bool number_folding_changes(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == 'x') return true;
      ++i;
      continue;
    }
    const char32_t c = next_char(text, i);
    if (fold_number_char(c) != c) return true;
  }
  return false;
}

// Whether some byte of text is an x or starts a character beyond ASCII, eight bytes at a time (so
// that number_folding_changes looks only at the columns that need it).
bool may_need_number_folding(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    memcpy(&w, text.data() + i, 8);
    const uint64_t x = w ^ (kOnes * 'x');  // a zero byte where w holds an x
    if ((w | ((x - kOnes) & ~x)) & kHighs) return true;
  }
  for (; i < text.size(); ++i)
    if (text[i] == 'x' || static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

bool name_has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

uint32_t letter_bit(char c) { return uint32_t{1} << (c - 'a'); }

// Per reading set: the first letters of its readings and all their letters (a typed u also stands
// for the v of a reading, so a v counts as both); a letter set holds its letter.
struct SetMasks {
  std::vector<uint32_t> initials, letters;
  //! The reading set of each character of kDenseFirst..kDenseLast that folding leaves as it is;
  //! kFoldsAway for those it changes.
  std::vector<ReadingSet> plain_dense;
  static constexpr ReadingSet kFoldsAway = 0xFFFF;
};
const SetMasks& set_masks() {
  static const SetMasks masks = [] {
    SetMasks m;
    const int count = reading_set_count();
    m.initials.resize(count);
    m.letters.resize(count);
    for (int s = 0; s < count; ++s) {
      const auto set = static_cast<ReadingSet>(s);
      if (const char letter = letter_of_set(set)) {
        m.initials[s] = m.letters[s] = letter_bit(letter);
        continue;
      }
      for (uint16_t id : set_syllables(set)) {
        const std::string_view reading = syllable(id);
        for (size_t k = 0; k < reading.size(); ++k) {
          if (reading[k] < 'a' || reading[k] > 'z') continue;
          uint32_t bits = letter_bit(reading[k]);
          if (reading[k] == 'v') bits |= letter_bit('u');
          m.letters[s] |= bits;
          if (k == 0) m.initials[s] |= bits;
        }
      }
    }
    m.plain_dense.resize(tables::kDenseLast - tables::kDenseFirst + 1);
    for (char32_t c = tables::kDenseFirst; c <= tables::kDenseLast; ++c)
      m.plain_dense[c - tables::kDenseFirst] =
          fold_char(c) == c ? tables::kDenseSet[c - tables::kDenseFirst] : SetMasks::kFoldsAway;
    return m;
  }();
  return masks;
}

// The reading set of a folded character: letters and common Han characters without a call.
ReadingSet folded_reading_set(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<ReadingSet>(tables::kSetCount + (c - 'a'));
  if (c >= tables::kDenseFirst && c <= tables::kDenseLast) {
    if (const ReadingSet dense = tables::kDenseSet[c - tables::kDenseFirst]) return dense;
  }
  return c < 0x80 ? 0 : reading_set(c);
}

// next_char with the three-byte characters of Han text decoded in line.
char32_t decode_char(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if ((b0 & 0xF0) == 0xE0 && i + 2 < s.size()) {
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      i += 3;
      return (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(b1 & 0x3F) << 6) | (b2 & 0x3F);
    }
  }
  return next_char(s, i);
}

// A hash of a cell's bytes, eight at a time.
uint64_t hash_bytes(std::string_view s) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  memcpy(&w, s.data() + i, s.size() - i);
  // The table takes the low bits: every input bit is mixed into them (the 64-bit finaliser of
  // MurmurHash3).
  h ^= w;
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Ids of distinct cell texts, in the order they first come (open addressing; texts are views the
// caller keeps alive).
class DistinctTexts {
 public:
  //! The id of text, and whether it is new.
  std::pair<uint32_t, bool> insert(std::string_view text) {
    if (texts_.size() * 2 >= slots_.size()) grow();
    const uint64_t h = hash_bytes(text);
    const uint64_t tag = h & ~uint64_t{0xFFFFFFFF};
    for (size_t at = h & mask_;; at = (at + 1) & mask_) {
      const uint64_t slot = slots_[at];
      if (slot == 0) {
        texts_.push_back(text);
        const auto id = static_cast<uint32_t>(texts_.size() - 1);
        slots_[at] = tag | (id + 1);
        return {id, true};
      }
      // The slot's high half holds its hash's: most texts are told apart without being read.
      const auto id = static_cast<uint32_t>(slot) - 1;
      if ((slot & ~uint64_t{0xFFFFFFFF}) == tag && texts_[id] == text) return {id, false};
    }
  }
  std::string_view text(uint32_t id) const { return texts_[id]; }

 private:
  void grow() {
    std::vector<uint64_t> old(std::max<size_t>(1024, slots_.size() * 2), 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const uint64_t slot : old) {
      if (slot == 0) continue;
      // Only the high half of the hash is kept; the table needs the low bits, so rehash.
      size_t at = hash_bytes(texts_[static_cast<uint32_t>(slot) - 1]) & mask_;
      while (slots_[at]) at = (at + 1) & mask_;
      slots_[at] = slot;
    }
  }

  std::vector<uint64_t> slots_;  // the hash's high half and text id + 1; 0 is free
  size_t mask_ = 0;
  std::vector<std::string_view> texts_;
};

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
  std::vector<uint8_t>().swap(hit_);
  has_previous_ = false;
  previous_terms_.clear();
  previous_numbers_.clear();
  previous_ids_.clear();
  previous_shown_ids_.clear();
  previous_shown_at_.clear();
}

// Appends the folded form of a distinct display text to col's values, with the reading sets of
// its characters and their letter masks (number columns: the text only).
void FindIndex::add_value(Column& col, std::string_view shown) {
  const bool number = col.kind == FindColumnKind::Number;
  const size_t first_set = col.sets.size();
  const size_t start = col.values.size();
  // Nearly every text is its own folded form: copied whole, then only its characters looked at.
  col.values.append(shown);
  bool folded_differs = false;
  const SetMasks& masks = set_masks();
  if (!number) col.sets.resize(first_set + shown.size());  // no more characters than bytes
  ReadingSet* out = col.sets.data() + first_set;
  for (size_t i = 0; i < shown.size();) {
    const auto b = static_cast<unsigned char>(shown[i]);
    char32_t folded;
    if (b < 0x80) {
      ++i;
      folded = b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : number && b == 'x' ? 'X' : b;
      folded_differs |= folded != b;
    } else {
      const size_t at = i;
      const char32_t c = decode_char(shown, i);
      // Common Han characters that folding leaves alone: their set straight from the table.
      if (!number && c >= tables::kDenseFirst && c <= tables::kDenseLast) {
        const ReadingSet set = masks.plain_dense[c - tables::kDenseFirst];
        if (set != SetMasks::kFoldsAway) {
          *out++ = set;
          continue;
        }
      }
      folded = number ? fold_number_char(c) : fold_char(c);
      folded_differs |= i == at + 1 || folded != c;  // an invalid byte reads as U+FFFD
    }
    if (!number) *out++ = folded_reading_set(folded);
  }
  if (!number) col.sets.resize(static_cast<size_t>(out - col.sets.data()));
  if (folded_differs) {
    col.values.resize(start);
    for (size_t i = 0; i < shown.size();) {
      const char32_t c = next_char(shown, i);
      append_utf8(col.values, number ? fold_number_char(c) : fold_char(c));
    }
  }
  col.value_ends.push_back(static_cast<uint32_t>(col.values.size()));
  if (number) return;
  if (col.kind == FindColumnKind::PersonName)
    if (const Surname* s = surname_of(std::string_view(col.values).substr(start)))
      for (int k = 0; k < surname_length(*s); ++k) col.sets[first_set + k] = s->sets[k];
  uint32_t initials = 0, letters = 0;
  for (size_t k = first_set; k < col.sets.size(); ++k) {
    initials |= masks.initials[col.sets[k]];
    letters |= masks.letters[col.sets[k]];
  }
  col.set_ends.push_back(static_cast<uint32_t>(col.sets.size()));
  col.initials.push_back(initials);
  col.letters.push_back(letters);
}

void FindIndex::build(DataWindow& dw, const std::vector<FindColumn>& columns) {
  clear();
  dw_ = &dw;
  const DataWindowState& st = *dw.state_;
  const RowStore& store = st.store;
  rows_ = store.size();
  hit_.assign(rows_, 0);
  for (const FindColumn& fc : columns) {
    assert(fc.column >= 1 && fc.column <= store.column_count());
    Column col;
    col.index = fc.column - 1;
    col.kind = fc.kind;
    const ColumnDef& def = st.def->columns[col.index];
    const bool code = def.edit.kind != EditStyle::Kind::Edit;
    const bool char_column = store.type(col.index) == ColumnType::Char;

    if (fc.kind == FindColumnKind::Number && char_column && !code) {
      // Searched in the store itself unless folding changes some cell.
      col.by_row = true;
      bool changed = store.has_redirected_text(col.index) || may_need_number_folding(store.text_arena(col.index));
      if (changed) {
        changed = false;
        for (uint32_t id = 0; id < rows_ && !changed; ++id) changed = number_folding_changes(store.text(col.index, id));
      }
      col.own_text = changed;
      if (changed) {
        col.ends.reserve(rows_);
        for (uint32_t id = 0; id < rows_; ++id) {
          const std::string_view text = store.text(col.index, id);
          for (size_t i = 0; i < text.size();) append_utf8(col.arena, fold_number_char(next_char(text, i)));
          col.ends.push_back(static_cast<uint32_t>(col.arena.size()));
        }
      }
      columns_.push_back(std::move(col));
      continue;
    }

    // Code columns show the display text of their stored value.
    std::unordered_map<std::string, std::string> display;
    if (def.edit.kind == EditStyle::Kind::DropDown) {
      if (DataWindow* child = dw.getchild(def.name))
        for (int64_t r = 1; r <= child->rowcount(); ++r)
          display.emplace(child->getitem(r, def.edit.data_column).value_or(Value{}).to_text(),
                          child->getitem(r, def.edit.display_column).value_or(Value{}).to_text());
    } else if (def.edit.kind == EditStyle::Kind::ValueList) {
      for (const auto& [shown, stored] : def.edit.values) display.emplace(stored, shown);
    }
    // Distinct stored texts: views into the store for char columns, texts of their own otherwise.
    std::deque<std::string> owned;
    DistinctTexts distinct;
    col.value_of.resize(rows_);
    std::string_view last;
    uint32_t last_id = 0;
    for (uint32_t id = 0; id < rows_; ++id) {
      std::string_view raw;
      if (char_column) {
        raw = store.text(col.index, id);
      } else {
        owned.push_back(store.get(col.index, id).to_text());
        raw = owned.back();
      }
      // Lists come grouped (a household's persons share an address): the previous row's text first.
      if (id > 0 && raw == last) {
        if (!char_column) owned.pop_back();
        col.value_of[id] = last_id;
        continue;
      }
      const auto [v, added] = distinct.insert(raw);
      if (added) {
        const auto shown = display.empty() ? display.end() : display.find(std::string(raw));
        add_value(col, shown == display.end() ? raw : std::string_view(shown->second));
      } else if (!char_column) {
        owned.pop_back();
      }
      col.value_of[id] = v;
      last = distinct.text(v);
      last_id = v;
    }
    if (fc.kind != FindColumnKind::Number) {
      const bool any_reading = std::any_of(col.sets.begin(), col.sets.end(), [](ReadingSet s) { return s != 0; });
      if (!any_reading) {
        std::vector<ReadingSet>().swap(col.sets);
        std::vector<uint32_t>().swap(col.set_ends);
        std::vector<uint32_t>().swap(col.initials);
        std::vector<uint32_t>().swap(col.letters);
      }
    }
    col.values.shrink_to_fit();
    col.sets.shrink_to_fit();
    columns_.push_back(std::move(col));
  }
}

std::string_view FindIndex::number_cell(const Column& col, uint32_t id) const {
  if (!col.own_text) return dw_->state_->store.text(col.index, id);
  const uint32_t begin = id == 0 ? 0 : col.ends[id - 1];
  return std::string_view(col.arena).substr(begin, col.ends[id] - begin);
}

namespace {

// Marks found[k] for each text k of texts (ending at ends[k]) that holds needle: one memmem over
// all texts back to back, where a hit that runs over the end of its text is none.
void mark_texts_holding(std::string_view texts, const uint32_t* ends, uint32_t count, std::string_view needle,
                        uint8_t* found) {
  if (count == 0) return;
  const size_t size = ends[count - 1];
  size_t pos = 0;
  uint32_t k = 0;
  while (pos < size) {
    const void* at_ptr = memmem(texts.data() + pos, size - pos, needle.data(), needle.size());
    if (!at_ptr) break;
    const size_t at = static_cast<const char*>(at_ptr) - texts.data();
    k = static_cast<uint32_t>(std::upper_bound(ends + k, ends + count, at) - ends);
    if (at + needle.size() <= ends[k]) found[k] = 1;
    pos = ends[k];
  }
}

// The term's letters as a mask (bit c - 'a').
uint32_t letters_of(const Term& term) {
  uint32_t mask = 0;
  for (const char c : term.text())
    if (c >= 'a' && c <= 'z') mask |= letter_bit(c);
  return mask;
}

}  // namespace

void FindIndex::mark_number_rows(const Column& col, std::string_view needle, const std::vector<uint32_t>* candidates) {
  if (candidates) {
    for (uint32_t id : *candidates)
      if (!hit_[id] && contains(number_cell(col, id), needle)) hit_[id] = 1;
    return;
  }
  const RowStore& store = dw_->state_->store;
  const std::string_view arena = col.own_text ? std::string_view(col.arena) : store.text_arena(col.index);
  const uint32_t* ends = col.own_text ? col.ends.data() : store.text_ends(col.index).data();
  mark_texts_holding(arena, ends, rows_, needle, hit_.data());
}

bool FindIndex::value_matches_pinyin(const Column& col, const Term& term, uint32_t v,
                                     std::vector<char32_t>& chars) const {
  const uint32_t need = letters_of(term);
  if ((col.letters[v] & need) != need) return false;
  const uint32_t begin = v == 0 ? 0 : col.set_ends[v - 1];
  const ReadingSet* sets = col.sets.data() + begin;
  const size_t n = col.set_ends[v] - begin;
  if (term.letters_only()) return (col.initials[v] & letter_bit(term.text()[0])) && term.matches_sets(sets, n);
  const std::string_view text = col.value(v);
  chars.clear();
  for (size_t i = 0; i < text.size();) chars.push_back(next_char(text, i));
  return chars.size() == n && term.matches_chars(chars.data(), sets, n);
}

void FindIndex::mark(const Column& col, const Term& term, const std::vector<uint32_t>* candidates) {
  if (col.by_row) {
    if (term.is_number()) mark_number_rows(col, term.number_text(), candidates);
    return;
  }
  const bool number = col.kind == FindColumnKind::Number;
  if (number && !term.is_number()) return;
  const std::string_view needle = number ? term.number_text() : term.text();
  const bool pinyin = !number && term.has_pinyin() && !col.sets.empty();
  // Where a letters-only term is held as a substring, its letters' sets take it there by pinyin too.
  const bool substring = !(pinyin && term.letters_only());
  std::vector<char32_t> chars;

  if (candidates) {
    // The candidates' texts, each decided once: 0 not yet, 1 no, 2 yes.
    std::vector<uint8_t> decided(col.value_count());
    for (uint32_t id : *candidates) {
      if (hit_[id]) continue;
      const uint32_t v = col.value_of[id];
      if (!decided[v])
        decided[v] = 1 + ((substring && contains(col.value(v), needle)) ||
                          (pinyin && value_matches_pinyin(col, term, v, chars)));
      hit_[id] = decided[v] == 2;
    }
    return;
  }
  std::vector<uint8_t> found(col.value_count());
  if (substring) mark_texts_holding(col.values, col.value_ends.data(), col.value_count(), needle, found.data());
  if (pinyin) {
    // Cheap masks first: the first letter must begin a reading, every letter be in one.
    for (uint32_t v = 0; v < col.value_count(); ++v)
      if (!found[v] && value_matches_pinyin(col, term, v, chars)) found[v] = 1;
  }
  if (std::find(found.begin(), found.end(), 1) == found.end()) return;
  const uint32_t* value_of = col.value_of.data();
  uint8_t* hit = hit_.data();
  for (uint32_t id = 0; id < rows_; ++id) hit[id] |= found[value_of[id]];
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

bool FindIndex::previous_rows_in_place(const std::vector<uint32_t>& primary) const {
  if (previous_shown_ids_.size() != previous_ids_.size()) return false;
  for (size_t k = 0; k < previous_shown_ids_.size(); ++k) {
    const uint32_t at = previous_shown_at_[k];
    if (at >= primary.size() || primary[at] != previous_shown_ids_[k]) return false;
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
  const bool in_place = narrowing && previous_rows_in_place(primary);
  std::vector<uint32_t> candidates;
  if (narrowing) candidates = std::move(previous_ids_);
  bool all_rows = !narrowing;
  for (const Term& term : terms) {
    for (const Column& col : columns_) mark(col, term, all_rows ? nullptr : &candidates);
    // hit_ is left all zero again.
    std::vector<uint32_t> matched;
    if (all_rows) {
      for (uint32_t id = 0; id < rows_; ++id)
        if (hit_[id]) {
          matched.push_back(id);
          hit_[id] = 0;
        }
    } else {
      for (uint32_t id : candidates)
        if (hit_[id]) {
          matched.push_back(id);
          hit_[id] = 0;
        }
    }
    candidates.swap(matched);
    all_rows = false;
  }

  std::vector<uint32_t> shown_ids, shown_at;
  for (uint32_t id : candidates) hit_[id] = 1;
  if (in_place) {
    // Only the rows shown for the previous text are walked, in their order.
    for (size_t k = 0; k < previous_shown_ids_.size(); ++k)
      if (hit_[previous_shown_ids_[k]]) {
        shown_ids.push_back(previous_shown_ids_[k]);
        shown_at.push_back(previous_shown_at_[k]);
      }
  } else {
    for (size_t i = 0; i < primary.size(); ++i)
      if (primary[i] < rows_ && hit_[primary[i]]) {
        shown_ids.push_back(primary[i]);
        shown_at.push_back(static_cast<uint32_t>(i));
      }
  }
  for (uint32_t id : candidates) hit_[id] = 0;
  result.rows.reserve(shown_at.size());
  for (uint32_t at : shown_at) result.rows.push_back(static_cast<int64_t>(at) + 1);

  has_previous_ = true;
  previous_terms_.clear();
  previous_numbers_.clear();
  for (const Term& t : terms) {
    previous_terms_.push_back(t.text());
    previous_numbers_.push_back(t.is_number());
  }
  previous_ids_ = std::move(candidates);
  previous_shown_ids_ = std::move(shown_ids);
  previous_shown_at_ = std::move(shown_at);
  return result;
}

size_t FindIndex::memory_bytes() const {
  const auto bytes_of = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  size_t bytes = columns_.capacity() * sizeof(Column) + hit_.capacity() + bytes_of(previous_ids_) +
                 bytes_of(previous_shown_ids_) + bytes_of(previous_shown_at_);
  for (const Column& col : columns_) {
    bytes += col.arena.capacity() + bytes_of(col.ends) + col.values.capacity() + bytes_of(col.value_ends) +
             bytes_of(col.value_of) + bytes_of(col.sets) + bytes_of(col.set_ends) + bytes_of(col.initials) +
             bytes_of(col.letters);
  }
  return bytes;
}

}  // namespace qf::rt::find

// The lone type-II column of the present lines, kept in one of four ways
// chosen by the shape of H (searchState::typeTwoMode).
//
// Tracked: every pair of columns that some line holds together has a slot
// counting the present lines holding both; two columns strictly intersect
// (linesStrictlyIntersect) exactly when that count lies strictly between
// zero and both columns' line counts, and pairs without a slot share no
// line, so they never do. Taking a line away never makes two columns
// strictly intersect: a pair with one column in the line keeps its shared
// count while that column's line count drops, and a pair with both loses one
// line from all three counts, which keeps the shared count below both and
// can only bring it to zero. So an erasure looks again only at the slots of
// the line's columns that are strict now, and a column can only become
// type-II through it (its crossings reaching zero) or stop being one (its
// hit count falling below two). Each such flip is logged, and a restoration
// undoes the flips of its line, in reverse, after adding the line back to
// the counts. The type-II columns are kept as a count and a sum of their
// indices: when the count is 1 the sum is the lone index, which is all the
// search asks.
//
// Counted: the slots keep only the shared counts and a query reads every
// slot. Scanned: no slots; a query scans the present lines of each column
// hit twice or more. Masked: where the columns or the lines are few against
// what erasing a column's lines changes (long thin or short wide H), no
// count is kept at all: each column holds its lines as words of bits, and
// the first query after a change classifies every column's present lines
// from the live bits, the type-II test then comparing those sets pairwise.
#include <algorithm>
#include <cassert>
#include <utility>

#include "solver/search_state.hpp"
#include "solver/type_two.hpp"

namespace {

// Pair slots allowed per entry of H before the type-II bookkeeping gives way
// to a scan per query: lines of up to about seventeen columns stay within
// it, and the slots then take at most a few times the memory of H itself.
constexpr std::size_t kPairSlotsPerEntry = 16;

// Columns met, on average over the entries of H, by the bookkeeping of one
// erasure before strictness is no longer tracked per slot: a column meeting
// many others costs more to keep up to date on every erasure than to read.
constexpr std::size_t kNeighboursPerEntry = 6;

// Lines holding each pair slot, on average, from which a query reads every
// slot rather than scanning the present lines of each column: the slots are
// then far fewer than what the scan visits.
constexpr std::size_t kLinesPerCountedSlot = 4;

thread_local searchState::typeTwoMode forcedMode = searchState::typeTwoMode::chosen;

}  // namespace

searchState::scopedTypeTwoMode::scopedTypeTwoMode(typeTwoMode mode) : previous_(forcedMode) {
  forcedMode = mode;
}

searchState::scopedTypeTwoMode::~scopedTypeTwoMode() { forcedMode = previous_; }

// A slot per pair of columns held together by some line, each pair once,
// reached from both columns and from every line holding the pair.
void searchState::indexPairs() {
  const typeTwoMode forced = forcedMode;
  if (forced == typeTwoMode::masked) return indexLineSets();
  if (forced == typeTwoMode::scanned) return;
  // Columns that meet many others in few or thin lines: no pair bookkeeping
  // would pay there (see lineSetsPay), so the pairs are not even listed.
  if (forced == typeTwoMode::chosen && lineSetsPay()) return indexLineSets();
  const std::size_t slots = pairSlots();
  if (forced == typeTwoMode::chosen &&
      slots > kPairSlotsPerEntry * std::max<std::size_t>(lineColumns_.size(), 1)) {
    return;
  }
  const std::vector<std::pair<std::int32_t, std::int32_t>> pairs = linePairs(slots);
  std::vector<std::pair<std::int32_t, std::int32_t>> unique = pairs;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  const std::size_t refreshes = indexNeighbours(unique);
  mode_ = pairMode(forced, refreshes, unique.size(), pairs.size());
  if (mode_ == typeTwoMode::scanned) {
    neighbourStart_.clear();
    return;
  }
  indexPairSlots(pairs, unique);
  if (mode_ == typeTwoMode::counted) {
    neighbourStart_.clear();
    return;
  }
  indexAdjacency(unique);
}

// The pairs of distinct columns of every line, counted with repeats.
std::size_t searchState::pairSlots() const {
  std::size_t slots = 0;
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto k = static_cast<std::size_t>(lineStart_[id + 1] - lineStart_[id]);
    slots += k * (k - 1) / 2;
  }
  return slots;
}

// Every line's pairs of columns, smaller column first, line after line.
std::vector<std::pair<std::int32_t, std::int32_t>> searchState::linePairs(std::size_t slots) const {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  pairs.reserve(slots);
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    for (std::int32_t a = lineStart_[id]; a < lineStart_[id + 1]; ++a) {
      for (std::int32_t b = a + 1; b < lineStart_[id + 1]; ++b) {
        const std::int32_t c = lineColumns_[at(a)], d = lineColumns_[at(b)];
        pairs.emplace_back(std::min(c, d), std::max(c, d));
      }
    }
  }
  return pairs;
}

// Where each column's neighbours begin (neighbourStart_); returns what
// erasing every line once would look at.
std::size_t searchState::indexNeighbours(
    const std::vector<std::pair<std::int32_t, std::int32_t>>& unique) {
  const std::size_t p = J.size();
  neighbourStart_.assign(p + 1, 0);
  for (const auto& pair : unique) {
    ++neighbourStart_[at(pair.first) + 1];
    ++neighbourStart_[at(pair.second) + 1];
  }
  for (std::size_t c = 0; c < p; ++c) neighbourStart_[c + 1] += neighbourStart_[c];
  std::size_t refreshes = 0;
  for (std::int32_t c : lineColumns_) {
    refreshes += static_cast<std::size_t>(neighbourStart_[at(c) + 1] - neighbourStart_[at(c)]);
  }
  return refreshes;
}

// The way a forced mode names, or the one the shape of the slots calls for
// (scanned when neither tracking nor counting pays).
searchState::typeTwoMode searchState::pairMode(typeTwoMode forced, std::size_t refreshes,
                                               std::size_t slots, std::size_t pairs) const {
  if (forced != typeTwoMode::chosen) return forced;
  if (refreshes <= kNeighboursPerEntry * lineColumns_.size()) return typeTwoMode::tracked;
  if (kLinesPerCountedSlot * slots <= pairs) return typeTwoMode::counted;
  return typeTwoMode::scanned;
}

// Each line's slots (linePairs_) and each slot's two columns.
void searchState::indexPairSlots(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                                 const std::vector<std::pair<std::int32_t, std::int32_t>>& unique) {
  const auto slotOf = [&unique](std::pair<std::int32_t, std::int32_t> pair) {
    return static_cast<std::int32_t>(std::lower_bound(unique.begin(), unique.end(), pair) -
                                     unique.begin());
  };
  linePairStart_.assign(1, 0);
  linePairs_.reserve(pairs.size());
  std::size_t next = 0;
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto k = static_cast<std::size_t>(lineStart_[id + 1] - lineStart_[id]);
    for (std::size_t n = 0; n < k * (k - 1) / 2; ++n) linePairs_.push_back(slotOf(pairs[next++]));
    linePairStart_.push_back(static_cast<std::int32_t>(linePairs_.size()));
  }
  slotEnds_.resize(2 * unique.size());
  for (std::size_t slot = 0; slot < unique.size(); ++slot) {
    slotEnds_[2 * slot] = unique[slot].first;
    slotEnds_[2 * slot + 1] = unique[slot].second;
  }
  pairShared_.assign(unique.size(), 0);
}

// Tracked mode: each column's neighbours with their slots, and the
// strictness and type-II flags.
void searchState::indexAdjacency(const std::vector<std::pair<std::int32_t, std::int32_t>>& unique) {
  const std::size_t p = J.size();
  adjacent_.resize(2 * unique.size());
  std::vector<std::int32_t> fill(neighbourStart_.begin(), neighbourStart_.end() - 1);
  for (std::size_t slot = 0; slot < unique.size(); ++slot) {
    const auto [c, d] = unique[slot];
    const auto s = static_cast<std::int32_t>(slot);
    adjacent_[at(fill[at(c)]++)] = adjacency{d, s};
    adjacent_[at(fill[at(d)]++)] = adjacency{c, s};
  }
  pairStrict_.assign(unique.size(), 0);
  typeTwo_.assign(p, 0);
  crossings_.assign(p, 0);
}

// True when counting every column's present lines from words of bits costs
// less than what erasing the lines of a column changes, on average over the
// columns: p columns of words each against the sum of squared line widths
// over p.
bool searchState::lineSetsPay() const {
  const std::size_t p = J.size();
  if (p == 0 || lines_.empty()) return false;
  std::size_t squares = 0;
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto w = static_cast<std::size_t>(lineStart_[id + 1] - lineStart_[id]);
    squares += w * w;
  }
  return p * p * liveBits_.size() <= squares;
}

void searchState::indexLineSets() {
  mode_ = typeTwoMode::masked;
  const std::size_t p = J.size(), words = liveBits_.size();
  columnLines_.assign(p * words, 0);
  repeated_.assign(p, 0);
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    for (std::int32_t k = lineStart_[id]; k < lineStart_[id + 1]; ++k) {
      const std::size_t c = at(lineColumns_[at(k)]);
      columnLines_[c * words + id / 64] |= std::uint64_t{1} << (id % 64);
      if (lineRepeats_[at(k)] > 1) repeated_[c] = 1;
    }
  }
  candidates_.reserve(p);
  candidateLines_.reserve(p * words);
}

// Every count a query reads, from the live bits: a column is in no, one, or
// two or more present lines (distinct_ holds 0, 1 or 2: only the line
// counts' classes are read in this mode), and it is hit twice or more when
// it has two such lines, or one that holds it more than once.
void searchState::countFromLineSets() {
  switch (liveBits_.size()) {
    case 1:
      return countFromLineSetsOf<1>();
    case 2:
      return countFromLineSetsOf<2>();
    case 3:
      return countFromLineSetsOf<3>();
    case 4:
      return countFromLineSetsOf<4>();
    default:
      return countFromLineSetsOf<0>();
  }
}

// Words of the line sets fixed at compile time (0: as many as liveBits_).
template <std::size_t fixedWords>
void searchState::countFromLineSetsOf() {
  countsFresh_ = true;
  const std::size_t p = J.size(), words = fixedWords != 0 ? fixedWords : liveBits_.size();
  std::int32_t used = 0, shared = 0;
  if (maskWords_ != 0) std::fill(onceBits_.begin(), onceBits_.end(), 0);
  candidates_.clear();
  candidateLines_.resize(p * words);
  std::uint64_t* to = candidateLines_.data();
  const std::uint64_t* const live = liveBits_.data();
  const std::uint64_t* set = columnLines_.data();
  for (std::size_t c = 0; c < p; ++c, set += words) {
    std::uint64_t any = 0, more = 0;  // more: a second line seen
    for (std::size_t w = 0; w < words; ++w) {
      const std::uint64_t lines = set[w] & live[w];
      more |= (lines & (lines - 1)) | (any != 0 ? lines : 0);
      any |= lines;
      to[w] = lines;
    }
    const bool two = more != 0;
    const std::int32_t lines = two ? 2 : any != 0 ? 1 : 0;
    distinct_[c] = lines;
    used += lines >= 1;
    shared += lines >= 2;
    if (lines == 1 && maskWords_ != 0) onceBits_[c / 64] |= std::uint64_t{1} << (c % 64);
    bool candidate = two;
    if (lines == 1 && repeated_[c] != 0) {
      std::int32_t hits = 0;
      for (std::int32_t k = holderStart_[c]; k < holderStart_[c + 1]; ++k) {
        const std::int32_t id = holders_[at(k)];
        if (!live_[at(id)]) continue;
        for (std::int32_t n = lineStart_[at(id)]; n < lineStart_[at(id) + 1]; ++n) {
          if (at(lineColumns_[at(n)]) == c) hits += lineRepeats_[at(n)];
        }
      }
      candidate = hits >= 2;
    }
    if (!candidate) continue;
    candidates_.push_back(static_cast<std::int32_t>(c));
    to += words;
  }
  usedColumns_ = used;
  sharedColumns_ = shared;
}

// Two candidates' sets of present lines strictly intersect when their
// intersection is neither empty nor either set; equal sets never do. A
// candidate is type-II when no other candidate's set strictly intersects
// its own, which a first such set settles.
std::int32_t searchState::loneTypeTwoByLineSets() {
  countColumnsOfLines();
  const std::size_t words = liveBits_.size(), k = candidates_.size();
  const std::uint64_t* const sets = candidateLines_.data();
  std::int32_t found = -1;
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint64_t* const a = sets + i * words;
    bool typeTwo = true;
    for (std::size_t j = 0; j < k && typeTwo; ++j) {
      const std::uint64_t* const b = sets + j * words;
      std::uint64_t meet = 0, shortOfA = 0, shortOfB = 0;
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t both = a[w] & b[w];
        meet |= both;
        shortOfA |= both ^ a[w];
        shortOfB |= both ^ b[w];
      }
      typeTwo = meet == 0 || shortOfA == 0 || shortOfB == 0;
    }
    if (!typeTwo) continue;
    if (found != -1) return -1;
    found = candidates_[i];
  }
  return found;
}

void searchState::refreshPair(std::size_t slot, std::int32_t c, std::int32_t d) {
  const bool strict = linesStrictlyIntersect(pairShared_[slot], distinct_[at(c)], distinct_[at(d)]);
  if (strict == (pairStrict_[slot] != 0)) return;
  pairStrict_[slot] = strict ? 1 : 0;
  const std::int32_t step = strict ? 1 : -1;
  crossings_[at(c)] += step;
  crossings_[at(d)] += step;
}

void searchState::refreshColumn(std::int32_t c) {
  const bool typeTwo = hits_[at(c)] >= 2 && crossings_[at(c)] == 0;
  if (typeTwo == (typeTwo_[at(c)] != 0)) return;
  typeTwo_[at(c)] = typeTwo ? 1 : 0;
  typeTwoCount_ += typeTwo ? 1 : -1;
  typeTwoSum_ += typeTwo ? c : -c;
}

void searchState::refreshColumnLogged(std::int32_t c) {
  const char before = typeTwo_[at(c)];
  refreshColumn(c);
  if (typeTwo_[at(c)] != before) flips_[flipCount_++] = -1 - c;
}

// After line id went (its counts already taken away): the strict slots of
// its columns that are strict no more, and the columns that this makes or
// unmakes type-II, each flip logged. Along one path of erasures a slot stops
// being strict at most once and a column's type-II flag flips at most twice
// (on when its crossings reach zero, off when its hits fall below two), so
// the log never holds more than the slots and twice the columns.
void searchState::dropStrictPairs(std::int32_t id) {
  flipStart_.push_back(static_cast<std::int32_t>(flipCount_));
  const std::int32_t first = lineStart_[at(id)], last = lineStart_[at(id) + 1];
  char* const strict = pairStrict_.data();
  const std::int32_t* const pairShared = pairShared_.data();
  const std::int32_t* const distinct = distinct_.data();
  std::int32_t* const crossings = crossings_.data();
  for (std::int32_t k = first; k < last; ++k) {
    const std::int32_t c = lineColumns_[at(k)];
    const std::int32_t linesOfC = distinct[c];
    // The strict slots of c number its crossings: once all are met, the
    // rest of its slots are not strict.
    std::int32_t strictLeft = crossings[c];
    const adjacency* const end = adjacent_.data() + neighbourStart_[at(c) + 1];
    for (const adjacency* a = adjacent_.data() + neighbourStart_[at(c)]; a != end && strictLeft > 0;
         ++a) {
      if (strict[a->slot] == 0) continue;
      --strictLeft;
      if (linesStrictlyIntersect(pairShared[a->slot], linesOfC, distinct[a->other])) continue;
      strict[a->slot] = 0;
      --crossings[c];
      flips_[flipCount_++] = a->slot;
      if (--crossings[a->other] == 0) refreshColumnLogged(a->other);
    }
  }
  for (std::int32_t k = first; k < last; ++k) refreshColumnLogged(lineColumns_[at(k)]);
  // Along one path a slot stops being strict once and a flag flips twice.
  assert(flipCount_ <= flips_.size());
}

// Undoes the flips logged from mark on, latest first.
void searchState::undoFlips(std::size_t mark) {
  assert(mark <= flipCount_);
  while (flipCount_ > mark) {
    const std::int32_t flip = flips_[--flipCount_];
    if (flip >= 0) {
      pairStrict_[at(flip)] = 1;
      ++crossings_[at(slotEnds_[2 * at(flip)])];
      ++crossings_[at(slotEnds_[2 * at(flip) + 1])];
      continue;
    }
    const std::int32_t c = -1 - flip;
    const bool typeTwo = typeTwo_[at(c)] == 0;
    typeTwo_[at(c)] = typeTwo ? 1 : 0;
    typeTwoCount_ += typeTwo ? 1 : -1;
    typeTwoSum_ += typeTwo ? c : -c;
  }
}

// Without pair slots: counts, for every column d hit twice or more that
// shares a present line with c, the lines the two share.
bool searchState::isTypeTwoByScan(std::int32_t c) {
  const std::uint32_t generation = nextGeneration();
  marked_.clear();
  for (std::int32_t k = holderStart_[at(c)]; k < holderStart_[at(c) + 1]; ++k) {
    const std::int32_t id = holders_[at(k)];
    if (!live_[at(id)]) continue;
    for (std::int32_t n = lineStart_[at(id)]; n < lineStart_[at(id) + 1]; ++n) {
      const std::int32_t d = lineColumns_[at(n)];
      if (d == c || hits_[at(d)] < 2) continue;
      if (stamp_[at(d)] != generation) {
        stamp_[at(d)] = generation;
        shared_[at(d)] = 0;
        marked_.push_back(d);
      }
      ++shared_[at(d)];
    }
  }
  return std::none_of(marked_.begin(), marked_.end(), [&](std::int32_t d) {
    return linesStrictlyIntersect(shared_[at(d)], distinct_[at(c)], distinct_[at(d)]);
  });
}

// With shared counts but no strictness kept: marks both columns of every
// strict slot (a strict pair has two or more lines on each side, so both
// are hit twice or more), then takes the candidates left unmarked.
std::int32_t searchState::loneTypeTwoBySlots() {
  const std::uint32_t generation = nextGeneration();
  for (std::size_t slot = 0; slot < pairShared_.size(); ++slot) {
    const std::int32_t c = slotEnds_[2 * slot], d = slotEnds_[2 * slot + 1];
    if (linesStrictlyIntersect(pairShared_[slot], distinct_[at(c)], distinct_[at(d)])) {
      stamp_[at(c)] = generation;
      stamp_[at(d)] = generation;
    }
  }
  std::int32_t found = -1;
  for (std::int32_t c : candidates_) {
    if (stamp_[at(c)] == generation) continue;
    if (found != -1) return -1;
    found = c;
  }
  return found;
}

// Whether exactly one type-II index exists does not depend on the order in
// which the columns are tried, so the scan takes them as they are kept.
std::int32_t searchState::loneTypeTwoColumn() {
  if (mode_ == typeTwoMode::tracked) {
    return typeTwoCount_ == 1 ? static_cast<std::int32_t>(typeTwoSum_) : -1;
  }
  if (mode_ == typeTwoMode::masked) return loneTypeTwoByLineSets();
  if (mode_ == typeTwoMode::counted) return loneTypeTwoBySlots();
  std::int32_t found = -1;
  for (std::int32_t c : candidates_) {
    if (!isTypeTwoByScan(c)) continue;
    if (found != -1) return -1;  // a second one: none is fixed
    found = c;
  }
  return found;
}

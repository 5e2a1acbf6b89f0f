// Lines threaded on a doubly linked list of positions, erased and restored in
// place ("dancing links"), with a fixed index of the lines holding each
// column, so that erasing the lines of a column visits only those lines.
//
// The counts a node reads are updated line by line as lines go: per column
// its occurrences and its distinct present lines, and the number of columns
// in two or more present lines (zero exactly when the lines are pairwise
// disjoint). For the type-II test every pair of columns that some line holds
// together has a slot counting the present lines holding both; two columns
// strictly intersect (linesStrictlyIntersect) exactly when that count lies
// strictly between zero and both columns' line counts, and pairs without a
// slot share no line, so they never do.
//
// Taking a line away never makes two columns strictly intersect: a pair
// with one column in the line keeps its shared count while that column's
// line count drops, and a pair with both loses one line from all three
// counts, which keeps the shared count below both and can only bring it to
// zero. So an erasure looks again only at the slots of the line's columns
// that are strict now, and a column can only become type-II through it
// (its crossings reaching zero) or stop being one (its hit count falling
// below two). Each such flip is logged, and a restoration undoes the flips
// of its line, in reverse, after adding the line back to the counts: the
// state is then exactly what it was before the erasure. The type-II columns
// are kept as a count and a sum of their indices: when the count is 1 the
// sum is the lone index, which is all the search asks.
//
// Where the slots are not tracked, a column's erasure that touches more
// counts than the state holds columns saves the counts first; its
// restoration links the lines back and copies the counts, instead of adding
// each line again. Where the columns or the lines are few against what
// erasing a column's lines changes (long thin or short wide H), no count is
// kept at all: each column holds its lines as words of bits, and the first
// query after a change classifies every column's present lines from the live
// bits, the type-II test then comparing those sets pairwise.
//
// The disjoint-lines bound reads each line's columns as a word of bits
// where the columns fit in a few words; with tracked slots the lines that
// have a column of their own are kept as bits too, through the erasures.
//
// Lines are numbered by their position in the first node's H, which orders
// them as every node's own numbering does, so the subset and overlap
// relations between column-hit entries are those of the full detection.
#include "solver/search_state.hpp"

#include <algorithm>
#include <random>
#include <utility>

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

// An erasure saves the counts first when copying them back costs at most
// this many words per count its lines would change.
constexpr std::size_t kSavedWordsPerCount = 4;

// Most words of bits per line for which disjointLinesBound works on masks:
// columns up to 256.
constexpr std::size_t kMaskWords = 4;

// Seed of the line hashes; any fixed value serves, as the hashes only pick
// buckets and equal sets are always compared in full.
constexpr std::uint64_t kHashSeed = 0x9e3779b97f4a7c15u;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

thread_local searchState::typeTwoMode forcedMode = searchState::typeTwoMode::chosen;

// Takes the line of `mask` into `taken` when it shares no column with the
// lines taken before; without a branch on its columns.
template <std::size_t words>
inline bool takeIfDisjoint(const std::uint64_t* mask, std::uint64_t* taken) {
  std::uint64_t hit = 0;
  for (std::size_t k = 0; k < words; ++k) hit |= mask[k] & taken[k];
  const std::uint64_t keep = hit == 0 ? ~std::uint64_t{0} : 0;
  for (std::size_t k = 0; k < words; ++k) taken[k] |= mask[k] & keep;
  return hit == 0;
}

}  // namespace

searchState::scopedTypeTwoMode::scopedTypeTwoMode(typeTwoMode mode) : previous_(forcedMode) {
  forcedMode = mode;
}

searchState::scopedTypeTwoMode::~scopedTypeTwoMode() { forcedMode = previous_; }

searchState::searchState(const lineList& H, indexVector working) : J(std::move(working)) {
  for (const indexVector& line : H) lines_.push_back(&line);
  const auto m = static_cast<std::int32_t>(lines_.size());
  next_.resize(lines_.size() + 1);
  prev_.resize(lines_.size() + 1);
  for (std::int32_t id = 0; id <= m; ++id) {  // a ring through the head m
    next_[at(id)] = id == m ? 0 : id + 1;
    prev_[at(id)] = id == 0 ? m : id - 1;
  }
  live_.assign(lines_.size(), 0);
  liveBits_.assign((lines_.size() + 63) / 64, 0);
  lineHash_.resize(lines_.size());
  std::mt19937_64 draw(kHashSeed);
  for (std::uint64_t& h : lineHash_) h = draw();
  trail_.reserve(lines_.size());
  liveBuffer_.reserve(lines_.size());
  sharedLines_.reserve(lines_.size());
  indexLines();
  indexPairs();
  aloneKept_ = mode_ == typeTwoMode::tracked && maskWords_ != 0;
  if (aloneKept_) {
    holderXor_.assign(J.size(), 0);
    privateCount_.assign(lines_.size(), 0);
    aloneBits_.assign(liveBits_.size(), 0);
  }
  for (std::int32_t id = 0; id < m; ++id) {
    flipLive(id);
    if (mode_ != typeTwoMode::masked) countLine<1>(id);
  }
  liveCount_ = m;
  countsFresh_ = mode_ != typeTwoMode::masked;
  if (mode_ == typeTwoMode::tracked) {
    for (std::size_t slot = 0; slot < pairShared_.size(); ++slot) {
      refreshPair(slot, slotEnds_[2 * slot], slotEnds_[2 * slot + 1]);
    }
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(J.size()); ++c) refreshColumn(c);
    flipStart_.reserve(lines_.size());
    flips_.assign(pairShared_.size() + 2 * J.size(), 0);
  }
}

// Each line's distinct indexed columns with their repeats, and each column's
// lines, from one pass over H.
void searchState::indexLines() {
  const std::size_t p = J.size();
  std::vector<std::int32_t> lastLine(p, -1), holderCount(p, 0);
  lineStart_.assign(1, 0);
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto line = static_cast<std::int32_t>(id);
    const auto first = static_cast<std::int32_t>(lineColumns_.size());
    for (std::int32_t c : *lines_[id]) {
      if (c < 0 || static_cast<std::size_t>(c) >= p) {
        unindexed_ = true;
        continue;
      }
      if (lastLine[at(c)] == line) {
        const auto seen = std::find(lineColumns_.begin() + first, lineColumns_.end(), c);
        ++lineRepeats_[static_cast<std::size_t>(seen - lineColumns_.begin())];
        continue;
      }
      lastLine[at(c)] = line;
      ++holderCount[at(c)];
      lineColumns_.push_back(c);
      lineRepeats_.push_back(1);
    }
    lineStart_.push_back(static_cast<std::int32_t>(lineColumns_.size()));
    const std::int32_t width = lineStart_.back() - first;
    narrowestLine_ = id == 0 ? width : std::min(narrowestLine_, width);
  }
  holderStart_.assign(p + 1, 0);
  for (std::size_t c = 0; c < p; ++c) holderStart_[c + 1] = holderStart_[c] + holderCount[c];
  holders_.assign(lineColumns_.size(), 0);
  std::vector<std::int32_t> fill(holderStart_.begin(), holderStart_.end() - 1);
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    for (std::int32_t k = lineStart_[id]; k < lineStart_[id + 1]; ++k) {
      holders_[at(fill[at(lineColumns_[at(k)])]++)] = static_cast<std::int32_t>(id);
    }
  }
  if (p > 0 && p <= 64 * kMaskWords) {
    maskWords_ = (p + 63) / 64;
    lineMasks_.assign(lines_.size() * maskWords_, 0);
    for (std::size_t id = 0; id < lines_.size(); ++id) {
      for (std::int32_t k = lineStart_[id]; k < lineStart_[id + 1]; ++k) {
        const std::size_t c = at(lineColumns_[at(k)]);
        lineMasks_[id * maskWords_ + c / 64] |= std::uint64_t{1} << (c % 64);
      }
    }
    onceBits_.assign(maskWords_, 0);
  }
  hits_.assign(p, 0);
  distinct_.assign(p, 0);
  candidateAt_.assign(p, -1);
  stamp_.assign(p, 0);
  shared_.assign(p, 0);
  marked_.reserve(p);
}

// A slot per pair of columns held together by some line, each pair once,
// reached from both columns and from every line holding the pair.
void searchState::indexPairs() {
  const typeTwoMode forced = forcedMode;
  if (forced == typeTwoMode::masked) return indexLineSets();
  if (forced == typeTwoMode::scanned) return;
  // Columns that meet many others in few or thin lines: no pair bookkeeping
  // would pay there (see lineSetsPay), so the pairs are not even listed.
  if (forced == typeTwoMode::chosen && lineSetsPay()) return indexLineSets();
  std::size_t slots = 0;
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto k = static_cast<std::size_t>(lineStart_[id + 1] - lineStart_[id]);
    slots += k * (k - 1) / 2;
  }
  if (forced == typeTwoMode::chosen &&
      slots > kPairSlotsPerEntry * std::max<std::size_t>(lineColumns_.size(), 1)) {
    return;
  }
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
  std::vector<std::pair<std::int32_t, std::int32_t>> unique = pairs;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  const std::size_t p = J.size();
  neighbourStart_.assign(p + 1, 0);
  for (const auto& pair : unique) {
    ++neighbourStart_[at(pair.first) + 1];
    ++neighbourStart_[at(pair.second) + 1];
  }
  for (std::size_t c = 0; c < p; ++c) neighbourStart_[c + 1] += neighbourStart_[c];
  std::size_t refreshes = 0;  // what erasing every line once would look at
  for (std::int32_t c : lineColumns_) {
    refreshes += static_cast<std::size_t>(neighbourStart_[at(c) + 1] - neighbourStart_[at(c)]);
  }
  if (forced != typeTwoMode::chosen) {
    mode_ = forced;
  } else if (refreshes <= kNeighboursPerEntry * lineColumns_.size()) {
    mode_ = typeTwoMode::tracked;
  } else if (kLinesPerCountedSlot * unique.size() <= pairs.size()) {
    mode_ = typeTwoMode::counted;
  } else {
    neighbourStart_.clear();
    return;
  }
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
  if (mode_ == typeTwoMode::counted) {
    neighbourStart_.clear();
    return;
  }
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

const std::vector<const indexVector*>& searchState::liveLines() {
  liveBuffer_.clear();
  for (std::int32_t id = next_[at(head())]; id != head(); id = next_[at(id)]) {
    liveBuffer_.push_back(lines_[at(id)]);
  }
  return liveBuffer_;
}

lineList searchState::liveCopy() const {
  lineList copy;
  for (std::int32_t id = next_[at(head())]; id != head(); id = next_[at(id)]) {
    copy.push_back(*lines_[at(id)]);
  }
  return copy;
}

void searchState::flipLive(std::int32_t id) {
  live_[at(id)] ^= 1;
  liveBits_[at(id) / 64] ^= std::uint64_t{1} << (at(id) % 64);
  liveHash_ ^= lineHash_[at(id)];
}

// Keeps the list of columns hit twice or more after c went from before hits
// to after.
void searchState::listCandidate(std::int32_t c, std::int32_t before, std::int32_t after) {
  const bool wasCandidate = before >= 2, isCandidate = after >= 2;
  if (isCandidate && !wasCandidate) {
    candidateAt_[at(c)] = static_cast<std::int32_t>(candidates_.size());
    candidates_.push_back(c);
  } else if (wasCandidate && !isCandidate) {
    const std::int32_t moved = candidates_.back();
    candidates_[at(candidateAt_[at(c)])] = moved;
    candidateAt_[at(moved)] = candidateAt_[at(c)];
    candidates_.pop_back();
    candidateAt_[at(c)] = -1;
  }
}

// Adds (step 1) or takes away (step -1) line id in every count. A column's
// used, shared and one-line states change where the larger of its line
// counts before and after is 1, 2, and 1 or 2.
template <std::int32_t step>
void searchState::countLine(std::int32_t id) {
  if (aloneKept_) {
    countColumnsOf<step, false, true>(id);
  } else if (mode_ == typeTwoMode::tracked) {
    countColumnsOf<step, false, false>(id);
  } else {
    countColumnsOf<step, true, false>(id);
  }
  if (mode_ == typeTwoMode::scanned) return;
  std::int32_t* const pairShared = pairShared_.data();
  const std::int32_t* const slots = linePairs_.data();
  for (std::int32_t k = linePairStart_[at(id)]; k < linePairStart_[at(id) + 1]; ++k) {
    pairShared[slots[k]] += step;
  }
}

// With private columns kept: a column that goes from one present line to
// none or back is a private column of line id; one that goes from two to one
// or back is, or was, the private column of the one other present line.
template <std::int32_t step, bool listing, bool alone>
void searchState::countColumnsOf(std::int32_t id) {
  std::int32_t* const hits = hits_.data();
  std::int32_t* const distinct = distinct_.data();
  std::uint64_t* const once = onceBits_.data();
  const std::int32_t* const columns = lineColumns_.data();
  const std::int32_t* const repeats = lineRepeats_.data();
  const bool masks = maskWords_ != 0;
  std::int32_t used = usedColumns_, shared = sharedColumns_;
  const std::int32_t first = lineStart_[at(id)], last = lineStart_[at(id) + 1];
  for (std::int32_t k = first; k < last; ++k) {
    const std::int32_t c = columns[k];
    const std::int32_t before = hits[c], lines = distinct[c] + step;
    hits[c] = before + step * repeats[k];
    distinct[c] = lines;
    const std::int32_t larger = step > 0 ? lines : lines + 1;
    used += step * (larger == 1);
    shared += step * (larger == 2);
    if (masks && larger <= 2) once[at(c) / 64] ^= std::uint64_t{1} << (at(c) % 64);
    if (listing) listCandidate(c, before, before + step * repeats[k]);
    if (!alone) continue;
    const std::int32_t others = holderXor_[at(c)];  // without id when step > 0
    holderXor_[at(c)] = others ^ id;
    if (larger > 2) continue;
    const std::int32_t line = larger == 1 ? id : step > 0 ? others : others ^ id;
    const std::int32_t by = larger == 1 ? step : -step;
    const std::int32_t had = privateCount_[at(line)];
    privateCount_[at(line)] = had + by;
    const bool flips = (had == 0) != (had + by == 0);
    aloneBits_[at(line) / 64] ^= std::uint64_t{flips} << (at(line) % 64);
  }
  usedColumns_ = used;
  sharedColumns_ = shared;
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
}

// Undoes the flips logged from mark on, latest first.
void searchState::undoFlips(std::size_t mark) {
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

void searchState::unlink(std::int32_t id) {
  next_[at(prev_[at(id)])] = next_[at(id)];
  prev_[at(next_[at(id)])] = prev_[at(id)];
  --liveCount_;
  flipLive(id);
  if (mode_ == typeTwoMode::masked) {
    countsFresh_ = false;
  } else {
    countLine<-1>(id);
  }
  if (mode_ == typeTwoMode::tracked) dropStrictPairs(id);
  trail_.push_back(id);
}

// Puts line id back on the list of present lines, leaving the counts.
void searchState::linkBack(std::int32_t id) {
  next_[at(prev_[at(id)])] = id;
  prev_[at(next_[at(id)])] = id;
  ++liveCount_;
  flipLive(id);
}

void searchState::relink(std::int32_t id) {
  linkBack(id);
  if (mode_ == typeTwoMode::masked) {
    countsFresh_ = false;
    return;
  }
  countLine<1>(id);
  if (mode_ != typeTwoMode::tracked) return;
  undoFlips(at(flipStart_.back()));
  flipStart_.pop_back();
}

// Saves the counts when erasing the present lines holding c changes more of
// them than copying them back would cost.
void searchState::saveCountsBefore(std::int32_t c) {
  std::size_t changes = 0;
  for (std::int32_t k = holderStart_[at(c)]; k < holderStart_[at(c) + 1]; ++k) {
    const std::int32_t id = holders_[at(k)];
    if (!live_[at(id)]) continue;
    changes += at(lineStart_[at(id) + 1] - lineStart_[at(id)]);
    if (mode_ == typeTwoMode::counted) {
      changes += at(linePairStart_[at(id) + 1] - linePairStart_[at(id)]);
    }
  }
  const std::size_t words = 3 * J.size() + candidates_.size() + pairShared_.size();
  if (changes == 0 || words > kSavedWordsPerCount * changes) return;
  const savedCounts saved{trail_.size(), savedData_.size(), candidates_.size(), sharedColumns_,
                          usedColumns_};
  saved_.push_back(saved);
  savedData_.insert(savedData_.end(), hits_.begin(), hits_.end());
  savedData_.insert(savedData_.end(), distinct_.begin(), distinct_.end());
  savedData_.insert(savedData_.end(), candidateAt_.begin(), candidateAt_.end());
  savedData_.insert(savedData_.end(), candidates_.begin(), candidates_.end());
  savedData_.insert(savedData_.end(), pairShared_.begin(), pairShared_.end());
}

// Copies back the latest saved counts and lets them go.
void searchState::restoreCounts() {
  const savedCounts saved = saved_.back();
  saved_.pop_back();
  const std::size_t p = J.size();
  auto from = savedData_.begin() + static_cast<std::ptrdiff_t>(saved.at);
  const auto take = [&from](std::vector<std::int32_t>& to, std::size_t n) {
    std::copy_n(from, n, to.begin());
    from += static_cast<std::ptrdiff_t>(n);
  };
  take(hits_, p);
  take(distinct_, p);
  take(candidateAt_, p);
  candidates_.resize(saved.candidates);
  take(candidates_, saved.candidates);
  take(pairShared_, pairShared_.size());
  sharedColumns_ = saved.sharedColumns;
  usedColumns_ = saved.usedColumns;
  if (maskWords_ != 0) {
    std::fill(onceBits_.begin(), onceBits_.end(), 0);
    for (std::size_t c = 0; c < p; ++c) {
      if (distinct_[c] == 1) onceBits_[c / 64] |= std::uint64_t{1} << (c % 64);
    }
  }
  savedData_.resize(saved.at);
}

// The lines holding c are listed once each, so each present one is unlinked
// once; the order of unlinking does not matter, as restoring reverses it.
void searchState::eraseLinesHolding(std::int32_t c) {
  if (c < 0 || static_cast<std::size_t>(c) >= J.size()) return;
  if (mode_ == typeTwoMode::masked) return eraseLineSet(c);
  if (mode_ == typeTwoMode::counted || mode_ == typeTwoMode::scanned) saveCountsBefore(c);
  for (std::int32_t k = holderStart_[at(c)]; k < holderStart_[at(c) + 1]; ++k) {
    const std::int32_t id = holders_[at(k)];
    if (live_[at(id)]) unlink(id);
  }
}

// Masked mode: the present lines holding c are the bits of its line set
// among the live bits, taken in ascending order as the holders are.
void searchState::eraseLineSet(std::int32_t c) {
  const std::size_t words = liveBits_.size();
  const std::uint64_t* const set = columnLines_.data() + at(c) * words;
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = set[w] & liveBits_[w]; bits != 0; bits &= bits - 1) {
      unlink(static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
  }
}

// Lines erased after saved counts are only linked back; the counts then
// come back as they were saved.
void searchState::restoreTo(std::size_t mark) {
  while (trail_.size() > mark) {
    if (!saved_.empty() && saved_.back().mark >= mark) {
      while (trail_.size() > saved_.back().mark) {
        linkBack(trail_.back());
        trail_.pop_back();
      }
      restoreCounts();
      continue;
    }
    const std::int32_t id = trail_.back();
    trail_.pop_back();
    relink(id);
  }
}

std::uint32_t searchState::nextGeneration() {
  if (++generation_ == 0) {  // wrapped: old marks could look current
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
  return generation_;
}

std::int32_t searchState::disjointLinesCeiling() {
  countColumnsOfLines();
  return narrowestLine_ == 0 ? liveCount_ : usedColumns_ / narrowestLine_;
}

// Lines with a column that no other present line holds go first: taking
// such a line never blocks two others, so the set tends to come out larger.
// The other lines are taken up in order after them; a line already blocked
// among the first stays blocked, as marks are only added. The lines neither
// taken nor blocked yet bound what the set can still reach, so the picking
// ends once that is not above room.
std::int32_t searchState::disjointLinesBound(std::int32_t room) {
  countColumnsOfLines();
  if (aloneKept_) {
    switch (maskWords_) {
      case 1:
        return disjointLinesByKeptAlone<1>(room);
      case 2:
        return disjointLinesByKeptAlone<2>(room);
      case 3:
        return disjointLinesByKeptAlone<3>(room);
      default:
        return disjointLinesByKeptAlone<4>(room);
    }
  }
  switch (maskWords_) {
    case 1:
      return disjointLinesByMasks<1>(room);
    case 2:
      return disjointLinesByMasks<2>(room);
    case 3:
      return disjointLinesByMasks<3>(room);
    case 4:
      return disjointLinesByMasks<4>(room);
    default:
      break;
  }
  const std::uint32_t generation = nextGeneration();
  std::int32_t picked = 0, open = liveCount_;
  const auto blocked = [&](std::int32_t id) {
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1]; ++k) {
      if (stamp_[at(lineColumns_[at(k)])] == generation) return true;
    }
    return false;
  };
  const auto pick = [&](std::int32_t id) {
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1]; ++k) {
      stamp_[at(lineColumns_[at(k)])] = generation;
    }
    ++picked;
  };
  sharedLines_.clear();
  for (std::int32_t id = next_[at(head())]; id != head(); id = next_[at(id)]) {
    bool alone = false;
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1] && !alone; ++k) {
      alone = distinct_[at(lineColumns_[at(k)])] == 1;
    }
    if (!alone) {
      sharedLines_.push_back(id);
    } else if (!blocked(id)) {
      pick(id);
    } else if (--open <= room) {
      return open;
    }
  }
  for (std::int32_t id : sharedLines_) {
    if (!blocked(id)) {
      pick(id);
    } else if (--open <= room) {
      return open;
    }
  }
  return picked;
}

// disjointLinesBound on words of bits: the present lines in order are the
// set bits of liveBits, and a line is taken, blocked or left for the second
// pass without a branch on its columns.
template <std::size_t words>
std::int32_t searchState::disjointLinesByMasks(std::int32_t room) {
  std::uint64_t taken[words] = {};
  std::int32_t picked = 0, open = liveCount_, left = 0;
  sharedLines_.resize(lines_.size());
  std::int32_t* const shared = sharedLines_.data();
  const std::uint64_t* const masks = lineMasks_.data();
  for (std::size_t w = 0; w < liveBits_.size(); ++w) {
    for (std::uint64_t bits = liveBits_[w]; bits != 0; bits &= bits - 1) {
      const auto id =
          static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(__builtin_ctzll(bits)));
      const std::uint64_t* const mask = masks + at(id) * words;
      std::uint64_t alone = 0, hit = 0;
      for (std::size_t k = 0; k < words; ++k) {
        alone |= mask[k] & onceBits_[k];
        hit |= mask[k] & taken[k];
      }
      shared[left] = id;
      left += alone == 0;
      const bool take = alone != 0 && hit == 0;
      const std::uint64_t keep = take ? ~std::uint64_t{0} : 0;
      for (std::size_t k = 0; k < words; ++k) taken[k] |= mask[k] & keep;
      picked += take;
      open -= alone != 0 && hit != 0;
      if (open <= room) return open;
    }
  }
  for (std::int32_t n = 0; n < left; ++n) {
    const bool take = takeIfDisjoint<words>(masks + at(shared[n]) * words, taken);
    picked += take;
    open -= !take;
    if (open <= room) return open;
  }
  return picked;
}

// disjointLinesByMasks with the lines that have a private column kept:
// those lines in order, then the others in order.
template <std::size_t words>
std::int32_t searchState::disjointLinesByKeptAlone(std::int32_t room) {
  std::uint64_t taken[words] = {};
  std::int32_t picked = 0, open = liveCount_;
  const std::uint64_t* const masks = lineMasks_.data();
  for (int pass = 0; pass < 2; ++pass) {
    const std::uint64_t flip = pass == 0 ? 0 : ~std::uint64_t{0};
    for (std::size_t w = 0; w < liveBits_.size(); ++w) {
      for (std::uint64_t bits = liveBits_[w] & (aloneBits_[w] ^ flip); bits != 0;
           bits &= bits - 1) {
        const std::size_t id = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
        const bool take = takeIfDisjoint<words>(masks + id * words, taken);
        picked += take;
        open -= !take;
        if (open <= room) return open;
      }
    }
  }
  return picked;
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

namespace {

// Largest table of sub-problem bounds, in bytes: beyond it old bounds are
// overwritten, so a long search holds at most this much beside its lines.
constexpr std::size_t kBoundTableBytes = std::size_t{64} << 20;

// Slots looked at from a key's home slot before it is given up (lookup) or
// written over the home slot (store).
constexpr std::size_t kBoundProbes = 8;

constexpr std::size_t kFirstBoundSlots = 1024;

}  // namespace

bool subproblemBounds::holds(std::size_t slot, const searchState& state) const {
  if (bounds_[slot] == 0 || hashes_[slot] != state.liveHash()) return false;
  return std::equal(state.liveBits().begin(), state.liveBits().end(),
                    keys_.begin() + static_cast<std::ptrdiff_t>(slot * words_));
}

// The slot holding the key of state, or bounds_.size() when none does. Slots
// are filled from a key's home on and never emptied, so a key lies before
// the first free slot of its probes.
std::size_t subproblemBounds::find(const searchState& state) const {
  const std::size_t slots = bounds_.size();
  for (std::size_t probe = 0; probe < kBoundProbes && slots > 0; ++probe) {
    const std::size_t slot = (state.liveHash() + probe) & (slots - 1);
    if (bounds_[slot] == 0) break;
    if (holds(slot, state)) return slot;
  }
  return slots;
}

std::int32_t subproblemBounds::lookup(const searchState& state) const {
  const std::size_t slot = find(state);
  return slot == bounds_.size() ? 0 : bounds_[slot];
}

// Doubles the table (or makes the first one) and puts the kept bounds back.
void subproblemBounds::grow(std::size_t words) {
  const std::vector<std::uint64_t> hashes = std::move(hashes_), keys = std::move(keys_);
  const std::vector<std::int32_t> bounds = std::move(bounds_);
  const std::size_t slots = bounds.empty() ? kFirstBoundSlots : 2 * bounds.size();
  words_ = words;
  hashes_.assign(slots, 0);
  keys_.assign(slots * words, 0);
  bounds_.assign(slots, 0);
  used_ = 0;
  for (std::size_t old = 0; old < bounds.size(); ++old) {
    if (bounds[old] == 0) continue;
    for (std::size_t probe = 0; probe < kBoundProbes; ++probe) {
      const std::size_t slot = (hashes[old] + probe) & (slots - 1);
      if (bounds_[slot] != 0) continue;
      hashes_[slot] = hashes[old];
      std::copy_n(keys.begin() + static_cast<std::ptrdiff_t>(old * words), words,
                  keys_.begin() + static_cast<std::ptrdiff_t>(slot * words));
      bounds_[slot] = bounds[old];
      ++used_;
      break;
    }
  }
}

void subproblemBounds::store(const searchState& state, std::int32_t bound) {
  if (bound <= 0) return;
  const std::size_t words = state.liveBits().size();
  const std::size_t slotBytes = 2 * sizeof(std::uint64_t) + words * sizeof(std::uint64_t);
  const bool roomToGrow = 2 * bounds_.size() * slotBytes <= kBoundTableBytes;
  if (bounds_.empty() || (2 * used_ > bounds_.size() && roomToGrow)) grow(words);
  std::size_t slot = find(state);
  if (slot != bounds_.size()) {
    bounds_[slot] = std::max(bounds_[slot], bound);
    return;
  }
  const std::size_t home = state.liveHash() & (bounds_.size() - 1);
  slot = home;
  for (std::size_t probe = 0; probe < kBoundProbes; ++probe) {
    const std::size_t at = (home + probe) & (bounds_.size() - 1);
    if (bounds_[at] == 0) {
      slot = at;
      break;
    }
  }
  if (bounds_[slot] == 0) ++used_;
  hashes_[slot] = state.liveHash();
  std::copy(state.liveBits().begin(), state.liveBits().end(),
            keys_.begin() + static_cast<std::ptrdiff_t>(slot * words_));
  bounds_[slot] = bound;
}

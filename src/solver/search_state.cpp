// Lines threaded on a doubly linked list of positions, erased and restored in
// place ("dancing links"), with a fixed index of the lines holding each
// column, so that erasing the lines of a column visits only those lines.
//
// The counts a node reads are updated line by line as lines go: per column
// its occurrences and its distinct present lines, and the number of columns
// in two or more present lines (zero exactly when the lines are pairwise
// disjoint). A restoration adds each line back to the counts, in reverse
// order of the erasures, so the state is then exactly what it was before.
// Where the type-II slots are not tracked, a column's erasure that touches
// more counts than the state holds columns saves the counts first; its
// restoration links the lines back and copies the counts, instead of adding
// each line again.
//
// Lines are numbered by their position in the first node's H, which orders
// them as every node's own numbering does, so the subset and overlap
// relations between column-hit entries are those of the full detection.
// The type-II bookkeeping lives in search_state_type_two.cpp, the
// disjoint-lines bound in search_state_bounds.cpp.
#include "solver/search_state.hpp"

#include <algorithm>
#include <cassert>
#include <random>
#include <utility>

namespace {

// An erasure saves the counts first when copying them back costs at most
// this many words per count its lines would change.
constexpr std::size_t kSavedWordsPerCount = 4;

// Most words of bits per line for which disjointLinesBound works on masks:
// columns up to 256.
constexpr std::size_t kMaskWords = 4;

// Seed of the line hashes; any fixed value serves, as the hashes only pick
// buckets and equal sets are always compared in full.
constexpr std::uint64_t kHashSeed = 0x9e3779b97f4a7c15u;

}  // namespace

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

void searchState::unlink(std::int32_t id) {
  assert(live_[at(id)] && "only a present line is erased");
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
  // Links back in reverse order of the erasures: the neighbours the line had
  // when it went are present again and adjacent.
  assert(!live_[at(id)] && next_[at(prev_[at(id)])] == next_[at(id)]);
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

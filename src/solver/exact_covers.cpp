// Exact minimum covers by branch and bound. The lines first split into
// connected parts, which share no column, so the minimum covers of the whole
// are the unions of one minimum cover of each part; each part is searched on
// its own. Lines that contain another line are dropped (a set hits the
// smaller line only if it hits both, so the covers stay the same), and of
// columns hitting the same lines one stands for all. Every line is a bitset
// of 64-bit words. The search takes the uncovered line with the fewest
// allowed columns and branches once per class of its columns, a class being
// columns that hit the same uncovered lines: a minimum cover holds at most one
// of a class and any member can stand in for another, so the covers of one
// branch are expanded by the class at the end. A later sibling excludes the
// columns of the earlier ones, so each set of columns is reached on one path
// only and every cover comes out once without a duplicate check. A node is cut
// only when the chosen columns plus a lower bound (a packing of pairwise
// disjoint uncovered lines, or a fractional count by column degree) exceed the
// best rank, never when they equal it, so every cover of the final rank
// survives; a greedy cover sets the first bound. Column domination is not
// used: it would remove alternative minimum covers. The buffers are sized
// before the search; a node allocates only to store a cover it found.
#include "solver/exact_covers.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "control/search_control.hpp"
#include "model/column_range.hpp"
#include "solver/projection.hpp"
#include "solver/solve.hpp"

namespace {

using wordVector = std::vector<std::uint64_t>;

constexpr int kWordBits = 64;

// Rounding allowance of the fractional degree bound: only a bound above the
// room by more than this cuts a node. Its sum of reciprocals errs by far less,
// and a real excess below it merely cuts nothing.
constexpr double kBoundSlack = 1e-9;

std::int32_t wordCount(std::int32_t p) { return (p + kWordBits - 1) / kWordBits; }

bool testBit(const std::uint64_t* bits, std::int32_t c) {
  return (bits[c / kWordBits] >> (c % kWordBits)) & 1U;
}

void setBit(std::uint64_t* bits, std::int32_t c) {
  bits[c / kWordBits] |= std::uint64_t{1} << (c % kWordBits);
}

void clearBit(std::uint64_t* bits, std::int32_t c) {
  bits[c / kWordBits] &= ~(std::uint64_t{1} << (c % kWordBits));
}

// Throws unless p >= 0 and every column of every line lies in 0..p-1 (the
// column-range rule of model/column_range.hpp).
void checkColumns(const lineList& lines, std::int32_t p) {
  if (p < 0) throw std::invalid_argument("the column count p must not be negative");
  tarvex::requireColumnsBelow(lines, static_cast<std::size_t>(p), "findMinimumCoversExact");
}

// The lines as a flat array of bitsets, one row of `words` words per line.
wordVector buildLineBits(const lineList& lines, std::int32_t words) {
  wordVector bits(lines.size() * static_cast<std::size_t>(words), 0);
  std::uint64_t* row = bits.data();
  for (const indexVector& line : lines) {
    for (std::int32_t c : line) setBit(row, c);
    row += words;
  }
  return bits;
}

std::int32_t rowSize(const std::uint64_t* row, std::int32_t words) {
  std::int32_t n = 0;
  for (std::int32_t w = 0; w < words; ++w) n += __builtin_popcountll(row[w]);
  return n;
}

bool isSubsetRow(const std::uint64_t* a, const std::uint64_t* b, std::int32_t words) {
  for (std::int32_t w = 0; w < words; ++w) {
    if (a[w] & ~b[w]) return false;
  }
  return true;
}

// Numbers of the lines that contain no other line (the first of equal lines
// stays), ascending by size, ties in input order.
std::vector<std::int32_t> minimalLines(const wordVector& bits, std::int32_t count,
                                       std::int32_t words) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(count));
  std::vector<std::int32_t> size(order.size());
  std::iota(order.begin(), order.end(), 0);
  for (std::int32_t l = 0; l < count; ++l) size[l] = rowSize(bits.data() + l * words, words);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return size[a] < size[b]; });
  std::vector<std::int32_t> kept;
  for (std::int32_t l : order) {
    const bool covered = std::any_of(kept.begin(), kept.end(), [&](std::int32_t k) {
      return isSubsetRow(bits.data() + k * words, bits.data() + l * words, words);
    });
    if (!covered) kept.push_back(l);
  }
  return kept;
}

// The whole state of one search. Lines are renumbered 0..lines-1 in the
// order of minimalLines; columns keep their numbers.
struct coverSearch {
  std::int32_t p = 0;
  std::int32_t words = 0;
  std::int32_t lines = 0;
  /// Bitset rows of the lines, `words` words each.
  wordVector lineBits;
  /// Columns of each line, most-hit first: lineColumns[lineStart[l]..lineStart[l+1]).
  std::vector<std::int32_t> lineStart, lineColumns;
  /// Lines of each column: columnLines[columnStart[c]..columnStart[c+1]).
  std::vector<std::int32_t> columnStart, columnLines;
  /// Chosen columns in each line; a line is covered while this is positive.
  std::vector<std::int32_t> hitBy;
  /// Columns of each line that are not excluded.
  std::vector<std::int32_t> available;
  /// Excluded columns, and their order of exclusion for undoing.
  wordVector excluded;
  std::vector<std::int32_t> trail;
  /// Scratch of the packing bound: the allowed columns of the packed lines.
  wordVector packed;
  /// Scratch of the degree bound: uncovered lines per allowed column, all 0
  /// between two calls.
  std::vector<std::int32_t> degree;
  std::vector<std::int32_t> chosen;
  std::int32_t uncovered = 0;
  /// Largest rank still accepted; only lowered.
  std::int32_t best = 0;
  /// Branch classes of the lines being branched on, one region per depth:
  /// each class is its size followed by its columns.
  std::vector<std::int32_t> arena;
  /// Arena position of the branch class of each chosen column.
  std::vector<std::size_t> chosenClass;
  /// Scratch of the class grouping: allowed columns of the branch line.
  std::vector<std::int32_t> pending;
  /// Covers of rank best, each from foundStart[i]: for every chosen column a
  /// group, its size followed by the columns that can stand in its place.
  std::vector<std::int32_t> found;
  std::vector<std::size_t> foundStart;
  /// For a searched column, its class of columns hitting the same lines,
  /// itself first; empty for the other columns.
  std::vector<indexVector> twins;
  std::uint64_t nodes = 0;
  bool stopped = false;
  const exactCoverLimits* limits = nullptr;
};

// Calls visit(c) for every set bit c of a row, ascending.
template <typename Visit>
void forEachBit(const std::uint64_t* row, std::int32_t words, Visit&& visit) {
  for (std::int32_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = row[w]; bits != 0; bits &= bits - 1) {
      visit(w * kWordBits + __builtin_ctzll(bits));
    }
  }
}

const std::uint64_t* lineRow(const coverSearch& s, std::int32_t l) {
  return s.lineBits.data() + static_cast<std::size_t>(l) * static_cast<std::size_t>(s.words);
}

// Fills the two compressed tables of lines per column and columns per line;
// the columns of a line go most-hit first, so good covers come early.
void buildIncidence(coverSearch& s) {
  std::vector<std::int32_t> hits(static_cast<std::size_t>(s.p), 0);
  for (std::int32_t l = 0; l < s.lines; ++l) {
    forEachBit(lineRow(s, l), s.words, [&](std::int32_t c) { ++hits[c]; });
  }
  s.columnStart.assign(1, 0);
  std::partial_sum(hits.begin(), hits.end(), std::back_inserter(s.columnStart));
  s.columnLines.resize(static_cast<std::size_t>(s.columnStart.back()));
  std::vector<std::int32_t> next(s.columnStart.begin(), s.columnStart.end() - 1);
  s.lineStart.assign(1, 0);
  for (std::int32_t l = 0; l < s.lines; ++l) {
    const std::size_t first = s.lineColumns.size();
    forEachBit(lineRow(s, l), s.words, [&](std::int32_t c) {
      s.columnLines[next[c]++] = l;
      s.lineColumns.push_back(c);
    });
    std::stable_sort(s.lineColumns.begin() + static_cast<std::ptrdiff_t>(first),
                     s.lineColumns.end(),
                     [&](std::int32_t a, std::int32_t b) { return hits[a] > hits[b]; });
    s.lineStart.push_back(static_cast<std::int32_t>(s.lineColumns.size()));
  }
}

// Keeps one column of each class of columns that hit the same lines, the
// smallest, and clears the others from the rows. A minimum cover holds at
// most one column of a class (without it the rest would still cover) and
// swapping it for another of its class gives a minimum cover again, so the
// search over the kept columns loses nothing once classes are expanded.
void mergeTwinColumns(coverSearch& s) {
  std::vector<indexVector> linesOf(static_cast<std::size_t>(s.p));
  for (std::int32_t l = 0; l < s.lines; ++l) {
    forEachBit(lineRow(s, l), s.words, [&](std::int32_t c) { linesOf[c].push_back(l); });
  }
  std::map<indexVector, std::int32_t> firstOf;
  s.twins.assign(static_cast<std::size_t>(s.p), indexVector());
  for (std::int32_t c = 0; c < s.p; ++c) {
    if (linesOf[c].empty()) continue;
    const auto slot = firstOf.emplace(linesOf[c], c);
    s.twins[slot.first->second].push_back(c);
    if (slot.second) continue;
    for (std::int32_t l : linesOf[c]) {
      clearBit(s.lineBits.data() + static_cast<std::size_t>(l) * s.words, c);
    }
  }
}

void sizeSearchBuffers(coverSearch& s);

// Sets up the search over the lines that contain no other line and one
// column of each twin class.
void initSearch(coverSearch& s, const lineList& lines, std::int32_t p) {
  s.p = p;
  s.words = wordCount(p);
  const wordVector all = buildLineBits(lines, s.words);
  const std::vector<std::int32_t> kept =
      minimalLines(all, static_cast<std::int32_t>(lines.size()), s.words);
  s.lines = static_cast<std::int32_t>(kept.size());
  for (std::int32_t l : kept) {
    s.lineBits.insert(s.lineBits.end(), all.begin() + l * s.words, all.begin() + (l + 1) * s.words);
  }
  mergeTwinColumns(s);
  buildIncidence(s);
  sizeSearchBuffers(s);
}

// Sizes every buffer of the search once, so that a node allocates nothing.
void sizeSearchBuffers(coverSearch& s) {
  const std::size_t p = static_cast<std::size_t>(s.p);
  s.hitBy.assign(static_cast<std::size_t>(s.lines), 0);
  s.available.resize(static_cast<std::size_t>(s.lines));
  for (std::int32_t l = 0; l < s.lines; ++l) s.available[l] = s.lineStart[l + 1] - s.lineStart[l];
  s.uncovered = s.lines;
  s.excluded.assign(static_cast<std::size_t>(s.words), 0);
  s.packed.assign(static_cast<std::size_t>(s.words), 0);
  s.degree.assign(p, 0);
  s.trail.reserve(p);
  s.chosen.reserve(p);
  s.chosenClass.reserve(p);
  // Lines on one path of the search are distinct, so their classes take at
  // most two entries per entry of a line.
  s.arena.reserve(2 * s.lineColumns.size() + 2);
  s.pending.reserve(p);
}

// Size of a greedy cover (most uncovered lines first): the first best rank.
std::int32_t greedyCoverSize(const coverSearch& s) {
  std::vector<std::int32_t> gain(static_cast<std::size_t>(s.p));
  for (std::int32_t c = 0; c < s.p; ++c) gain[c] = s.columnStart[c + 1] - s.columnStart[c];
  std::vector<char> done(static_cast<std::size_t>(s.lines), 0);
  std::int32_t left = s.lines, size = 0;
  while (left > 0) {
    const std::int32_t c =
        static_cast<std::int32_t>(std::max_element(gain.begin(), gain.end()) - gain.begin());
    ++size;
    for (std::int32_t k = s.columnStart[c]; k < s.columnStart[c + 1]; ++k) {
      const std::int32_t l = s.columnLines[k];
      if (done[l]) continue;
      done[l] = 1;
      --left;
      for (std::int32_t j = s.lineStart[l]; j < s.lineStart[l + 1]; ++j) --gain[s.lineColumns[j]];
    }
  }
  return size;
}

void chooseColumn(coverSearch& s, std::int32_t c) {
  s.chosen.push_back(c);
  for (std::int32_t k = s.columnStart[c]; k < s.columnStart[c + 1]; ++k) {
    if (s.hitBy[s.columnLines[k]]++ == 0) --s.uncovered;
  }
}

void unchooseColumn(coverSearch& s, std::int32_t c) {
  s.chosen.pop_back();
  for (std::int32_t k = s.columnStart[c]; k < s.columnStart[c + 1]; ++k) {
    if (--s.hitBy[s.columnLines[k]] == 0) ++s.uncovered;
  }
}

void excludeColumn(coverSearch& s, std::int32_t c) {
  setBit(s.excluded.data(), c);
  s.trail.push_back(c);
  for (std::int32_t k = s.columnStart[c]; k < s.columnStart[c + 1]; ++k)
    --s.available[s.columnLines[k]];
}

// Allows again every column excluded since the trail had `mark` entries.
void restoreExcluded(coverSearch& s, std::size_t mark) {
  while (s.trail.size() > mark) {
    const std::int32_t c = s.trail.back();
    s.trail.pop_back();
    clearBit(s.excluded.data(), c);
    for (std::int32_t k = s.columnStart[c]; k < s.columnStart[c + 1]; ++k)
      ++s.available[s.columnLines[k]];
  }
}

// The uncovered line with the fewest allowed columns, the first of equals.
std::int32_t pickBranchLine(const coverSearch& s) {
  std::int32_t line = -1;
  for (std::int32_t l = 0; l < s.lines; ++l) {
    if (s.hitBy[l] != 0 || (line >= 0 && s.available[l] >= s.available[line])) continue;
    line = l;
    if (s.available[l] <= 1) break;
  }
  return line;
}

// Number of uncovered lines whose allowed columns are pairwise disjoint,
// packed greedily from the smallest line; each needs a column of its own.
// Stops counting once the count exceeds `enough`.
std::int32_t packingBound(coverSearch& s, std::int32_t enough) {
  std::fill(s.packed.begin(), s.packed.end(), 0);
  std::int32_t count = 0;
  for (std::int32_t l = 0; l < s.lines && count <= enough; ++l) {
    if (s.hitBy[l] != 0) continue;
    const std::uint64_t* row = lineRow(s, l);
    bool disjoint = true;
    for (std::int32_t w = 0; w < s.words && disjoint; ++w) {
      disjoint = (row[w] & ~s.excluded[w] & s.packed[w]) == 0;
    }
    if (!disjoint) continue;
    for (std::int32_t w = 0; w < s.words; ++w) s.packed[w] |= row[w] & ~s.excluded[w];
    ++count;
  }
  return count;
}

// Adds step to degree[c] for every allowed column c of every uncovered line.
void addDegrees(coverSearch& s, std::int32_t step) {
  for (std::int32_t l = 0; l < s.lines; ++l) {
    if (s.hitBy[l] != 0) continue;
    for (std::int32_t k = s.lineStart[l]; k < s.lineStart[l + 1]; ++k) {
      const std::int32_t c = s.lineColumns[k];
      if (!testBit(s.excluded.data(), c)) s.degree[c] += step;
    }
  }
}

// Sum over the uncovered lines of 1 / d, d the most uncovered lines that one
// allowed column of the line hits. Any cover pays at least this: charging
// each line to a column of the cover that hits it, a column c is charged at
// most degree(c) times, each time at most 1 / degree(c).
double degreeBound(coverSearch& s) {
  addDegrees(s, 1);
  double sum = 0.0;
  for (std::int32_t l = 0; l < s.lines; ++l) {
    if (s.hitBy[l] != 0) continue;
    std::int32_t most = 1;
    for (std::int32_t k = s.lineStart[l]; k < s.lineStart[l + 1]; ++k) {
      const std::int32_t c = s.lineColumns[k];
      if (!testBit(s.excluded.data(), c)) most = std::max(most, s.degree[c]);
    }
    sum += 1.0 / most;
  }
  addDegrees(s, -1);
  return sum;
}

// True when a lower bound shows that no cover of rank at most best extends
// the chosen columns. Strict: a bound equal to the best rank can still hold
// a tie.
bool boundExceedsBest(coverSearch& s) {
  const std::int32_t room = s.best - static_cast<std::int32_t>(s.chosen.size());
  if (packingBound(s, room) > room) return true;
  return degreeBound(s) > room + kBoundSlack;
}

// Appends the group of the chosen column whose branch class stands at `at`:
// the twins of every column of the class.
void appendGroup(coverSearch& s, std::size_t at) {
  const std::size_t head = s.found.size();
  s.found.push_back(0);
  for (std::int32_t k = 1; k <= s.arena[at]; ++k) {
    const indexVector& twins = s.twins[s.arena[at + k]];
    s.found.insert(s.found.end(), twins.begin(), twins.end());
  }
  s.found[head] = static_cast<std::int32_t>(s.found.size() - head - 1);
}

// Keeps the chosen columns, with the columns that can stand in for each, as a
// cover of rank best, dropping the covers of a higher rank when it is lower.
void recordCover(coverSearch& s) {
  const std::int32_t rank = static_cast<std::int32_t>(s.chosen.size());
  if (rank < s.best) {
    s.found.clear();
    s.foundStart.clear();
    s.best = rank;
  }
  s.foundStart.push_back(s.found.size());
  for (std::size_t at : s.chosenClass) appendGroup(s, at);
}

// Counts the node and tells whether a limit stops the search here.
bool stopRequested(coverSearch& s) {
  if (s.stopped) return true;
  if (s.limits->nodeLimit != 0 && s.nodes >= s.limits->nodeLimit) {
    s.stopped = true;
    return true;
  }
  ++s.nodes;
  if (tarvex::searchShouldStop()) {
    s.stopped = true;
    return true;
  }
  return s.stopped;
}

void searchNode(coverSearch& s);

// True when columns c and d hit the same uncovered lines.
bool sameUncoveredLines(const coverSearch& s, std::int32_t c, std::int32_t d) {
  std::int32_t i = s.columnStart[c], j = s.columnStart[d];
  const std::int32_t iEnd = s.columnStart[c + 1], jEnd = s.columnStart[d + 1];
  for (;;) {
    while (i < iEnd && s.hitBy[s.columnLines[i]] != 0) ++i;
    while (j < jEnd && s.hitBy[s.columnLines[j]] != 0) ++j;
    if (i == iEnd || j == jEnd) return i == iEnd && j == jEnd;
    if (s.columnLines[i++] != s.columnLines[j++]) return false;
  }
}

// Appends to the arena the allowed columns of the line in branch order,
// grouped into classes of columns that hit the same uncovered lines: each
// class, behind its size, in the order of its first column.
void appendBranchClasses(coverSearch& s, std::int32_t line) {
  s.pending.clear();
  for (std::int32_t k = s.lineStart[line]; k < s.lineStart[line + 1]; ++k) {
    if (!testBit(s.excluded.data(), s.lineColumns[k])) s.pending.push_back(s.lineColumns[k]);
  }
  for (std::size_t i = 0; i < s.pending.size(); ++i) {
    if (s.pending[i] < 0) continue;
    const std::size_t head = s.arena.size();
    s.arena.push_back(0);
    s.arena.push_back(s.pending[i]);
    for (std::size_t j = i + 1; j < s.pending.size(); ++j) {
      if (s.pending[j] < 0 || !sameUncoveredLines(s, s.pending[i], s.pending[j])) continue;
      s.arena.push_back(s.pending[j]);
      s.pending[j] = -1;
    }
    s.arena[head] = static_cast<std::int32_t>(s.arena.size() - head - 1);
  }
}

// Chooses the first column of the class at arena position `at`, with the
// rest of its class excluded: they hit the same uncovered lines, so a
// minimum cover holds at most one of them, and the covers through any other
// are those through the first with it swapped in. Excludes the first column
// as well afterwards, for the later branches.
void branchOnClass(coverSearch& s, std::size_t at) {
  const std::int32_t size = s.arena[at];
  const std::int32_t first = s.arena[at + 1];
  for (std::int32_t k = 2; k <= size; ++k) excludeColumn(s, s.arena[at + k]);
  s.chosenClass.push_back(at);
  chooseColumn(s, first);
  searchNode(s);
  unchooseColumn(s, first);
  s.chosenClass.pop_back();
  excludeColumn(s, first);
}

// Branches on each class of allowed columns of the line; each later branch
// excludes the columns of the earlier ones, so no cover is reached twice.
void branchOnLine(coverSearch& s, std::int32_t line) {
  const std::size_t mark = s.trail.size();
  const std::size_t base = s.arena.size();
  appendBranchClasses(s, line);
  for (std::size_t at = base; at < s.arena.size() && !s.stopped; at += 1 + s.arena[at]) {
    branchOnClass(s, at);
  }
  s.arena.resize(base);
  restoreExcluded(s, mark);
}

void searchNode(coverSearch& s) {
  if (stopRequested(s)) return;
  if (s.uncovered == 0) {
    recordCover(s);
    return;
  }
  const std::int32_t line = pickBranchLine(s);
  if (s.available[line] == 0) return;
  if (boundExceedsBest(s)) return;
  branchOnLine(s, line);
}

// a * b, or cap + 1 when that is larger.
std::uint64_t cappedProduct(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
  if (b != 0 && a > (cap + 1) / b) return cap + 1;
  return std::min(a * b, cap + 1);
}

// Number of covers the found ones expand to, or cap + 1 when that is larger.
std::uint64_t expandedCount(const coverSearch& s, std::uint64_t cap) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < s.foundStart.size() && total <= cap; ++i) {
    std::uint64_t product = 1;
    std::size_t at = s.foundStart[i];
    for (std::int32_t j = 0; j < s.best; ++j, at += 1 + s.found[at]) {
      product = cappedProduct(product, static_cast<std::uint64_t>(s.found[at]), cap);
    }
    total = std::min(total + product, cap + 1);
  }
  return total;
}

// Appends to sets every choice of one column from each group of the found
// cover starting at `first`, each choice as its ascending columns.
void appendGroupChoices(const coverSearch& s, std::size_t first, std::vector<std::int32_t>& sets) {
  const std::size_t k = static_cast<std::size_t>(s.best);
  std::vector<std::size_t> group(k);
  for (std::size_t j = 0, at = first; j < k; ++j, at += 1 + s.found[at]) group[j] = at;
  std::vector<std::int32_t> pick(k, 0);
  for (;;) {
    const std::size_t start = sets.size();
    for (std::size_t j = 0; j < k; ++j) sets.push_back(s.found[group[j] + 1 + pick[j]]);
    std::sort(sets.begin() + static_cast<std::ptrdiff_t>(start), sets.end());
    std::size_t j = 0;
    while (j < k && ++pick[j] == s.found[group[j]]) pick[j++] = 0;
    if (j == k) return;
  }
}

// The sets, k ascending columns each, as indicators of length p in ascending
// lexicographic order of the sets.
lineList sortedIndicators(const std::vector<std::int32_t>& sets, std::size_t k, std::int32_t p) {
  const std::size_t count = k == 0 ? 1 : sets.size() / k;
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto at = [&](std::size_t i) { return sets.begin() + static_cast<std::ptrdiff_t>(i * k); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(at(a), at(a) + k, at(b), at(b) + k);
  });
  lineList Js;
  for (std::size_t i : order) {
    indexVector J(static_cast<std::size_t>(p), 0);
    for (auto it = at(i); it != at(i) + k; ++it) J[*it] = 1;
    Js.push_back(std::move(J));
  }
  return Js;
}

// Every cover of one part, each as its `best` ascending columns.
std::vector<std::int32_t> expandedSets(const coverSearch& s) {
  std::vector<std::int32_t> sets;
  for (std::size_t first : s.foundStart) appendGroupChoices(s, first, sets);
  return sets;
}

// Every union of one cover from each part (parts share no column), as
// indicators of length p in ascending lexicographic order of their column sets.
lineList combinedIndicators(const std::vector<coverSearch>& parts, std::int32_t p,
                            std::int32_t rank) {
  const std::size_t k = static_cast<std::size_t>(rank);
  std::vector<std::vector<std::int32_t>> partSets;
  for (const coverSearch& part : parts) partSets.push_back(expandedSets(part));
  std::vector<std::int32_t> sets;
  std::vector<std::size_t> pick(parts.size(), 0);
  for (;;) {
    const std::size_t start = sets.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const auto first = partSets[i].begin() + static_cast<std::ptrdiff_t>(pick[i] * parts[i].best);
      sets.insert(sets.end(), first, first + parts[i].best);
    }
    std::sort(sets.begin() + static_cast<std::ptrdiff_t>(start), sets.end());
    std::size_t i = 0;
    while (i < parts.size() && ++pick[i] * parts[i].best == partSets[i].size()) pick[i++] = 0;
    if (i == parts.size()) break;
  }
  return sortedIndicators(sets, k, p);
}

bool hasEmptyLine(const lineList& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const indexVector& l) { return l.empty(); });
}

// For each line, one line of its connected part (lines meet when they share
// a column), by union-find with path halving.
std::vector<std::int32_t> partRoots(const lineArray& all, std::int32_t p) {
  std::vector<std::int32_t> parent(all.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&](std::int32_t l) {
    while (parent[l] != l) l = parent[l] = parent[parent[l]];
    return l;
  };
  std::vector<std::int32_t> firstLine(static_cast<std::size_t>(p), -1);
  for (std::int32_t l = 0; l < static_cast<std::int32_t>(all.size()); ++l) {
    for (std::int32_t c : all[l]) {
      if (firstLine[c] < 0)
        firstLine[c] = l;
      else
        parent[root(l)] = root(firstLine[c]);
    }
  }
  for (std::int32_t l = 0; l < static_cast<std::int32_t>(all.size()); ++l) parent[l] = root(l);
  return parent;
}

// The lines split into connected parts (lines meet when they share a
// column), each part in input order, the parts in order of their first line.
std::vector<lineList> connectedParts(const lineList& lines, std::int32_t p) {
  const lineArray all(lines.begin(), lines.end());
  const std::vector<std::int32_t> root = partRoots(all, p);
  std::vector<std::int32_t> partOf(all.size(), -1);
  std::vector<lineList> parts;
  for (std::size_t l = 0; l < all.size(); ++l) {
    std::int32_t& part = partOf[root[l]];
    if (part < 0) {
      part = static_cast<std::int32_t>(parts.size());
      parts.emplace_back();
    }
    parts[part].push_back(all[l]);
  }
  return parts;
}

// Searches each part in turn, the node count running on across parts; once a
// limit stops the search the later parts keep their greedy bound.
std::vector<coverSearch> searchParts(const lineList& lines, std::int32_t p,
                                     const exactCoverLimits& limits) {
  const std::vector<lineList> lineParts = connectedParts(lines, p);
  std::vector<coverSearch> parts(lineParts.size());
  std::uint64_t nodes = 0;
  bool stopped = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    coverSearch& s = parts[i];
    s.limits = &limits;
    initSearch(s, lineParts[i], p);
    s.best = greedyCoverSize(s);
    s.nodes = nodes;
    s.stopped = stopped;
    searchNode(s);
    nodes = s.nodes;
    stopped = s.stopped;
  }
  return parts;
}

}  // namespace

exactCoverResult findMinimumCoversExact(const lineList& sharedLines, std::int32_t p,
                                        const exactCoverLimits& limits) {
  checkColumns(sharedLines, p);
  exactCoverResult result;
  if (hasEmptyLine(sharedLines)) return result;
  const std::vector<coverSearch> parts = searchParts(sharedLines, p, limits);
  const std::uint64_t cap = limits.coverLimit != 0 ? limits.coverLimit : UINT64_MAX - 1;
  result.rank = 0;
  result.coverCount = 1;
  for (const coverSearch& part : parts) {
    result.rank += part.best;
    result.coverCount = cappedProduct(result.coverCount, expandedCount(part, cap), cap);
    result.interrupted = result.interrupted || part.stopped;
    result.nodes = part.nodes;
  }
  if (result.interrupted) result.coverCount = 0;
  result.interrupted = result.interrupted || result.coverCount > cap;
  if (!result.interrupted) result.Js = combinedIndicators(parts, p, result.rank);
  return result;
}

exactSolveResult solveExactBounded(lineList H, std::int32_t p, const exactCoverLimits& limits) {
  checkColumns(H, p);
  H.remove_if([](const indexVector& line) { return line.empty(); });
  mustHitSplit parts = splitMustHitGroups(projectH1(H, p), p);
  exactCoverResult covers;
  covers.rank = 0;
  if (!parts.shared.empty()) covers = findMinimumCoversExact(parts.shared, p, limits);
  return exactSolveResult{hittingScenarios(std::move(parts.groups), std::move(covers.Js)),
                          covers.rank, covers.nodes, covers.coverCount, covers.interrupted};
}

hittingScenarios solveExact(lineList H, std::int32_t p) {
  return solveExactBounded(std::move(H), p, exactCoverLimits{}).scenarios;
}

// The smallest cover rank of the search's lines, asked of the cover engine
// for the rank alone, and the proof that no block of those lines is ever
// refused. Both are asked once per solve, before the search starts.
#include "solver/rank_seed.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>

#include "covers/minimum_covers.hpp"
#include "solver/disjoint_blocks.hpp"

namespace {

thread_local rankSeedMode seedMode = rankSeedMode::chosen;

// Memory the engine may take for the rank: a quarter of its default, so the
// seed never holds more than a fraction of what the search itself may; past
// it the search starts from the column count.
constexpr std::size_t kSeedMemoryBytes = std::size_t{256} << 20;

// The distinct columns of a line, ascending.
std::vector<std::int32_t> distinctColumns(const indexVector& line) {
  std::vector<std::int32_t> columns(line.begin(), line.end());
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

// A bound on the logarithm of the product of the sizes of any set of
// pairwise disjoint lines, by the columns: such a set holds each column in
// at most one line, and a line of size s over d distinct columns puts log(s)
// / d on each of them, so no column gives more than the most any of its
// lines puts on it.
double columnShareBound(const std::vector<const indexVector*>& lines,
                        const std::vector<std::vector<std::int32_t>>& columns) {
  std::vector<std::pair<std::int32_t, double>> shares;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (columns[l].empty()) continue;
    const double share =
        std::log(static_cast<double>(lines[l]->size())) / static_cast<double>(columns[l].size());
    for (std::int32_t c : columns[l]) shares.emplace_back(c, share);
  }
  std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second > b.second);
  });
  double bound = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    if (k == 0 || shares[k].first != shares[k - 1].first) bound += shares[k].second;
  }
  return bound;
}

// The same bound by the number of lines: a disjoint set of k lines spends at
// least the k fewest distinct column counts out of the columns there are, so
// it holds at most as many lines as those fit, and its product is at most
// that of as many of the largest sizes.
double lineCountBound(const std::vector<const indexVector*>& lines,
                      const std::vector<std::vector<std::int32_t>>& columns) {
  std::vector<std::int32_t> used;
  std::vector<std::size_t> widths;
  std::vector<double> logSizes;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (columns[l].empty()) continue;
    used.insert(used.end(), columns[l].begin(), columns[l].end());
    widths.push_back(columns[l].size());
    logSizes.push_back(std::log(static_cast<double>(lines[l]->size())));
  }
  std::sort(used.begin(), used.end());
  const std::size_t columnCount =
      static_cast<std::size_t>(std::unique(used.begin(), used.end()) - used.begin());
  std::sort(widths.begin(), widths.end());
  std::size_t most = 0, spent = 0;
  while (most < widths.size() && spent + widths[most] <= columnCount) spent += widths[most++];
  std::sort(logSizes.begin(), logSizes.end(), std::greater<double>());
  double bound = 0;
  for (std::size_t k = 0; k < most; ++k) bound += logSizes[k];
  return bound;
}

// The rank bound of refusalFreeRanks. With y a fractional packing of the
// lines (each line l gets y_l, no column more than 1 in all its lines), the
// columns taken above a refused block B hit every line outside B, so they
// number at least the sum of y over the lines outside B: the block ranks at
// least the sum of y over all lines plus the sum of 1 - y_l over B. A block
// refused has sizes whose logarithms sum above that of the limit, so the
// second sum is at least its least value over sets of lines whose log s_l
// reach that logarithm (taken here with fractions of lines allowed).
// Here y_l is the least of 1 / (lines holding c) over the columns c of l.
double packingRankBound(const std::vector<const indexVector*>& lines,
                        const std::vector<std::vector<std::int32_t>>& columns) {
  std::int32_t widest = -1;
  for (const auto& line : columns) {
    if (!line.empty()) widest = std::max(widest, line.back());
  }
  std::vector<std::int32_t> holders(static_cast<std::size_t>(widest + 1), 0);
  for (const auto& line : columns) {
    for (std::int32_t c : line) ++holders[static_cast<std::size_t>(c)];
  }
  // Per line of two or more columns: what it adds to the second sum, and the
  // logarithm of its size.
  std::vector<std::pair<double, double>> costs;
  double packing = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (columns[l].empty()) continue;
    std::int32_t most = 0;
    for (std::int32_t c : columns[l]) most = std::max(most, holders[static_cast<std::size_t>(c)]);
    const double y = 1.0 / static_cast<double>(most);
    packing += y;
    if (lines[l]->size() >= 2) {
      costs.emplace_back(1 - y, std::log(static_cast<double>(lines[l]->size())));
    }
  }
  // The least second sum over sets of lines whose logarithms reach that of
  // the limit, relaxed to fractions of lines: the lines of least cost per
  // logarithm first, the last one in part.
  std::sort(costs.begin(), costs.end(),
            [](const auto& a, const auto& b) { return a.first * b.second < b.first * a.second; });
  double need = std::log(static_cast<double>(kDisjointEnumerationLimit)), least = 0;
  for (const auto& [cost, logSize] : costs) {
    if (logSize >= need) return packing + least + cost * need / logSize;
    least += cost;
    need -= logSize;
  }
  return HUGE_VAL;  // no set of lines reaches the limit
}

}  // namespace

scopedRankSeedMode::scopedRankSeedMode(rankSeedMode mode) : previous_(seedMode) { seedMode = mode; }

scopedRankSeedMode::~scopedRankSeedMode() { seedMode = previous_; }

rankSeedMode currentRankSeedMode() { return seedMode; }

coverRank smallestCoverRank(const std::vector<const indexVector*>& lines, std::int32_t p) {
  tarvex::coverProblem problem;
  problem.columns = p;
  problem.lines.reserve(lines.size());
  for (const indexVector* line : lines) problem.lines.emplace_back(line->begin(), line->end());
  tarvex::coverLimits limits;
  limits.countCovers = false;
  limits.maxListed = 0;
  limits.maxMemoryBytes = kSeedMemoryBytes;
  coverRank found;
  try {
    const tarvex::minimumCovers covers = tarvex::findMinimumCovers(problem, limits);
    found.nodes = covers.nodes;
    if (covers.feasible && !covers.stopped) found.rank = covers.rank;
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
  return found;
}

std::int32_t refusalFreeRanks(const std::vector<const indexVector*>& lines) {
  std::vector<std::vector<std::int32_t>> columns;
  columns.reserve(lines.size());
  for (const indexVector* line : lines) columns.push_back(distinctColumns(*line));
  const double product = std::min(columnShareBound(lines, columns), lineCountBound(lines, columns));
  // The products are whole numbers, the ranks too: margins far above the
  // rounding of the sums keep a bound at a whole number on the side of no
  // proof.
  if (product < std::log(static_cast<double>(kDisjointEnumerationLimit)) - 1e-9) return INT32_MAX;
  const double least = packingRankBound(lines, columns);
  if (!(least < static_cast<double>(INT32_MAX) / 2)) return INT32_MAX;
  return static_cast<std::int32_t>(std::ceil(least - 1e-6)) - 1;
}

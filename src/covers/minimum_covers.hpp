// Every minimum-rank hitting set of a hitting matrix H itself, with no
// projection: the smallest sets of columns that hold a column of every line,
// their number, a listing up to a cap, and weighted draws among them. The set
// is returned factorised over the connected parts of the line-column graph,
// so a product of many small parts costs no more than its parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvex {

/// H in sparse form. Memory scales with the number of 1s.
struct coverProblem {
  std::int32_t columns = 0;                      ///< p; columns are 0..p-1
  std::vector<std::vector<std::int32_t>> lines;  ///< each line: its columns, any order, may repeat
};

/// Bounds on one solve; exceeding maxMemoryBytes throws std::length_error with a clear message.
struct coverLimits {
  std::size_t maxListed = 100000;                     ///< covers listed at most; count stays exact
  std::size_t maxMemoryBytes = std::size_t(1) << 30;  ///< caches + listing
  /// false: prove the rank alone (faster: ties are cut); counts are then NaN
  /// and nothing is listed.
  bool countCovers = true;
  /// true: list nothing (complete false) when there are more than maxListed
  /// covers, rather than the first maxListed.
  bool wholeOrNone = false;
};

/// One independent part: a connected component of the line-column graph.
struct coverPart {
  std::vector<std::int32_t> columns;  ///< columns of the part, ascending
  std::int32_t rank = 0;              ///< minimum cover size of the part
  double count = 0;                   ///< number of minimum covers of the part
  std::vector<std::vector<std::int32_t>>
      covers;            ///< listed covers (ascending columns), <= maxListed
  bool complete = true;  ///< covers holds all of them
};

struct minimumCovers {
  bool feasible = true;   ///< false when some line has no column (then rank -1, count 0)
  std::int32_t rank = 0;  ///< sum of the parts' ranks; 0 for no lines (the one cover is empty)
  double count = 1;       ///< product of the parts' counts (exact as a double up to 2^53)
  /// Natural log of the count, to double precision also past the range of a
  /// double, and past that of a long double within one part.
  double logCount = 0;
  std::vector<coverPart> parts;  ///< factorised set; parts in ascending first column
  std::vector<std::vector<std::int32_t>> listed;  ///< product of the parts up to maxListed, each
                                                  ///< ascending, in ascending lexicographic order
  bool complete = true;                           ///< listed holds every minimum cover
  bool stopped = false;     ///< the search was stopped through searchShouldStop(); results partial
  std::uint64_t nodes = 0;  ///< sub-problems the engines visited
};

// Finds the rank, the number and (up to limits.maxListed, the
// lexicographically first ones) the members of the set of minimum covers of
// H, per connected part and for the whole. H is only read. Duplicate lines and
// repeated columns are allowed; a column in no line belongs to no part and to
// no cover. A line without columns makes H infeasible (rank -1, count 0, no
// part, nothing listed). A stop through searchShouldStop() returns early with
// stopped set: the parts not finished then have count 0 and complete false.
// With limits.countCovers false the rank alone is proven: the counts and
// logCount are NaN, nothing is listed and complete is false.
// Throws std::out_of_range for p < 0 or a column outside 0..p-1, and
// std::length_error when the listing would exceed limits.maxMemoryBytes or
// the search would nest too deep for it: a part that may nest deeper than a
// thread's own stack allows is searched on a stack of its own
// (control/large_stack.hpp), and its stack in use and its component lists,
// which grow with the depth, count against the caches' half of the limit.
minimumCovers findMinimumCovers(const coverProblem& H, const coverLimits& limits = {});

// n minimum covers drawn independently with probability proportional to the
// product of weights[j] (weights.size() == H.columns, each > 0 and finite)
// over the cover's columns, without listing the set: per part, weighted counts
// of residual sub-problems guide the draw. uniform() returns doubles in [0,1)
// and is called a number of times that depends on H. Each cover ascending.
// Throws std::out_of_range as findMinimumCovers, std::invalid_argument for an
// infeasible H or bad weights, std::length_error as findMinimumCovers; a stop
// through searchShouldStop() returns the covers drawn so far.
std::vector<std::vector<std::int32_t>> drawMinimumCovers(const coverProblem& H,
                                                         const std::vector<double>& weights,
                                                         std::size_t n,
                                                         const std::function<double()>& uniform,
                                                         const coverLimits& limits = {});

}  // namespace tarvex

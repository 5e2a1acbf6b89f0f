// The greedy cover walk. One marker per line tells which column of the line
// the current scenario took for it (-1: none). Each pass looks at the current
// line only: it either passes over a line the scenario already hits, tries the
// next column of the line, or retreats to the line above, releasing that
// line's column. The walk is iterative, so its depth is bounded by memory, not
// by the call stack. The bounded forms cut a branch as soon as adding a column
// would pass the best rank completed so far, and count their passes as a
// measure of the work done.
#include "array_solvers/greedy_covers.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "model/console.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"

namespace {

// Which of the walk's optional rules apply.
struct walkRules {
  /// Rank bound, pass counter and final pruning (decomposeH, decomposeHv1).
  bool bounded;
  /// Report of markers outside -1 .. line size (decomposeH).
  bool checkMarkers;
};

class greedyWalk {
 public:
  greedyWalk(lineArray lines, indexVector start, std::int32_t bound, walkRules rules)
      : H_(std::move(lines)),
        J_(std::move(start)),
        v_(H_.size(), -1),
        n_(static_cast<std::int32_t>(H_.size())),
        rank_(getRank(J_)),
        bound_(bound),
        rules_(rules) {}

  // Runs the walk to its end and returns the scenarios in the order found.
  lineList run() {
    while (q_ >= 0) pass();
    return std::move(result_);
  }
  std::int32_t bound() const { return bound_; }
  // The pass count as the 32-bit counter shows it: past 2^31 - 1 passes it
  // wraps instead of overflowing.
  std::int32_t passes() const {
    const std::int64_t wrap = counter_ > 0x7fffffffu ? (std::int64_t{1} << 32) : 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(counter_) - wrap);
  }

 private:
  void pass();
  void examine(const indexVector& line, std::int32_t size);
  void reportMarker(std::int32_t d, std::int32_t s) const;
  void retreat();
  // Whether column c can be held by the scenario at all.
  bool settable(std::int32_t c) const { return c >= 0 && static_cast<std::size_t>(c) < J_.size(); }

  lineArray H_;
  indexVector J_;
  indexVector v_;
  std::int32_t n_;
  std::int32_t q_ = 0;
  std::int32_t rank_;
  std::int32_t bound_;
  std::uint32_t counter_ = 0;
  walkRules rules_;
  lineList result_;
};

void greedyWalk::pass() {
  if (rules_.bounded) ++counter_;
  if (q_ == n_) {  // every line is hit
    result_.push_back(J_);
    if (rules_.bounded) bound_ = std::min(bound_, rank_);
    retreat();
    return;
  }
  const indexVector& line = H_[static_cast<std::size_t>(q_)];
  const std::int32_t size = static_cast<std::int32_t>(line.size());
  if (rules_.checkMarkers) reportMarker(v_[static_cast<std::size_t>(q_)], size);
  examine(line, size);
}

// Steps on the current line q: exhausted, met from above, or its next column.
void greedyWalk::examine(const indexVector& line, std::int32_t size) {
  std::int32_t& marker = v_[static_cast<std::size_t>(q_)];
  if (marker == size) {  // no further alternative
    marker = -1;
    retreat();
    return;
  }
  if (marker == -1) {
    if (alreadyHit(line, J_)) {  // passed over; tried again on the way back
      ++q_;
      return;
    }
    marker = 0;
    if (size == 0) return;  // nothing to choose: the next pass retreats
  }
  const std::int32_t c = line[static_cast<std::size_t>(marker)];
  if (!settable(c) || J_[static_cast<std::size_t>(c)] == 1) {
    ++marker;
    return;
  }
  if (rules_.bounded && rank_ == bound_) {  // no column fits within the bound
    marker = -1;
    retreat();
    return;
  }
  J_[static_cast<std::size_t>(c)] = 1;
  ++rank_;
  ++q_;
}

void greedyWalk::reportMarker(std::int32_t d, std::int32_t s) const {
  if (d >= -1 && d <= s) return;
  tarvex::consolePrintf("error!! v[q] = %d, H[q].size() = %d\n", d, s);
  if (d > s) tarvex::consolePrintf("error 1!! v[q] = %d, H[q].size() = %d\n", d, s);
  if (d < -1) tarvex::consolePrintf("error 2!! v[q] = %d, H[q].size() = %d\n", d, s);
}

// Back to the line above, releasing the column it took, and on to its next
// column (a line that was passed over starts at its first).
void greedyWalk::retreat() {
  --q_;
  if (q_ < 0) return;
  std::int32_t& marker = v_[static_cast<std::size_t>(q_)];
  if (marker >= 0) {
    const indexVector& line = H_[static_cast<std::size_t>(q_)];
    J_[static_cast<std::size_t>(line[static_cast<std::size_t>(marker)])] = 0;
    --rank_;
  }
  ++marker;
}

// The first rows lines of M as an array, rows clamped to 0 .. M's rows.
lineArray matrixLines(const lineArray& M, std::int32_t rows) {
  lineArray H = listToVector(getH(M));
  const std::size_t n = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  if (n < H.size()) H.resize(n);
  return H;
}

// The walk over the first rows lines of M from the empty scenario of cols
// columns (none when cols is negative), bounded by that column count.
greedyWalk matrixWalk(const lineArray& M, std::int32_t rows, std::int32_t cols, walkRules rules) {
  const std::int32_t p = std::max(cols, std::int32_t{0});
  return greedyWalk(matrixLines(M, rows), indexVector(static_cast<std::size_t>(p), 0), p, rules);
}

// Erases the scenarios above the bound and prints the pass count.
lineList finishBounded(const greedyWalk& walk, lineList result) {
  removeHighRankJs(result, walk.bound());
  tarvex::consolePrintf("counter = %d\n", walk.passes());
  return result;
}

}  // namespace

lineList decomposeH(lineArray H, indexVector J, std::int32_t maxRank) {
  greedyWalk walk(std::move(H), std::move(J), maxRank, walkRules{true, true});
  lineList result = walk.run();
  return finishBounded(walk, std::move(result));
}

lineList decomposeHv1(lineArray M, std::int32_t rows, std::int32_t cols) {
  greedyWalk walk = matrixWalk(M, rows, cols, walkRules{true, false});
  lineList result = walk.run();
  return finishBounded(walk, std::move(result));
}

lineList decomposeHComplete(lineArray M, std::int32_t rows, std::int32_t cols) {
  return matrixWalk(M, rows, cols, walkRules{false, false}).run();
}

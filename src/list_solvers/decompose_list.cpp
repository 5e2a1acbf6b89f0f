// The two list-based recursive decompositions. Both are plain depth-first
// branch and bound: a node first takes the columns every scenario below it
// must hold (lines of one column, then type-II must-hit indices), stops as
// soon as its rank exceeds the best rank shared by the whole search, and
// otherwise branches on each column of the first remaining line, in the
// line's order, on copies of H and J. There is no memory of visited states,
// so different branches may reach the same scenario; callers prune and
// deduplicate. The first form returns and concatenates lists and traces its
// calls on the console; the second appends to one output list, edits the
// top-level H in place and holds a disjoint remainder to the best rank.
// The column range is checked once at the top: every node below works on
// lines taken from the top-level H and on a J of the same length.
#include "list_solvers/decompose_list.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "list_solvers/type_two_list.hpp"
#include "model/column_range.hpp"
#include "model/console.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"
#include "solver/disjoint_blocks.hpp"

namespace {

// Takes the forced columns into J and rank, erasing their lines from H.
// False as soon as rank exceeds bestRank after either reduction.
bool takeForcedColumns(lineList& H, indexVector& J, std::int32_t& rank, std::int32_t bestRank) {
  getMustHitIndex(J, H, rank);
  if (rank > bestRank) return false;
  indexVector unused;
  getMustHitIndexTypeII(H, J, unused, rank);
  return rank <= bestRank;
}

// Copies of H and J for the branch that takes column x.
std::pair<lineList, indexVector> branchOn(const lineList& H, const indexVector& J, std::int32_t x) {
  std::pair<lineList, indexVector> child(H, J);
  reduceHBySingleHit(child.first, x);
  child.second[static_cast<std::size_t>(x)] = 1;
  return child;
}

lineList combiningNode(lineList H, indexVector J, std::int32_t rank, std::int32_t& bestRank,
                       bool disjointTest);

// Branches on every column of the first line and concatenates the results.
lineList combiningBranches(const lineList& H, const indexVector& J, std::int32_t rank,
                           std::int32_t& bestRank, bool disjointTest) {
  lineList result;
  for (std::int32_t x : H.front()) {
    std::pair<lineList, indexVector> child = branchOn(H, J, x);
    combine(result, combiningNode(std::move(child.first), std::move(child.second), rank + 1,
                                  bestRank, disjointTest));
  }
  return result;
}

// One node of the returning search: bound, base case, disjoint block, branch.
lineList combiningNode(lineList H, indexVector J, std::int32_t rank, std::int32_t& bestRank,
                       bool disjointTest) {
  tarvex::consolePuts("!!!");
  if (!takeForcedColumns(H, J, rank, bestRank)) return lineList();
  if (H.empty()) {
    bestRank = rank;
    return lineList{J};
  }
  if (disjointTest && isHDisjoint(H)) {
    tarvex::consolePrintf("!!!!!");
    lineList result;
    solveDisjointH(H, J, result);
    return result;
  }
  return combiningBranches(H, J, rank, bestRank, disjointTest);
}

// Solves a pairwise disjoint remainder when its rank stays within bestRank.
// Every scenario of the block has rank + m columns; the sum is formed in 64
// bits so that no rank near the integer limit can wrap under the bound.
void appendDisjointBlock(const lineList& H, const indexVector& J, lineList& Js, std::int32_t rank,
                         std::int32_t& bestRank) {
  const std::int64_t blockRank =
      static_cast<std::int64_t>(rank) + static_cast<std::int64_t>(H.size());
  if (blockRank > bestRank) return;
  bestRank = static_cast<std::int32_t>(blockRank);
  solveDisjointH(H, J, Js);
}

void appendingNode(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest);

// Branches on every column of the first line; the children append to Js.
void appendingBranches(const lineList& H, const indexVector& J, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, bool disjointTest) {
  for (std::int32_t x : H.front()) {
    std::pair<lineList, indexVector> child = branchOn(H, J, x);
    appendingNode(child.first, std::move(child.second), Js, rank + 1, bestRank, disjointTest);
  }
}

// One node of the appending search: bound, base case, disjoint block, branch.
void appendingNode(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest) {
  if (!takeForcedColumns(H, J, rank, bestRank)) return;
  if (H.empty()) {
    Js.push_back(std::move(J));
    bestRank = rank;
    return;
  }
  if (disjointTest && isHDisjoint(H)) {
    appendDisjointBlock(H, J, Js, rank, bestRank);
    return;
  }
  appendingBranches(H, J, Js, rank, bestRank, disjointTest);
}

}  // namespace

lineList decomposeHR(lineList H, indexVector J, std::int32_t rank, std::int32_t& bestRank,
                     bool disjointTest) {
  tarvex::requireColumnsBelow(H, J.size(), "decomposeHR");
  return combiningNode(std::move(H), std::move(J), rank, bestRank, disjointTest);
}

void decomposeHR(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                 std::int32_t& bestRank, bool disjointTest) {
  tarvex::requireColumnsBelow(H, J.size(), "decomposeHR");
  appendingNode(H, std::move(J), Js, rank, bestRank, disjointTest);
}

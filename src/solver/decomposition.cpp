// Recursive decomposition. Each node first takes what every scenario below it
// must contain (a lone type-II must-hit index), then either recognises a
// block of pairwise disjoint lines, whose scenarios are listed directly, or
// branches on the columns of the front line. The best rank is shared by
// reference, so a scenario found in one branch prunes every later branch,
// those of enclosing nodes included. Branches work on their own copies of H
// and J, released when they return, so the caller's H changes only at the top
// level of the search.
#include "solver/decomposition.hpp"

#include <cstdio>

#include "model/dumps.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"
#include "solver/disjoint_blocks.hpp"
#include "solver/search_control.hpp"
#include "solver/type_two.hpp"

namespace {

// Records a completed scenario and its rank as the best known.
void acceptScenario(lineList& Js, const indexVector& J, std::int32_t rank, std::int32_t& bestRank) {
  Js.push_back(J);
  bestRank = rank;
}

bool disjointShortcutApplies(const lineList& H, std::int32_t disjointCount, bool disjointTest,
                             bool disjointCountFlag) {
  if (disjointTest && isHDisjoint(H)) return true;
  return disjointCountFlag &&
         static_cast<std::int64_t>(H.size()) <= static_cast<std::int64_t>(disjointCount) + 1;
}

// Branches on one column of the front line; false when the column is the
// invalid index -1, which stops the node.
bool branchOnColumn(const lineList& H, const indexVector& J, lineList& Js, std::int32_t rank,
                    std::int32_t& bestRank, std::int32_t c, std::int32_t disjointCount,
                    bool disjointTest, bool disjointCountFlag) {
  if (c == -1) {
    showList(H);
    std::puts("WRONG! hit == -1!");
    return false;
  }
  lineList H2 = H;
  indexVector J2 = J;
  J2[static_cast<std::size_t>(c)] = 1;
  reduceHBySingleHit(H2, c);
  if (!H2.empty()) {
    decomposeHRv4Core(H2, J2, Js, rank + 1, bestRank, disjointCount, disjointTest,
                      disjointCountFlag);
  } else if (rank < bestRank) {
    acceptScenario(Js, J2, rank + 1, bestRank);
  }
  return true;
}

}  // namespace

void decomposeHRv4(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                   bool lineSort) {
  getMustHitIndex(J, H, rank);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  if (bestRank < rank) {
    std::printf("WARNING!");
    return;
  }
  const std::int32_t count = getMustHitIndexTypeIIv4(H, J, rank, true, lineSort);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  decomposeHRv4Core(H, J, Js, rank, bestRank, count, disjointTest, disjointCountFlag);
}

void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                       bool disjointCountFlag) {
  if (H.empty()) {
    std::puts("warning!");
    return;
  }
  if (bestRank <= rank) return;
  if (tarvex::searchShouldStop()) return;  // a caller asked to stop; unwind
  getMustHitIndexTypeIIv4(H, J, rank, false, false);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  if (disjointShortcutApplies(H, disjointCount, disjointTest, disjointCountFlag)) {
    const auto m = static_cast<std::int64_t>(H.size());
    if (rank + m > bestRank) return;
    bestRank = static_cast<std::int32_t>(rank + m);
    return solveDisjointH(H, J, Js);
  }
  const std::size_t width = H.front().size();
  for (std::size_t i = 0; i < width; ++i) {
    const std::int32_t c = H.front()[i];
    if (!branchOnColumn(H, J, Js, rank, bestRank, c, disjointCount, disjointTest,
                        disjointCountFlag)) {
      return;
    }
  }
}

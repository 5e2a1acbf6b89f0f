// Recursive decomposition. Each node first takes what every scenario below it
// must contain (a lone type-II must-hit index), then either recognises a
// block of pairwise disjoint lines, whose scenarios are listed directly, or
// branches on the columns of the front line. The best rank is shared by
// reference, so a scenario found in one branch prunes every later branch,
// those of enclosing nodes included.
//
// The first node works on the caller's H itself, which is why the caller's H
// loses what that node's type-II step erases. Below it, a branch's H is its
// parent's H less the lines its column hits, so the nodes share one
// searchState that erases those lines in place and restores them on return,
// instead of copying H and J for every branch; the scenarios, their order,
// the best rank and the console text are those of copying. Only an H that
// the shared state cannot hold (a column outside J, or H being Js itself)
// takes the copying search, which is kept for it.
#include "solver/decomposition.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "model/dumps.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"
#include "solver/disjoint_blocks.hpp"
#include "solver/scenario_keeper.hpp"
#include "solver/search_control.hpp"
#include "solver/search_state.hpp"
#include "solver/type_two.hpp"

namespace {

// Records a completed scenario and its rank as the best known.
void acceptScenario(lineList& Js, const indexVector& J, std::int32_t rank, std::int32_t& bestRank) {
  Js.push_back(J);
  bestRank = rank;
}

bool countSaysDisjoint(std::int64_t lines, std::int32_t disjointCount, bool disjointCountFlag) {
  return disjointCountFlag && lines <= static_cast<std::int64_t>(disjointCount) + 1;
}

// The settings of one search, fixed through it.
struct searchShape {
  std::int32_t disjointCount;
  bool disjointTest;
  bool disjointCountFlag;
};

// What the nodes of one search over a searchState share.
struct searchRun {
  searchState& state;
  scenarioKeeper& keep;
  std::int32_t& bestRank;
  searchShape shape;
};

void setBest(searchRun& run, std::int32_t rank) {
  const bool lowered = rank < run.bestRank;
  run.bestRank = rank;
  if (lowered) run.keep.bestLowered(rank);
}

// The best rank is lowered before the scenario is kept: a keeper that let
// scenarios of the old best rank go may hold again from the new one, and the
// new scenario is the first of those.
void record(searchRun& run, std::int32_t rank) {
  setBest(run, rank);
  run.keep.keepScenario(run.state.J);
}

void searchNode(searchRun& run, std::int32_t rank);

// Takes column c into the scenario and erases the lines it hits; undone by
// the caller with the returned previous entry of J and the mark.
std::int32_t takeColumn(searchState& s, std::int32_t c) {
  const std::int32_t previous = s.J[static_cast<std::size_t>(c)];
  s.J[static_cast<std::size_t>(c)] = 1;
  s.eraseLinesHolding(c);
  return previous;
}

void branchOnColumn(searchRun& run, std::int32_t rank, std::int32_t c) {
  searchState& s = run.state;
  const std::size_t mark = s.mark();
  const std::int32_t previous = takeColumn(s, c);
  if (s.liveCount() > 0) {
    searchNode(run, rank + 1);
  } else if (rank < run.bestRank) {
    record(run, rank + 1);
  }
  s.restoreTo(mark);
  s.J[static_cast<std::size_t>(c)] = previous;
}

// The disjoint shortcut when it applies, else one branch per column of the
// front line, in its order.
void shortcutOrBranch(searchRun& run, std::int32_t rank) {
  searchState& s = run.state;
  const std::int64_t m = s.liveCount();
  if ((run.shape.disjointTest && s.linesDisjoint()) ||
      countSaysDisjoint(m, run.shape.disjointCount, run.shape.disjointCountFlag)) {
    if (rank + m > run.bestRank) return;
    setBest(run, static_cast<std::int32_t>(rank + m));
    return run.keep.keepBlock(s.liveLines(), s.J);
  }
  const indexVector& front = s.frontLine();
  for (std::size_t i = 0; i < front.size(); ++i) branchOnColumn(run, rank, front[i]);
}

// A node below the first: bound, type-II step, then shortcut or branches.
void searchNode(searchRun& run, std::int32_t rank) {
  tarvex::countSearchNode();
  searchState& s = run.state;
  if (s.liveCount() == 0) {
    std::puts("warning!");
    return;
  }
  if (run.bestRank <= rank) return;
  if (run.keep.shouldStop()) return;
  const std::size_t mark = s.mark();
  const std::int32_t fixed = s.liveCount() >= 2 ? s.loneTypeTwoColumn() : -1;
  const std::int32_t previous = fixed == -1 ? 0 : takeColumn(s, fixed);
  const std::int32_t reached = fixed == -1 ? rank : rank + 1;
  if (s.liveCount() == 0) {
    record(run, reached);
  } else {
    shortcutOrBranch(run, reached);
  }
  s.restoreTo(mark);
  if (fixed != -1) s.J[static_cast<std::size_t>(fixed)] = previous;
}

// The copying search, for an H that a searchState cannot hold.
void copyingCore(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                 std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                 bool disjointCountFlag);

// Branches on one column of the front line; false when the column is the
// invalid index -1, which stops the node.
bool copyingBranch(const lineList& H, const indexVector& J, lineList& Js, std::int32_t rank,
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
    copyingCore(H2, std::move(J2), Js, rank + 1, bestRank, disjointCount, disjointTest,
                disjointCountFlag);
  } else if (rank < bestRank) {
    acceptScenario(Js, J2, rank + 1, bestRank);
  }
  return true;
}

void copyingCore(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                 std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                 bool disjointCountFlag) {
  tarvex::countSearchNode();
  if (H.empty()) {
    std::puts("warning!");
    return;
  }
  if (bestRank <= rank) return;
  if (tarvex::searchShouldStop()) return;  // a caller asked to stop; unwind
  getMustHitIndexTypeIIv4(H, J, rank, false, false);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  const auto m = static_cast<std::int64_t>(H.size());
  if ((disjointTest && isHDisjoint(H)) || countSaysDisjoint(m, disjointCount, disjointCountFlag)) {
    if (rank + m > bestRank) return;
    bestRank = static_cast<std::int32_t>(rank + m);
    return solveDisjointH(H, J, Js);
  }
  const std::size_t width = H.front().size();
  for (std::size_t i = 0; i < width; ++i) {
    if (!copyingBranch(H, J, Js, rank, bestRank, H.front()[i], disjointCount, disjointTest,
                       disjointCountFlag)) {
      return;
    }
  }
}

// Heap taken by one element of a lineList beside its entries: the list node
// and the vector, with the allocator's headers.
constexpr std::size_t kElementBytes = 64;

// Scenarios the solve's search holds before it turns to counting: about as
// much memory as the lines of H take, so holding them at most doubles it.
std::size_t scenarioBudget(const lineList& H, std::size_t p) {
  std::size_t bytes = 0;
  for (const indexVector& line : H) bytes += line.size() * sizeof(std::int32_t) + kElementBytes;
  return std::max<std::size_t>(1, bytes / (p * sizeof(std::int32_t) + kElementBytes));
}

// The solve's search from the first node's shortcut or branches, run again
// as long as its keeper asks; appends to Js the scenarios kept, in the order
// found.
void searchKeepingBest(searchState& state, searchShape shape, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, std::size_t budget) {
  lineList found;
  scenarioKeeper keep = scenarioKeeper::forSolve(found, budget, Js.empty(), state.allLines());
  const std::int32_t startBest = bestRank;
  searchRun run{state, keep, bestRank, shape};
  shortcutOrBranch(run, rank);
  while (keep.needsReplay()) {
    keep.startReplay(bestRank);
    bestRank = startBest;

    shortcutOrBranch(run, rank);
  }
  Js.splice(Js.end(), found);
}

// The first node: its type-II step edits the caller's H, then the nodes
// below share one state over what is left of it.
void firstNode(lineList& H, indexVector J, lineList& Js, std::int32_t rank, std::int32_t& bestRank,
               std::int32_t disjointCount, bool disjointTest, bool disjointCountFlag,
               bool dropAboveBest) {
  if (&H == &Js || !searchState::searchableBy(H, J)) {
    return copyingCore(H, std::move(J), Js, rank, bestRank, disjointCount, disjointTest,
                       disjointCountFlag);
  }
  tarvex::countSearchNode();
  if (H.empty()) {
    std::puts("warning!");
    return;
  }
  if (bestRank <= rank) return;
  if (tarvex::searchShouldStop()) return;  // a caller asked to stop; unwind
  const std::size_t p = J.size();
  searchState state(H, J);
  const std::int32_t fixed = H.size() >= 2 ? state.loneTypeTwoColumn() : -1;
  if (fixed != -1) {
    J[static_cast<std::size_t>(fixed)] = 1;
    ++rank;
    reduceHBySingleHit(H, fixed);
    if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
    state = searchState(H, std::move(J));
  }
  const searchShape shape{disjointCount, disjointTest, disjointCountFlag};
  if (dropAboveBest) {
    return searchKeepingBest(state, shape, Js, rank, bestRank, scenarioBudget(H, p));
  }
  scenarioKeeper keep = scenarioKeeper::everything(Js);
  searchRun run{state, keep, bestRank, shape};
  shortcutOrBranch(run, rank);
}

void decompose(lineList& H, indexVector J, lineList& Js, std::int32_t rank, std::int32_t& bestRank,
               bool disjointTest, bool disjointCountFlag, bool lineSort, bool dropAboveBest) {
  getMustHitIndex(J, H, rank);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  if (bestRank < rank) {
    std::printf("WARNING!");
    return;
  }
  const std::int32_t count = getMustHitIndexTypeIIv4(H, J, rank, true, lineSort);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  firstNode(H, std::move(J), Js, rank, bestRank, count, disjointTest, disjointCountFlag,
            dropAboveBest);
}

}  // namespace

void decomposeHRv4(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                   bool lineSort) {
  decompose(H, std::move(J), Js, rank, bestRank, disjointTest, disjointCountFlag, lineSort, false);
}

void decomposeHRv4Pruning(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                          std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                          bool lineSort) {
  decompose(H, std::move(J), Js, rank, bestRank, disjointTest, disjointCountFlag, lineSort, true);
}

void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                       bool disjointCountFlag) {
  firstNode(H, std::move(J), Js, rank, bestRank, disjointCount, disjointTest, disjointCountFlag,
            false);
}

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
// the best rank and the console text are those of copying.
//
// A node whose subtree can do nothing visible is skipped. The tree below a
// node depends on its present lines alone, and a visit that ends having
// appended, refused or lowered nothing proves that every scenario below those
// lines ranks above the best rank it had; one that did proves none ranks
// below the best rank it left. Such a bound (subproblemBounds) lets a later
// visit of the same lines return at once when its rank plus the bound
// exceeds the best rank: everything below it would be dropped, and a refusal
// needs a rank within the best rank too, so nothing is printed either.
#include "solver/decomposition.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "control/search_control.hpp"
#include "model/console.hpp"
#include "model/dumps.hpp"
#include "model/predicates.hpp"
#include "model/reductions.hpp"
#include "solver/disjoint_blocks.hpp"
#include "solver/rank_seed.hpp"
#include "solver/scenario_keeper.hpp"
#include "solver/search_state.hpp"
#include "solver/type_two.hpp"

namespace {

// Records a completed scenario and its rank as the best known.
void acceptScenario(lineList& Js, const indexVector& J, std::int32_t rank, std::int32_t& bestRank) {
  Js.push_back(J);
  bestRank = rank;
}

// The settings of one search, fixed through it.
struct searchShape {
  /// Lines at the back of H that share no column (what reorderH moved).
  std::int32_t disjointCount;
  /// Test whether the present lines are pairwise disjoint.
  bool disjointTest;
  /// Take H as disjoint when it has at most one line beyond disjointCount.
  bool disjointCountFlag;
  /// Sort the columns of the shared lines when H is reordered.
  bool lineSort;
  /// The caller keeps only what removeHighRankJs and checkJs leave.
  bool dropAboveBest;
};

bool countSaysDisjoint(std::int64_t lines, const searchShape& shape) {
  return shape.disjointCountFlag && lines <= static_cast<std::int64_t>(shape.disjointCount) + 1;
}

// A haltAtBest that never halts.
constexpr std::int32_t kNoHalt = INT32_MIN;

// What the nodes of one search over a searchState share.
struct searchRun {
  searchState& state;
  scenarioKeeper& keep;
  std::int32_t& bestRank;
  searchShape shape;
  subproblemBounds& bounds;
  /// Bounds are learnt and used (no line holds an unindexed column).
  bool learn;
  /// Scenarios appended, blocks refused or listed: what a visit can show.
  std::uint64_t events = 0;
  /// A poll said stop: the subtrees now left are not explored in full.
  bool halted = false;
  /// The search halts once the best rank falls to this with no block
  /// refused yet, to start again from a seed (see searchBelowFirst).
  std::int32_t haltAtBest = kNoHalt;
  bool sawRefusal = false;
  /// haltAtBest halted the search.
  bool haltedForSeed = false;
  /// Nodes ask the cover engine for the smallest cover of their lines.
  bool coverBounds = false;
};

void setBest(searchRun& run, std::int32_t rank) {
  const bool lowered = rank < run.bestRank;
  run.bestRank = rank;
  ++run.events;
  if (lowered) run.keep.bestLowered(rank);
  if (rank <= run.haltAtBest && !run.sawRefusal) run.halted = run.haltedForSeed = true;
}

// The best rank is lowered before the scenario is kept: a keeper that let
// scenarios of the old best rank go may hold again from the new one, and the
// new scenario is the first of those. It is recorded once every line is
// erased, each through a column the path set to 1, so it is a cover.
void record(searchRun& run, std::int32_t rank) {
  setBest(run, rank);
  run.keep.keepCover(run.state.J);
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

// False when c is no column of J, which stops the node: the index -1 with
// the dump and text of that failure, any other only with the text.
bool branchOnColumn(searchRun& run, std::int32_t rank, std::int32_t c) {
  searchState& s = run.state;
  if (c < 0 || static_cast<std::size_t>(c) >= s.J.size()) {
    showList(s.liveCopy());
    tarvex::consolePuts("WRONG! hit == -1!");
    return false;
  }
  const std::size_t mark = s.mark();
  const std::int32_t previous = takeColumn(s, c);
  if (s.liveCount() > 0) {
    searchNode(run, rank + 1);
  } else if (rank < run.bestRank) {
    record(run, rank + 1);
  }
  s.restoreTo(mark);
  s.J[static_cast<std::size_t>(c)] = previous;
  return true;
}

// The disjoint shortcut when it applies, else one branch per column of the
// front line, in its order.
void shortcutOrBranch(searchRun& run, std::int32_t rank) {
  searchState& s = run.state;
  const std::int64_t m = s.liveCount();
  if ((run.shape.disjointTest && s.linesDisjoint()) || countSaysDisjoint(m, run.shape)) {
    if (rank + m > run.bestRank) return;
    if (run.haltAtBest != kNoHalt &&
        disjointLinesProduct(s.liveLines()) > kDisjointEnumerationLimit) {
      run.sawRefusal = true;
    }
    setBest(run, static_cast<std::int32_t>(rank + m));
    return run.keep.keepBlock(s.liveLines(), s.J);
  }
  const indexVector& front = s.frontLine();
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!branchOnColumn(run, rank, front[i])) return;
  }
}

bool stopsHere(searchRun& run) {
  if (!run.halted && run.keep.shouldStop()) run.halted = true;
  return run.halted;
}

// What a finished visit at rank proved about its lines (see the top).
void learnBound(searchRun& run, std::int32_t rank, std::int32_t bestBefore,
                std::uint64_t eventsBefore) {
  if (!run.learn || run.halted) return;
  const bool quiet = run.events == eventsBefore;
  run.bounds.store(run.state, quiet ? bestBefore - rank + 1 : run.bestRank - rank);
}

// Nodes with at least this many present lines ask the cover engine for a
// bound when the others fail: below it the subtrees are small enough that
// the engine's call costs more than the nodes it would save.
constexpr std::int32_t kCoverBoundLines = 100;

// Cover-engine bounds at the nodes are asked for only when the engine found
// the smallest cover of all the search's lines within this many of its own
// sub-problems: then a node's call costs about what a few thousand of the
// search's nodes cost, and a slow engine never slows the search.
constexpr std::uint64_t kCoverBoundEngineNodes = 100000;

// True when every scenario below the present lines ranks above the best
// rank: by what an earlier visit of them proved, by a set of pairwise
// disjoint lines, each of which needs a column of its own, or, at a large
// node, by the smallest cover of its lines.
bool cannotReachBest(searchRun& run, std::int32_t rank) {
  const std::int32_t room = run.bestRank - rank;
  if (run.bounds.lookup(run.state) > room) return true;
  if (run.state.disjointLinesCeiling() > room) {
    const std::int32_t disjoint = run.state.disjointLinesBound(room);
    if (disjoint > room) {
      run.bounds.store(run.state, disjoint);
      return true;
    }
  }
  if (!run.coverBounds || run.state.liveCount() < kCoverBoundLines) return false;
  const std::int32_t cover =
      smallestCoverRank(run.state.liveLines(), static_cast<std::int32_t>(run.state.J.size())).rank;
  run.bounds.store(run.state, cover);
  return cover > room;
}

// A node below the first: bound, type-II step, then shortcut or branches.
void searchNode(searchRun& run, std::int32_t rank) {
  tarvex::countSearchNode();
  searchState& s = run.state;
  if (s.liveCount() == 0) {
    tarvex::consolePuts("warning!");
    return;
  }
  if (run.bestRank <= rank) return;
  if (stopsHere(run)) return;
  if (run.learn && cannotReachBest(run, rank)) return;
  const std::int32_t bestBefore = run.bestRank;
  const std::uint64_t eventsBefore = run.events;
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
  learnBound(run, rank, bestBefore, eventsBefore);
}

// Heap taken by one element of a lineList beside its entries: the list node
// and the vector, with the allocator's headers.
constexpr std::size_t kElementBytes = 64;

// Scenarios the solve's search holds before it turns to counting: about as
// much memory as the lines of H take, so holding them at most doubles it.
std::size_t scenarioBudget(const std::vector<const indexVector*>& lines, std::size_t p) {
  std::size_t bytes = 0;
  for (const indexVector* line : lines)
    bytes += line->size() * sizeof(std::int32_t) + kElementBytes;
  return std::max<std::size_t>(1, bytes / (p * sizeof(std::int32_t) + kElementBytes));
}

// True when every scenario's rank counted by the search is its getRank, as
// removeHighRankJs counts it: rank is J's and no line holds a column already
// 1 in J. Then a second run may start at the final best rank, since the
// scenarios it keeps rank exactly that.
bool ranksAgree(const lineList& H, const indexVector& J, std::int32_t rank) {
  if (getRank(J) != rank) return false;
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      if (c >= 0 && static_cast<std::size_t>(c) < J.size() && J[static_cast<std::size_t>(c)] == 1) {
        return false;
      }
    }
  }
  return true;
}

// The solve's search from the first node's shortcut or branches, run again
// as long as its keeper asks. A run stopped by a poll is not run again.
void searchKeepingBest(searchRun& run, std::int32_t rank, bool pinFinalBest) {
  const std::int32_t startBest = run.bestRank;
  shortcutOrBranch(run, rank);
  run.haltAtBest = kNoHalt;  // a replay does not halt: the first run printed all
  while (!run.halted && run.keep.needsReplay()) {
    const std::int32_t finalBest = run.bestRank;
    run.keep.startReplay(finalBest);
    run.bestRank = pinFinalBest ? finalBest : startBest;
    shortcutOrBranch(run, rank);
    run.bestRank = finalBest;
  }
}

// The best rank the solve's search may start from instead of bestRank: the
// rank plus the smallest cover of the state's lines, when that is known and
// below bestRank; otherwise bestRank.
// Sets the run's coverBounds when the engine was quick.
std::int32_t seededBest(searchRun& run, std::int32_t rank) {
  const searchState& state = run.state;
  if (currentRankSeedMode() == rankSeedMode::never || state.hasUnindexedColumns()) {
    return run.bestRank;
  }
  const coverRank cover =
      smallestCoverRank(state.allLines(), static_cast<std::int32_t>(state.J.size()));
  if (cover.rank < 0) return run.bestRank;
  run.coverBounds = cover.nodes <= kCoverBoundEngineNodes;
  if (static_cast<std::int64_t>(rank) + cover.rank >= run.bestRank) return run.bestRank;
  return rank + cover.rank;
}

// searchKeepingBest from a best rank of seed, then seed + 1 and so on, up to
// the caller's best rank. Every scenario and block of the search ranks at
// least the first seed (every completed path hits every line), so a run at
// best rank b that meets none proves that none ranks b or below: it printed,
// kept and lowered nothing, and what it learnt about its sub-problems holds
// for the next. The first run that meets one starts at the least rank of the
// tree, which is where the search from the caller's best rank ends: both
// reach every scenario and block of that rank, in the same order, and
// nothing of a smaller one.
void searchFromSeed(searchRun& run, std::int32_t rank, std::int32_t seed, bool pinFinalBest) {
  const std::int32_t ceiling = run.bestRank;
  for (std::int32_t start = seed; start < ceiling; ++start) {
    run.bestRank = start;
    const std::uint64_t eventsBefore = run.events;
    searchKeepingBest(run, rank, pinFinalBest);
    if (run.events != eventsBefore) return;
    if (run.halted) break;
  }
  run.bestRank = ceiling;
  if (!run.halted) searchKeepingBest(run, rank, pinFinalBest);
}

// The solve's search from a seed below the caller's best rank. It may start
// there at once only where no refused block could show: a block refused above
// the final best rank prints and writes what the search from bestRank
// prints and writes, and the seeded search never reaches it. Blocks can be
// refused only above some rank (refusalFreeRanks), so the search runs from
// bestRank until its best rank falls to that rank with no block refused on
// the way, and then halts: from there on nothing it could meet would print,
// so it starts again from the seed, having kept nothing and printed nothing.
// What the first run learnt of its sub-problems holds for the second.
void searchSeeded(searchRun& run, std::int32_t rank, std::int32_t seed, bool pinFinalBest) {
  const std::int64_t freeUpTo =
      currentRankSeedMode() == rankSeedMode::always
          ? INT64_MAX
          : static_cast<std::int64_t>(rank) + refusalFreeRanks(run.state.allLines());
  if (freeUpTo >= run.bestRank) return searchFromSeed(run, rank, seed, pinFinalBest);
  if (freeUpTo < seed) return searchKeepingBest(run, rank, pinFinalBest);
  const std::int32_t ceiling = run.bestRank;
  run.haltAtBest = static_cast<std::int32_t>(freeUpTo);
  searchKeepingBest(run, rank, pinFinalBest);
  if (!run.haltedForSeed) return;
  scenarioKeeper keep = run.keep.fresh();
  searchRun again{run.state, keep, run.bestRank, run.shape, run.bounds, run.learn};
  again.bestRank = ceiling;
  again.coverBounds = run.coverBounds;
  searchFromSeed(again, rank, seed, pinFinalBest);
}

// The nodes below the first, on a state over what the first left of H;
// appends to Js the scenarios kept, in the order found.
void searchBelowFirst(searchState& state, lineList& Js, std::int32_t rank, std::int32_t& bestRank,
                      const searchShape& shape, bool pinFinalBest) {
  subproblemBounds bounds;
  const bool learn = !state.hasUnindexedColumns();
  if (!shape.dropAboveBest) {
    scenarioKeeper keep = scenarioKeeper::everything(Js);
    searchRun run{state, keep, bestRank, shape, bounds, learn};
    return shortcutOrBranch(run, rank);
  }
  lineList found;
  const std::size_t budget = scenarioBudget(state.allLines(), state.J.size());
  scenarioKeeper keep = scenarioKeeper::forSolve(found, budget, Js.empty(), state.allLines());
  searchRun run{state, keep, bestRank, shape, bounds, learn};
  // A seed needs the ranks that the final pruning reads to be those the
  // search counts: otherwise scenarios above the final best rank in the
  // count may stay, and the seeded search never meets them.
  const std::int32_t seed = pinFinalBest ? seededBest(run, rank) : bestRank;
  if (seed < bestRank) {
    searchSeeded(run, rank, seed, pinFinalBest);
  } else {
    searchKeepingBest(run, rank, pinFinalBest);
  }
  Js.splice(Js.end(), found);
}

// The first node: its type-II step edits the caller's H, then the nodes
// below share one state over what is left of it.
void firstNode(lineList& H, indexVector J, lineList& Js, std::int32_t rank, std::int32_t& bestRank,
               const searchShape& shape) {
  if (&H == &Js) {  // the search reads H while Js grows: work on a copy
    lineList lines = H;
    lineList found;
    firstNode(lines, std::move(J), found, rank, bestRank, shape);
    H = std::move(lines);
    return H.splice(H.end(), found);
  }
  tarvex::countSearchNode();
  if (H.empty()) {
    tarvex::consolePuts("warning!");
    return;
  }
  if (bestRank <= rank) return;
  if (tarvex::searchShouldStop()) return;  // a caller asked to stop; unwind
  std::int32_t fixed = -1;
  if (H.size() >= 2) fixed = searchState(H, J).loneTypeTwoColumn();
  if (fixed != -1) {
    J[static_cast<std::size_t>(fixed)] = 1;
    ++rank;
    reduceHBySingleHit(H, fixed);
    if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  }
  const bool agree = shape.dropAboveBest && ranksAgree(H, J, rank);
  searchState state(H, std::move(J));
  searchBelowFirst(state, Js, rank, bestRank, shape, agree);
}

void decompose(lineList& H, indexVector J, lineList& Js, std::int32_t rank, std::int32_t& bestRank,
               searchShape shape) {
  getMustHitIndex(J, H, rank);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  if (bestRank < rank) {
    tarvex::consolePrintf("WARNING!");
    return;
  }
  shape.disjointCount = getMustHitIndexTypeIIv4(H, J, rank, true, shape.lineSort);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  firstNode(H, std::move(J), Js, rank, bestRank, shape);
}

}  // namespace

void decomposeHRv4(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                   bool lineSort) {
  decompose(H, std::move(J), Js, rank, bestRank,
            searchShape{0, disjointTest, disjointCountFlag, lineSort, false});
}

void decomposeHRv4Pruning(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                          std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                          bool lineSort) {
  decompose(H, std::move(J), Js, rank, bestRank,
            searchShape{0, disjointTest, disjointCountFlag, lineSort, true});
}

void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                       bool disjointCountFlag) {
  firstNode(H, std::move(J), Js, rank, bestRank,
            searchShape{disjointCount, disjointTest, disjointCountFlag, false, false});
}

// Depth-first search for the hitting scenarios of smallest rank of an H whose
// lines overlap, with a best rank shared through the whole search.
#pragma once

#include "model/lines.hpp"

// Entry point of the search. Fixes the columns of single-column lines, then a
// lone type-II must-hit index, or else reorders H once (lines sharing no
// column to the back, with lineSort the other lines' columns by descending hit
// count), and runs decomposeHRv4Core on H itself. Edits the caller's H in
// place (those reductions and the reordering) and appends to Js; J is its own
// copy. bestRank is lowered as scenarios are found; when H empties at once,
// J is appended and bestRank set to the rank without comparing. Entered with
// bestRank below the rank it prints "WARNING!" and does nothing more.
void decomposeHRv4(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                   std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                   bool lineSort);

// One node of the search: prunes on bestRank, fixes a lone type-II must-hit
// index, hands a pairwise disjoint H (by test, or by the count of disjoint
// lines at its back) to solveDisjointH, and otherwise branches on each column
// of the front line, each branch seeing H and J as if it had its own copies.
// Edits H in place only through the type-II step; appends to Js every
// scenario not above bestRank at the time and lowers bestRank to its rank.
// Scenarios above the final bestRank and repeats are left for the caller to
// remove. Given the same list as H and Js, it searches a copy of H and then
// appends the scenarios behind its lines.
void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                       std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                       bool disjointCountFlag);

// decomposeHRv4 for a caller that then keeps only what removeHighRankJs and
// checkJs (on this H) leave, as the solve does: the same search, except that
// the scenarios that those two would drop are dropped as they are found (see
// solver/scenario_keeper.hpp), and the search may run a second time for that.
// After the caller's removeHighRankJs and checkJs, Js is exactly what
// decomposeHRv4 followed by the same two gives; H, bestRank, the console text
// and "Js.txt" are always the same.
void decomposeHRv4Pruning(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                          std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                          bool lineSort);

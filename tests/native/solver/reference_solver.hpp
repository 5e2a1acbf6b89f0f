// The scenario search written step by step as the algorithm states it, the
// yardstick of the differential tests: type-II detection over all pairs of
// columns, a fresh column-hit table per node, a pairwise disjoint test, full
// copies of H and J per branch, no bounds beyond the best rank, and the
// final checks of the solve. It calls only model functions and the solver
// steps that have no shortcut of their own (projection, the disjoint-block
// enumeration, the sort of a line by hit count), so any difference between
// it and the library is a difference of the library's search.
#pragma once

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "tarvex.h"

namespace tarvex_reference {

inline bool isTypeTwo(const lineArray& table, std::size_t c) {
  for (std::size_t d = 0; d < table.size(); ++d) {
    if (table[d].size() < 2) continue;
    if (areTwoSetsStrictlyIntersecting(table[c], table[d])) return false;
  }
  return true;
}

inline void getMHITypeII(const lineArray& table, indexVector& mHITypeII) {
  for (std::size_t c = 0; c < table.size(); ++c) {
    if (table[c].size() >= 2 && isTypeTwo(table, c)) {
      mHITypeII.push_back(static_cast<std::int32_t>(c));
    }
  }
}

// Whether some column of the line lies in two or more lines of H, whose
// column-hit table this is.
inline bool sharesAColumn(const indexVector& line, const lineArray& table) {
  for (std::int32_t c : line) {
    if (table[static_cast<std::size_t>(c)].size() >= 2) return true;
  }
  return false;
}

// The reordering of an H of two or more lines: the lines that share a column
// come first, each sorted by descending hit count when lineSort is set, then
// the lines that share none, both in their order in H; gives how many share
// none. The order among columns of equal count is the library's convention
// (reorderHLine), taken over here rather than restated: it only picks which
// branch comes first, and the differential tests compare the results it
// leads to.
inline std::int32_t reorderLines(lineList& H, const lineArray& table, bool lineSort) {
  std::printf("reorder H. ");
  if (lineSort) std::printf("oTV.");
  std::putchar('\n');
  lineList sharing, alone;
  for (const indexVector& line : H) {
    if (!sharesAColumn(line, table)) {
      alone.push_back(line);
      continue;
    }
    sharing.push_back(line);
    if (lineSort) reorderHLine(sharing.back(), table);
  }
  const auto moved = static_cast<std::int32_t>(alone.size());
  sharing.splice(sharing.end(), alone);
  H = std::move(sharing);
  return moved;
}

// One type-II step on H: when the lines (two or more) have exactly one
// type-II must-hit column, the column joins J and the rank, and every line
// holding it leaves H; otherwise H is reordered when reorder is set. Gives
// what the reordering gives, else 0.
inline std::int32_t typeTwoStep(lineList& H, indexVector& J, std::int32_t& rank, bool reorder,
                                bool lineSort) {
  if (H.size() < 2) return 0;
  lineArray table(J.size());
  getColumnHits(table, H);
  indexVector mustHit;
  getMHITypeII(table, mustHit);
  if (mustHit.size() != 1) return reorder ? reorderLines(H, table, lineSort) : 0;
  const std::int32_t c = mustHit.front();
  J[static_cast<std::size_t>(c)] = 1;
  ++rank;
  H.remove_if([c](const indexVector& line) {
    return std::find(line.begin(), line.end(), c) != line.end();
  });
  return 0;
}

inline void acceptScenario(lineList& Js, const indexVector& J, std::int32_t rank,
                           std::int32_t& bestRank) {
  Js.push_back(J);
  bestRank = rank;
}

inline void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                              std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                              bool disjointCountFlag);

inline bool branchOnColumn(const lineList& H, const indexVector& J, lineList& Js, std::int32_t rank,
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

inline void decomposeHRv4Core(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                              std::int32_t& bestRank, std::int32_t disjointCount, bool disjointTest,
                              bool disjointCountFlag) {
  if (H.empty()) {
    std::puts("warning!");
    return;
  }
  if (bestRank <= rank) return;
  typeTwoStep(H, J, rank, false, false);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  const bool shortcut = (disjointTest && isHDisjoint(H)) ||
                        (disjointCountFlag && static_cast<std::int64_t>(H.size()) <=
                                                  static_cast<std::int64_t>(disjointCount) + 1);
  if (shortcut) {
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

inline void decomposeHRv4(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                          std::int32_t& bestRank, bool disjointTest, bool disjointCountFlag,
                          bool lineSort) {
  getMustHitIndex(J, H, rank);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  if (bestRank < rank) {
    std::printf("WARNING!");
    return;
  }
  const std::int32_t count = typeTwoStep(H, J, rank, true, lineSort);
  if (H.empty()) return acceptScenario(Js, J, rank, bestRank);
  decomposeHRv4Core(H, J, Js, rank, bestRank, count, disjointTest, disjointCountFlag);
}

inline void eraseRepeatedScenarios(lineList& Js) {
  for (auto a = Js.begin(); a != Js.end(); ++a) {
    for (auto b = std::next(a); b != Js.end();) {
      b = areTwoSetsSame(*a, *b) ? Js.erase(b) : std::next(b);
    }
  }
}

inline void checkJs(const lineList& H, lineList& Js) {
  for (const indexVector& J : Js) {
    if (isValidCover(H, J)) continue;
    std::puts("invalid cover detected!");
    showList(H);
    showSetCompact(J);
    return;
  }
  if (Js.size() >= 2) eraseRepeatedScenarios(Js);
}

inline hittingScenarios solveH2(lineList H, std::int32_t p) {
  const lineList projection = projectH1(H, p);
  lineArray table(static_cast<std::size_t>(p));
  getColumnHits(table, projection);
  lineList groups;
  lineList shared;
  for (const indexVector& line : projection) {
    (sharesAColumn(line, table) ? shared : groups).push_back(line);
  }
  lineList Js;
  if (!shared.empty()) {
    const indexVector J(static_cast<std::size_t>(p), 0);
    std::int32_t bestRank = p;
    decomposeHRv4(shared, J, Js, 0, bestRank, true, true, true);
    removeHighRankJs(Js, bestRank);
    checkJs(shared, Js);
  }
  return hittingScenarios(groups, Js);
}

}  // namespace tarvex_reference

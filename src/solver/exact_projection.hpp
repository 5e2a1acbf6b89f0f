// The exact forms over line lists, both run by the one cover engine
// (covers/minimum_covers.hpp): every hitting scenario of the smallest rank,
// each exactly once, in ascending lexicographic order of their sorted column
// sets. The main decomposition fixes a lone type-II must-hit index before it
// branches, which can cut away every minimum cover or some of them; the
// exact solve projects H as solveH2 does, sets the must-hit groups aside and
// hands the shared lines to the engine, which proves its result minimum and
// complete unless a limit or a stop comes first, which the result then says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/hitting_scenarios.hpp"
#include "model/lines.hpp"
#include "solver/projection.hpp"

/// Limits of one exact search; the defaults set none but the memory.
struct exactCoverLimits {
  /// Largest number of scenarios to hand back; 0 means no limit. More
  /// minimum covers than this leave Js empty and mark the result interrupted.
  std::uint64_t coverLimit = 0;
  /// Bytes the engine's tables and the listing may take; past it the solve
  /// throws std::length_error.
  std::size_t maxMemoryBytes = std::size_t(1) << 30;
};

/// The minimum covers of a set of lines.
struct exactCoverResult {
  /// Smallest rank of a hitting scenario; -1 when none exists (an empty line).
  std::int32_t rank = -1;
  /// Every scenario of that rank once, as indicators of length p, ascending
  /// lexicographically by their sorted column sets.
  lineList Js;
  /// Number of scenarios of that rank, or coverLimit + 1 when that is
  /// smaller; 0 when a stop came first.
  std::uint64_t coverCount = 0;
  /// Sub-problems the engine visited.
  std::uint64_t nodes = 0;
  /// True when a stop came first or coverCount exceeds coverLimit; Js is
  /// then empty, and after a stop rank means nothing.
  bool interrupted = false;
};

/// A whole exact solve: the must-hit groups and the minimum covers of the
/// shared lines.
struct exactSolveResult {
  /// Must-hit groups as solveH2 splits them, and the scenarios of Js.
  hittingScenarios scenarios;
  /// Rank of the scenarios; 0 when there are no shared lines (coverCount 0).
  std::int32_t rank;
  /// Sub-problems visited, and the scenario count (see exactCoverResult).
  std::uint64_t nodes;
  std::uint64_t coverCount;
  /// True when a limit stopped the search (see exactCoverResult).
  bool interrupted;
};

/// A whole exact solve with each scenario as its columns rather than as an
/// indicator of p entries, for a caller that hands the scenarios on as
/// column lists: on a wide matrix with many scenarios the indicators would
/// cost p entries each.
struct exactProjectedCovers {
  /// Must-hit groups as solveH2 splits them, in projection order.
  lineList groups;
  /// Every scenario of the smallest rank of the shared lines once, as its
  /// ascending 0-based columns, in ascending lexicographic order.
  std::vector<std::vector<std::int32_t>> covers;
  /// Rank, node count, scenario count and stop, as in exactSolveResult.
  std::int32_t rank = 0;
  std::uint64_t nodes = 0;
  std::uint64_t coverCount = 0;
  bool interrupted = false;
};

// Finds every minimum hitting scenario of the lines: sets of columns of the
// smallest size that hold a column of each line. Lines may be unsorted and may
// repeat columns. The lines are only read. Returns rank, scenarios in
// canonical order, their count, the node count and whether a limit or a stop
// came first (then without scenarios); no lines give rank 0 and the one empty
// scenario, an empty line rank -1 and no scenario. Nothing is listed when
// the covers are more than coverLimit. Throws std::invalid_argument for a
// negative p, std::out_of_range for a column outside 0..p-1 and
// std::length_error past limits.maxMemoryBytes. Stops, like every search,
// when tarvex::searchShouldStop() says so.
exactCoverResult findMinimumCoversExact(const lineList& sharedLines, std::int32_t p,
                                        const exactCoverLimits& limits = {});

// The exact counterpart of solveH2 on its own copy of H: projects H with
// projectH1, sets aside the projected lines that share no column as must-hit
// groups (in projection order) and gives every minimum cover of the other
// lines, in canonical order. Prints nothing: empty lines are dropped before
// the projection, which leaves it unchanged and silences its warning. With no
// shared lines Js is empty, as with solveH2. Throws as findMinimumCoversExact.
exactSolveResult solveExactBounded(lineList H, std::int32_t p, const exactCoverLimits& limits);

// solveExactBounded with the scenarios as column sets: the same groups, rank,
// counts and scenarios in the same order. Throws as findMinimumCoversExact.
exactProjectedCovers solveExactCovers(lineList H, std::int32_t p, const exactCoverLimits& limits);

// solveExactCovers of the lines held packed (this call's own): the same
// result as solveExactCovers of the same lines in a list, without a list node
// per line. Empty lines are dropped silently, as there. Throws as
// findMinimumCoversExact.
exactProjectedCovers solveExactPackedCovers(packedLines H, std::int32_t p,
                                            const exactCoverLimits& limits);

// solveExactBounded without limits, returning only the record.
hittingScenarios solveExact(lineList H, std::int32_t p);

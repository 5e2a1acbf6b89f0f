// Greedy cover enumerations: hitting scenarios of H found by one iterative
// depth-first walk over the lines, with an explicit marker per line instead of
// recursion and without the must-hit reductions of the other solvers.
//
// Input outside what the walk needs is handled as follows, the same way in
// all three functions:
// - An empty line (an all-zero row) has no column to choose: the walk retreats
//   from it, so no scenario is completed past it and the result is empty.
// - A column that is negative or not below the length of the scenario is
//   never held by a scenario: it never hits its line and is passed over when
//   the walk chooses columns, like a column already set. alreadyHit still
//   prints "error!!!!" for each such column not below the length.
// - The matrix forms walk at most the matrix's rows when the row count is
//   larger, and take a negative row or column count as 0.
#pragma once

#include <cstdint>

#include "model/lines.hpp"

// Scenarios of smallest rank that extend the starting scenario J over the
// lines of H, bounded above by maxRank. H and J are the function's own copies.
// Returns the scenarios in the order the walk completes them, duplicates
// included, after erasing those above the final bound; prints the
// "counter = %d\n" line with the number of passes, and a marker report should
// the walk's marker invariant ever break. A starting rank above maxRank gives
// an empty result.
lineList decomposeH(lineArray H, indexVector J, std::int32_t maxRank);

// Scenarios of smallest rank of the lines of the dense 0/1 matrix M (its first
// rows rows, over cols columns), walked from the empty scenario. M is the
// function's own copy. Returns them in the order found, duplicates included,
// and prints the "counter = %d\n" line.
lineList decomposeHv1(lineArray M, std::int32_t rows, std::int32_t cols);

// Every scenario the same walk completes over the first rows rows of M, with
// no rank bound and no pruning, so scenarios with more columns than needed and
// repeats are kept. M is the function's own copy; nothing is printed.
lineList decomposeHComplete(lineArray M, std::int32_t rows, std::int32_t cols);

// Type-II must-hit detection and the reordering of H that sets the branching
// order of the recursive decomposition.
#pragma once

#include <cstdint>

#include "model/lines.hpp"

// The type-II rule on counts. The sets of lines of two columns, of linesOfC
// and linesOfD distinct lines with shared lines in common, strictly intersect
// when they share a line and each has one the other lacks. A column hit by
// two or more lines is a type-II must-hit index when its set strictly
// intersects the set of no other such column.
constexpr bool linesStrictlyIntersect(std::int64_t shared, std::int64_t linesOfC,
                                      std::int64_t linesOfD) {
  return shared > 0 && shared < linesOfC && shared < linesOfD;
}

// Appends to mHITypeII, ascending, every column hit by two or more lines whose
// set of lines strictly intersects the set of no other such column. The table
// is read only; mHITypeII is appended to, not cleared.
void getMHITypeII(const lineArray& table, indexVector& mHITypeII);

// True when no column of the line is hit by more than one line (an empty line
// is disjoint). The table must be that of the line's H.
bool lineIsDisjoint(const indexVector& line, const lineArray& table);

// Sorts the line in place into descending hit count by an exchange sort:
// position i takes, in turn, any later column of greater count. Equal counts
// never swap, so the order among them is what the swaps leave.
void reorderHLine(indexVector& line, const lineArray& table);

// Prints "reorder H. " (and "oTV." with lineSort) and a newline. An H of one
// line is left as it is and gives 1. Otherwise, in place: every line that is
// not disjoint is sorted with reorderHLine when lineSort is set, and the
// disjoint lines move to the back in their order. Returns how many moved. The
// table must be that of H.
std::int32_t reorderH(lineList& H, const lineArray& table, bool lineSort);

// One type-II step on an H of two or more lines (fewer: returns 0 at once).
// A lone type-II must-hit index is fixed: set in J, counted in rank, and
// every line holding it erased from H; returns 0. Otherwise, with reorder set,
// returns what reorderH returns (H edited in place), else 0. H, J and rank
// are edited in place; every column of H must be below the length of J.
std::int32_t getMustHitIndexTypeIIv4(lineList& H, indexVector& J, std::int32_t& rank, bool reorder,
                                     bool lineSort);

// Column-range helpers of the array solvers. A scenario is an indicator with
// one position per column, so a column of H that is negative or not below the
// indicator's length can never be a member of it. The solvers of this folder
// take such a column as one that no scenario holds: these helpers find and
// strip them, so the solvers never look up an indicator outside its range.
#pragma once

#include <cstdint>

#include "model/lines.hpp"

namespace tarvex {

// True when every column of every line of H lies in 0 .. limit-1.
bool columnsWithin(const lineArray& H, std::int64_t limit);

// H with every column outside 0 .. limit-1 removed from its line. Works on
// its own copy; the lines keep their order, the remaining columns theirs, and
// a line left without columns stays as an empty line.
lineArray dropColumnsOutside(lineArray H, std::int64_t limit);

}  // namespace tarvex

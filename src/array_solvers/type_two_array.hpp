// Type-II must-hit detection for H in array form: columns whose set of lines
// is shared by at least two lines and strictly intersects the line set of no
// other such column. Marking one of them fixes it in the scenario and erases
// the lines it hits, one reduction step of the array decomposition.
#pragma once

#include <cstdint>

#include "model/lines.hpp"

// Marks the type-II must-hit indices of H, ascending, all but the highest when
// there are two or more: each mark sets J at the column, adds 1 to count and
// erases from H, in place, every line holding the column. J's length is the
// column count. The third argument is not read or changed. Prints nothing.
// A column of H that is negative or not below the length of J throws
// std::out_of_range before anything changes (model/column_range.hpp).
void getMustHitIndexTypeII(lineArray& H, indexVector& J, indexVector& unused, std::int32_t& count);

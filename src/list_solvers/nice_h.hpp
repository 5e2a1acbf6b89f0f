// The solver for a nice H: one in which any two lines either share no column
// or are equal.
#pragma once

#include "model/lines.hpp"

// True when every two lines of H are disjoint or equal (positionally, as
// areTwoSetsSame compares). Works on its own copy of H, from which it erases
// repeats as it goes; the caller's H is untouched. An empty H, or one line,
// is nice.
bool HIsNice(lineList H);

// The distinct lines of a nice H, each once, in order of first occurrence, as
// a new list; H is the function's own copy. A line is taken when it is not
// empty and its first column is not covered by a line taken before; only the
// first column decides. When H is not nice it prints "Warning! The H passed
// to solveNiceH is not nice!" and a newline, and still applies that rule. A
// column of H that is negative or not below p throws std::out_of_range
// before anything is printed (model/column_range.hpp); a negative p throws
// the standard library's exception for an impossible vector length
// (std::length_error) after the warning and before any line is looked at.
// Nothing is kept on either exception.
lineList solveNiceH(lineList H, std::int32_t p);

// The one rule for a column of H outside the scenario's range, shared by the
// list solvers, the array solvers and the exact mode.
//
// A scenario is an indicator with one position per column, and the solvers
// index it (and their column-hit tables) by the columns of H. A column that is
// negative or not below that length can never be a member, and looking it up
// would read or write past the end of a vector. The solvers that take a caller's
// H and an indicator length therefore check every column first and refuse H
// with std::out_of_range, naming the routine, before anything is built, changed
// or printed. The functions of the main pipeline (model/ and solver/), whose
// column range is a documented precondition, do not check; every path from R
// builds H from a matrix and so meets the precondition by construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/lines.hpp"

namespace tarvex {

// True when every column of every line of H lies in 0 .. limit-1. Lines is
// a lineList or a lineArray (any range of indexVector).
template <typename Lines>
bool columnsBelow(const Lines& H, std::size_t limit) {
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      if (c < 0 || static_cast<std::size_t>(c) >= limit) return false;
    }
  }
  return true;
}

// Throws std::out_of_range, naming the routine who, when some column of H is
// negative or not below limit. Changes nothing.
template <typename Lines>
void requireColumnsBelow(const Lines& H, std::size_t limit, const char* who) {
  if (!columnsBelow(H, limit)) {
    throw std::out_of_range(std::string(who) + ": a column of H lies outside the scenario");
  }
}

}  // namespace tarvex

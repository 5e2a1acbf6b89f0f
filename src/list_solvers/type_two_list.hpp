// Type-II must-hit detection for H as a line list: the second reduction step
// of the list-based recursive decompositions.
#pragma once

#include "model/lines.hpp"

// Finds the type-II must-hit indices of H from one column-hit table built on
// entry (one entry per position of J) and marks them. One index: it is set in
// J, counted in rank, and every line holding it is erased from H. Two or
// more: prints "mHITypeII.size()>1." and marks every index but the largest,
// so rank rises by one less than their number; every decision reads the
// table of H as found on entry. H, J and rank are edited in place; unused is
// neither read nor written. A column of H that is negative or not below the
// length of J throws std::out_of_range before anything changes.
void getMustHitIndexTypeII(lineList& H, indexVector& J, indexVector& unused, std::int32_t& rank);

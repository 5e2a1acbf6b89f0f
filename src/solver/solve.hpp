// The top-level solver: must-hit groups and hitting scenarios of smallest
// rank of a hitting matrix in list form.
#pragma once

#include "model/hitting_scenarios.hpp"
#include "model/lines.hpp"

// Projects H (its own copy) onto its most-hit columns, sets aside as must-hit
// groups the projected lines that share no column with another, and searches
// the others for their hitting scenarios of smallest rank over p columns.
// Returns a record holding copies of the groups and of the distinct scenarios
// of the best rank found. Prints only what its steps print. Every column of H
// must lie in 0..p-1; a negative p is not handled.
hittingScenarios solveH2(lineList H, std::int32_t p);

// The top-level solver: must-hit groups and hitting scenarios of smallest
// rank of a hitting matrix in list form.
#pragma once

#include "model/hitting_scenarios.hpp"
#include "model/lines.hpp"

// The projected lines split as solveH2 splits them, each moved, in order, to
// one of two lists: a line none of whose columns another projected line holds
// (every hit count at most 1; an empty line too) is a must-hit group, every
// other line is shared. Hit counts are those of getColumnHits on the
// projection; every column must lie in 0..p-1.
struct mustHitSplit {
  /// Lines that share no column with another line.
  lineList groups;
  /// Lines with a column that another line holds too.
  lineList shared;
};
mustHitSplit splitMustHitGroups(lineList projection, std::int32_t p);

// What solveH2 does once H is projected: the projected lines (this call's
// own) that share no column with another are the must-hit groups, and the
// others are searched for their hitting scenarios of smallest rank over p
// columns. For callers that project H from another form (the file driver
// projects its packed lines).
hittingScenarios solveProjectedH2(lineList projection, std::int32_t p);

// Projects H (its own copy) onto its most-hit columns, sets aside as must-hit
// groups the projected lines that share no column with another, and searches
// the others for their hitting scenarios of smallest rank over p columns.
// Returns a record holding copies of the groups and of the distinct scenarios
// of the best rank found. Prints only what its steps print. Every column of H
// must lie in 0..p-1; a negative p is not handled.
hittingScenarios solveH2(lineList H, std::int32_t p);

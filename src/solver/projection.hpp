// The column-hit table of H and the projection of H onto its most-hit
// columns, the first two steps of a solve.
#pragma once

#include "model/lines.hpp"

// Appends, for every line r of H (numbered from 0 in list order, empty lines
// included) and every column c of it, r to table[c]. The caller owns the table
// and gives it an entry for every column that occurs in H; entries are
// appended to, never cleared. Out-of-range columns are not checked.
void getColumnHits(lineArray& table, const lineList& H);

// A new list: every non-empty line of H cut down to its columns of greatest
// hit count (hit counts of H itself), in their order within the line, with
// repeated projections removed (the first stays). Each empty line prints a
// warning and is dropped. H is read only. p must be at least every column
// index plus 1; a negative p is not handled.
lineList projectH1(const lineList& H, std::int32_t p);

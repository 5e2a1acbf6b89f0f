// The column-hit table of H and the projection of H onto its most-hit
// columns, the first two steps of a solve.
#pragma once

#include <cstddef>
#include <vector>

#include "model/lines.hpp"

/// Lines stored one after another in one array, for matrices with many
/// short lines, where a list node per line would cost more than its columns.
struct packedLines {
  /// The columns of every line, line after line.
  std::vector<std::int32_t> columns;
  /// Line r holds columns[starts[r]] up to columns[starts[r + 1]]; one entry
  /// more than there are lines.
  std::vector<std::size_t> starts{0};
};

// Appends, for every line r of H (numbered from 0 in list order, empty lines
// included) and every column c of it, r to table[c]. The caller owns the table
// and gives it an entry for every column that occurs in H; entries are
// appended to, never cleared. Out-of-range columns are not checked.
void getColumnHits(lineArray& table, const lineList& H);

// A new list: every non-empty line of H cut down to its columns of greatest
// hit count (hit counts of H itself), in their order within the line, with
// repeated projections removed (the first stays). Each empty line prints a
// warning and is dropped. H is read only. p must be at least every column
// index plus 1; a negative p is not handled. A stop asked for through
// searchShouldStop ends it early with the lines projected so far.
lineList projectH1(const lineList& H, std::int32_t p);

// projectH1 of the lines of H held packed: the same lines, warnings and
// order as projectH1 of the same lines in a list.
lineList projectPackedLines(const packedLines& H, std::int32_t p);

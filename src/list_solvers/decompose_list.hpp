// Recursive decompositions of H as a line list: branch and bound over the
// columns of the first line, after the forced columns have been taken.
#pragma once

#include "model/lines.hpp"

// Hitting scenarios of H, extending J (whose rank is rank), as a new list.
// H and J are the function's own copies; the caller's stay untouched. Each
// call prints "!!!" and a newline, takes the forced columns (single-column
// lines, then type-II must-hit indices), returns nothing once rank exceeds
// bestRank, returns J when H is empty (and lowers bestRank to rank), and with
// disjointTest hands a pairwise disjoint remainder to solveDisjointH after
// printing "!!!!!" (no newline; bestRank is left alone). Otherwise it
// branches on each column of the first line and concatenates the children's
// results. bestRank is shared by the whole search and only falls. Results may
// mix ranks and repeat scenarios. A column of H that is negative or not below
// the length of J throws std::out_of_range before anything is printed.
lineList decomposeHR(lineList H, indexVector J, std::int32_t rank, std::int32_t& bestRank,
                     bool disjointTest);

// The same search, appending its scenarios to the end of Js and printing
// nothing of its own. H is edited in place: the outermost call erases the
// lines of its forced columns from the caller's H, also when it then stops on
// the bound; branches work on copies. With disjointTest a pairwise disjoint
// remainder of m lines is solved only when rank + m does not exceed bestRank,
// which is then lowered to rank + m before the block is enumerated. J is the
// function's own copy. A column of H that is negative or not below the length
// of J throws std::out_of_range before anything changes.
void decomposeHR(lineList& H, indexVector J, lineList& Js, std::int32_t rank,
                 std::int32_t& bestRank, bool disjointTest);

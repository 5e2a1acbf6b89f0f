// In-place reductions of H by must-hit indices, pruning of scenarios by rank,
// and concatenation of scenario containers. Each comes in a list form and an
// array form with the same rule.
#pragma once

#include "model/lines.hpp"

// Erases, in place, every line of H that contains column c; the other lines
// keep their order.
void reduceHBySingleHit(lineList& H, std::int32_t c);
void reduceHBySingleHit(lineArray& H, std::int32_t c);

// Repeatedly takes the first single-column line of H, marks its column in J,
// adds 1 to count and erases every line holding that column, until H is empty
// or holds no single-column line. Edits J, H and count in place; count is
// added to, never reset. Lines hit only by the incoming J stay. J must have a
// position for every column of a single-column line; this is not checked.
void getMustHitIndex(indexVector& J, lineList& H, std::int32_t& count);
void getMustHitIndex(indexVector& J, lineArray& H, std::int32_t& count);

// Pass-based variant: walks H front to back, marking and erasing each
// single-column line and erasing each line hit by J (when J is non-empty),
// and walks again while a pass marked a column. Unlike getMustHitIndex it also
// erases lines hit by the incoming J, and counts every single-column line it
// meets, repeats included. Same in-place edits and precondition on J.
void getMustHitIndexOld(indexVector& J, lineList& H, std::int32_t& count);
void getMustHitIndexOld(indexVector& J, lineArray& H, std::int32_t& count);

// Erases, in place, every scenario whose rank (entries equal to 1) is strictly
// above maxRank; the others keep their order.
void removeHighRankJs(lineList& Js, std::int32_t maxRank);
void removeHighRankJs(lineArray& Js, std::int32_t maxRank);

// Appends copies of the elements of source, in order, to target in place;
// nothing is merged or removed. source is the function's own copy.
void combine(lineList& target, lineList source);
void combine(lineArray& target, lineArray source);

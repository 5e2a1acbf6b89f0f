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
// adds 1 to count and erases every line holding that column. Edits J, H and
// count in place; count is added to, never reset.
void getMustHitIndex(indexVector& J, lineList& H, std::int32_t& count);
void getMustHitIndex(indexVector& J, lineArray& H, std::int32_t& count);

// Pass-based variant: also erases lines already hit by J, and counts every
// single-column line it meets, repeats included.
void getMustHitIndexOld(indexVector& J, lineList& H, std::int32_t& count);
void getMustHitIndexOld(indexVector& J, lineArray& H, std::int32_t& count);

// Erases, in place, every scenario whose rank is strictly above maxRank.
void removeHighRankJs(lineList& Js, std::int32_t maxRank);
void removeHighRankJs(lineArray& Js, std::int32_t maxRank);

// Appends copies of the elements of source to target; nothing is merged.
void combine(lineList& target, lineList source);
void combine(lineArray& target, lineArray source);

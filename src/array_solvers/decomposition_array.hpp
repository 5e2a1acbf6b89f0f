// Recursive decomposition of H in array form: must-hit reductions at every
// level, then branching on the columns of the first remaining line, with a
// best rank shared through the whole recursion as branch-and-bound.
#pragma once

#include <cstdint>

#include "model/lines.hpp"

// Hitting scenarios of H that extend J, whose rank the caller counts as rank.
// H and J are the function's own copies; bestRank is shared by reference and
// lowered to the rank of every scenario completed within it. Returns the
// scenarios in the order the recursion completes them: not pruned to the final
// best rank, duplicates kept. An H holding an empty line gives an empty result.
// A column of H that is negative or not below the length of J throws
// std::out_of_range before anything changes (model/column_range.hpp).
lineArray decomposeHR(lineArray H, indexVector J, std::int32_t rank, std::int32_t& bestRank);

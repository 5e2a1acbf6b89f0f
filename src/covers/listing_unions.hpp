// The lexicographically first unions of one cover from each of several
// lists, the step that joins the listings of the independent parts of H
// into the listing of the whole.
//
// The lists hold covers of equal size in ascending lexicographic order, and
// no column is in two lists. The smallest union takes, column by column in
// ascending order, the smallest column any list can still add; leaving a
// column out narrows its list to the covers without it. The walk is a
// depth-first search over these choices, each column tried taken before
// left out, with every list narrowed to the range of its covers that agree
// with the choices so far; no choice is a dead end, so the work is the size
// of the trie of the unions listed. The next column is the least of the
// lists' next columns, kept in a tournament tree over the lists, so a step
// costs the logarithm of the number of lists, whatever the columns are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

/// Covers as ascending columns, in ascending lexicographic order.
using coverList = std::vector<std::vector<std::int32_t>>;

// The first `cap` unions of one cover from each list, in ascending
// lexicographic order, for lists of equal-size covers in that order whose
// columns differ from list to list (an empty set of lists gives the one
// empty union, an empty list none). Only reads the lists.
coverList firstUnions(const std::vector<coverList>& lists, std::size_t cap);

}  // namespace tarvex

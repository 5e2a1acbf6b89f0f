// The containers of the hitting-scenario machinery and the conversions between
// a dense 0/1 matrix, a list of lines and an array of lines.
//
// An indexVector plays one of two roles. As a line it holds 0-based column
// indices (a row of H, a must-hit group, an entry of the column-hit table).
// As an indicator it holds one entry per column 0..p-1, and a column is a
// member exactly when its entry equals 1; any other value counts as absent.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

/// Growable array of 32-bit signed integers: a line or an indicator.
using indexVector = std::vector<std::int32_t>;
/// Doubly linked list of indexVector: H in list form, Js, must-hit groups.
using lineList = std::list<indexVector>;
/// Contiguous array of indexVector: a dense matrix, H in array form, the
/// column-hit table.
using lineArray = std::vector<indexVector>;

// Turns each row of the dense matrix M into the ascending list of the columns
// holding exactly 1. Every row gives one line, an all-zero row an empty one;
// rows may differ in length, each is scanned over its own length.
lineList getH(const lineArray& M);

// Copies of the elements of A, in order, as a list. A is left untouched.
lineList vectorToList(const lineArray& A);

// Copies of the elements of L, in order, as an array. L is left untouched.
lineArray listToVector(const lineList& L);

// Number of entries of the indicator J that equal 1.
std::int32_t getRank(const indexVector& J);

// The reader of the matrix file: a row count, a column count and the entries
// row by row, as whitespace-separated decimal integers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/lines.hpp"

// Largest matrix the reader will build, in cells, a row counting as at least
// one cell and so does a column (the column count alone sizes the solver's
// tables and scenarios, also with no rows). The dense copy, the lines and the solver's copies of
// them each take a multiple of this, and a header alone can claim any size (missing cells repeat
// the last number read), so a larger claim is refused instead of tried: 2^24 cells keep the whole
// run within a few gigabytes, far beyond any matrix the search itself can solve.
constexpr std::int64_t kMaxMatrixCells = std::int64_t{1} << 24;

// Reads the counts into nr and nc, then nr rows of nc entries each, from an
// open stream (not closed here). A read that converts nothing while input
// remains prints "errors during reading matrix.txt." and the cell repeats the
// last number read (0 before any); at the end of the input nothing is printed.
// A negative count or a matrix above kMaxMatrixCells prints a refusal and
// gives an empty matrix with nr and nc set to 0.
lineArray readMatrix(std::FILE* in, std::int32_t& nr, std::int32_t& nc);

// readMatrix on the file "matrix.txt" of the working directory. When the file
// cannot be opened it prints so and gives an empty matrix with nr and nc 0.
lineArray readMatrix(std::int32_t& nr, std::int32_t& nc);

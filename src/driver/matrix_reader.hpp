// The reader of the matrix file: a row count, a column count and the entries
// row by row, as whitespace-separated decimal integers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/lines.hpp"

// Largest matrix the reader will build, in cells, a row counting as at least
// one cell and so does a column (the column count alone sizes the solver's
// tables and scenarios, also with no rows). A header alone can claim any size
// (missing cells repeat the last number read), so a larger claim is refused
// instead of tried; at this size the driver's whole run stays within a few
// hundred megabytes, far beyond any matrix the search itself can solve.
constexpr std::int64_t kMaxMatrixCells = std::int64_t{1} << 24;

/// A matrix as read from a file: its counts and its cells, row after row.
struct matrixCells {
  /// Row count of the header.
  std::int32_t rows = 0;
  /// Column count of the header.
  std::int32_t cols = 0;
  /// rows * cols entries, row-major.
  std::vector<std::int32_t> cells;
  /// Empty when the file was read; otherwise the line printed to refuse it.
  std::string refusal;
};

// Reads the matrix layout from a stream of bytes with the rules of the C
// library's formatted input "%d ": leading blanks of any kind are skipped, a
// sign is taken, a token with no digit after it converts nothing (a sign
// before it is consumed, the rest is not, so every later read fails at the
// same place). A read that converts nothing while input remains prints
// "errors during reading matrix.txt." and the cell repeats the last number
// read (0 before any); at the end of the input nothing is printed, and a
// header with a single number keeps the column count 0.
//
// Refused, with a printed line naming the cause and no cells: a number
// outside the 32-bit range (named as written), a negative count, and a
// matrix above kMaxMatrixCells. read pulls bytes as fread does: it fills up to
// size bytes and returns the count, 0 at the end. A header whose row count
// converts nothing keeps the counts rows and cols given. A caller's stop
// request (searchShouldStop) ends the read with a refusal.
matrixCells readMatrixCells(std::size_t (*read)(void* source, char* buffer, std::size_t size),
                            void* source, std::int32_t rows, std::int32_t cols);

// readMatrixCells from an open stream (not closed here).
matrixCells readMatrixCells(std::FILE* in, std::int32_t rows = 0, std::int32_t cols = 0);

// Reads the counts into nr and nc, then nr rows of nc entries each, from an
// open stream (not closed here), as readMatrixCells does. A refused file
// prints its refusal and gives an empty matrix with nr and nc set to 0.
lineArray readMatrix(std::FILE* in, std::int32_t& nr, std::int32_t& nc);

// readMatrixCells on the file "matrix.txt" of the working directory, with
// the counts rows and cols kept when the header's row count converts nothing
// (the driver starts at 0, 0). A file that cannot be opened, or that is not a
// regular file (a FIFO would block the open for ever, a directory reads
// nothing), is refused.
matrixCells readMatrixFile(std::int32_t rows = 0, std::int32_t cols = 0);

// readMatrix on the file "matrix.txt" of the working directory: reads as the
// stream form does, going on with the values nr and nc hold when the header
// cannot be read; a refused file gives an empty matrix with nr and nc 0.
lineArray readMatrix(std::int32_t& nr, std::int32_t& nc);

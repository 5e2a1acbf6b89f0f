// Whole-vector scans that the R entries run over every argument they read,
// so they must cost no more than reading the memory once: NaN detection,
// the sortedness test of cumulative weights and the rows of a matrix that
// hold a nonzero value; the first two eight doubles at a time with
// SSE2 where the compiler targets it (the compilers' own vectorisation of
// these loops runs at half the memory's speed). Knows nothing of R: R's NA
// is one of the NaNs, told apart by the caller.
#pragma once

#include <cstddef>

namespace tarvex {

// Whether any of the n doubles of x is a NaN (R's NA included); false for
// n <= 0.
bool holdsNaN(const double* x, std::ptrdiff_t n);

// Whether the n >= 1 values of c are non-decreasing and free of NaN.
bool isSortedNumbers(const double* c, std::ptrdiff_t n);

// Sets hit[i] to 1 for each row i of the nr x nc column-major matrix that
// holds a nonzero value (NaN counts as nonzero); leaves the other cells of
// hit (nr of them) as they are. One pass in memory order.
void markNonzeroRows(const int* cells, int nr, int nc, unsigned char* hit);
void markNonzeroRows(const double* cells, int nr, int nc, unsigned char* hit);

}  // namespace tarvex

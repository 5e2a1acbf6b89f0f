// .Call entries of the numeric wrappers. Each reads R's vectors where R holds
// them (no .C copy in or out), checks the values in the same pass that reads
// them, and calls the numeric routines that know nothing of R, so every value
// equals that of the matching .C routine. Every argument is checked for its
// type, length and values (r/entry_checks.hpp), whatever the R wrappers
// checked before; an invalid one is an R error naming the argument, raised
// while no C++ object is alive.
#pragma once

#include <Rinternals.h>

extern "C" {

// x, y: double vectors of one length. The value of .C("tarvexInner").
SEXP tarvex_maxTimesInner(SEXP x, SEXP y);

// A: m x n, B: n x q double matrices; C: NULL (zeros) or an m x q double
// matrix of floors. Returns the m x q max-times analogue of A %*% B: cell
// (i, j) is the largest of C[i, j] and the products A[i, k] * B[k, j], as
// .C("tarvexInner2") gives it for t(A) and B. Computed in chunks of result
// columns; a user interrupt between chunks ends the call with R's own
// interrupt condition.
SEXP tarvex_maxTimesProduct(SEXP A, SEXP B, SEXP C);

// cumulative: double vector of N; u: double vector. For each u, the 1-based
// scenario .C("pickWeight") gives (first cumulative weight strictly greater
// than u, N when none is or u is NaN), found by binary search.
SEXP tarvex_pickScenarios(SEXP cumulative, SEXP u);

// index: K x N integer or double matrix of index numbers; zHat, and lambda or
// alpha when the code uses them (either may be NULL otherwise): double
// vectors without NA; code: the distribution code, one whole number. Returns list(weights,
// negatives): the cumulative weights of .C("getWeights") and the number of table entries with a
// negative zHat.
SEXP tarvex_cumulativeWeights(SEXP index, SEXP zHat, SEXP code, SEXP lambda, SEXP alpha);

// x: m x n double matrix, m >= 1, no NA or NaN. The medians of
// .C("getMedianC").
SEXP tarvex_sampleMedians(SEXP x);

// H: logical, integer or double matrix. The 1-based numbers of its rows that
// hold no nonzero value (no TRUE), as an integer vector.
SEXP tarvex_emptyRows(SEXP H);
}

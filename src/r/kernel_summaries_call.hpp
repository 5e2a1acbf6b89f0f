// .Call entries of the sample summaries, used by the R wrappers.
#pragma once

#include <Rinternals.h>

// block: the m * n doubles of an m x n sample matrix (rows m, cols n);
// centres: n doubles; d: one double. Returns the n band-exceedance
// proportions, as getMDPC writes them.
extern "C" SEXP tarvex_bandExceedance(SEXP block, SEXP rows, SEXP cols, SEXP centres, SEXP d);

// P, Q: double matrices of 2 rows (one point per column); rho, s1, s2: one
// double each. Returns the ncol(Q) x ncol(P) kernel values of HP2dC, or
// raises R's condition when a stop was asked for.
extern "C" SEXP tarvex_gaussianKernel2d(SEXP P, SEXP Q, SEXP rho, SEXP s1, SEXP s2);

// lower, extent: two doubles each; counts: two integers of at least 0 with
// 2 * counts[1] * counts[2] at most 2^31 - 1. Returns the 2 x (nx * ny) grid
// of getGridC, or raises R's condition when a stop was asked for.
extern "C" SEXP tarvex_gridPoints(SEXP lower, SEXP extent, SEXP counts);

// .Call entries of the minimum-cover engine: every minimum-rank hitting set
// of a hitting matrix given as its lines, counted, listed up to a cap and
// held by independent parts, and weighted draws of such sets.
#pragma once

#include <Rinternals.h>

// lines: a list of integer vectors, the 1-based columns of each line;
// p: the column count (one integer, every column within 1 .. p);
// maxScenarios: one double >= 0, the most covers listed; maxMemoryMB: one
// double > 0, the engine's memory bound in megabytes. Returns
// list(feasible, rank, count, scenarios, complete, parts): scenarios is a
// list of 1-based ascending integer vectors, parts a list of
// list(columns, rank, count). An infeasible H (a line without columns) gives
// feasible = FALSE, rank NA, count 0 and no scenarios.
extern "C" SEXP tarvex_findMinimumCovers(SEXP lines, SEXP p, SEXP maxScenarios, SEXP maxMemoryMB);
// The rank alone of the minimum covers (the counts NA, nothing listed), in
// the result shape of tarvex_findMinimumCovers.
extern "C" SEXP tarvex_minimumCoverRank(SEXP lines, SEXP p, SEXP maxMemoryMB);

// Same lines and p; weights: p doubles, positive and finite; n: one double, a
// whole number >= 0; maxMemoryMB as above. Draws n minimum covers, each
// with probability proportional to the product of its columns' weights,
// with R's uniform generator. Returns a rank x n integer matrix whose
// column k holds the ascending 1-based columns of draw k.
extern "C" SEXP tarvex_drawMinimumCovers(SEXP lines, SEXP p, SEXP weights, SEXP n,
                                         SEXP maxMemoryMB);

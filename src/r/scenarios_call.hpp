// .Call entry that solves a hitting matrix held in R.
#pragma once

#include <Rinternals.h>

// matrix: an integer 0/1 matrix, rows are lines; quiet: TRUE keeps the
// solver's console text off standard output. Returns list(groups, scenarios,
// refused): 1-based group columns, each scenario its ascending 1-based
// columns, and the largest refused block (0 when none).
extern "C" SEXP tarvex_findScenarios(SEXP matrix, SEXP quiet);

// Exact mode: every minimum-rank scenario of the shared lines, ascending by
// column set, in the same shape. maxScenarios (a double, at least 1) bounds
// how many are handed back; more is an R error, as is a user interrupt.
extern "C" SEXP tarvex_findScenariosExact(SEXP matrix, SEXP maxScenarios, SEXP maxMemoryMB);

// The exact mode of the lines given packed: columns, all their 1-based columns
// line after line (integers in 1..p); lengths, the number of columns of each
// line; p, the column count. The same result as tarvex_findScenariosExact of
// the 0/1 matrix of those lines, without building it.
extern "C" SEXP tarvex_findScenariosExactLines(SEXP columns, SEXP lengths, SEXP p,
                                               SEXP maxScenarios, SEXP maxMemoryMB);

// .Call entry that solves a hitting matrix held in R.
#pragma once

#include <Rinternals.h>

// matrix: an integer 0/1 matrix, rows are lines; quiet: TRUE keeps the
// solver's console text off standard output. Returns list(groups, scenarios)
// with 1-based group columns and a p x n 0/1 integer matrix of scenarios.
extern "C" SEXP tarvex_findScenarios(SEXP matrix, SEXP quiet);

// Exact mode: every minimum-rank scenario of the shared lines, ascending by
// column set, in the same shape. maxScenarios (a double, at least 1) bounds
// how many are handed back; more is an R error, as is a user interrupt.
extern "C" SEXP tarvex_findScenariosExact(SEXP matrix, SEXP maxScenarios, SEXP maxMemoryMB);

// The logical matrix of a hitting matrix's lines, as a result keeps it, held
// as the lines themselves until its cells are first wanted in place.
#pragma once

#include <R_ext/Rdynload.h>
#include <Rinternals.h>

namespace tarvex {

// Registers the class of the matrix with R; called once when the package
// is loaded.
void registerLinesMatrix(DllInfo* dll);

// The n x p logical matrix (n = length(starts) - 1) whose row r is TRUE in
// the columns of line r: columns holds the 1-based columns of every line,
// line after line, each line ascending and each column in 1..p; line r is
// columns[starts[r]] up to columns[starts[r + 1]] (starts a double vector
// of n + 1 offsets from 0 to length(columns)). Both vectors are kept, marked
// not mutable. R reads it as any logical matrix; the cells are filled in
// memory only when R asks for them in place (which(), identical(), a
// change), and until then an element is looked up in its line. Allocates
// (an R error may long-jump): call it where no C++ object is alive.
SEXP newLinesMatrix(SEXP columns, SEXP starts, int p);

}  // namespace tarvex

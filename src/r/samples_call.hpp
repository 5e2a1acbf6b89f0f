// .Call entries of the sample summaries, used by the R wrappers.
#pragma once

#include <Rinternals.h>

// block: the m * n doubles of an m x n sample matrix (rows m, cols n);
// centres: n doubles; d: one double. Returns the n band-exceedance
// proportions, as getMDPC writes them.
extern "C" SEXP tarvex_bandExceedance(SEXP block, SEXP rows, SEXP cols, SEXP centres, SEXP d);

// .Call entries of the sample summaries for the R wrappers. A .C call copies
// every argument in and the results out; for an m x n sample block that copy
// costs more than the summary itself. These entries read the block where R
// holds it and fill a fresh result vector with the same routines as the .C
// entries, so the values are identical. The wrappers have checked types and
// lengths; allocation happens before any C++ object exists.
#include "r/samples_call.hpp"

#include <Rinternals.h>

#include "numeric/samples.hpp"

extern "C" SEXP tarvex_bandExceedance(SEXP block, SEXP rows, SEXP cols, SEXP centres, SEXP d) {
  const int m = Rf_asInteger(rows);
  const int n = Rf_asInteger(cols);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  getMDPC(&n, &m, REAL(block), REAL(centres), REAL(d), REAL(out));
  UNPROTECT(1);
  return out;
}

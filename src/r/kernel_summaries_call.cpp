// .Call entries of the sample summaries for the R wrappers. A .C call copies
// every argument in and the results out; for an m x n sample block that copy
// costs more than the summary itself. These entries read the block where R
// holds it and fill a fresh result vector with the same routines as the .C
// entries, so the values are identical. Every length and type is checked
// here, before any C++ object exists, so that no call can read past a
// vector; a large block is summarised in slices of columns with a stop poll
// between them, and the kernel asks the stop poll as it goes.
#include "r/kernel_summaries_call.hpp"

#include <Rinternals.h>

#include <algorithm>

#include "numeric/kernel_summaries.hpp"
#include "r/boundary.hpp"
#include "r/entry_checks.hpp"

namespace {

// Values summarised between two stop polls: a few milliseconds of work.
constexpr R_xlen_t kValuesPerPoll = R_xlen_t{1} << 22;

// A single non-negative whole count, or -1.
int countOf(SEXP x) {
  if (Rf_xlength(x) != 1) return -1;
  if (TYPEOF(x) == INTSXP) return INTEGER(x)[0] == NA_INTEGER ? -1 : INTEGER(x)[0];
  if (TYPEOF(x) != REALSXP) return -1;
  const double v = REAL(x)[0];
  return v >= 0 && v <= 2147483647.0 && v == static_cast<int>(v) ? static_cast<int>(v) : -1;
}

}  // namespace

extern "C" SEXP tarvex_bandExceedance(SEXP block, SEXP rows, SEXP cols, SEXP centres, SEXP d) {
  const int m = countOf(rows);
  const int n = countOf(cols);
  if (TYPEOF(block) != REALSXP || m < 0 || n < 0 ||
      XLENGTH(block) != static_cast<R_xlen_t>(m) * n) {
    tarvex::refuseArgument("x", "must be a double matrix of nrow(x) * ncol(x) values");
  }
  if (TYPEOF(centres) != REALSXP || XLENGTH(centres) != n) {
    tarvex::refuseArgument("centre", "must be a double vector of length ncol(x)");
  }
  if (TYPEOF(d) != REALSXP || XLENGTH(d) != 1)
    tarvex::refuseArgument("d", "must be a single number");
  tarvex::requireNoMissing(REAL(d), 1, "d", true);
  const double halfWidth = REAL(d)[0];
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  const R_xlen_t slice = std::max<R_xlen_t>(1, kValuesPerPoll / std::max(m, 1));
  // The data pointers are taken before the C++ scope: an ALTREP vector may
  // allocate the first time its data is asked for.
  const double* values = REAL(block);
  const double* centre = REAL(centres);
  double* proportions = REAL(out);
  bool stopped = false;
  tarvex::callGuarded("bandExceedance", [&] {
    const tarvex::scopedStopPoll poll;
    for (R_xlen_t first = 0; first < n && !stopped; first += slice) {
      const int width = static_cast<int>(std::min<R_xlen_t>(slice, n - first));
      tarvex::bandExceedance(width, m, values + first * m, centre + first, halfWidth,
                             proportions + first);
      stopped = first + width < n && tarvex::stopRequested();
    }
  });
  tarvex::raisePendingCondition();
  if (stopped) Rf_error("interrupted");
  UNPROTECT(1);
  return out;
}

extern "C" SEXP tarvex_gaussianKernel2d(SEXP P, SEXP Q, SEXP rho, SEXP s1, SEXP s2) {
  const char* names[] = {"P", "Q"};
  SEXP points[] = {P, Q};
  for (int k = 0; k < 2; ++k) {
    if (TYPEOF(points[k]) != REALSXP || !tarvex::holdsItsCells(points[k]) ||
        Rf_nrows(points[k]) != 2) {
      Rf_errorcall(R_NilValue, "Argument '%s' must be a double matrix with 2 rows", names[k]);
    }
  }
  const char* parameterNames[] = {"rho", "s1", "s2"};
  SEXP parameters[] = {rho, s1, s2};
  for (int k = 0; k < 3; ++k) {
    if (TYPEOF(parameters[k]) != REALSXP || XLENGTH(parameters[k]) != 1) {
      Rf_errorcall(R_NilValue, "Argument '%s' must be a single number", parameterNames[k]);
    }
  }
  const int nP = Rf_ncols(P);
  const int nQ = Rf_ncols(Q);
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, nQ, nP));
  bool finished = true;
  tarvex::callGuarded("gaussianKernel2d", [&] {
    const tarvex::scopedStopPoll poll;
    finished = tarvex::gaussianKernel(REAL(rho)[0], REAL(s1)[0], REAL(s2)[0], nP, REAL(P), nQ,
                                      REAL(Q), REAL(out));
  });
  tarvex::raisePendingCondition();
  if (!finished) Rf_errorcall(R_NilValue, "interrupted");
  UNPROTECT(1);
  return out;
}

extern "C" SEXP tarvex_gridPoints(SEXP lower, SEXP extent, SEXP counts) {
  if (TYPEOF(lower) != REALSXP || XLENGTH(lower) != 2) {
    Rf_errorcall(R_NilValue, "Argument 'lower' must have length 2");
  }
  if (TYPEOF(extent) != REALSXP || XLENGTH(extent) != 2) {
    Rf_errorcall(R_NilValue, "Argument 'extent' must have length 2");
  }
  if (TYPEOF(counts) != INTSXP || XLENGTH(counts) != 2 || INTEGER(counts)[0] < 0 ||
      INTEGER(counts)[1] < 0) {
    Rf_errorcall(R_NilValue, "Argument 'counts' must be two whole numbers of at least 0");
  }
  const int nx = INTEGER(counts)[0];
  const int ny = INTEGER(counts)[1];
  if (2.0 * nx * ny > 2147483647.0)
    Rf_errorcall(R_NilValue, "Argument 'counts' gives too many points");
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, 2, nx * ny));
  bool finished = true;
  tarvex::callGuarded("gridPoints", [&] {
    const tarvex::scopedStopPoll poll;
    finished = tarvex::gridPoints(REAL(lower)[0], REAL(lower)[1], REAL(extent)[0], REAL(extent)[1],
                                  nx, ny, REAL(out));
  });
  tarvex::raisePendingCondition();
  if (!finished) Rf_errorcall(R_NilValue, "interrupted");
  UNPROTECT(1);
  return out;
}

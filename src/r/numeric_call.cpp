// .Call entries of the numeric wrappers. A .C call copies every argument in
// and every result out, which for these routines costs as much as the
// routine itself; these entries read the vectors in place and allocate only
// their results. Each checks the type and length of every argument it reads
// (r/entry_checks.hpp), and the values checks of the wrappers (NA refused,
// index numbers in range) run here too, in one vectorised pass
// (numeric/vector_scans.hpp), instead of as separate R passes. Every R
// allocation is made before any C++ object exists and every refusal is
// raised before one exists or after the C++ scope, so no long jump crosses a
// C++ frame. The routines called are the ones behind the .C entries, so
// every value is identical to theirs.
#include "r/numeric_call.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "numeric/kernel_summaries.hpp"
#include "numeric/max_times.hpp"
#include "numeric/vector_scans.hpp"
#include "numeric/weights.hpp"
#include "r/boundary.hpp"
#include "r/entry_checks.hpp"

namespace {

// Why an index table is refused, if it is.
enum class indexFault { none, missing, fractional, outOfRange };

indexFault checkIndex(const int* index, R_xlen_t n, int size) {
  for (R_xlen_t k = 0; k < n; ++k) {
    if (index[k] == NA_INTEGER) return indexFault::missing;
    if (index[k] < 1 || index[k] > size) return indexFault::outOfRange;
  }
  return indexFault::none;
}

// Copies the double index table into integers, checking it on the way.
indexFault convertIndex(const double* index, R_xlen_t n, int size, int* out) {
  for (R_xlen_t k = 0; k < n; ++k) {
    const double v = index[k];
    if (v != v) return indexFault::missing;
    if (v != static_cast<double>(static_cast<long long>(v))) {
      if (v < 1 || v > size) return indexFault::outOfRange;
      return indexFault::fractional;
    }
    if (v < 1 || v > size) return indexFault::outOfRange;
    out[k] = static_cast<int>(v);
  }
  return indexFault::none;
}

void raiseIndexFault(indexFault fault) {
  switch (fault) {
    case indexFault::missing:
      tarvex::refuseArgument("index", "must not contain NA");
    case indexFault::fractional:
      tarvex::refuseArgument("index", "must hold whole numbers");
    case indexFault::outOfRange:
      tarvex::refuseArgument("index", "must hold index numbers between 1 and length(zHat)");
    case indexFault::none:
      break;
  }
}

// The index table as integers, checked against the size of zHat: in place
// for an integer table, else a converted copy left protected on the stack
// (protects counts it).
const int* indexTable(SEXP index, int size, int& protects) {
  const R_xlen_t entries = XLENGTH(index);
  if (TYPEOF(index) == INTSXP) {
    raiseIndexFault(checkIndex(INTEGER(index), entries, size));
    return INTEGER(index);
  }
  SEXP converted = PROTECT(Rf_allocVector(INTSXP, entries));
  ++protects;
  const indexFault fault = convertIndex(REAL(index), entries, size, INTEGER(converted));
  if (fault != indexFault::none) {
    UNPROTECT(protects);
    raiseIndexFault(fault);
  }
  return INTEGER(converted);
}

// The parameters of the factors of code: NULL, or one double per zHat
// without NA; required (not NULL) when the code reads them.
const double* factorParameters(SEXP x, const char* arg, R_xlen_t size, bool read) {
  const double* values = tarvex::requireDoublesOrNull(x, arg);
  if (values == nullptr) {
    if (read) tarvex::refuseArgument(arg, "must be a double vector when the code reads it");
    return nullptr;
  }
  tarvex::requireSameLength(x, size, arg, "zHat");
  tarvex::requireNoMissing(values, size, arg, false);
  return values;
}

}  // namespace

extern "C" SEXP tarvex_maxTimesInner(SEXP x, SEXP y) {
  const double* xs = tarvex::requireDoubles(x, "x");
  const double* ys = tarvex::requireDoubles(y, "y");
  const R_xlen_t n = XLENGTH(x);
  tarvex::requireSameLength(y, n, "y", "x");
  tarvex::requireNoMissing(xs, n, "x", false);
  tarvex::requireNoMissing(ys, n, "y", false);
  if (n > INT_MAX) tarvex::refuseArgument("x", "must have at most 2^31 - 1 elements");
  const int count = static_cast<int>(n);
  double result = 0.0;
  tarvex::callGuarded("maxTimesInner", [&] { result = tarvex::maxTimesInner(count, xs, ys); });
  return Rf_ScalarReal(result);
}

extern "C" SEXP tarvex_maxTimesProduct(SEXP A, SEXP B, SEXP C) {
  tarvex::requireDoubleMatrix(A, "A");
  tarvex::requireDoubleMatrix(B, "B");
  if (!Rf_isNull(C)) tarvex::requireDoubleMatrix(C, "C");
  const int m = Rf_nrows(A);
  const int n = Rf_ncols(A);
  const int q = Rf_ncols(B);
  const R_xlen_t cells = static_cast<R_xlen_t>(m) * q;
  if (Rf_nrows(B) != n) tarvex::refuseArgument("B", "must have as many rows as 'A' has columns");
  if (!Rf_isNull(C) && (Rf_nrows(C) != m || Rf_ncols(C) != q)) {
    tarvex::refuseArgument("C", "must be an nrow(A) x ncol(B) matrix");
  }
  tarvex::requireNoMissing(REAL(A), XLENGTH(A), "A", false);
  tarvex::requireNoMissing(REAL(B), XLENGTH(B), "B", false);
  if (!Rf_isNull(C)) tarvex::requireNoMissing(REAL(C), cells, "C", false);
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, m, q));
  if (Rf_isNull(C)) {
    std::fill(REAL(out), REAL(out) + cells, 0.0);
  } else if (cells > 0) {
    std::memcpy(REAL(out), REAL(C), static_cast<std::size_t>(cells) * sizeof(double));
  }
  // The data pointers are taken before the C++ scope: an ALTREP vector may
  // allocate the first time its data is asked for.
  const double* a = REAL(A);
  const double* b = REAL(B);
  double* c = REAL(out);
  bool finished = true;
  tarvex::callGuarded("maxTimesProduct", [&] {
    const tarvex::scopedStopPoll poll;
    finished =
        tarvex::maxTimesProductInChunks(m, n, q, a, b, c, [] { return tarvex::stopRequested(); });
  });
  UNPROTECT(1);
  if (!finished) {
    tarvex::raisePendingCondition();  // R's interrupt condition or time-limit error
    Rf_errorcall(R_NilValue, "interrupted");
  }
  return out;
}

extern "C" SEXP tarvex_pickScenarios(SEXP cumulative, SEXP u) {
  const double* c = tarvex::requireDoubles(cumulative, "cumulative");
  const double* at = tarvex::requireDoubles(u, "u");
  const R_xlen_t N = XLENGTH(cumulative);
  const R_xlen_t draws = XLENGTH(u);
  // One pass tells sorted weights without NaN; only other weights are
  // searched for NA.
  const bool sorted = N == 0 || tarvex::isSortedNumbers(c, N);
  if (!sorted) tarvex::requireNoMissing(c, N, "cumulative", false);
  if (N > INT_MAX) tarvex::refuseArgument("cumulative", "must have at most 2^31 - 1 elements");
  tarvex::requireNoMissing(at, draws, "u", false);
  SEXP out = PROTECT(Rf_allocVector(INTSXP, draws));
  int* picks = INTEGER(out);
  tarvex::callGuarded("pickScenario", [&] {
    const tarvex::scopedStopPoll poll;
    tarvex::pickWeights(c, N, sorted, at, draws, picks);
  });
  tarvex::raisePendingCondition();
  UNPROTECT(1);
  return out;
}

extern "C" SEXP tarvex_cumulativeWeights(SEXP index, SEXP zHat, SEXP code, SEXP lambda,
                                         SEXP alpha) {
  if (TYPEOF(index) != INTSXP && TYPEOF(index) != REALSXP) {
    tarvex::refuseArgument("index", "must be an integer or double matrix");
  }
  tarvex::requireCells(index, "index");
  const double* z = tarvex::requireDoubles(zHat, "zHat");
  const R_xlen_t size = XLENGTH(zHat);
  tarvex::requireNoMissing(z, size, "zHat", false);
  const int distribution = tarvex::requireWholeNumber(code, "code");
  const double* lambdas = factorParameters(lambda, "lambda", size, distribution == 1);
  const double* alphas = factorParameters(alpha, "alpha", size, distribution == 2);
  const int K = Rf_nrows(index);
  const int N = Rf_ncols(index);
  int protects = 0;
  const int* table = indexTable(index, size > INT_MAX ? INT_MAX : static_cast<int>(size), protects);
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
  ++protects;
  SEXP weights = Rf_allocVector(REALSXP, N);
  SET_VECTOR_ELT(out, 0, weights);
  long long negatives = 0;
  tarvex::callGuarded("cumulativeWeights", [&] {
    const tarvex::scopedStopPoll poll;
    negatives = tarvex::cumulativeScenarioWeights(z, lambdas, alphas, N, K, table, distribution,
                                                  REAL(weights));
  });
  tarvex::raisePendingCondition();
  SET_VECTOR_ELT(out, 1, Rf_ScalarReal(static_cast<double>(negatives)));
  UNPROTECT(protects);
  return out;
}

extern "C" SEXP tarvex_sampleMedians(SEXP x) {
  tarvex::requireDoubleMatrix(x, "x");
  const int m = Rf_nrows(x);
  const int n = Rf_ncols(x);
  tarvex::requireNoMissing(REAL(x), XLENGTH(x), "x", false);
  tarvex::requireNoMissing(REAL(x), XLENGTH(x), "x", true);
  if (m < 1 && n > 0) tarvex::refuseArgument("x", "must have at least one row");
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  SEXP scratch = PROTECT(Rf_allocVector(REALSXP, m));
  const double* block = REAL(x);
  double* medians = REAL(out);
  double* work = REAL(scratch);
  bool finished = true;
  tarvex::callGuarded("sampleMedians", [&] {
    const tarvex::scopedStopPoll poll;
    finished = tarvex::sampleMedians(block, m, n, work, medians);
  });
  tarvex::raisePendingCondition();
  if (!finished) Rf_errorcall(R_NilValue, "interrupted");
  UNPROTECT(2);
  return out;
}

extern "C" SEXP tarvex_emptyRows(SEXP H) {
  const int type = TYPEOF(H);
  if (type != LGLSXP && type != INTSXP && type != REALSXP) {
    tarvex::refuseArgument("H", "must be a logical, integer or double matrix");
  }
  tarvex::requireCells(H, "H");
  const int nr = Rf_nrows(H);
  const int nc = Rf_ncols(H);
  SEXP hit = PROTECT(Rf_allocVector(RAWSXP, nr));
  Rbyte* hits = RAW(hit);
  std::fill(hits, hits + nr, Rbyte{0});
  if (type == REALSXP) {
    tarvex::markNonzeroRows(REAL(H), nr, nc, hits);
  } else {
    tarvex::markNonzeroRows(type == LGLSXP ? LOGICAL(H) : INTEGER(H), nr, nc, hits);
  }
  R_xlen_t empty = 0;
  for (int i = 0; i < nr; ++i) empty += hits[i] == 0;
  SEXP out = PROTECT(Rf_allocVector(INTSXP, empty));
  R_xlen_t k = 0;
  for (int i = 0; i < nr; ++i) {
    if (hits[i] == 0) INTEGER(out)[k++] = i + 1;
  }
  UNPROTECT(2);
  return out;
}

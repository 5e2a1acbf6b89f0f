// .Call entries of the numeric wrappers. A .C call copies every argument in
// and every result out, which for these routines costs as much as the
// routine itself; these entries read the vectors in place and allocate only
// their results. The values checks of the wrappers (NA refused, index numbers
// in range) run here too, in the pass that reads the data, instead of as
// separate R passes. Every allocation is an R allocation made before any C++
// object exists, and errors are raised with Rf_errorcall at the end of the
// entry, so no long jump crosses a C++ frame. The routines called are the
// ones behind the .C entries, so every value is identical to theirs.
//
// The weighted draw places u by binary search instead of the .C routine's
// linear scan. Its rule, the first cumulative weight strictly greater than
// u, is the same over the running maximum of the weights (NaN weights left
// out): a weight greater than u is met at the same position in both, and
// the running maximum is non-decreasing, so it can be searched. For sorted
// weights without NaN, which getWeights produces from non-negative weights,
// the running maximum is the vector itself and nothing is allocated.
#include "r/numeric_calls.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numeric/max_times.hpp"
#include "numeric/samples.hpp"
#include "numeric/weights.hpp"
#include "r/boundary.hpp"

namespace {

// Result columns of one chunk of the max-times product are chosen so that a
// chunk is about this many products (some tens of milliseconds), short
// enough for an interrupt or a time limit to feel immediate and long enough
// that the check costs nothing measurable.
constexpr double kChunkProducts = 1 << 26;

#if defined(__SSE2__)
// Whether any of the n doubles is a NaN, eight at a time: the compilers'
// own vectorisation of this loop runs at half the memory's speed.
bool holdsNaN(const double* x, R_xlen_t n) {
  R_xlen_t k = 0;
  __m128d found = _mm_setzero_pd();
  for (; k + 8 <= n; k += 8) {
    for (int j = 0; j < 8; j += 2) {
      const __m128d v = _mm_loadu_pd(x + k + j);
      found = _mm_or_pd(found, _mm_cmpunord_pd(v, v));
    }
  }
  bool any = _mm_movemask_pd(found) != 0;
  for (; k < n; ++k) any |= x[k] != x[k];
  return any;
}

// Whether the N values of c are non-decreasing and free of NaN (every
// comparison with a NaN is false, so "not c[i] >= c[i-1]" catches both).
bool isSortedNumbers(const double* c, R_xlen_t N) {
  if (c[0] != c[0]) return false;
  R_xlen_t i = 1;
  __m128d bad = _mm_setzero_pd();
  for (; i + 8 <= N; i += 8) {
    for (int j = 0; j < 8; j += 2) {
      bad = _mm_or_pd(bad, _mm_cmpnge_pd(_mm_loadu_pd(c + i + j), _mm_loadu_pd(c + i + j - 1)));
    }
  }
  bool sorted = _mm_movemask_pd(bad) == 0;
  for (; i < N; ++i) sorted &= c[i] >= c[i - 1];
  return sorted;
}
#else
bool holdsNaN(const double* x, R_xlen_t n) {
  bool found = false;
  for (R_xlen_t k = 0; k < n; ++k) found |= x[k] != x[k];
  return found;
}

bool isSortedNumbers(const double* c, R_xlen_t N) {
  bool sorted = !(c[0] != c[0]);
  for (R_xlen_t i = 1; i < N; ++i) sorted &= c[i] >= c[i - 1];
  return sorted;
}
#endif

// True when x holds R's NA (not merely a NaN): a vectorised pass for any
// NaN first, the element-wise NA test only when there is one.
bool holdsNA(const double* x, R_xlen_t n) {
  if (!holdsNaN(x, n)) return false;
  for (R_xlen_t k = 0; k < n; ++k) {
    if (x[k] != x[k] && R_IsNA(x[k])) return true;
  }
  return false;
}

[[noreturn]] void argumentError(const char* arg, const char* what) {
  Rf_errorcall(R_NilValue, "Argument '%s' %s", arg, what);
}

// The transpose of the m x n block a into the n x m block t, in square tiles
// so that both sides stay in cache.
void transpose(const double* a, R_xlen_t m, R_xlen_t n, double* t) {
  constexpr R_xlen_t kTile = 32;
  for (R_xlen_t i0 = 0; i0 < m; i0 += kTile) {
    const R_xlen_t i1 = std::min(i0 + kTile, m);
    for (R_xlen_t k0 = 0; k0 < n; k0 += kTile) {
      const R_xlen_t k1 = std::min(k0 + kTile, n);
      for (R_xlen_t i = i0; i < i1; ++i) {
        for (R_xlen_t k = k0; k < k1; ++k) t[k + i * n] = a[i + k * m];
      }
    }
  }
}

// Result columns per chunk: even (the kernel pairs columns of B) and at
// least 2.
int chunkColumns(int n, int m) {
  const double perColumn = static_cast<double>(n) * static_cast<double>(m);
  const double columns = perColumn > 0 ? kChunkProducts / perColumn : kChunkProducts;
  if (columns >= 1 << 30) return 1 << 30;
  const int even = static_cast<int>(columns) / 2 * 2;
  return even < 2 ? 2 : even;
}

// Columns [0, q) of C gain the product of t(A) (n x m, as At) and B (n x q),
// chunk by chunk; returns false when stopped by an interrupt.
bool productInChunks(int n, int m, int q, const double* At, const double* B, double* C) {
  const int chunk = chunkColumns(n, m);
  for (int i0 = 0; i0 < q; i0 += chunk) {
    const int width = std::min(chunk, q - i0);
    tarvexInner2(&n, &m, &width, At, B + static_cast<R_xlen_t>(i0) * n,
                 C + static_cast<R_xlen_t>(i0) * m);
    if (i0 + width < q && tarvex::stopRequested()) return false;
  }
  return true;
}

// Position (0-based) of the first of the N non-decreasing values of sorted
// that is strictly greater than u; N when none is, also for a NaN u.
R_xlen_t firstAbove(const double* sorted, R_xlen_t N, double u) {
  return std::upper_bound(sorted, sorted + N, u) - sorted;
}

// The running maximum of c into out, NaN values left out (-Inf before the
// first number).
void runningMaximum(const double* c, R_xlen_t N, double* out) {
  double best = R_NegInf;
  for (R_xlen_t i = 0; i < N; ++i) {
    if (c[i] > best) best = c[i];
    out[i] = best;
  }
}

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
      argumentError("index", "must not contain NA");
    case indexFault::fractional:
      argumentError("index", "must hold whole numbers");
    case indexFault::outOfRange:
      argumentError("index", "must hold index numbers between 1 and length(zHat)");
    case indexFault::none:
      break;
  }
}

}  // namespace

extern "C" SEXP tarvex_maxTimesInner(SEXP x, SEXP y) {
  const R_xlen_t n = XLENGTH(x);
  if (XLENGTH(y) != n) argumentError("y", "must have the same length as 'x'");
  if (holdsNA(REAL(x), n)) argumentError("x", "must not contain NA");
  if (holdsNA(REAL(y), n)) argumentError("y", "must not contain NA");
  if (n > INT_MAX) argumentError("x", "must have at most 2^31 - 1 elements");
  const int count = static_cast<int>(n);
  double result = 0.0;
  tarvex::callGuarded("maxTimesInner", [&] { tarvexInner(&count, REAL(x), REAL(y), &result); });
  return Rf_ScalarReal(result);
}

extern "C" SEXP tarvex_maxTimesProduct(SEXP A, SEXP B, SEXP C) {
  tarvex::requireCells(A, "A");
  tarvex::requireCells(B, "B");
  if (!Rf_isNull(C)) tarvex::requireCells(C, "C");
  const int m = Rf_nrows(A);
  const int n = Rf_ncols(A);
  const int q = Rf_ncols(B);
  const R_xlen_t cells = static_cast<R_xlen_t>(m) * q;
  if (Rf_nrows(B) != n) argumentError("B", "must have as many rows as 'A' has columns");
  if (!Rf_isNull(C) && (Rf_nrows(C) != m || Rf_ncols(C) != q)) {
    argumentError("C", "must be an nrow(A) x ncol(B) matrix");
  }
  if (holdsNA(REAL(A), XLENGTH(A))) argumentError("A", "must not contain NA");
  if (holdsNA(REAL(B), XLENGTH(B))) argumentError("B", "must not contain NA");
  if (!Rf_isNull(C) && holdsNA(REAL(C), cells)) argumentError("C", "must not contain NA");
  SEXP out = PROTECT(Rf_allocMatrix(REALSXP, m, q));
  if (Rf_isNull(C)) {
    std::fill(REAL(out), REAL(out) + cells, 0.0);
  } else if (cells > 0) {
    std::memcpy(REAL(out), REAL(C), static_cast<std::size_t>(cells) * sizeof(double));
  }
  SEXP At = PROTECT(Rf_allocVector(REALSXP, static_cast<R_xlen_t>(n) * m));
  bool finished = true;
  tarvex::callGuarded("maxTimesProduct", [&] {
    transpose(REAL(A), m, n, REAL(At));
    const tarvex::scopedStopPoll poll;
    finished = productInChunks(n, m, q, REAL(At), REAL(B), REAL(out));
  });
  if (!finished) {
    UNPROTECT(2);
    tarvex::raisePendingCondition();  // R's interrupt condition or time-limit error
    Rf_errorcall(R_NilValue, "interrupted");
  }
  UNPROTECT(2);
  return out;
}

extern "C" SEXP tarvex_pickScenarios(SEXP cumulative, SEXP u) {
  const R_xlen_t N = XLENGTH(cumulative);
  const R_xlen_t draws = XLENGTH(u);
  const double* c = REAL(cumulative);
  const double* at = REAL(u);
  // One pass tells sorted weights without NaN; only other weights are
  // searched for NA.
  const bool sorted = N == 0 || isSortedNumbers(c, N);
  if (!sorted && holdsNA(c, N)) argumentError("cumulative", "must not contain NA");
  if (N > INT_MAX) argumentError("cumulative", "must have at most 2^31 - 1 elements");
  SEXP out = PROTECT(Rf_allocVector(INTSXP, draws));
  int* picks = INTEGER(out);
  SEXP maxima = R_NilValue;
  if (!sorted) {
    maxima = PROTECT(Rf_allocVector(REALSXP, N));
    runningMaximum(c, N, REAL(maxima));
    c = REAL(maxima);
  }
  bool missing = false;
  tarvex::callGuarded("pickScenario", [&] {
    const tarvex::scopedStopPoll poll;
    for (R_xlen_t d = 0; d < draws; ++d) {
      if (tarvex::searchShouldStop()) return;
      const double x = at[d];
      if (x != x && R_IsNA(x)) {
        missing = true;
        return;
      }
      const R_xlen_t i = N == 0 ? 0 : firstAbove(c, N, x);
      picks[d] = static_cast<int>(i < N ? i + 1 : N);
    }
  });
  tarvex::raisePendingCondition();
  UNPROTECT(sorted ? 1 : 2);
  if (missing) argumentError("u", "must not contain NA");
  return out;
}

extern "C" SEXP tarvex_cumulativeWeights(SEXP index, SEXP zHat, SEXP code, SEXP lambda,
                                         SEXP alpha) {
  tarvex::requireCells(index, "index");
  const int K = Rf_nrows(index);
  const int N = Rf_ncols(index);
  const R_xlen_t entries = XLENGTH(index);
  const R_xlen_t size = XLENGTH(zHat);
  const int bound = size > INT_MAX ? INT_MAX : static_cast<int>(size);
  if (holdsNA(REAL(zHat), size)) argumentError("zHat", "must not contain NA");
  if (!Rf_isNull(lambda) && XLENGTH(lambda) != size) {
    argumentError("lambda", "must have the same length as 'zHat'");
  }
  if (!Rf_isNull(alpha) && XLENGTH(alpha) != size) {
    argumentError("alpha", "must have the same length as 'zHat'");
  }
  if (!Rf_isNull(lambda) && holdsNA(REAL(lambda), size)) {
    argumentError("lambda", "must not contain NA");
  }
  if (!Rf_isNull(alpha) && holdsNA(REAL(alpha), size)) {
    argumentError("alpha", "must not contain NA");
  }
  int protects = 0;
  const int* table = nullptr;
  if (TYPEOF(index) == INTSXP) {
    raiseIndexFault(checkIndex(INTEGER(index), entries, bound));
    table = INTEGER(index);
  } else {
    SEXP converted = PROTECT(Rf_allocVector(INTSXP, entries));
    ++protects;
    const indexFault fault = convertIndex(REAL(index), entries, bound, INTEGER(converted));
    if (fault != indexFault::none) {
      UNPROTECT(protects);
      raiseIndexFault(fault);
    }
    table = INTEGER(converted);
  }
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
  ++protects;
  SEXP weights = Rf_allocVector(REALSXP, N);
  SET_VECTOR_ELT(out, 0, weights);
  const int distribution = Rf_asInteger(code);
  const double* lambdas = Rf_isNull(lambda) ? nullptr : REAL(lambda);
  const double* alphas = Rf_isNull(alpha) ? nullptr : REAL(alpha);
  long long negatives = 0;
  tarvex::callGuarded("cumulativeWeights", [&] {
    const tarvex::scopedStopPoll poll;
    negatives = tarvex::cumulativeScenarioWeights(REAL(zHat), lambdas, alphas, N, K, table,
                                                  distribution, REAL(weights));
  });
  tarvex::raisePendingCondition();
  SET_VECTOR_ELT(out, 1, Rf_ScalarReal(static_cast<double>(negatives)));
  UNPROTECT(protects);
  return out;
}

extern "C" SEXP tarvex_sampleMedians(SEXP x) {
  tarvex::requireCells(x, "x");
  const int m = Rf_nrows(x);
  const int n = Rf_ncols(x);
  if (m < 1 && n > 0) argumentError("x", "must have at least one row");
  if (holdsNA(REAL(x), XLENGTH(x))) argumentError("x", "must not contain NA");
  if (holdsNaN(REAL(x), XLENGTH(x))) argumentError("x", "must not contain NA or NaN");
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  SEXP scratch = PROTECT(Rf_allocVector(REALSXP, m));
  bool finished = true;
  tarvex::callGuarded("sampleMedians", [&] {
    const tarvex::scopedStopPoll poll;
    finished = tarvex::sampleMedians(REAL(x), m, n, REAL(scratch), REAL(out));
  });
  tarvex::raisePendingCondition();
  if (!finished) Rf_errorcall(R_NilValue, "interrupted");
  UNPROTECT(2);
  return out;
}

extern "C" SEXP tarvex_emptyRows(SEXP H) {
  tarvex::requireCells(H, "H");
  const int nr = Rf_nrows(H);
  const int nc = Rf_ncols(H);
  SEXP hit = PROTECT(Rf_allocVector(RAWSXP, nr));
  Rbyte* hits = RAW(hit);
  std::fill(hits, hits + nr, Rbyte{0});
  for (R_xlen_t j = 0; j < nc; ++j) {
    const R_xlen_t offset = j * nr;
    if (TYPEOF(H) == REALSXP) {
      const double* column = REAL(H) + offset;
      for (int i = 0; i < nr; ++i) hits[i] |= column[i] != 0.0;
    } else {
      const int* column = TYPEOF(H) == LGLSXP ? LOGICAL(H) + offset : INTEGER(H) + offset;
      for (int i = 0; i < nr; ++i) hits[i] |= column[i] != 0;
    }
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

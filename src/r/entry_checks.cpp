// The refusal texts of the .Call entries, one per kind of fault: a wrong
// type, a wrong length, a missing value, a matrix whose dim attribute claims
// more values than it holds, a scalar outside its range. Every entry refuses
// through these functions, so one fault reads the same in every entry.
#include "r/entry_checks.hpp"

#include <R_ext/Arith.h>
#include <R_ext/Error.h>

#include <cmath>
#include <limits>

#include "numeric/vector_scans.hpp"
#include "r/boundary.hpp"

namespace tarvex {
namespace {

// Both bounds in this file come from this value. Its negative stops one short of the smallest int,
// which R reserves for NA_INTEGER, so a double accepted within these bounds casts to int without
// overflow and without turning into NA.
constexpr double kIntegerMax = 2147483647.0;

// The value of x when it is one integer (not NA) or one double; NaN
// otherwise.
double scalarOf(SEXP x) {
  // The length test comes first, so an empty vector is never read at index 0.
  if (Rf_xlength(x) != 1) return std::nan("");
  if (TYPEOF(x) == INTSXP) {
    const int value = INTEGER(x)[0];
    // NA_INTEGER is an ordinary negative int to C++; cast directly it would become -2147483648 and
    // lose its meaning as missing.
    return value == NA_INTEGER ? std::nan("") : static_cast<double>(value);
  }
  if (TYPEOF(x) == REALSXP) return REAL(x)[0];
  return std::nan("");
}

// Infinity equals its own floor, so the finite test is what rejects it; NaN fails there too.
bool isWhole(double value) { return std::isfinite(value) && value == std::floor(value); }

}  // namespace

void refuseArgument(const char* arg, const char* requirement) {
  Rf_errorcall(R_NilValue, "Argument '%s' %s", arg, requirement);
}

const double* requireDoubles(SEXP x, const char* arg) {
  if (TYPEOF(x) != REALSXP) refuseArgument(arg, "must be a double vector");
  return REAL(x);
}

const double* requireDoublesOrNull(SEXP x, const char* arg) {
  if (Rf_isNull(x)) return nullptr;
  if (TYPEOF(x) != REALSXP) refuseArgument(arg, "must be NULL or a double vector");
  return REAL(x);
}

void requireCells(SEXP x, const char* arg) {
  if (!holdsItsCells(x)) {
    Rf_errorcall(R_NilValue, "Argument '%s' must be a matrix of nrow(%s) * ncol(%s) values", arg,
                 arg, arg);
  }
}

void requireDoubleMatrix(SEXP x, const char* arg) {
  if (TYPEOF(x) != REALSXP || !Rf_isMatrix(x)) refuseArgument(arg, "must be a double matrix");
  requireCells(x, arg);
}

void requireSameLength(SEXP x, R_xlen_t n, const char* arg, const char* other) {
  if (Rf_xlength(x) != n) {
    Rf_errorcall(R_NilValue, "Argument '%s' must have the same length as '%s'", arg, other);
  }
}

void requireNoMissing(const double* x, R_xlen_t n, const char* arg, bool nanToo) {
  // The element loop below is needed only when some NaN exists and the caller tolerates plain NaN.
  if (!holdsNaN(x, n)) return;
  if (nanToo) refuseArgument(arg, "must not contain NA or NaN");
  for (R_xlen_t k = 0; k < n; ++k) {
    // NA_real_ is itself a NaN, so isnan cannot tell them apart; R_IsNA does. With nanToo false,
    // c(1, NaN) passes and c(1, NA) is refused.
    if (std::isnan(x[k]) && R_IsNA(x[k])) refuseArgument(arg, "must not contain NA");
  }
}

int requireWholeNumber(SEXP x, const char* arg) {
  const double value = scalarOf(x);
  if (!isWhole(value) || value < -kIntegerMax || value > kIntegerMax) {
    refuseArgument(arg, "must be a single whole number in [-2147483647, 2147483647]");
  }
  return static_cast<int>(value);
}

double requireCount(SEXP x, const char* arg, bool integerToo) {
  // With integerToo false, 5L becomes NaN here and is refused below, while 5 passes.
  const double value = integerToo || TYPEOF(x) == REALSXP ? scalarOf(x) : std::nan("");
  if (!isWhole(value) || value < 0.0 || value > kIntegerMax) {
    refuseArgument(arg, "must be a single whole number >= 0");
  }
  return value;
}

double requireNumberAbove(SEXP x, const char* arg, double lower, bool strict) {
  const double value = TYPEOF(x) == REALSXP ? scalarOf(x) : std::nan("");
  // With lower 0, the value 0 passes only when strict is false.
  if (std::isnan(value) || (strict ? !(value > lower) : !(value >= lower))) {
    Rf_errorcall(R_NilValue, "Argument '%s' must be a single number %s %g", arg,
                 strict ? ">" : ">=", lower);
  }
  return value;
}

std::size_t requireMemoryBytes(SEXP maxMemoryMB) {
  // A limit of 1.5 gives 1572864 bytes; +Inf stays infinite and saturates below.
  const double bytes = requireNumberAbove(maxMemoryMB, "maxMemoryMB", 0.0, true) * 1048576.0;
  const double top = static_cast<double>(std::numeric_limits<std::size_t>::max());
  // Casting a double beyond the range of size_t is undefined, hence the comparison first. The cast
  // drops fractions, so a tiny positive limit can become 0 bytes.
  return bytes >= top ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(bytes);
}

double requireNumberIn(SEXP x, const char* arg, double lower, double upper, bool closed,
                       const char* range) {
  const double value = scalarOf(x);
  const bool below = closed ? value <= upper : value < upper;
  // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
  if (!(value >= lower && below)) {
    Rf_errorcall(R_NilValue, "Argument '%s' must be a single number in %s", arg, range);
  }
  return value;
}

bool requireFlag(SEXP x, const char* arg) {
  // The operands run in order: type and length must hold before element 0 is read.
  if (TYPEOF(x) != LGLSXP || Rf_xlength(x) != 1 || LOGICAL(x)[0] == NA_LOGICAL) {
    refuseArgument(arg, "must be TRUE or FALSE");
  }
  return LOGICAL(x)[0] == TRUE;
}

}  // namespace tarvex

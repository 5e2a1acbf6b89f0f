// What every .Call entry checks before it reads an argument, and the one
// refusal text for each kind of fault. An entry is reachable with any R
// object in any argument (.Call passes what it is given), so it trusts
// nothing its wrapper in R/ checked: each argument it reads is tested for
// its type, length, NA and range here, before the entry creates any C++
// object, and refused with an R error naming the argument. Each text is
// written once, in entry_checks.cpp; an entry that needs a requirement of
// its own states it through refuseArgument, never with a text of its own
// format.
#pragma once

#include <Rinternals.h>

#include <cstddef>

namespace tarvex {

// Raises the R error "Argument '<arg>' <requirement>" (no call shown). Never
// returns; call it only while no C++ object with a destructor is alive.
[[noreturn]] void refuseArgument(const char* arg, const char* requirement);

// True when x is a matrix that holds nrow(x) * ncol(x) values. R keeps a dim
// attribute consistent with the length, but an object read back by
// unserialize() or built by other native code may claim more values than it
// holds, so every entry that walks a matrix by its dimensions asks first.
inline bool holdsItsCells(SEXP x) {
  return Rf_isMatrix(x) &&
         Rf_xlength(x) == static_cast<R_xlen_t>(Rf_nrows(x)) * static_cast<R_xlen_t>(Rf_ncols(x));
}

// An R error naming arg unless x holds its nrow(x) * ncol(x) values.
void requireCells(SEXP x, const char* arg);

// The double data of x, or an R error unless x is a double vector (any
// attributes).
const double* requireDoubles(SEXP x, const char* arg);

// As requireDoubles, also for NULL (returns nullptr).
const double* requireDoublesOrNull(SEXP x, const char* arg);

// An R error unless x is a double matrix that holds its nrow * ncol values.
void requireDoubleMatrix(SEXP x, const char* arg);

// An R error unless x has length n; other names the argument whose length
// x must match.
void requireSameLength(SEXP x, R_xlen_t n, const char* arg, const char* other);

// An R error when the n doubles of x hold R's NA or NaN (nanToo = false:
// NA only).
void requireNoMissing(const double* x, R_xlen_t n, const char* arg, bool nanToo);

// The value of one whole number in [-2^31 + 1, 2^31 - 1], integer or double;
// an R error otherwise.
int requireWholeNumber(SEXP x, const char* arg);

// The value of one whole number in [0, 2^31 - 1], integer or double (double
// only when integerToo is false); an R error otherwise.
double requireCount(SEXP x, const char* arg, bool integerToo = true);

// The value of one double that is not NA or NaN and is >= lower (> lower when
// strict); +Inf allowed. An R error otherwise.
double requireNumberAbove(SEXP x, const char* arg, double lower, bool strict);

// The value of one number (integer or double) in [lower, upper) (upper itself too when closed);
// an R error naming the range, written as given in range, otherwise.
double requireNumberIn(SEXP x, const char* arg, double lower, double upper, bool closed,
                       const char* range);

// The bytes of a memory limit given in megabytes (maxMemoryMB): one double
// above 0, +Inf allowed, saturating at the largest size; an R error otherwise.
std::size_t requireMemoryBytes(SEXP maxMemoryMB);

// TRUE or FALSE as a bool; an R error for anything else.
bool requireFlag(SEXP x, const char* arg);

}  // namespace tarvex

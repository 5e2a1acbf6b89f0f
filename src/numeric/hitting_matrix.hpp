// The hitting matrix of one observation of a max-linear model
// X_i = max_j A[i, j] Z_j, with A a d x p nonnegative matrix. Given X = x,
// every Z_j lies at or below zHat_j = min over the i with A[i, j] > 0 of
// x_i / A[i, j]; a column of A that is all zero leaves Z_j unrestricted
// (zHat_j = +Inf). Line i of the hitting matrix holds the columns j whose
// bound attains x_i, A[i, j] zHat_j = x_i: those are the factors that can
// produce observation i. Knows nothing of R.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvex {

/// zHat and the lines of the hitting matrix of one observation.
struct maxLinearFit {
  /// zHat_j per column; +Inf for a column of A that is all zero.
  std::vector<double> zHat;
  /// Line i: the ascending 0-based columns whose bound attains x_i.
  std::vector<std::vector<std::int32_t>> lines;
  /// The first 0-based line that no column attains; -1 when every line is
  /// attained.
  std::int32_t emptyLine = -1;
  /// A stop request ended the fit: zHat and the lines are incomplete.
  bool stopped = false;
};

// zHat of the observation x (d values) under the d x p column-major matrix
// A, and the hitting lines: A[i, j] zHat_j attains x_i when
// |A[i, j] zHat_j - x_i| <= tol x_i, tol a relative tolerance for the
// rounding of the ratio and the product. Expects A >= 0 and x > 0, finite,
// as checked by the caller; copies nothing of A. Asks the stop poll every
// kWorkPerPoll cells; a stop ends the fit early with `stopped` set.
maxLinearFit fitMaxLinear(const double* A, int d, int p, const double* x, double tol);

// zHat alone, written to zHat[0 .. p); false when a stop request (asked
// every kWorkPerPoll cells) ended it early, zHat then written in part.
bool boundsOfMaxLinear(const double* A, int d, int p, const double* x, double* zHat);

// Whether A[i, j] zHat_j attains x_i in the sense of fitMaxLinear.
inline bool attains(double a, double zHat, double x, double tol) {
  if (!(a > 0.0)) return false;
  const double gap = a * zHat - x;
  return (gap < 0.0 ? -gap : gap) <= tol * x;
}

}  // namespace tarvex

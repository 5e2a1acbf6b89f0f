// The straightforward forms of the numeric routines that have fast paths in
// the library: one loop per formula, in the order the routines are defined
// by. The differential tests run both forms on random inputs rich in ties,
// signed zeros, NaN and infinities and compare the results bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tarvex_reference {

// Max-times product of t(A) and B accumulated into C, cell by cell: a cell
// changes only when a product is strictly greater than it.
inline void maxTimesProduct(int n, int m, int q, const double* A, const double* B, double* C) {
  for (int i = 0; i < q; ++i) {
    for (int j = 0; j < m; ++j) {
      for (int k = 0; k < n; ++k) {
        const double product =
            A[static_cast<long long>(j) * n + k] * B[static_cast<long long>(i) * n + k];
        if (product > C[static_cast<long long>(i) * m + j]) {
          C[static_cast<long long>(i) * m + j] = product;
        }
      }
    }
  }
}

// Max-times inner product with the 0.0 floor.
inline double maxTimesInner(int n, const double* x, const double* y) {
  double best = 0.0;
  for (int k = 0; k < n; ++k) {
    const double product = x[k] * y[k];
    if (product > best) best = product;
  }
  return best;
}

// Median by the exchange sort of a copy: each position is swapped with every
// later one holding a strictly smaller value.
inline double exchangeSortMedian(const double* sample, int m, double* scratch) {
  for (int k = 0; k < m; ++k) scratch[k] = sample[k];
  for (int l = 0; l + 1 < m; ++l) {
    for (int k = l + 1; k < m; ++k) {
      if (scratch[l] > scratch[k]) std::swap(scratch[l], scratch[k]);
    }
  }
  if (m % 2 == 1) return scratch[m / 2];
  return (scratch[m / 2 - 1] + scratch[m / 2]) * 0.5;
}

// Share of the values outside the band, in the two-comparison form.
inline double bandExceedance(const double* sample, int m, double centre, double d) {
  int count = 0;
  for (int k = 0; k < m; ++k) {
    const double offset = sample[k] - centre;
    if (offset > d || -d > offset) ++count;
  }
  return static_cast<double>(count) / m;
}

// The kernel at one pair of points, every term formed inside the pair loop.
inline double kernel(double rho, double s1, double s2, double px, double py, double qx, double qy) {
  const double d1 = (px - qx) * s1;
  const double d2 = (py - qy) * s2;
  const double q = (d1 - rho * d2) * d1 + (d2 - rho * d1) * d2;
  const double oneMinusRho2 = 1.0 - rho * rho;
  const double v = std::exp(-(q / oneMinusRho2) * 0.5);
  return ((s1 * v) * s2) / (std::sqrt(oneMinusRho2) * 6.28318530717958);
}

// The bits of a double, so that -0.0 differs from 0.0 and NaN equals itself.
inline std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace tarvex_reference

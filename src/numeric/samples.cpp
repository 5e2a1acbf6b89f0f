// Kernel, grid and per-sample summaries. Each routine is a plain loop over
// its output in the order the caller lays out its R matrix, and evaluates its
// formula one rounding per operation in the order written, so that its
// values agree bit for bit with the same formula evaluated in R. Offsets into
// the vectors are 64-bit: nP*nQ, nx*ny and n*m may exceed the 32-bit range
// long before R's vectors do. Nothing here allocates, prints or throws; the
// median's scratch array is owned by its .C entry at the R boundary.
#include "numeric/samples.hpp"

#include <cmath>
#include <utility>

namespace {

// 2*pi cut off after 14 decimals, the normalising constant of the kernel.
constexpr double kTwoPi = 6.28318530717958;

// The kernel value at the scaled differences d1, d2.
double kernelValue(double rho, double s1, double s2, double d1, double d2) {
  const double q = (d1 - rho * d2) * d1 + (d2 - rho * d1) * d2;
  const double oneMinusRho2 = 1.0 - rho * rho;
  const double v = std::exp(-(q / oneMinusRho2) * 0.5);
  return ((s1 * v) * s2) / (std::sqrt(oneMinusRho2) * kTwoPi);
}

// Whether x lies strictly outside the band of half-width d around centre.
bool outsideBand(double x, double centre, double d) {
  const double offset = x - centre;
  return offset > d || -d > offset;
}

}  // namespace

extern "C" {

void HP2dC(const double* rho, const double* s1, const double* s2, const int* nP, const double* P,
           const int* nQ, const double* Q, double* out) {
  const long long countP = *nP;
  const long long countQ = *nQ;
  for (long long i = 0; i < countP; ++i) {
    for (long long j = 0; j < countQ; ++j) {
      const double d1 = (P[2 * i] - Q[2 * j]) * *s1;
      const double d2 = (P[2 * i + 1] - Q[2 * j + 1]) * *s2;
      out[i * countQ + j] = kernelValue(*rho, *s1, *s2, d1, d2);
    }
  }
}

void getGridC(const double* lower, const double* extent, const int* counts, double* out) {
  const int nx = counts[0];
  const int ny = counts[1];
  if (nx <= 0 || ny <= 0) return;
  // The extent is divided by the number of points, not the number of gaps.
  const double hx = extent[0] / nx;
  const double hy = extent[1] / ny;
  for (long long i = 0; i < ny; ++i) {
    for (long long j = 0; j < nx; ++j) {
      const long long k = i * nx + j;
      out[2 * k] = static_cast<double>(j) * hx + lower[0];
      out[2 * k + 1] = lower[1] + static_cast<double>(i) * hy;
    }
  }
}

void getMDPC(const int* n, const int* m, const double* block, const double* centres,
             const double* d, double* proportions) {
  const int perSample = *m;
  for (long long i = 0; i < *n; ++i) {
    // With m <= 0 no value is read, so the block is not offset at all.
    const double* sample = perSample > 0 ? block + i * perSample : block;
    int count = 0;
    for (int k = 0; k < perSample; ++k) {
      if (outsideBand(sample[k], centres[i], *d)) ++count;
    }
    proportions[i] = static_cast<double>(count) / perSample;
  }
}
}

namespace tarvex {

double sampleMedian(const double* sample, int m, double* scratch) {
  for (int k = 0; k < m; ++k) scratch[k] = sample[k];
  for (int l = 0; l + 1 < m; ++l) {
    for (int k = l + 1; k < m; ++k) {
      if (scratch[l] > scratch[k]) std::swap(scratch[l], scratch[k]);
    }
  }
  if (m % 2 == 1) return scratch[m / 2];
  return (scratch[m / 2 - 1] + scratch[m / 2]) * 0.5;
}

}  // namespace tarvex

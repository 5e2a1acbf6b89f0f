// Kernel, grid and per-sample summaries. Each routine is a plain loop over
// its output in the order the caller lays out its R matrix, and evaluates its
// formula one rounding per operation in the order written, so that its
// values agree bit for bit with the same formula evaluated in R. Offsets into
// the vectors are 64-bit: nP*nQ, nx*ny and n*m may exceed the 32-bit range
// long before R's vectors do. Nothing here allocates, prints or throws; the
// median's scratch array is owned by its .C entry at the R boundary.
//
// Three fast paths keep every result of the plain method. The kernel forms
// the terms that do not depend on the pair (1 - rho^2 and the normalising
// denominator) once per call: they are the same doubles in every pair. The
// band test compares |x - c| with d, which is the two strict comparisons in
// one (negation is exact, and both forms are false for NaN). The median
// selects the middle values (std::nth_element) instead of sorting: without
// NaN, the values in sorted order are the same whichever method sorts, and
// only 0.0 and -0.0 are equal with different bits; so a sample with a NaN,
// or with zeros of both signs among which a middle value falls, is sorted
// by the exchange sort, whose placement of those values is what counts.
#include "numeric/samples.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/fp_contract.hpp"  // for every function defined below

namespace {

// 2*pi cut off after 14 decimals, the normalising constant of the kernel.
constexpr double kTwoPi = 6.28318530717958;

// The kernel value at the scaled differences d1, d2, given the two terms
// that do not depend on the pair: 1 - rho^2 and sqrt(1 - rho^2) * 2pi.
double kernelValue(double rho, double s1, double s2, double d1, double d2, double oneMinusRho2,
                   double denominator) {
  const double q = (d1 - rho * d2) * d1 + (d2 - rho * d1) * d2;
  const double v = std::exp(-(q / oneMinusRho2) * 0.5);
  return ((s1 * v) * s2) / denominator;
}

// Whether x lies strictly outside the band of half-width d around centre:
// x - centre > d or -d > x - centre, both false for NaN.
bool outsideBand(double x, double centre, double d) { return std::fabs(x - centre) > d; }

// Sorts the m values of scratch ascending by the exchange sort: the value at
// each position is swapped with every later one that is strictly smaller.
void exchangeSort(double* scratch, int m) {
  for (int l = 0; l + 1 < m; ++l) {
    for (int k = l + 1; k < m; ++k) {
      if (scratch[l] > scratch[k]) std::swap(scratch[l], scratch[k]);
    }
  }
}

// The median of a sorted run of m values.
double middleOfSorted(const double* sorted, int m) {
  if (m % 2 == 1) return sorted[m / 2];
  return (sorted[m / 2 - 1] + sorted[m / 2]) * 0.5;
}

// What a copy of the sample holds that selection may place differently from
// the exchange sort.
struct sampleTraits {
  bool nan = false;
  bool positiveZero = false;
  bool negativeZero = false;
};

sampleTraits copySample(const double* sample, int m, double* scratch) {
  sampleTraits traits;
  for (int k = 0; k < m; ++k) {
    const double x = sample[k];
    scratch[k] = x;
    if (x != x) traits.nan = true;
    if (x == 0.0) (std::signbit(x) ? traits.negativeZero : traits.positiveZero) = true;
  }
  return traits;
}

// Ranges of at most this many values are finished by insertion sort, which
// beats another partition pass below about this size.
constexpr int kSmallRange = 16;

// The value of three that lies between the other two.
double medianOfThree(double a, double b, double c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Moves the values x of a[lo, hi) with before(x, pivot) to its front,
// without branches on the data (random data would mispredict every other
// comparison), and returns where they end.
template <typename Before>
int partitionFront(double* a, int lo, int hi, double pivot, Before before) {
  int store = lo;
  for (int i = lo; i < hi; ++i) {
    const double x = a[i];
    const int moved = before(x, pivot) ? 1 : 0;
    a[i] = a[store];
    a[store] = x;
    store += moved;
  }
  return store;
}

void insertionSort(double* a, int lo, int hi) {
  for (int i = lo + 1; i < hi; ++i) {
    const double x = a[i];
    int j = i;
    for (; j > lo && a[j - 1] > x; --j) a[j] = a[j - 1];
    a[j] = x;
  }
}

// Places the k-th smallest of the m NaN-free values of a at position k, with
// no larger value before it and no smaller one after it. Each round splits
// the range at a median-of-three pivot into values below it, values equal to
// it and values above it; a run of rounds that shrinks the range too slowly
// is left to std::nth_element, which bounds the worst case.
void selectKth(double* a, int m, int k) {
  int rounds = 0;  // about twice the rounds of halving the range each time
  for (int r = m; r > 0; r >>= 1) rounds += 2;
  int lo = 0, hi = m;
  for (; hi - lo > kSmallRange; --rounds) {
    if (rounds == 0) {
      std::nth_element(a + lo, a + k, a + hi);
      return;
    }
    const double pivot = medianOfThree(a[lo], a[lo + (hi - lo) / 2], a[hi - 1]);
    const int below = partitionFront(a, lo, hi, pivot, [](double x, double p) { return x < p; });
    if (k < below) {
      hi = below;
      continue;
    }
    const int equal =
        partitionFront(a, below, hi, pivot, [](double x, double p) { return !(p < x); });
    if (k < equal) return;
    lo = equal;
  }
  insertionSort(a, lo, hi);
}

// The middle values of scratch by selection: upper at position m/2 and, for
// an even m, lower at m/2 - 1 (the largest value before m/2). Reorders
// scratch.
void selectMiddle(double* scratch, int m, double& lower, double& upper) {
  double* middle = scratch + m / 2;
  selectKth(scratch, m, m / 2);
  upper = *middle;
  lower = m % 2 == 0 ? *std::max_element(scratch, middle) : upper;
}

}  // namespace

namespace tarvex {

void gaussianKernel(double rho, double s1, double s2, long long countP, const double* P,
                    long long countQ, const double* Q, double* out) {
  if (countP <= 0 || countQ <= 0) return;
  const double r = rho, scale1 = s1, scale2 = s2;
  const double oneMinusRho2 = 1.0 - r * r;
  const double denominator = std::sqrt(oneMinusRho2) * kTwoPi;
  for (long long i = 0; i < countP; ++i) {
    const double px = P[2 * i], py = P[2 * i + 1];
    double* row = out + i * countQ;
    for (long long j = 0; j < countQ; ++j) {
      const double d1 = (px - Q[2 * j]) * scale1;
      const double d2 = (py - Q[2 * j + 1]) * scale2;
      row[j] = kernelValue(r, scale1, scale2, d1, d2, oneMinusRho2, denominator);
    }
  }
}

void gridPoints(const double* lower, const double* extent, int nx, int ny, double* out) {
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

void bandExceedance(long long n, int perSample, const double* block, const double* centres,
                    double d, double* proportions) {
  for (long long i = 0; i < n; ++i) {
    // With m <= 0 no value is read, so the block is not offset at all.
    const double* sample = perSample > 0 ? block + i * perSample : block;
    const double centre = centres[i];
    const double halfWidth = d;
    int count = 0;
    for (int k = 0; k < perSample; ++k) count += outsideBand(sample[k], centre, halfWidth) ? 1 : 0;
    proportions[i] = static_cast<double>(count) / perSample;
  }
}

double sampleMedian(const double* sample, int m, double* scratch) {
  const sampleTraits traits = copySample(sample, m, scratch);
  if (!traits.nan) {
    double lower, upper;
    selectMiddle(scratch, m, lower, upper);
    const bool zeroInMiddle = lower == 0.0 || upper == 0.0;
    if (!(zeroInMiddle && traits.positiveZero && traits.negativeZero)) {
      return m % 2 == 1 ? upper : (lower + upper) * 0.5;
    }
    copySample(sample, m, scratch);  // selection reordered the copy
  }
  exchangeSort(scratch, m);
  return middleOfSorted(scratch, m);
}

}  // namespace tarvex

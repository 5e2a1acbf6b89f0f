// Kernel, grid and per-sample summaries. Each routine is a plain loop over
// its output in the order the caller lays out its R matrix, and evaluates its
// formula one rounding per operation in the order written, so that its
// values agree bit for bit with the same formula evaluated in R. Offsets into
// the vectors are 64-bit: nP*nQ, nx*ny and n*m may exceed the 32-bit range
// long before R's vectors do. Nothing here allocates, prints or throws; the
// median's scratch array is owned by its entry at the R boundary. The kernel
// and the medians ask the stop poll (control/search_control.hpp) every
// kWorkPerPoll values, so a caller that installs one can stop them.
//
// Three fast paths keep every result of the plain method. The kernel forms
// the terms that do not depend on the pair (1 - rho^2 and the normalising
// denominator) once per call: they are the same doubles in every pair. The
// band test compares |x - c| with d, which is the two strict comparisons in
// one (negation is exact, and both forms are false for NaN).
//
// The median is defined by an exchange sort (each position swapped with
// every later one that holds a strictly smaller value), quadratic in m; it
// is computed in linear time from three facts about that sort. A swap needs
// two values of which one is strictly greater, so a NaN is never moved and
// the numbers are sorted among the places the NaN leave free: a middle place
// holds its own NaN, or the number of its rank among the numbers, which
// selection finds. Equal numbers have equal bits except 0.0 and -0.0, so
// only the order the sort leaves among the zeros is left to know, and that
// is found by replaying the sort on the classes negative, zero and positive
// alone (zeroAt below), O(m) instead of O(m^2).
#include "numeric/kernel_summaries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "control/search_control.hpp"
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
// is left to std::nth_element, which bounds the worst case. Returns false,
// the values left in some order, when poll says stop.
bool selectKth(double* a, int m, int k, tarvex::workPoll& poll) {
  int rounds = 0;  // about twice the rounds of halving the range each time
  for (int r = m; r > 0; r >>= 1) rounds += 2;
  int lo = 0, hi = m;
  for (; hi - lo > kSmallRange; --rounds) {
    if (poll.shouldStop(hi - lo)) return false;
    if (rounds == 0) {
      std::nth_element(a + lo, a + k, a + hi);
      return true;
    }
    const double pivot = medianOfThree(a[lo], a[lo + (hi - lo) / 2], a[hi - 1]);
    const int below = partitionFront(a, lo, hi, pivot, [](double x, double p) { return x < p; });
    if (k < below) {
      hi = below;
      continue;
    }
    const int equal =
        partitionFront(a, below, hi, pivot, [](double x, double p) { return !(p < x); });
    if (k < equal) return true;
    lo = equal;
  }
  insertionSort(a, lo, hi);
  return true;
}

// What a plain copy of a sample found: whether it holds a NaN and zeros of
// each sign.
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

// Moves the numbers of sample[from, to) (its values that are not NaN) to
// scratch from position count on, in their order; returns the new count.
int keepNumbers(const double* sample, int from, int to, double* scratch, int count) {
  for (int k = from; k < to; ++k) {
    const double x = sample[k];
    scratch[count] = x;  // kept only when x is a number
    count += x == x ? 1 : 0;
  }
  return count;
}

int countNegatives(const double* sample, int m) {
  int negatives = 0;
  for (int k = 0; k < m; ++k) negatives += sample[k] < 0.0 ? 1 : 0;
  return negatives;
}

// One middle place of the sorted sample: the NaN that stands there, or the
// number of rank `rank` among the numbers.
struct middlePlace {
  double value = 0.0;
  int rank = -1;  ///< -1 for a NaN
};

middlePlace placeAt(const double* sample, int at, int numbersBefore) {
  middlePlace place;
  place.value = sample[at];
  if (place.value == place.value) place.rank = numbersBefore;
  return place;
}

int nextZero(const double* sample, int m, int from) {
  while (from < m && !(sample[from] == 0.0)) ++from;
  return from;
}

int nextNegative(const double* sample, int m, int from) {
  while (from < m && !(sample[from] < 0.0)) ++from;
  return from;
}

// A zero and the place it stands at, in one double: the place plus one half
// (exact below 2^52), carrying the zero's sign.
double packZero(int place, double zero) { return std::copysign(place + 0.5, zero); }
int packedPlace(double packed) { return static_cast<int>(std::fabs(packed)); }
double packedZero(double packed) { return std::copysign(0.0, packed); }

// The zero (0.0 or -0.0) at position `index` among the zeros of the sample
// once the exchange sort has sorted it, for a sample with `negatives`
// numbers below 0 and more than `index` zeros; queue needs `negatives`
// cells. The sort is replayed on the classes negative, zero and positive,
// NaN left out, since the sort never moves a NaN. The pass at position l
// (which puts the smallest value left at l) moves the chain of values met
// from l on that are each strictly smaller than all before them: positives,
// at most one zero (the first after l, when no negative comes before it),
// then negatives, each to the next place of the chain and the last to l.
// So the t-th pass moves the first zero it meets to the place of the t-th
// negative of the sample (the passes place negatives at l only, behind
// them), and the zeros move in no other way; once every negative is in
// place a pass only brings the next zero forward, keeping their order.
// Zeros that have moved stand at increasing places and leave in the order
// they came, and so do the zeros still at their own places: a queue and a
// scan replay the sort.
double zeroAt(const double* sample, int m, int negatives, int index, double* queue) {
  int head = 0, tail = 0;
  int zero = nextZero(sample, m, 0);  // first zero still at its own place
  int negative = nextNegative(sample, m, 0);
  int l = 0;
  for (int pass = 0; pass < negatives; ++pass, ++l) {
    while (sample[l] != sample[l]) ++l;
    const int target = negative;  // the place this pass gives a zero, if one moves
    negative = nextNegative(sample, m, target + 1);
    const int moved = head < tail ? packedPlace(queue[head]) : m;
    if (moved == l) {
      queue[tail++] = packZero(target, packedZero(queue[head++]));
    } else if (zero == l) {
      queue[tail++] = packZero(target, sample[l]);
      zero = nextZero(sample, m, l + 1);
    } else if (target != l) {  // a positive at l: the first zero after it moves
      if (moved < zero && moved < target) {
        queue[tail++] = packZero(target, packedZero(queue[head++]));
      } else if (zero < moved && zero < target) {
        queue[tail++] = packZero(target, sample[zero]);
        zero = nextZero(sample, m, zero + 1);
      }
    }
  }
  // The zeros in the order of their places are in sorted order.
  for (int k = 0;; ++k) {
    const int moved = head < tail ? packedPlace(queue[head]) : m;
    const bool fromQueue = moved < zero;
    if (k == index) return fromQueue ? packedZero(queue[head]) : sample[zero];
    if (fromQueue) {
      ++head;
    } else {
      zero = nextZero(sample, m, zero + 1);
    }
  }
}

// (lower + upper) * 0.5, with the NaN of lower when both are NaN: the
// processor's addition keeps its first operand's NaN, and compilers may
// swap the operands of a sum, so the NaN that comes out is named here.
double middleMean(double lower, double upper) {
  const double sum = lower != lower ? lower + lower : lower + upper;
  return sum * 0.5;
}

// The median of sampleMedian into median; false when poll says stop (the
// median is then not written).
bool medianOf(const double* sample, int m, double* scratch, tarvex::workPoll& poll,
              double& median) {
  if (poll.shouldStop(m)) return false;
  const int lowerAt = (m - 1) / 2, upperAt = m / 2;  // one place for an odd m
  const sampleTraits traits = copySample(sample, m, scratch);
  int numbers = m;
  middlePlace lower = placeAt(sample, lowerAt, lowerAt);
  middlePlace upper = placeAt(sample, upperAt, upperAt);
  if (traits.nan) {  // the numbers to the front, ranked among themselves
    numbers = keepNumbers(sample, 0, lowerAt, scratch, 0);
    lower = placeAt(sample, lowerAt, numbers);
    numbers = keepNumbers(sample, lowerAt, upperAt, scratch, numbers);
    upper = placeAt(sample, upperAt, numbers);
    numbers = keepNumbers(sample, upperAt, m, scratch, numbers);
  }
  // Selection of upper leaves the smaller numbers before it, so the number
  // of the rank before it is their largest.
  if (upper.rank >= 0) {
    if (!selectKth(scratch, numbers, upper.rank, poll)) return false;
    upper.value = scratch[upper.rank];
    if (lowerAt == upperAt) {
      lower = upper;
    } else if (lower.rank >= 0) {
      lower.value = *std::max_element(scratch, scratch + upper.rank);
    }
  } else if (lower.rank >= 0) {
    if (!selectKth(scratch, numbers, lower.rank, poll)) return false;
    lower.value = scratch[lower.rank];
  }
  if (traits.positiveZero && traits.negativeZero) {
    int negatives = -1;  // counted when a middle number is a zero
    for (middlePlace* place : {&lower, &upper}) {
      if (place->rank < 0 || place->value != 0.0 || (place == &lower && lowerAt == upperAt)) {
        continue;
      }
      if (poll.shouldStop(2 * static_cast<std::int64_t>(m))) return false;
      if (negatives < 0) negatives = countNegatives(sample, m);
      place->value = zeroAt(sample, m, negatives, place->rank - negatives, scratch);
    }
  }
  median = lowerAt == upperAt ? upper.value : middleMean(lower.value, upper.value);
  return true;
}

}  // namespace

namespace tarvex {

void bandExceedance(long long n, int perSample, const double* block, const double* centres,
                    double d, double* proportions) {
  for (long long i = 0; i < n; ++i) {
    // With m <= 0 no value is read, so the block is not offset at all.
    const double* sample = perSample > 0 ? block + i * perSample : block;
    const double centre = centres[i];
    int count = 0;
    for (int k = 0; k < perSample; ++k) count += outsideBand(sample[k], centre, d) ? 1 : 0;
    proportions[i] = static_cast<double>(count) / perSample;
  }
}

bool gaussianKernel(double rho, double s1, double s2, long long nP, const double* P, long long nQ,
                    const double* Q, double* out) {
  if (nP <= 0 || nQ <= 0) return true;
  const double oneMinusRho2 = 1.0 - rho * rho;
  const double denominator = std::sqrt(oneMinusRho2) * kTwoPi;
  workPoll poll;
  for (long long i = 0; i < nP; ++i) {
    if (poll.shouldStop(nQ)) return false;
    const double px = P[2 * i], py = P[2 * i + 1];
    double* row = out + i * nQ;
    for (long long j = 0; j < nQ; ++j) {
      const double d1 = (px - Q[2 * j]) * s1;
      const double d2 = (py - Q[2 * j + 1]) * s2;
      row[j] = kernelValue(rho, s1, s2, d1, d2, oneMinusRho2, denominator);
    }
  }
  return true;
}

bool gridPoints(double x0, double y0, double wx, double wy, int nx, int ny, double* out) {
  if (nx <= 0 || ny <= 0) return true;
  // The extent is divided by the number of points, not the number of gaps.
  const double hx = wx / nx;
  const double hy = wy / ny;
  workPoll poll;
  for (long long i = 0; i < ny; ++i) {
    if (poll.shouldStop(nx)) return false;
    for (long long j = 0; j < nx; ++j) {
      const long long k = i * nx + j;
      out[2 * k] = static_cast<double>(j) * hx + x0;
      out[2 * k + 1] = y0 + static_cast<double>(i) * hy;
    }
  }
  return true;
}

double sampleMedian(const double* sample, int m, double* scratch) {
  workPoll poll;
  double median = 0.0;
  medianOf(sample, m, scratch, poll, median);
  return median;
}

bool sampleMedians(const double* block, int m, long long n, double* scratch, double* medians) {
  workPoll poll;
  for (long long i = 0; i < n; ++i) {
    if (!medianOf(block + i * m, m, scratch, poll, medians[i])) return false;
  }
  return true;
}

}  // namespace tarvex

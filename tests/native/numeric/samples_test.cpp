// Native checks of the kernel, grid and sample summaries against hand-worked
// values and an operation-by-operation evaluation of each formula (volatile
// temporaries force one rounding per operation).
#include <cmath>
#include <limits>
#include <vector>

#include "test_support.hpp"

namespace {

// The expected side of the exact comparisons below. It follows the operation order of the kernel
// formula, since reordering alone could change the last bit and fail an EXPECT_EQ.
double referenceKernel(double rho, double s1, double s2, double px, double py, double qx,
                       double qy) {
  volatile double d1 = (px - qx) * s1;
  volatile double d2 = (py - qy) * s2;
  // The two products are stored apart so that neither can be fused into the sum on the way to q,
  // which would skip a rounding.
  volatile double a = (d1 - rho * d2) * d1;
  volatile double b = (d2 - rho * d1) * d2;
  volatile double q = a + b;
  volatile double r = 1.0 - rho * rho;
  volatile double v = std::exp(-(q / r) * 0.5);
  volatile double top = (s1 * v) * s2;
  volatile double bottom = std::sqrt(r) * 6.28318530717958;
  return top / bottom;
}

TEST(HP2dC, EqualPointsGiveTheConstant) {
  const double rho = 0.0, s = 1.0;
  const int one = 1;
  const double P[] = {0.5, -2.0};
  double out = -1.0;
  tarvex::gaussianKernel(rho, s, s, one, P, one, P, &out);
  // Equal points make the exponent 0 and rho = 0 makes the root 1, so only the division is left
  // and equality is exact.
  EXPECT_EQ(out, 1.0 / 6.28318530717958);
}

TEST(HP2dC, SecondSetRunsFastest) {
  const double rho = -0.4, s1 = 0.7, s2 = 1.9;
  const int nP = 2, nQ = 3;
  // Points are stored as x, y pairs: P holds (0, 0) and (1, 2).
  const double P[] = {0.0, 0.0, 1.0, 2.0};
  const double Q[] = {0.0, 1.0, 2.0, 0.0, -1.0, -1.0};
  std::vector<double> out(6, -1.0);
  tarvex::gaussianKernel(rho, s1, s2, nP, P, nQ, Q, out.data());
  for (int i = 0; i < nP; ++i) {
    for (int j = 0; j < nQ; ++j) {
      // P[1] with Q[2] lands at 1 * 3 + 2 = 5. Because nP and nQ differ, a transposed layout would
      // not match.
      EXPECT_EQ(out[i * nQ + j],
                referenceKernel(rho, s1, s2, P[2 * i], P[2 * i + 1], Q[2 * j], Q[2 * j + 1]))
          << i << "," << j;
    }
  }
}

TEST(HP2dC, EmptySetWritesNothing) {
  const double rho = 0.0, s = 1.0, P[] = {0.0, 0.0};
  const int zero = 0, one = 1;
  double out = 7.0;
  tarvex::gaussianKernel(rho, s, s, zero, P, one, P, &out);
  tarvex::gaussianKernel(rho, s, s, one, P, zero, P, &out);
  EXPECT_EQ(out, 7.0);
}

TEST(GetGridC, WorkedGridXFastest) {
  const double lower[] = {0.0, 0.0}, extent[] = {1.0, 2.0};
  const int counts[] = {2, 2};
  std::vector<double> out(8, -1.0);
  tarvex::gridPoints(lower, extent, counts[0], counts[1], out.data());
  // The steps are 1/2 and 2/2, counted from the lower corner, so the far edges x = 1 and y = 2 are
  // not grid points.
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0.5, 0, 0, 1, 0.5, 1}));
}

TEST(GetGridC, ZeroCountWritesNothing) {
  const double lower[] = {0.0, 0.0}, extent[] = {1.0, 1.0};
  // One zero count is enough to leave no points, even with 4 along the other axis.
  const int counts[] = {0, 4};
  double out[2] = {5.0, 5.0};
  tarvex::gridPoints(lower, extent, counts[0], counts[1], out);
  EXPECT_EQ(out[0], 5.0);
  EXPECT_EQ(out[1], 5.0);
}

struct MedianCase {
  const char* name;
  std::vector<double> sample;
  double expected;
};

TEST(SampleMedian, Table) {
  // Sorted, {4, 1, 3, 2} has the middle pair 2 and 3, giving 2.5. In the last case 1e308 + 1e308
  // overflows to infinity before the halving; halving first would give 1e308.
  const MedianCase cases[] = {
      {"odd count", {3, 1, 2}, 2.0},
      {"even count", {4, 1, 3, 2}, 2.5},
      {"single value", {-8}, -8.0},
      {"ties", {1, 3, 3, 1, 3}, 3.0},
      {"pair summed before halving", {1e308, 1e308}, std::numeric_limits<double>::infinity()},
  };
  for (const MedianCase& c : cases) {
    const std::vector<double> before = c.sample;
    // The filler lies below every sample value, so reading an unfilled slot would tend to shift
    // the median.
    std::vector<double> scratch(c.sample.size(), -99.0);
    const int m = static_cast<int>(c.sample.size());
    EXPECT_EQ(tarvex::sampleMedian(c.sample.data(), m, scratch.data()), c.expected) << c.name;
    // Any reordering must happen in scratch, never in the caller's sample.
    EXPECT_EQ(c.sample, before) << c.name;
  }
}

TEST(GetMDPC, BandEdgesAreInside) {
  const int n = 2, m = 4;
  const double block[] = {0, 1, 2, 3, 0, 1, 2, 3};
  const double centres[] = {1.5, 0.0};
  const double d = 1.5;
  double out[2] = {-1, -1};
  tarvex::bandExceedance(n, m, block, centres, d, out);
  // Around centre 1.5, the values 0 and 3 have offsets -1.5 and 1.5, exactly d away, so both
  // bounds must compare strictly.
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.5);  // 2 and 3 lie above 0 + 1.5
}

TEST(GetMDPC, NaNIsNeverOutside) {
  const int n = 1, m = 2;
  const double block[] = {std::nan(""), 9.0};
  const double centre = 0.0, d = 1.0;
  double out = -1;
  tarvex::bandExceedance(n, m, block, &centre, d, &out);
  // Comparisons with NaN are false, so it is not counted as outside but still counts in m: 1 / 2.
  EXPECT_EQ(out, 0.5);
}

TEST(GetMDPC, EmptySamples) {
  const int n = 1, zero = 0, negative = -3;
  const double centre = 0.0, d = 1.0, block[] = {0.0};
  double out = 1.0;
  tarvex::bandExceedance(n, zero, block, &centre, d, &out);
  // The share is 0 / 0 here, not a guarded 0.
  EXPECT_TRUE(std::isnan(out));
  tarvex::bandExceedance(n, negative, block, &centre, d, &out);
  EXPECT_EQ(out, 0.0);
  // 0 / -3 is -0.0, which EXPECT_EQ cannot tell from 0.0, hence the sign check.
  EXPECT_TRUE(std::signbit(out));
}

}  // namespace

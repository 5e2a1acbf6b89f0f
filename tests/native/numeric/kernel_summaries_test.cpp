// Native checks of the kernel, grid and sample summaries against hand-worked
// values and an operation-by-operation evaluation of each formula (volatile
// temporaries force one rounding per operation); the medians bit for bit
// against the exchange sort itself on every short sample over signed zeros,
// ties and two kinds of NaN and on long tie-heavy samples; and the stop poll
// of the kernel and the medians.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "control/counting_poll.hpp"
#include "control/search_control.hpp"
#include "reference_numeric.hpp"
#include "test_support.hpp"

namespace {

double referenceKernel(double rho, double s1, double s2, double px, double py, double qx,
                       double qy) {
  volatile double d1 = (px - qx) * s1;
  volatile double d2 = (py - qy) * s2;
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
  EXPECT_EQ(out, 1.0 / 6.28318530717958);
}

TEST(HP2dC, SecondSetRunsFastest) {
  const double rho = -0.4, s1 = 0.7, s2 = 1.9;
  const int nP = 2, nQ = 3;
  const double P[] = {0.0, 0.0, 1.0, 2.0};
  const double Q[] = {0.0, 1.0, 2.0, 0.0, -1.0, -1.0};
  std::vector<double> out(6, -1.0);
  tarvex::gaussianKernel(rho, s1, s2, nP, P, nQ, Q, out.data());
  for (int i = 0; i < nP; ++i) {
    for (int j = 0; j < nQ; ++j) {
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
  tarvex::gridPoints(lower[0], lower[1], extent[0], extent[1], counts[0], counts[1], out.data());
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0.5, 0, 0, 1, 0.5, 1}));
}

TEST(GetGridC, ZeroCountWritesNothing) {
  const double lower[] = {0.0, 0.0}, extent[] = {1.0, 1.0};
  const int counts[] = {0, 4};
  double out[2] = {5.0, 5.0};
  tarvex::gridPoints(lower[0], lower[1], extent[0], extent[1], counts[0], counts[1], out);
  EXPECT_EQ(out[0], 5.0);
  EXPECT_EQ(out[1], 5.0);
}

struct MedianCase {
  const char* name;
  std::vector<double> sample;
  double expected;
};

TEST(SampleMedian, Table) {
  const MedianCase cases[] = {
      {"odd count", {3, 1, 2}, 2.0},
      {"even count", {4, 1, 3, 2}, 2.5},
      {"single value", {-8}, -8.0},
      {"ties", {1, 3, 3, 1, 3}, 3.0},
      {"pair summed before halving", {1e308, 1e308}, std::numeric_limits<double>::infinity()},
  };
  for (const MedianCase& c : cases) {
    const std::vector<double> before = c.sample;
    std::vector<double> scratch(c.sample.size(), -99.0);
    const int m = static_cast<int>(c.sample.size());
    EXPECT_EQ(tarvex::sampleMedian(c.sample.data(), m, scratch.data()), c.expected) << c.name;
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
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.5);  // 2 and 3 lie above 0 + 1.5
}

TEST(GetMDPC, NaNIsNeverOutside) {
  const int n = 1, m = 2;
  const double block[] = {std::nan(""), 9.0};
  const double centre = 0.0, d = 1.0;
  double out = -1;
  tarvex::bandExceedance(n, m, block, &centre, d, &out);
  EXPECT_EQ(out, 0.5);
}

TEST(GetMDPC, EmptySamples) {
  const int n = 1, zero = 0, negative = -3;
  const double centre = 0.0, d = 1.0, block[] = {0.0};
  double out = 1.0;
  tarvex::bandExceedance(n, zero, block, &centre, d, &out);
  EXPECT_TRUE(std::isnan(out));
  tarvex::bandExceedance(n, negative, block, &centre, d, &out);
  EXPECT_EQ(out, 0.0);
  EXPECT_TRUE(std::signbit(out));
}

// R's NA: a NaN with its own payload, which must come out where it stood.
double rMissing() {
  const std::uint64_t bits = 0x7FF00000000007A2ULL;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::string describe(const std::vector<double>& sample) {
  std::string text;
  for (double x : sample) {
    text += std::isnan(x)
                ? (tarvex_reference::bits(x) == tarvex_reference::bits(rMissing()) ? "NA" : "NaN")
                : (x == 0.0 && std::signbit(x) ? "-0" : std::to_string(x));
    text += " ";
  }
  return text;
}

void expectExchangeSortMedian(const std::vector<double>& sample) {
  const int m = static_cast<int>(sample.size());
  std::vector<double> scratch(sample.size()), referenceScratch(sample.size());
  const double got = tarvex::sampleMedian(sample.data(), m, scratch.data());
  double want = tarvex_reference::exchangeSortMedian(sample.data(), m, referenceScratch.data());
  // Of a middle pair of two NaN, the first one's (what x86's addition gives
  // for the pair in that order, whichever order a compiler writes it in).
  if (m % 2 == 0 && std::isnan(referenceScratch[m / 2 - 1])) {
    want = (referenceScratch[m / 2 - 1] + referenceScratch[m / 2 - 1]) * 0.5;
  }
  ASSERT_EQ(tarvex_reference::bits(got), tarvex_reference::bits(want)) << describe(sample);
}

// Every sample of up to 7 values over -1, -0.0, 0.0, 1, NaN and NA: each
// arrangement of signed zeros, ties and NaN that a short sample can have.
TEST(SampleMedian, EveryShortSampleAgreesWithTheExchangeSort) {
  const double alphabet[] = {-1.0, -0.0, 0.0, 1.0, std::nan(""), rMissing()};
  const int letters = 6;
  for (int m = 1; m <= 7; ++m) {
    std::vector<int> digits(m, 0);
    std::vector<double> sample(m);
    for (bool more = true; more;) {
      for (int k = 0; k < m; ++k) sample[k] = alphabet[digits[k]];
      expectExchangeSortMedian(sample);
      int k = 0;
      while (k < m && ++digits[k] == letters) digits[k++] = 0;
      more = k < m;
    }
  }
}

// Long samples mostly of zeros of both signs, with ties among a few
// negatives and positives and now and then a NaN: the samples on which the
// exchange sort was quadratic and whose zeros decide the median.
TEST(SampleMedian, LongTieHeavySamplesAgreeWithTheExchangeSort) {
  std::mt19937_64 rng(26);
  const double values[] = {0.0, -0.0, 0.0, -0.0, -1.0, -2.0, 1.0, 3.0, -0.5, 0.0, -0.0, 2.0};
  for (int round = 0; round < 400; ++round) {
    const int m = 1 + static_cast<int>(rng() % (round % 20 == 0 ? 3000 : 400));
    // Shares of zeros, negatives and NaN that vary between rounds.
    const int spread = 2 + static_cast<int>(rng() % 11);
    const bool withNaN = round % 3 == 0;
    std::vector<double> sample(m);
    for (double& x : sample) {
      x = values[rng() % spread];
      if (withNaN && rng() % 17 == 0) x = rng() % 2 ? std::nan("") : rMissing();
    }
    expectExchangeSortMedian(sample);
  }
}

TEST(SampleMedians, EachColumnAsItsOwnSample) {
  const std::vector<double> block = {3, 1, 2, -0.0, 0.0, -1.0, 5, 5, 4};
  std::vector<double> scratch(3), got(3, -9.0);
  ASSERT_TRUE(tarvex::sampleMedians(block.data(), 3, 3, scratch.data(), got.data()));
  for (int i = 0; i < 3; ++i) {
    std::vector<double> one(block.begin() + 3 * i, block.begin() + 3 * i + 3), work(3);
    EXPECT_EQ(tarvex_reference::bits(got[i]),
              tarvex_reference::bits(tarvex::sampleMedian(one.data(), 3, work.data())));
  }
  // The sort swaps -1 with the -0.0 in front, behind 0.0: (-1, 0.0, -0.0).
  EXPECT_EQ(tarvex_reference::bits(got[1]), tarvex_reference::bits(0.0));
}

using tarvex_test::countingPoll;

TEST(SampleMedians, AskThePollAsTheValuesGoByAndStopWhenToldTo) {
  const int m = 1 << 16, n = 64;  // 2^22 values: four polls' worth at least
  std::vector<double> block(static_cast<std::size_t>(m) * n);
  std::mt19937_64 rng(3);
  for (double& x : block) x = static_cast<double>(rng() % 1000) - 500.0;
  std::vector<double> scratch(m), free(n), polled(n);
  ASSERT_TRUE(tarvex::sampleMedians(block.data(), m, n, scratch.data(), free.data()));
  {
    countingPoll counter;
    const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
    ASSERT_TRUE(tarvex::sampleMedians(block.data(), m, n, scratch.data(), polled.data()));
    EXPECT_GE(counter.asked, 4);
  }
  EXPECT_EQ(polled, free);
  countingPoll counter;
  counter.stopAt = 2;
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  EXPECT_FALSE(tarvex::sampleMedians(block.data(), m, n, scratch.data(), polled.data()));
  EXPECT_EQ(counter.asked, 2);
  EXPECT_TRUE(tarvex::searchWasStopped());
}

TEST(GaussianKernel, AsksThePollAndStopsWhenToldTo) {
  const long long nP = 64, nQ = 1 << 16;  // 2^22 values
  std::vector<double> P(2 * nP, 0.25), Q(2 * nQ, -0.5), free(nP * nQ), polled(nP * nQ);
  ASSERT_TRUE(tarvex::gaussianKernel(0.3, 1.0, 2.0, nP, P.data(), nQ, Q.data(), free.data()));
  {
    countingPoll counter;
    const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
    ASSERT_TRUE(tarvex::gaussianKernel(0.3, 1.0, 2.0, nP, P.data(), nQ, Q.data(), polled.data()));
    EXPECT_GE(counter.asked, 4);
  }
  EXPECT_EQ(polled, free);
  countingPoll counter;
  counter.stopAt = 1;
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  EXPECT_FALSE(tarvex::gaussianKernel(0.3, 1.0, 2.0, nP, P.data(), nQ, Q.data(), polled.data()));
}

}  // namespace

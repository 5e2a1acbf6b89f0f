// Differential checks of the numeric fast paths (blocked max-times product,
// selection median, hoisted kernel, one-comparison band test) against the
// straightforward routines in reference_numeric.hpp, bit for bit, on random
// inputs drawn from palettes rich in ties, 0.0 and -0.0, NaN and infinities;
// and hand-worked cases where the order of equal zeros or a NaN decides.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numeric/max_times_kernels.hpp"
#include "reference_numeric.hpp"
#include "test_support.hpp"

namespace {

using tarvex_reference::bits;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A source of doubles drawn from one of several palettes.
class ValueSource {
 public:
  explicit ValueSource(std::uint64_t seed) : rng_(seed) {}

  // palette 0: zeros of both signs and small negatives; 1: small integers
  // with zeros, NaN and infinities; 2: random reals with an odd special.
  double draw(int palette) {
    static const double zeros[] = {0.0, -0.0, -1.0, -2.0, 0.0, -0.0, -0.5};
    static const double mixed[] = {0.0, -0.0, 1.0, -1.0, 2.0, 3.0, kNaN, kInf, -kInf, -3.0};
    switch (palette) {
      case 0:
        return zeros[pick(7)];
      case 1:
        return mixed[pick(10)];
      default:
        if (pick(20) == 0) return mixed[pick(10)];
        return std::uniform_real_distribution<double>(-2.0, 3.0)(rng_);
    }
  }

  std::vector<double> draws(long long count, int palette) {
    std::vector<double> out(static_cast<std::size_t>(count));
    for (double& x : out) x = draw(palette);
    return out;
  }

  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }

 private:
  std::mt19937_64 rng_;
};

void expectSameBits(const std::vector<double>& got, const std::vector<double>& want,
                    const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(bits(got[i]), bits(want[i]))
        << what << " cell " << i << ": " << got[i] << " vs " << want[i];
  }
}

// The instruction-set paths of the max-times products this machine runs;
// every test of the products runs on each of them, and on the entry point.
std::vector<tarvex::maxTimesPath> availablePaths() {
  std::vector<tarvex::maxTimesPath> paths;
  for (tarvex::maxTimesPath path : {tarvex::maxTimesPath::baseline, tarvex::maxTimesPath::avx2}) {
    if (tarvex::isMaxTimesPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

std::string pathName(tarvex::maxTimesPath path) {
  return path == tarvex::maxTimesPath::avx2 ? "avx2" : "baseline";
}

TEST(FastMaxTimesProduct, BaselinePathIsAlwaysAvailable) {
  EXPECT_TRUE(tarvex::isMaxTimesPathAvailable(tarvex::maxTimesPath::baseline));
  EXPECT_TRUE(tarvex::isMaxTimesPathAvailable(tarvex::widestMaxTimesPath()));
#if defined(__x86_64__)
  // On x86-64 the 256-bit path is there exactly when the processor has AVX2.
  __builtin_cpu_init();
  EXPECT_EQ(tarvex::isMaxTimesPathAvailable(tarvex::maxTimesPath::avx2),
            static_cast<bool>(__builtin_cpu_supports("avx2")));
#endif
}

// One random max-times product of the given shape on every path and the
// entry point, each against the reference.
void checkProduct(ValueSource& source, int n, int m, int q, int palette) {
  const std::vector<double> A = source.draws(static_cast<long long>(n) * m, palette);
  const std::vector<double> B = source.draws(static_cast<long long>(n) * q, palette);
  const std::vector<double> C = source.draws(static_cast<long long>(m) * q, palette);
  std::vector<double> want = C;
  tarvex_reference::maxTimesProduct(n, m, q, A.data(), B.data(), want.data());
  const std::string shape = "n=" + std::to_string(n) + " m=" + std::to_string(m) +
                            " q=" + std::to_string(q) + " palette " + std::to_string(palette);
  std::vector<double> got = C;
  tarvex::maxTimesInnerProduct(n, m, q, A.data(), B.data(), got.data());
  expectSameBits(got, want, "entry point " + shape);
  if (n <= 0 || m <= 0 || q <= 0) return;
  for (tarvex::maxTimesPath path : availablePaths()) {
    got = C;
    tarvex::maxTimesProductOn(path, n, m, q, A.data(), B.data(), got.data());
    expectSameBits(got, want, pathName(path) + " " + shape);
  }
}

TEST(FastMaxTimesProduct, RandomShapesAgreeBitForBit) {
  ValueSource source(11);
  for (int round = 0; round < 600; ++round) {
    checkProduct(source, source.pick(12), 1 + source.pick(11), 1 + source.pick(6), round % 3);
  }
}

TEST(FastMaxTimesProduct, RandomShapesAroundTheTilesAgreeBitForBit) {
  // Column counts of A around multiples of the 8-row tiles and below them,
  // column counts of B around multiples of the 4-column tiles, and n below,
  // at and above multiples of the 4-lane registers.
  ValueSource source(14);
  for (int round = 0; round < 400; ++round) {
    checkProduct(source, 1 + source.pick(40), 1 + source.pick(34), 1 + source.pick(14), round % 3);
  }
}

TEST(FastMaxTimesProduct, LargeShapesAcrossColumnGroupsAgree) {
  ValueSource source(12);
  // 513 rows make column groups of 60 columns of A on the baseline path, so
  // 130 columns span three groups, the last one partial.
  for (int palette = 0; palette < 3; ++palette) {
    checkProduct(source, 513, 130, 5, palette);
    checkProduct(source, 64, 1030, 3, palette);
    // Packed tiles: three slices of k, two blocks of rows and two of
    // columns, each ending in a partial tile.
    checkProduct(source, 600, 141, 150, palette);
    // Packed tiles on short columns, more columns of B than one block.
    checkProduct(source, 7, 13, 1031, palette);
    // Few columns of B against many of A: B's columns packed, the cells
    // through local tiles, A's columns broadcast where they are or packed.
    checkProduct(source, 300, 200, 16, palette);
    checkProduct(source, 300, 290, 70, palette);
    // Long and thin, on the lane kernels.
    checkProduct(source, 3001, 5, 3, palette);
    checkProduct(source, 300, 40, 7, palette);
    checkProduct(source, 300, 9, 40, palette);
  }
}

struct ZeroOrderCase {
  const char* name;
  std::vector<double> a;  // one column of A; B is all ones
  double floor;
  double expected;
};

// Where the sign of a zero result depends on which zero product came first.
TEST(FastMaxTimesProduct, FirstZeroProductDecidesTheSign) {
  const ZeroOrderCase cases[] = {
      {"-0.0 first, in the odd lane", {-5, -0.0, 0.0}, -1.0, -0.0},
      {"0.0 first, in the odd lane", {-5, 0.0, -0.0}, -1.0, 0.0},
      {"odd-lane zero before an even-lane zero", {-3, -0.0, 0.0, -1, -2}, -kInf, -0.0},
      {"zero floor kept against the other zero", {0.0, 0.0}, -0.0, -0.0},
      {"NaN floor kept", {1.0, 2.0, 3.0}, kNaN, kNaN},
      {"-0.0 in the last of four lanes first", {-1, -1, -1, -0.0, 0.0, -2, -3, -4}, -5.0, -0.0},
      {"0.0 in the second lane before -0.0 in the first", {-1, 0.0, -1, -1, -0.0, -1}, -2.0, 0.0},
      {"-0.0 past the full groups of four", {-1, -1, -1, -1, -0.0, 0.0}, -1.5, -0.0},
      {"-0.0 in the second lane first, small negative floor",
       {-1, -0.0, -1, -1, 0.0, -1, -1, -1},
       -0.5,
       -0.0},
      {"NaN then a larger product", {kNaN, 4.0, kNaN, 1.0, 2.0}, 0.5, 4.0},
      {"infinity kept against a later NaN", {kInf, kNaN, 3.0}, -kInf, kInf},
  };
  for (const ZeroOrderCase& c : cases) {
    const int n = static_cast<int>(c.a.size());
    // The case's column at every place of a product, so it runs in the
    // full blocks and the remainders: 7 x 5 for the lane kernels, 11 x 6
    // for the packed tiles.
    for (const auto& [m, q] : {std::pair<int, int>{7, 5}, std::pair<int, int>{11, 6}}) {
      std::vector<double> A, B(static_cast<std::size_t>(n) * q, 1.0);
      for (int j = 0; j < m; ++j) A.insert(A.end(), c.a.begin(), c.a.end());
      for (tarvex::maxTimesPath path : availablePaths()) {
        std::vector<double> C(m * q, c.floor);
        tarvex::maxTimesProductOn(path, n, m, q, A.data(), B.data(), C.data());
        for (double cell : C) {
          EXPECT_EQ(bits(cell), bits(c.expected)) << c.name << ", " << pathName(path);
        }
      }
      std::vector<double> C(m * q, c.floor);
      tarvex::maxTimesInnerProduct(n, m, q, A.data(), B.data(), C.data());
      for (double cell : C) EXPECT_EQ(bits(cell), bits(c.expected)) << c.name << ", entry point";
    }
  }
}

TEST(FastMaxTimesInner, RandomVectorsAgreeBitForBit) {
  ValueSource source(13);
  for (int round = 0; round < 900; ++round) {
    const int n = source.pick(40);
    const std::vector<double> x = source.draws(n, round % 3);
    const std::vector<double> y = source.draws(n, (round + 1) % 3);
    const double want = tarvex_reference::maxTimesInner(n, x.data(), y.data());
    double result = -7.0;
    result = tarvex::maxTimesInner(n, x.data(), y.data());
    ASSERT_EQ(bits(result), bits(want)) << "n=" << n;
    if (n == 0) continue;
    for (tarvex::maxTimesPath path : availablePaths()) {
      ASSERT_EQ(bits(tarvex::maxTimesInnerOn(path, n, x.data(), y.data())), bits(want))
          << "n=" << n << " " << pathName(path);
    }
  }
}

struct MedianOrderCase {
  const char* name;
  std::vector<double> sample;
  double expected;
};

// Samples where the exchange sort's placement of equal zeros or of a NaN
// decides the result, worked out by hand.
TEST(FastMedian, ExchangeSortPlacementDecides) {
  const MedianOrderCase cases[] = {
      {"0.0 before -0.0 stays first", {0.0, -0.0, 1.0}, -0.0},
      {"-0.0 before 0.0 stays first", {-0.0, 0.0, 1.0}, 0.0},
      {"even count, middle pair of negative zeros", {1.0, -0.0, -0.0, -1.0}, -0.0},
      {"even count, -0.0 pair left in the middle", {0.0, -0.0, -0.0, 0.0}, -0.0},
      {"even count, zeros of both signs", {-0.0, 0.0, 0.0, -0.0}, 0.0},
      {"NaN first is never moved", {kNaN, 3.0, 1.0}, 1.0},
      {"NaN in the middle stays there", {3.0, kNaN, 1.0}, kNaN},
      {"zeros of both signs away from the middle", {-0.0, 0.0, 5.0, 6.0, 7.0}, 5.0},
  };
  for (const MedianOrderCase& c : cases) {
    const int m = static_cast<int>(c.sample.size());
    std::vector<double> scratch(c.sample.size());
    EXPECT_EQ(bits(tarvex::sampleMedian(c.sample.data(), m, scratch.data())), bits(c.expected))
        << c.name;
  }
}

TEST(FastMedian, RandomSamplesAgreeBitForBit) {
  ValueSource source(14);
  for (int round = 0; round < 3000; ++round) {
    const int m = 1 + source.pick(round % 10 == 0 ? 300 : 25);
    const std::vector<double> sample = source.draws(m, round % 3);
    const std::vector<double> before = sample;
    std::vector<double> scratch(m), referenceScratch(m);
    const double got = tarvex::sampleMedian(sample.data(), m, scratch.data());
    const double want =
        tarvex_reference::exchangeSortMedian(sample.data(), m, referenceScratch.data());
    ASSERT_EQ(bits(got), bits(want)) << "m=" << m << " palette " << round % 3;
    expectSameBits(sample, before, "sample unchanged");
  }
}

TEST(FastBandExceedance, RandomSamplesAgreeBitForBit) {
  ValueSource source(15);
  for (int round = 0; round < 600; ++round) {
    int n = 1 + source.pick(5);
    int m = source.pick(30) - 1;  // -1 and 0 included
    const std::vector<double> block =
        source.draws(static_cast<long long>(n) * (m > 0 ? m : 0), round % 3);
    const std::vector<double> centres = source.draws(n, (round + 1) % 3);
    const double d = source.draw((round + 2) % 3);
    std::vector<double> got(n, -9.0), want(n);
    tarvex::bandExceedance(n, m, block.data(), centres.data(), d, got.data());
    for (int i = 0; i < n; ++i) {
      const double* sample = m > 0 ? block.data() + static_cast<long long>(i) * m : block.data();
      want[i] = tarvex_reference::bandExceedance(sample, m, centres[i], d);
    }
    expectSameBits(got, want, "m=" + std::to_string(m) + " d=" + std::to_string(d));
  }
}

TEST(FastKernel, RandomPointsAndParametersAgreeBitForBit) {
  ValueSource source(16);
  const double rhos[] = {0.0, -0.0, 0.5, -0.85, 1.0, -1.0, 1.5, kNaN, 0.3, -0.999};
  for (int round = 0; round < 400; ++round) {
    const double rho = rhos[round % 10];
    const double s1 = round % 7 == 0 ? source.draw(1) : 0.2 + source.pick(20) / 7.0;
    const double s2 = round % 5 == 0 ? source.draw(1) : 0.1 + source.pick(20) / 3.0;
    int nP = source.pick(6), nQ = source.pick(6);
    const std::vector<double> P = source.draws(2LL * nP, 2 * (round % 2));
    const std::vector<double> Q = source.draws(2LL * nQ, 2 * (round % 2));
    std::vector<double> got(static_cast<std::size_t>(nP) * nQ, -9.0), want(got.size());
    tarvex::gaussianKernel(rho, s1, s2, nP, P.data(), nQ, Q.data(), got.data());
    for (int i = 0; i < nP; ++i) {
      for (int j = 0; j < nQ; ++j) {
        want[static_cast<std::size_t>(i) * nQ + j] =
            tarvex_reference::kernel(rho, s1, s2, P[2 * i], P[2 * i + 1], Q[2 * j], Q[2 * j + 1]);
      }
    }
    // Which NaN comes out where two NaN meet in a product depends on the
    // operand order the compiler picks, which no source fixes: a NaN result
    // must be a NaN, every other value the same bits.
    for (std::size_t k = 0; k < got.size(); ++k) {
      if (std::isnan(want[k])) {
        ASSERT_TRUE(std::isnan(got[k])) << "rho=" << rho << " cell " << k;
      } else {
        ASSERT_EQ(bits(got[k]), bits(want[k])) << "rho=" << rho << " cell " << k;
      }
    }
  }
}

}  // namespace

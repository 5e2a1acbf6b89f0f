// The hitting matrix of one observation: zHat and the lines on hand-worked
// observations whose ratios are exact in double, the relative tolerance at
// both sides of its edge, and two properties that hold for any observation
// the model itself produced (every line is attained; every column of A with
// a positive entry attains the line its bound comes from), checked on
// random sparse matrices.
#include "numeric/hitting_matrix.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "control/counting_poll.hpp"
#include "control/search_control.hpp"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using lineOfColumns = std::vector<std::int32_t>;

struct FitCase {
  const char* name;
  int d, p;
  std::vector<double> A;  // column-major, d x p
  std::vector<double> x;
  std::vector<double> zHat;
  std::vector<lineOfColumns> lines;
  std::int32_t emptyLine;
};

// Values are powers of two and small integers, so every ratio and product
// is exact and the tolerance plays no part.
TEST(FitMaxLinear, HandWorkedObservations) {
  const FitCase cases[] = {
      {"identity: each factor is its observation",
       2,
       2,
       {1, 0, 0, 1},
       {3, 5},
       {3, 5},
       {{0}, {1}},
       -1},
      {"the smallest ratio bounds the column", 2, 1, {1, 2}, {4, 2}, {1}, {{}, {0}}, 0},
      {"two columns tie on one line", 1, 2, {2, 4}, {8}, {4, 2}, {{0, 1}}, -1},
      {"a column of zeros is unbounded and attains nothing",
       2,
       2,
       {0, 0, 1, 1},
       {2, 2},
       {kInf, 2},
       {{1}, {1}},
       -1},
      {"the first of two unattained lines is reported",
       3,
       1,
       {1, 1, 1},
       {1, 2, 4},
       {1},
       {{0}, {}, {}},
       1},
      {"lines list their columns ascending",
       2,
       3,
       {1, 1, 0, 1, 1, 0.5},
       {2, 2},
       {2, 2, 2},
       {{0, 2}, {0, 1}},
       -1},
      {"no column: every line is unattained", 2, 0, {}, {1, 1}, {}, {{}, {}}, 0},
      {"no line: every factor is unbounded", 0, 2, {}, {}, {kInf, kInf}, {}, -1},
  };
  for (const FitCase& c : cases) {
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(c.A.data(), c.d, c.p, c.x.data(), 1e-12);
    EXPECT_EQ(fit.zHat, c.zHat) << c.name;
    EXPECT_EQ(fit.lines, c.lines) << c.name;
    EXPECT_EQ(fit.emptyLine, c.emptyLine) << c.name;
  }
}

// A column with two positive entries whose ratios differ by a relative 1e-10:
// the larger one is attained under a tolerance above the gap and not below.
TEST(FitMaxLinear, TheToleranceIsRelativeToTheObservation) {
  struct ToleranceCase {
    const char* name;
    double scale;  // of x, so that an absolute tolerance would fail one side
    double tol;
    std::int32_t emptyLine;
  };
  const ToleranceCase cases[] = {
      {"gap below the tolerance", 1.0, 1e-9, -1},
      {"gap above the tolerance", 1.0, 1e-11, 1},
      {"large observation, gap below", 1e12, 1e-9, -1},
      {"large observation, gap above", 1e12, 1e-11, 1},
      {"small observation, gap below", 1e-12, 1e-9, -1},
      {"small observation, gap above", 1e-12, 1e-11, 1},
      {"zero tolerance wants equality", 1.0, 0.0, 1},
  };
  const double A[] = {1.0, 1.0};
  for (const ToleranceCase& c : cases) {
    const double x[] = {c.scale, c.scale * (1.0 + 1e-10)};
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(A, 2, 1, x, c.tol);
    EXPECT_EQ(fit.zHat[0], c.scale) << c.name;
    EXPECT_EQ(fit.emptyLine, c.emptyLine) << c.name;
    EXPECT_EQ(fit.lines[0], lineOfColumns{0}) << c.name;
  }
}

TEST(Attains, Table) {
  struct AttainsCase {
    const char* name;
    double a, zHat, x, tol;
    bool attains;
  };
  const AttainsCase cases[] = {
      {"exact product", 2.0, 1.5, 3.0, 0.0, true},
      {"zero entry never attains", 0.0, 1.0, 0.0, 1.0, false},
      {"negative entry never attains", -1.0, -3.0, 3.0, 1.0, false},
      {"NaN entry never attains", kNaN, 1.0, 1.0, 1.0, false},
      {"unbounded factor never attains", 1.0, kInf, 1.0, 1.0, false},
      {"product below x within the tolerance", 1.0, 0.99, 1.0, 0.01 + 1e-15, true},
      {"product above x within the tolerance", 1.0, 1.01, 1.0, 0.01 + 1e-15, true},
      {"product below x beyond the tolerance", 1.0, 0.98, 1.0, 0.01, false},
      {"product above x beyond the tolerance", 1.0, 1.02, 1.0, 0.01, false},
  };
  for (const AttainsCase& c : cases) {
    EXPECT_EQ(tarvex::attains(c.a, c.zHat, c.x, c.tol), c.attains) << c.name;
  }
}

// boundsOfMaxLinear writes the p bounds of fitMaxLinear and nothing past them.
TEST(BoundsOfMaxLinear, WritesThePBoundsOfTheFit) {
  const double A[] = {1, 2, 0, 0, 0, 4, 8, 0, 0.5};
  const double x[] = {2, 2, 2};
  std::vector<double> zHat(4, -7.0);
  tarvex::boundsOfMaxLinear(A, 3, 3, x, zHat.data());
  EXPECT_EQ(zHat, (std::vector<double>{1, 0.5, 0.25, -7.0}));
  EXPECT_EQ(tarvex::fitMaxLinear(A, 3, 3, x, 1e-12).zHat,
            (std::vector<double>{zHat.begin(), zHat.begin() + 3}));
}

// Observations of the model itself, x_i = max_j A[i, j] z_j, on random
// sparse matrices: zHat_j >= z_j, no product A[i, j] zHat_j exceeds x_i
// beyond the tolerance, every line is attained (by the column that produced
// it), and every column with a positive entry attains some line (the one its
// bound comes from).
TEST(FitMaxLinear, ObservationsOfTheModelAreAttainedEverywhere) {
  std::mt19937_64 rng(25);
  std::uniform_real_distribution<double> value(0.05, 4.0);
  std::uniform_int_distribution<int> size(1, 9);
  const double tol = 1e-12;
  for (int round = 0; round < 400; ++round) {
    const int d = size(rng), p = size(rng);
    std::vector<double> A(static_cast<std::size_t>(d) * p, 0.0), z(p), x(d, 0.0);
    for (double& a : A) {
      if (rng() % 3 != 0) a = value(rng);
    }
    // Each line needs a positive entry, or no factor could produce it.
    for (int i = 0; i < d; ++i) A[static_cast<std::size_t>(rng() % p) * d + i] = value(rng);
    for (double& zj : z) zj = value(rng);
    for (int j = 0; j < p; ++j) {
      for (int i = 0; i < d; ++i) {
        const double product = A[static_cast<std::size_t>(j) * d + i] * z[j];
        if (product > x[i]) x[i] = product;
      }
    }
    const std::string shape = "round " + std::to_string(round);
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(A.data(), d, p, x.data(), tol);
    ASSERT_EQ(fit.emptyLine, -1) << shape;
    std::vector<bool> attainsSomeLine(p, false);
    for (int i = 0; i < d; ++i) {
      for (std::int32_t j : fit.lines[i]) attainsSomeLine[j] = true;
    }
    for (int j = 0; j < p; ++j) {
      bool positive = false;
      for (int i = 0; i < d; ++i) {
        const double a = A[static_cast<std::size_t>(j) * d + i];
        if (!(a > 0.0)) continue;
        positive = true;
        ASSERT_LE(a * fit.zHat[j], x[i] * (1.0 + 4 * tol)) << shape << " cell " << i << "," << j;
      }
      if (!positive) {
        ASSERT_EQ(fit.zHat[j], kInf) << shape;
        continue;
      }
      ASSERT_GE(fit.zHat[j], z[j] * (1.0 - 4 * tol)) << shape << " column " << j;
      ASSERT_TRUE(attainsSomeLine[j]) << shape << " column " << j;
    }
  }
}

// A fit asks the stop poll as it reads A, by cells: a model of 4 * 2^20
// cells is asked four times a pass, ends at the ask that says stop, and
// the same fit without a poll is whole.
TEST(FitMaxLinear, AsksTheStopPollByCellsAndEndsWhenTold) {
  const int d = 1024, p = 4096;
  const std::vector<double> A(static_cast<std::size_t>(d) * p, 0.5);
  const std::vector<double> x(static_cast<std::size_t>(d), 1.0);
  const tarvex::maxLinearFit whole = tarvex::fitMaxLinear(A.data(), d, p, x.data(), 1e-12);
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ(whole.emptyLine, -1);
  tarvex_test::countingPoll counter;
  counter.stopAt = 6;
  const tarvex::scopedSearchPoll poll(tarvex_test::countingPoll::ask, &counter);
  const tarvex::maxLinearFit cut = tarvex::fitMaxLinear(A.data(), d, p, x.data(), 1e-12);
  EXPECT_TRUE(cut.stopped);
  EXPECT_EQ(counter.asked, 6);
}

}  // namespace

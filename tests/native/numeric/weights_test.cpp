// Scenario weights and the weighted draw. The cumulative weights against
// the factors written out from their distributions (the density over the
// distribution function's mass at the bound, as the conditional law gives
// them) on random tables, exact values where the arithmetic is exact, the
// count of negative fitted values, and the stop poll; pickWeight against a
// binary search of the sorted weights, and its edge rules case by case.
#include "numeric/weights.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "test_support.hpp"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The factor of one index with fitted value z for each distribution code:
// 0 Frechet of shape 1 (1 / z), 1 exponential of rate lambda
// (lambda z / (e^(lambda z) - 1)), 2 Pareto of shape alpha
// (alpha / (z^alpha - 1)); any other code weighs every scenario alike.
double factorOf(int code, double z, double lambda, double alpha) {
  switch (code) {
    case 0:
      return 1.0 / z;
    case 1:
      return lambda * z / std::expm1(lambda * z);
    case 2:
      return alpha / (std::pow(z, alpha) - 1.0);
    default:
      return 1.0;
  }
}

// The cumulative weights in long double, each weight the product of its
// factors, each cumulative weight a sum of the normalised weights so far.
std::vector<double> referenceCumulative(const std::vector<double>& zHat,
                                        const std::vector<double>& lambda,
                                        const std::vector<double>& alpha, int count, int K,
                                        const std::vector<int>& index, int code) {
  std::vector<long double> w(count, 1.0L);
  long double total = 0.0L;
  for (int j = 0; j < count; ++j) {
    for (int k = 0; k < K; ++k) {
      const int i = index[static_cast<std::size_t>(j) * K + k] - 1;
      w[j] *= factorOf(code, zHat[i], lambda[i], alpha[i]);
    }
    total += w[j];
  }
  std::vector<double> out(count);
  long double sum = 0.0L;
  for (int j = 0; j < count; ++j) {
    sum += w[j] / total;
    out[j] = static_cast<double>(sum);
  }
  return out;
}

TEST(CumulativeScenarioWeights, AgreeWithTheFactorsOfEachDistribution) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> fitted(1.2, 6.0), parameter(0.3, 2.5);
  for (int code = 0; code <= 3; ++code) {
    for (int round = 0; round < 60; ++round) {
      const int p = 1 + static_cast<int>(rng() % 8), count = 1 + static_cast<int>(rng() % 12);
      const int K = 1 + static_cast<int>(rng() % 4);
      std::vector<double> zHat(p), lambda(p), alpha(p);
      for (int i = 0; i < p; ++i) {
        zHat[i] = fitted(rng);
        lambda[i] = parameter(rng);
        alpha[i] = parameter(rng);
      }
      std::vector<int> index(static_cast<std::size_t>(count) * K);
      for (int& i : index) i = 1 + static_cast<int>(rng() % p);
      std::vector<double> out(count, kNaN);
      const long long negatives = tarvex::cumulativeScenarioWeights(
          zHat.data(), lambda.data(), alpha.data(), count, K, index.data(), code, out.data());
      EXPECT_EQ(negatives, 0);
      const std::vector<double> want =
          referenceCumulative(zHat, lambda, alpha, count, K, index, code);
      const std::string label = "code " + std::to_string(code) + " round " + std::to_string(round);
      for (int j = 0; j < count; ++j) {
        ASSERT_NEAR(out[j], want[j], 1e-13) << label << " scenario " << j;
        if (j > 0) {
          ASSERT_GE(out[j], out[j - 1]) << label << " scenario " << j;
        }
      }
      EXPECT_NEAR(out[count - 1], 1.0, 1e-14) << label;
    }
  }
}

TEST(CumulativeScenarioWeights, ExactCases) {
  struct WeightCase {
    const char* name;
    std::vector<double> zHat;
    int count, K;
    std::vector<int> index;  // 1-based, K per scenario
    int code;
    std::vector<double> cumulative;
  };
  const WeightCase cases[] = {
      // Weights 1/2 and 1/(2*2) = 1/4 of 3/4 in all: 2/3 and 1/3.
      {"Frechet, products of factors", {2.0, 4.0}, 2, 1, {1, 2}, 0, {2.0 / 3.0, 1.0}},
      // Weights 1/(2*2) and 1/(2*4) of 3/8 in all.
      {"an index twice in a scenario counts twice",
       {2.0, 4.0},
       2,
       2,
       {1, 1, 1, 2},
       0,
       {2.0 / 3.0, 1.0}},
      // Weights 1, 1/2, 1/4 of 7/4 in all.
      {"three scenarios", {1.0, 2.0, 4.0}, 3, 1, {1, 2, 3}, 0, {4.0 / 7, 4.0 / 7 + 2.0 / 7, 1.0}},
      {"an unknown code weighs alike", {9.0, 0.5}, 4, 1, {1, 2, 1, 2}, 3, {0.25, 0.5, 0.75, 1.0}},
      {"no index per scenario weighs alike", {}, 4, 0, {}, 0, {0.25, 0.5, 0.75, 1.0}},
  };
  for (const WeightCase& c : cases) {
    const std::vector<double> none(c.zHat.size() + 1, 0.0);
    std::vector<double> out(c.count, kNaN);
    tarvex::cumulativeScenarioWeights(c.zHat.data(), none.data(), none.data(), c.count, c.K,
                                      c.index.data(), c.code, out.data());
    for (int j = 0; j < c.count; ++j) {
      EXPECT_DOUBLE_EQ(out[j], c.cumulative[j]) << c.name << " scenario " << j;
    }
  }
}

// Every table entry with a negative fitted value counts once; -0.0 and NaN
// do not count. An empty table writes nothing.
TEST(CumulativeScenarioWeights, CountNegativeFittedValuesPerTableEntry) {
  const double zHat[] = {-1.0, -0.0, kNaN, 2.0, -3.0};
  const double none[] = {0, 0, 0, 0, 0};
  struct NegativeCase {
    const char* name;
    std::vector<int> index;
    int count, K;
    long long negatives;
  };
  const NegativeCase cases[] = {
      {"one negative", {1, 4}, 2, 1, 1},
      {"negative zero and NaN do not count", {2, 3, 4}, 3, 1, 0},
      {"the same index in two scenarios", {1, 4, 1, 4}, 2, 2, 2},
      {"two negatives in one scenario", {1, 5, 4, 4}, 2, 2, 2},
  };
  for (const NegativeCase& c : cases) {
    std::vector<double> out(c.count);
    EXPECT_EQ(tarvex::cumulativeScenarioWeights(zHat, none, none, c.count, c.K, c.index.data(), 0,
                                                out.data()),
              c.negatives)
        << c.name;
  }
  double untouched = -7.0;
  const int index[] = {1};
  EXPECT_EQ(tarvex::cumulativeScenarioWeights(zHat, none, none, 0, 1, index, 0, &untouched), 0);
  EXPECT_EQ(untouched, -7.0);
}

using tarvex_test::countingPoll;

// A table of four polls' worth of entries asks the poll as it goes, gives
// the unpolled weights when the poll never says stop, and returns early
// when it does.
TEST(CumulativeScenarioWeights, AskThePollAndStopWhenToldTo) {
  const int K = 8;
  const int count = static_cast<int>(4 * tarvex::kWorkPerPoll / K + 3);
  const double zHat[] = {2.0, 4.0};
  const double none[] = {0.0, 0.0};
  std::vector<int> index(static_cast<std::size_t>(count) * K);
  for (std::size_t e = 0; e < index.size(); ++e) index[e] = 1 + static_cast<int>(e % 3 == 0);
  std::vector<double> free(count), polled(count);
  tarvex::cumulativeScenarioWeights(zHat, none, none, count, K, index.data(), 0, free.data());
  {
    countingPoll counter;
    const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
    tarvex::cumulativeScenarioWeights(zHat, none, none, count, K, index.data(), 0, polled.data());
    EXPECT_GE(counter.asked, 4);
    EXPECT_FALSE(tarvex::searchWasStopped());
  }
  EXPECT_EQ(polled, free);
  countingPoll counter;
  counter.stopAt = 2;
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  tarvex::cumulativeScenarioWeights(zHat, none, none, count, K, index.data(), 0, polled.data());
  EXPECT_EQ(counter.asked, 2);
  EXPECT_TRUE(tarvex::searchWasStopped());
}

TEST(PickWeight, Table) {
  struct PickCase {
    const char* name;
    std::vector<double> cumulative;
    double u;
    int picked;
  };
  const PickCase cases[] = {
      {"below the first weight", {0.25, 0.5, 1.0}, 0.0, 1},
      {"between two weights", {0.25, 0.5, 1.0}, 0.3, 2},
      {"equal to a weight takes the next", {0.25, 0.5, 1.0}, 0.25, 2},
      {"equal to a run of ties passes them all", {0.25, 0.5, 0.5, 1.0}, 0.5, 4},
      {"at or above the last weight gives the last", {0.25, 0.5, 1.0}, 1.0, 3},
      {"NaN gives the last", {0.25, 0.5, 1.0}, kNaN, 3},
      {"a zero weight is never picked", {0.0, 0.0, 1.0}, 0.0, 3},
      {"unsorted: the first greater in table order", {0.5, 0.2, 0.9}, 0.3, 1},
      {"one scenario", {1.0}, 0.99, 1},
  };
  for (const PickCase& c : cases) {
    EXPECT_EQ(tarvex::pickWeight(static_cast<int>(c.cumulative.size()), c.cumulative.data(), c.u),
              c.picked)
        << c.name;
  }
  const double any[] = {1.0};
  EXPECT_EQ(tarvex::pickWeight(0, any, 0.5), 0);
  EXPECT_EQ(tarvex::pickWeight(-2, any, 0.5), -2);
}

// On sorted weights the scan is the binary search for the first weight
// above u, for u drawn at random and u equal to each weight.
TEST(PickWeight, AgreesWithABinarySearchOnSortedWeights) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(rng() % 20);
    std::vector<double> cumulative(count);
    // Coarse values, so that ties are common.
    for (double& c : cumulative) c = std::floor(unit(rng) * 8.0) / 8.0;
    std::sort(cumulative.begin(), cumulative.end());
    std::vector<double> us(cumulative);
    for (int k = 0; k < 5; ++k) us.push_back(unit(rng));
    for (double u : us) {
      const auto above = std::upper_bound(cumulative.begin(), cumulative.end(), u);
      const int want =
          above == cumulative.end() ? count : static_cast<int>(above - cumulative.begin()) + 1;
      ASSERT_EQ(tarvex::pickWeight(count, cumulative.data(), u), want)
          << "round " << round << " u " << u;
    }
  }
}

}  // namespace

// Native checks of the weighted draw: the binary search of pickWeights picks
// what the linear scan of pickWeight picks, for sorted weights, for weights
// that decrease somewhere or hold NaN (searched in their running maximum),
// for u on a weight, between weights, beyond the last, negative and NaN.
namespace {

struct pickCase {
  std::string name;
  std::vector<double> cumulative;
  bool sorted;
};

TEST(pickWeights, PicksWhatTheLinearScanPicks) {
  const double nan = std::nan("");
  const std::vector<pickCase> cases = {
      {"sorted", {0.25, 0.5, 0.5, 1.0}, true},
      {"a decrease", {0.5, 0.25, 0.75, 1.0}, false},
      {"a NaN weight", {0.25, nan, 0.75, 1.0}, false},
      {"NaN first", {nan, 0.5, 1.0}, false},
      {"only NaN", {nan, nan}, false},
      {"one weight", {1.0}, true},
      {"no weights", {}, true},
  };
  const std::vector<double> u = {0.0, 0.25, 0.3, 0.5, 0.74, 0.75, 0.99, 1.0, 2.0, -1.0, nan};
  for (const pickCase& c : cases) {
    std::vector<int> picks(u.size(), -7);
    const auto count = static_cast<std::ptrdiff_t>(c.cumulative.size());
    tarvex::pickWeights(c.cumulative.data(), count, c.sorted, u.data(),
                        static_cast<std::ptrdiff_t>(u.size()), picks.data());
    for (std::size_t k = 0; k < u.size(); ++k) {
      EXPECT_EQ(picks[k], tarvex::pickWeight(static_cast<int>(count), c.cumulative.data(), u[k]))
          << c.name << ", u = " << u[k];
    }
  }
}

}  // namespace

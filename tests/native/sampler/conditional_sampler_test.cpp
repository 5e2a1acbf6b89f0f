// Native checks of the conditional sampler: every draw reproduces the
// observation through the model and its scenario is a cover of the hitting
// lines of the smallest size (found here by trying every column subset),
// scenario frequencies follow the products of the factors on both ways of
// drawing a part (listed, or by the cover engine), the same uniforms give
// the same draws, problems are reported before any room is asked for, and
// the stop poll ends the draws. The uniforms come from a fixed generator, so
// every frequency check is deterministic.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using tarvex::conditionalModel;
using tarvex::latentFamily;
using tarvex::sampleBuffers;
using tarvex::sampleOutcome;

/// A model and an observation, held by value.
struct modelCase {
  std::string name;
  int d, p;
  std::vector<double> A;  // column-major
  std::vector<double> x;
};

/// The result of one drawConditional call with the buffers it filled.
struct drawnSample {
  sampleOutcome outcome;
  std::vector<double> draws;
  std::vector<int> scenarios;
  int allocations = 0;
  long long uniforms = 0;
  int polls = 0;
};

conditionalModel modelOf(const modelCase& c, latentFamily family, const std::vector<double>& par) {
  return conditionalModel{c.A.data(), c.d, c.p, c.x.data(), 1e-12, family, par.data()};
}

// n draws with uniforms from a 64-bit Mersenne twister seeded with seed;
// stop answers true from poll stopAt on (never when negative).
drawnSample sample(const conditionalModel& model, std::size_t n, std::size_t listLimit,
                   std::uint64_t seed, int stopAt = -1) {
  drawnSample out;
  std::mt19937_64 generator(seed);
  const auto uniform = [&] {
    ++out.uniforms;
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
  };
  const auto allocate = [&](int rank) {
    ++out.allocations;
    out.draws.assign(n * static_cast<std::size_t>(model.p), -1.0);
    out.scenarios.assign(n * static_cast<std::size_t>(rank), -1);
    return sampleBuffers{out.draws.data(), out.scenarios.data()};
  };
  const auto stop = [&] { return stopAt >= 0 && out.polls++ >= stopAt; };
  out.outcome = tarvex::drawConditional(model, n, listLimit, uniform, allocate, stop);
  return out;
}

// The lines of the observation, found from Z = zHat directly: column j is in
// line i when A[i, j] zHat_j equals x_i to the relative tolerance.
std::vector<std::vector<int>> linesOf(const modelCase& c) {
  std::vector<double> zHat(static_cast<std::size_t>(c.p), INFINITY);
  for (int j = 0; j < c.p; ++j) {
    for (int i = 0; i < c.d; ++i) {
      const double a = c.A[static_cast<std::size_t>(i + j * c.d)];
      if (a > 0) zHat[j] = std::min(zHat[j], c.x[i] / a);
    }
  }
  std::vector<std::vector<int>> lines(static_cast<std::size_t>(c.d));
  for (int i = 0; i < c.d; ++i) {
    for (int j = 0; j < c.p; ++j) {
      const double a = c.A[static_cast<std::size_t>(i + j * c.d)];
      if (a > 0 && std::fabs(a * zHat[j] - c.x[i]) <= 1e-9 * c.x[i]) lines[i].push_back(j);
    }
  }
  return lines;
}

bool covers(const std::vector<std::vector<int>>& lines, unsigned mask) {
  for (const std::vector<int>& line : lines) {
    bool hit = false;
    for (int j : line) hit = hit || ((mask >> j) & 1u) != 0;
    if (!hit) return false;
  }
  return true;
}

// The size of the smallest cover, by trying every subset of the p columns.
int smallestCover(const std::vector<std::vector<int>>& lines, int p) {
  int best = p + 1;
  for (unsigned mask = 0; mask < (1u << p); ++mask) {
    if (covers(lines, mask)) best = std::min(best, __builtin_popcount(mask));
  }
  return best;
}

const std::vector<modelCase>& modelCases() {
  static const std::vector<modelCase> cases = {
      {"one line per factor", 2, 2, {1, 0, 0, 1}, {2, 3}},
      {"one line, two factors", 1, 2, {1, 0.5}, {1}},
      {"two lines share a factor", 2, 3, {1, 1, 0.5, 0.5, 0, 1}, {2, 2}},
      {"ties across three lines", 3, 4, {1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1}, {2, 2, 2}},
      {"a factor in no line", 2, 3, {1, 0, 0, 1, 0.1, 0.1}, {2, 2}},
  };
  return cases;
}

// Checks one draw k of out: J ascending, in range, of the smallest size and
// a cover; Z = zHat on J and within the law's support below zHat elsewhere;
// the model maps Z back to x.
void checkDraw(const modelCase& c, const drawnSample& out, std::size_t k, latentFamily family) {
  const int rank = out.outcome.rank;
  const double* z = out.draws.data() + k * static_cast<std::size_t>(c.p);
  const int* J = out.scenarios.data() + k * static_cast<std::size_t>(rank);
  unsigned mask = 0;
  for (int r = 0; r < rank; ++r) {
    ASSERT_GE(J[r], 1);
    ASSERT_LE(J[r], c.p);
    if (r > 0) {
      ASSERT_LT(J[r - 1], J[r]);
    }
    mask |= 1u << (J[r] - 1);
  }
  ASSERT_TRUE(covers(linesOf(c), mask)) << c.name << " draw " << k;
  for (int i = 0; i < c.d; ++i) {
    double best = 0.0;
    for (int j = 0; j < c.p; ++j) best = std::max(best, c.A[i + j * c.d] * z[j]);
    ASSERT_NEAR(best, c.x[i], 1e-9 * c.x[i]) << c.name << " draw " << k << " line " << i;
  }
  for (int j = 0; j < c.p; ++j) ASSERT_GE(z[j], family == latentFamily::pareto ? 1.0 : 0.0);
}

TEST(drawConditional, EveryDrawReproducesTheObservationWithASmallestCover) {
  const std::vector<double> parameters(8, 1.5);
  for (const modelCase& c : modelCases()) {
    for (latentFamily family : {latentFamily::frechet, latentFamily::exponential}) {
      for (std::size_t listLimit : {std::size_t{4096}, std::size_t{0}}) {
        const drawnSample out = sample(modelOf(c, family, parameters), 200, listLimit, 7);
        ASSERT_EQ(out.outcome.problem.kind, 0) << c.name;
        ASSERT_FALSE(out.outcome.stopped);
        ASSERT_EQ(out.allocations, 1);
        EXPECT_EQ(out.outcome.rank, smallestCover(linesOf(c), c.p)) << c.name;
        for (std::size_t k = 0; k < 200; ++k) checkDraw(c, out, k, family);
      }
    }
  }
}

// One line {1, 2} with zHat = (1, 2): the Frechet factors are 1/zHat, so the
// scenario {1} has probability (1/1) / (1/1 + 1/2) = 2/3. Listed and engine
// draws alike.
TEST(drawConditional, ScenarioFrequenciesFollowTheFactorProducts) {
  const modelCase& c = modelCases()[1];
  const std::vector<double> parameters(2, 1.0);
  for (std::size_t listLimit : {std::size_t{4096}, std::size_t{0}}) {
    const std::size_t n = 30000;
    const drawnSample out = sample(modelOf(c, latentFamily::frechet, parameters), n, listLimit, 3);
    ASSERT_EQ(out.outcome.rank, 1);
    std::size_t first = 0;
    for (int column : out.scenarios) first += column == 1 ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(first) / n, 2.0 / 3.0, 0.015) << "listLimit " << listLimit;
  }
}

TEST(drawConditional, TheSameUniformsGiveTheSameDrawsBitForBit) {
  const modelCase& c = modelCases()[3];
  const std::vector<double> parameters(4, 2.0);
  for (std::size_t listLimit : {std::size_t{4096}, std::size_t{0}}) {
    const conditionalModel model = modelOf(c, latentFamily::pareto, parameters);
    const drawnSample a = sample(model, 100, listLimit, 11);
    const drawnSample b = sample(model, 100, listLimit, 11);
    const drawnSample other = sample(model, 100, listLimit, 12);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(a.scenarios, b.scenarios);
    EXPECT_EQ(a.uniforms, b.uniforms);
    EXPECT_NE(a.draws, other.draws);
  }
}

TEST(drawConditional, ProblemsAreReportedBeforeAnyRoomIsAskedFor) {
  const std::vector<double> parameters(2, 1.0);
  // The second line's row of A is zero: no factor attains x_2.
  const modelCase unattained{"unattained", 2, 2, {1, 0, 1, 0}, {1, 1}};
  const drawnSample none = sample(modelOf(unattained, latentFamily::frechet, parameters), 5, 16, 1);
  EXPECT_EQ(none.outcome.problem.kind, 1);
  EXPECT_EQ(none.outcome.problem.index, 1);
  EXPECT_EQ(none.allocations, 0);
  EXPECT_EQ(none.uniforms, 0);
  // zHat_2 = 0.5 lies below the support of the Pareto law.
  const modelCase low{"low", 1, 2, {0.5, 2}, {1}};
  const drawnSample pareto = sample(modelOf(low, latentFamily::pareto, parameters), 5, 16, 1);
  EXPECT_EQ(pareto.outcome.problem.kind, 2);
  EXPECT_EQ(pareto.outcome.problem.index, 1);
  EXPECT_EQ(pareto.allocations, 0);
}

// zHat_2 = min(x_1, x_2): the second line is attained only when x_2 <= x_1.
TEST(firstObservationProblem, NamesTheFirstObservationThatCannotBeConditionedOn) {
  const modelCase c{"upper triangle", 2, 2, {1, 0, 1, 1}, {2, 1}};
  const std::vector<double> X = {2, 1, 3, 3, 1, 2, 5, 1};
  const conditionalModel model = modelOf(c, latentFamily::frechet, {});
  EXPECT_EQ(tarvex::firstObservationProblem(model, X.data(), 2).kind, 0);
  const tarvex::observationProblem found = tarvex::firstObservationProblem(model, X.data(), 4);
  EXPECT_EQ(found.kind, 1);
  EXPECT_EQ(found.observation, 2);
  EXPECT_EQ(found.index, 1);
}

TEST(drawConditional, TheStopPollEndsTheDraws) {
  const modelCase& c = modelCases()[2];
  const std::vector<double> parameters(3, 1.0);
  const std::size_t n = 3 * tarvex::kDrawsPerPoll;
  const drawnSample out = sample(modelOf(c, latentFamily::frechet, parameters), n, 16, 5, 0);
  EXPECT_TRUE(out.outcome.stopped);
  EXPECT_EQ(out.polls, 1);
  EXPECT_EQ(out.allocations, 1);
  // The draws before the poll are written, the others are not.
  EXPECT_NE(out.draws[(tarvex::kDrawsPerPoll - 2) * 3], -1.0);
  EXPECT_EQ(out.draws[(tarvex::kDrawsPerPoll - 1) * 3], -1.0);
}

TEST(drawConditional, NoDrawsReadNoUniformsWhenEveryPartIsListed) {
  const modelCase& c = modelCases()[3];
  const std::vector<double> parameters(4, 1.0);
  const drawnSample out = sample(modelOf(c, latentFamily::frechet, parameters), 0, 4096, 5);
  EXPECT_EQ(out.allocations, 1);
  EXPECT_EQ(out.uniforms, 0);
  EXPECT_TRUE(out.draws.empty());
}

}  // namespace

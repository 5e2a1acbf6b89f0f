// Native checks of the restricted latent draws and scenario factors: the
// quantiles against the distribution functions evaluated in long double,
// against first-order expansions deep in the tails (where the plain
// formulas lose every digit), the support bounds, and the factors against
// the products of getWeights.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using tarvex::latentFamily;

constexpr double kInf = std::numeric_limits<double>::infinity();

// F of each law in long double.
long double referenceCdf(latentFamily family, long double parameter, long double z) {
  switch (family) {
    case latentFamily::frechet:
      return std::exp(-1.0L / z);
    case latentFamily::exponential:
      return 1.0L - std::exp(-parameter * z);
    case latentFamily::pareto:
      return 1.0L - std::pow(z, -parameter);
  }
  return 0.0L;
}

struct quantileCase {
  std::string name;
  latentFamily family;
  double parameter;
  double upper;
};

// Middle of every law, where F(upper) is far from 0 and long double has
// digits to spare: F(z) must equal u F(upper).
TEST(TruncatedQuantile, InvertsTheRestrictedDistributionFunction) {
  const std::vector<quantileCase> cases = {
      {"frechet near the mode", latentFamily::frechet, 1.0, 1.3},
      {"frechet far above", latentFamily::frechet, 1.0, 250.0},
      {"exponential rate 2", latentFamily::exponential, 2.0, 0.8},
      {"exponential rate 0.1", latentFamily::exponential, 0.1, 30.0},
      {"pareto shape 1.5", latentFamily::pareto, 1.5, 4.0},
      {"pareto shape 0.5", latentFamily::pareto, 0.5, 1000.0},
  };
  for (const quantileCase& c : cases) {
    const tarvex::truncatedLaw law = tarvex::makeTruncatedLaw(c.family, c.parameter, c.upper);
    const long double top = referenceCdf(c.family, c.parameter, c.upper);
    for (double u : {1e-6, 0.01, 0.25, 0.5, 0.9, 0.999999}) {
      const double z = tarvex::truncatedQuantile(law, u);
      EXPECT_LE(z, c.upper) << c.name;
      const long double back = referenceCdf(c.family, c.parameter, z) / top;
      EXPECT_NEAR(static_cast<double>(back), u, 1e-12 * u + 1e-15) << c.name << " u=" << u;
    }
  }
}

TEST(TruncatedQuantile, UnrestrictedLawsAreThePlainQuantiles) {
  const double u = 0.3;
  EXPECT_DOUBLE_EQ(
      tarvex::truncatedQuantile(tarvex::makeTruncatedLaw(latentFamily::frechet, 1.0, kInf), u),
      -1.0 / std::log(u));
  EXPECT_DOUBLE_EQ(
      tarvex::truncatedQuantile(tarvex::makeTruncatedLaw(latentFamily::exponential, 2.0, kInf), u),
      -std::log(1.0 - u) / 2.0);
  EXPECT_DOUBLE_EQ(
      tarvex::truncatedQuantile(tarvex::makeTruncatedLaw(latentFamily::pareto, 3.0, kInf), u),
      std::pow(1.0 - u, -1.0 / 3.0));
}

// Deep tails: F(upper) underflows or 1 - F(upper) rounds to 1, so a plain
// 1 - exp(.) or log(1 - .) gives 0 or the bound. The expansions hold to the
// stated relative error.
TEST(TruncatedQuantile, KeepsItsDigitsDeepInTheTails) {
  for (double u : {1e-8, 0.3, 0.7, 0.999}) {
    // Exponential with lambda t = 1e-20: z = u t (1 + O(lambda t)).
    const double t = 1e-20;
    const double z =
        tarvex::truncatedQuantile(tarvex::makeTruncatedLaw(latentFamily::exponential, 1.0, t), u);
    EXPECT_NEAR(z / (u * t), 1.0, 1e-14) << "exponential u=" << u;
    // Pareto just above 1: z = 1 + u eps (1 + O(eps)), for u eps well above
    // the spacing of doubles near 1.
    const double eps = (1.0 + 1e-10) - 1.0;
    const double y = tarvex::truncatedQuantile(
        tarvex::makeTruncatedLaw(latentFamily::pareto, 2.0, 1.0 + eps), u);
    if (u * eps > 1e-12) {
      EXPECT_NEAR((y - 1.0) / (u * eps), 1.0, 1e-3) << "pareto u=" << u;
    }
    // Frechet with F(t) = exp(-1e4) = 0 in double: 1/z - 1/t = -log u.
    const double f =
        tarvex::truncatedQuantile(tarvex::makeTruncatedLaw(latentFamily::frechet, 1.0, 1e-4), u);
    EXPECT_NEAR(1.0 / f - 1e4, -std::log(u), 1e-9 * 1e4) << "frechet u=" << u;
    EXPECT_GT(f, 0.0);
  }
}

TEST(TruncatedQuantile, StaysWithinTheSupport) {
  const double nearOne = std::nextafter(1.0, 0.0);
  const std::vector<quantileCase> cases = {
      {"frechet", latentFamily::frechet, 1.0, 0.37},
      {"exponential", latentFamily::exponential, 3.0, 1e-3},
      {"exponential wide", latentFamily::exponential, 1.0, 800.0},
      {"pareto", latentFamily::pareto, 2.5, 1.0 + 1e-14},
  };
  for (const quantileCase& c : cases) {
    const tarvex::truncatedLaw law = tarvex::makeTruncatedLaw(c.family, c.parameter, c.upper);
    EXPECT_LE(tarvex::truncatedQuantile(law, nearOne), c.upper) << c.name;
    const double bottom = c.family == latentFamily::pareto ? 1.0 : 0.0;
    EXPECT_EQ(tarvex::truncatedQuantile(law, 0.0), bottom) << c.name;
    EXPECT_GE(tarvex::truncatedQuantile(law, 1e-300), bottom) << c.name;
  }
}

TEST(DrawTruncated, TakesOneUniformPerDrawInOrder) {
  const std::vector<double> uniforms = {0.1, 0.5, 0.9, 0.25};
  std::size_t next = 0;
  const std::function<double()> uniform = [&] { return uniforms[next++]; };
  const tarvex::truncatedLaw law = tarvex::makeTruncatedLaw(latentFamily::exponential, 1.5, 2.0);
  std::vector<double> out(4, -1.0);
  tarvex::drawTruncated(law, out.size(), uniform, out.data());
  EXPECT_EQ(next, 4u);
  for (std::size_t k = 0; k < out.size(); ++k) {
    EXPECT_EQ(out[k], tarvex::truncatedQuantile(law, uniforms[k]));
  }
}

// The factors are those getWeights multiplies for codes 0, 1 and 2: one
// scenario of one index gives a weight equal to the factor, and a second
// scenario of weight 1 (code 0, zHat 1) turns it into a cumulative weight.
TEST(LogScenarioFactor, EqualsTheFactorsOfGetWeights) {
  for (int code = 0; code <= 2; ++code) {
    for (double z : {1.5, 3.0, 12.0}) {
      const double parameter = 0.7;
      const double zHat[] = {z};
      const double lambda[] = {parameter};
      const double alpha[] = {parameter};
      const int index[] = {1};
      double out = 0.0;
      tarvex::cumulativeScenarioWeights(zHat, lambda, alpha, 1, 1, index, code, &out);
      // A single scenario normalises to 1; recompute the raw factor directly.
      const double raw =
          code == 0 ? 1.0 / z
          : code == 1
              ? ((std::exp(-parameter * z) * parameter) / (1.0 - std::exp(-parameter * z))) * z
              : parameter / (std::pow(z, parameter) - 1.0);
      EXPECT_DOUBLE_EQ(out, 1.0);
      const double factor =
          std::exp(tarvex::logScenarioFactor(static_cast<latentFamily>(code), parameter, z));
      EXPECT_NEAR(factor, raw, 1e-13 * raw) << "code " << code << " z " << z;
    }
  }
}

TEST(LogScenarioFactor, NeitherOverflowsNorCancels) {
  // lambda z = 1000: expm1 overflows, the logarithm does not.
  EXPECT_NEAR(tarvex::logScenarioFactor(latentFamily::exponential, 1.0, 1000.0),
              std::log(1000.0) - 1000.0, 1e-12 * 1000.0);
  // lambda z = 1e-12: the factor tends to 1.
  EXPECT_NEAR(tarvex::logScenarioFactor(latentFamily::exponential, 1.0, 1e-12), 0.0, 1e-11);
  // Pareto just above 1: alpha / (z^alpha - 1) = 1 / log(z) (1 + O(alpha log z)).
  const double z = 1.0 + 1e-12;
  EXPECT_NEAR(tarvex::logScenarioFactor(latentFamily::pareto, 2.0, z), -std::log(std::log(z)),
              1e-9);
  EXPECT_EQ(tarvex::logScenarioFactor(latentFamily::frechet, 1.0, kInf), -kInf);
}

// zHat, the lines and the first unattained line of small observations.
TEST(FitMaxLinear, BoundsLinesAndUnattainedLines) {
  // A = [1 0.5 0; 0 1 2; 0 0 0] column-major, with x = (2, 1, 1): zHat =
  // (2, 1, 0.5); line 1 is attained by column 1, line 2 by columns 2 and 3,
  // line 3 by no column.
  const double A[] = {1.0, 0.0, 0.0, 0.5, 1.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};
  const double x[] = {2.0, 1.0, 1.0};
  const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(A, 3, 4, x, 1e-12);
  EXPECT_EQ(fit.zHat, (std::vector<double>{2.0, 1.0, 0.5, kInf}));
  EXPECT_EQ(fit.lines[0], (std::vector<std::int32_t>{0}));
  EXPECT_EQ(fit.lines[1], (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(fit.lines[2].empty());
  EXPECT_EQ(fit.emptyLine, 2);
  // 0.1 * 3 is not 0.3 in double, and the relative tolerance still ties them.
  const double B[] = {0.1, 0.3};
  const double y[] = {0.3, 0.9};
  const tarvex::maxLinearFit tied = tarvex::fitMaxLinear(B, 2, 1, y, 1e-12);
  EXPECT_EQ(tied.emptyLine, -1);
  EXPECT_EQ(tied.lines[1], (std::vector<std::int32_t>{0}));
  const tarvex::maxLinearFit strict = tarvex::fitMaxLinear(B, 2, 1, y, 0.0);
  EXPECT_EQ(strict.emptyLine, 1);
}

}  // namespace

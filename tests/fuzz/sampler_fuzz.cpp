// Fuzz target of the conditional sampler on small max-linear models. The
// bytes give the size (1..4 lines, 1..6 factors), the coefficients (zero or
// one of a few values, so that ties and shared lines are common), the factors
// behind the observation, the law and its parameters, the number of draws,
// the list limit (0, 1 or 4096, so both ways of drawing a part run) and the
// seed of the uniforms. Every draw is checked independently of the sampler:
// its scenario is ascending, in range, a cover of the hitting lines computed
// here, of the smallest size found by trying every column subset, and the
// model maps the draw back to the observation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"

namespace {

using namespace tarvex_fuzz;

constexpr std::int32_t kMaxLines = 4;
constexpr std::int32_t kMaxFactors = 6;
constexpr std::int32_t kMaxDraws = 40;
// Relative distance at which a product counts as attaining its observation
// in the checks: the coefficients and factors are multiples of 1/2, so every
// product is exact and ties are exact.
constexpr double kTieTolerance = 1e-9;

struct fuzzModel {
  int d = 0, p = 0;
  std::vector<double> A, x, parameter;
  tarvex::latentFamily family = tarvex::latentFamily::frechet;
};

fuzzModel decode(byteReader& in) {
  static const double kCoefficients[] = {0.0, 0.5, 1.0, 1.0, 2.0};
  fuzzModel m;
  m.d = 1 + in.below(kMaxLines);
  m.p = 1 + in.below(kMaxFactors);
  m.A.resize(static_cast<std::size_t>(m.d * m.p));
  for (double& a : m.A) a = kCoefficients[in.below(5)];
  std::vector<double> z(static_cast<std::size_t>(m.p));
  for (double& value : z) value = 1.0 + 0.5 * in.below(8);
  m.x.assign(static_cast<std::size_t>(m.d), 0.0);
  for (int i = 0; i < m.d; ++i) {
    for (int j = 0; j < m.p; ++j) m.x[i] = std::max(m.x[i], m.A[i + j * m.d] * z[j]);
    if (m.x[i] == 0.0) m.x[i] = 1.0;  // a row of zeros: no factor attains it
  }
  m.family = static_cast<tarvex::latentFamily>(in.below(3));
  m.parameter.resize(static_cast<std::size_t>(m.p));
  for (double& value : m.parameter) value = 0.5 + in.below(4);
  return m;
}

// The hitting lines as column bit masks, from zHat computed here.
std::vector<unsigned> lineMasks(const fuzzModel& m) {
  std::vector<double> zHat(static_cast<std::size_t>(m.p), INFINITY);
  for (int j = 0; j < m.p; ++j) {
    for (int i = 0; i < m.d; ++i) {
      if (m.A[i + j * m.d] > 0) zHat[j] = std::min(zHat[j], m.x[i] / m.A[i + j * m.d]);
    }
  }
  std::vector<unsigned> masks(static_cast<std::size_t>(m.d), 0u);
  for (int i = 0; i < m.d; ++i) {
    for (int j = 0; j < m.p; ++j) {
      const double a = m.A[i + j * m.d];
      if (a > 0 && std::fabs(a * zHat[j] - m.x[i]) <= kTieTolerance * m.x[i]) masks[i] |= 1u << j;
    }
  }
  return masks;
}

bool coversAll(const std::vector<unsigned>& lines, unsigned mask) {
  for (unsigned line : lines) {
    if ((line & mask) == 0) return false;
  }
  return true;
}

int smallestCover(const std::vector<unsigned>& lines, int p) {
  int best = p + 1;
  for (unsigned mask = 0; mask < (1u << p); ++mask) {
    if (coversAll(lines, mask)) best = std::min(best, __builtin_popcount(mask));
  }
  return best;
}

void checkDraw(const fuzzModel& m, const std::vector<unsigned>& lines, int rank, const double* z,
               const int* J) {
  unsigned mask = 0;
  for (int r = 0; r < rank; ++r) {
    require(J[r] >= 1 && J[r] <= m.p, "a scenario column is out of range");
    require(r == 0 || J[r - 1] < J[r], "a scenario is not ascending");
    mask |= 1u << (J[r] - 1);
  }
  require(coversAll(lines, mask), "a scenario misses a hitting line");
  for (int j = 0; j < m.p; ++j) {
    require(!std::isnan(z[j]) && z[j] >= 0.0, "a draw is NaN or negative");
    require(m.family != tarvex::latentFamily::pareto || z[j] >= 1.0, "a Pareto draw is below 1");
  }
  for (int i = 0; i < m.d; ++i) {
    double best = 0.0;
    for (int j = 0; j < m.p; ++j) best = std::max(best, m.A[i + j * m.d] * z[j]);
    require(std::fabs(best - m.x[i]) <= kTieTolerance * m.x[i], "a draw misses the observation");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  byteReader in(data, size);
  const fuzzModel m = decode(in);
  const std::size_t n = static_cast<std::size_t>(in.below(kMaxDraws + 1));
  static const std::size_t kListLimits[] = {0, 1, 4096};
  const std::size_t listLimit = kListLimits[in.below(3)];
  std::uint64_t state = 0x9e3779b97f4a7c15ull ^ (std::uint64_t{in.next()} << 8) ^ in.next();
  const auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  std::vector<double> draws;
  std::vector<int> scenarios;
  int allocations = 0;
  const auto allocate = [&](int rank) {
    ++allocations;
    draws.assign(n * static_cast<std::size_t>(m.p), -1.0);
    scenarios.assign(n * static_cast<std::size_t>(rank), -1);
    return tarvex::sampleBuffers{draws.data(), scenarios.data()};
  };
  const tarvex::conditionalModel model{m.A.data(),        m.d, m.p, m.x.data(), 1e-12, m.family,
                                       m.parameter.data()};
  const tarvex::sampleOutcome outcome =
      tarvex::drawConditional(model, n, listLimit, uniform, allocate, [] { return false; });
  if (outcome.problem.kind != 0) {
    require(allocations == 0, "room was asked for an observation with a problem");
    return 0;
  }
  require(!outcome.stopped && allocations == 1, "room was not asked for exactly once");
  const std::vector<unsigned> lines = lineMasks(m);
  require(outcome.rank == smallestCover(lines, m.p), "the scenarios are not of the smallest size");
  for (std::size_t k = 0; k < n; ++k) {
    checkDraw(m, lines, outcome.rank, draws.data() + k * static_cast<std::size_t>(m.p),
              scenarios.data() + k * static_cast<std::size_t>(outcome.rank));
  }
  return 0;
}

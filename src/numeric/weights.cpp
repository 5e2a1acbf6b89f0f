// Scenario weights and the weighted draw. A scenario's weight is a product
// of one factor per index, each from the fitted value zHat of that index and
// the distribution code; the weights are normalised and accumulated in one
// pass so that pickWeight can draw by a linear scan for the first cumulative
// weight above u. Every expression is evaluated in the order written, one
// rounding per operation, so the results agree bit for bit with the same
// formulas evaluated in R. Nothing here allocates, throws or prints: the
// negative fitted values met on the way are counted, and the caller decides
// how to report them (the .C entry prints one line for each). The weights
// ask the stop poll every kWorkPerPoll table entries.
//
// The draw of many numbers at once places each u by binary search instead
// of pickWeight's linear scan. Its rule, the first cumulative weight
// strictly greater than u, is the same over the running maximum of the
// weights (NaN weights left out): a weight greater than u is met at the same
// position in both, and the running maximum is non-decreasing, so it can be
// searched. For sorted weights without NaN, which cumulativeScenarioWeights
// produces from non-negative weights, the running maximum is the vector
// itself and nothing is allocated.
#include "numeric/weights.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "control/search_control.hpp"
#include "numeric/fp_contract.hpp"  // for every function defined below

namespace {

// The weight w multiplied by the factor of code for the value z and the
// parameters of its index.
double applyFactor(double w, int code, double z, double lambda, double alpha) {
  switch (code) {
    case 0:
      return w / z;
    case 1: {
      const double e = std::exp(-lambda * z);
      return ((e * (w * lambda)) / (1.0 - e)) * z;
    }
    case 2:
      return (w * alpha) / (std::pow(z, alpha) - 1.0);
    default:
      return w;
  }
}

// The unnormalised weight of one scenario from its K index numbers; adds
// the number of negative fitted values it read to negatives.
double scenarioWeight(const int* indices, int K, const double* zHat, const double* lambda,
                      const double* alpha, int code, long long& negatives) {
  double w = 1.0;
  for (int k = 0; k < K; ++k) {
    const int i = indices[k] - 1;
    const double z = zHat[i];
    // Strict: -0.0 and NaN are not counted.
    if (z < 0.0) ++negatives;
    w = applyFactor(w, code, z, code == 1 ? lambda[i] : 0.0, code == 2 ? alpha[i] : 0.0);
  }
  return w;
}

}  // namespace

namespace tarvex {

long long cumulativeScenarioWeights(const double* zHat, const double* lambda, const double* alpha,
                                    int count, int perScenario, const int* index, int code,
                                    double* out) {
  long long negatives = 0;
  if (count < 1) return negatives;  // no cell to normalise
  double total = 0.0;
  workPoll poll;
  for (int j = 0; j < count; ++j) {
    if (poll.shouldStop(perScenario > 0 ? perScenario : 1)) return negatives;
    // With K <= 0 no entry is read, so the table is not offset at all.
    const int* indices = perScenario > 0 ? index + static_cast<long long>(j) * perScenario : index;
    out[j] = scenarioWeight(indices, perScenario, zHat, lambda, alpha, code, negatives);
    total = total + out[j];
  }
  out[0] = out[0] / total;
  for (int j = 1; j < count; ++j) out[j] = out[j] / total + out[j - 1];
  return negatives;
}

}  // namespace tarvex

namespace tarvex {

int pickWeight(int count, const double* cumulative, double u) {
  if (count <= 0) return count;
  // Strict: a u equal to a cumulative weight selects the next scenario, and
  // a NaN u matches nothing and falls through to the last one.
  for (int i = 0; i < count; ++i) {
    if (cumulative[i] > u) return i + 1;
  }
  return count;
}

void pickWeights(const double* cumulative, std::ptrdiff_t count, bool sorted, const double* u,
                 std::ptrdiff_t draws, int* picks) {
  std::vector<double> maxima;
  const double* c = cumulative;
  if (!sorted) {
    maxima.resize(static_cast<std::size_t>(count));
    double best = -std::numeric_limits<double>::infinity();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
      if (cumulative[i] > best) best = cumulative[i];
      maxima[static_cast<std::size_t>(i)] = best;
    }
    c = maxima.data();
  }
  for (std::ptrdiff_t d = 0; d < draws; ++d) {
    if (tarvex::searchShouldStop()) return;
    const std::ptrdiff_t i = count == 0 ? 0 : std::upper_bound(c, c + count, u[d]) - c;
    picks[d] = static_cast<int>(i < count ? i + 1 : count);
  }
}

}  // namespace tarvex

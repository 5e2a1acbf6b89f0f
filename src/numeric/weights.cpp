// Scenario weights and the weighted draw. A scenario's weight is a product
// of one factor per index, each from the fitted value zHat of that index and
// the distribution code; the weights are normalised and accumulated in one
// pass so that pickWeight can draw by a linear scan for the first cumulative
// weight above u. Every expression is evaluated in the order written, one
// rounding per operation, so the results agree bit for bit with the same
// formulas evaluated in R. This file prints through Rprintf and so belongs
// to the R boundary; nothing here allocates or throws.
#include "numeric/weights.hpp"

#include <R_ext/Print.h>

#include <cmath>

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

// The unnormalised weight of one scenario from its K index numbers.
double scenarioWeight(const int* indices, int K, const double* zHat, const double* lambda,
                      const double* alpha, int code) {
  double w = 1.0;
  for (int k = 0; k < K; ++k) {
    const int i = indices[k] - 1;
    const double z = zHat[i];
    // Strict: -0.0 and NaN do not warn.
    if (z < 0.0) Rprintf("warning! zHat < 0!\n");
    w = applyFactor(w, code, z, code == 1 ? lambda[i] : 0.0, code == 2 ? alpha[i] : 0.0);
  }
  return w;
}

}  // namespace

extern "C" {

void getWeights(const void* /*unused*/, const double* zHat, const double* lambda,
                const double* alpha, const int* N, const int* K, const int* index, const int* code,
                double* out) {
  const int count = *N;
  const int perScenario = *K;
  if (count < 1) return;  // no cell to normalise
  double total = 0.0;
  for (int j = 0; j < count; ++j) {
    // With K <= 0 no entry is read, so the table is not offset at all.
    const int* indices = perScenario > 0 ? index + static_cast<long long>(j) * perScenario : index;
    out[j] = scenarioWeight(indices, perScenario, zHat, lambda, alpha, *code);
    total = total + out[j];
  }
  out[0] = out[0] / total;
  for (int j = 1; j < count; ++j) out[j] = out[j] / total + out[j - 1];
}

void pickWeight(const int* N, const double* cumulative, const double* u, int* result) {
  const int count = *N;
  if (count <= 0) {
    *result = count;
    return;
  }
  // Strict: a u equal to a cumulative weight selects the next scenario, and
  // a NaN u matches nothing and falls through to the last one.
  for (int i = 0; i < count; ++i) {
    if (cumulative[i] > *u) {
      *result = i + 1;
      return;
    }
  }
  *result = count;
}
}

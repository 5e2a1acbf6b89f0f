// The .C entry of the scenario weights. The weights are computed by the
// numeric layer, which counts the negative fitted values it meets; this
// entry prints the console warning for each of them through R's console.
#include <R_ext/Print.h>

#include "numeric/weights.hpp"
#include "r/c_entries.hpp"

extern "C" void getWeights(const void* /*unused*/, const double* zHat, const double* lambda,
                           const double* alpha, const int* N, const int* K, const int* index,
                           const int* code, double* out) {
  const long long negatives =
      tarvex::cumulativeScenarioWeights(zHat, lambda, alpha, *N, *K, index, *code, out);
  for (long long i = 0; i < negatives; ++i) Rprintf("warning! zHat < 0!\n");
}

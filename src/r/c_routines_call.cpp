// The .C routines: each reads its pointers, calls one native function and
// writes the result. A routine that allocates or may throw runs through
// callGuarded; getWeights prints its console warnings after the C++ scope
// has closed, since R's console may long-jump (a failing sink connection).
#include "r/c_routines_call.hpp"

#include <R.h>
#include <R_ext/Print.h>

#include <vector>

#include "numeric/kernel_summaries.hpp"
#include "numeric/max_times.hpp"
#include "numeric/weights.hpp"
#include "r/boundary.hpp"

extern "C" {

void tarvexInner(const int* n, const double* x, const double* y, double* result) {
  *result = tarvex::maxTimesInner(*n, x, y);
}

void tarvexInner2(const int* n, const int* m, const int* q, const double* A, const double* B,
                  double* C) {
  tarvex::maxTimesInnerProduct(*n, *m, *q, A, B, C);
}

void getWeights(const void* /*unused*/, const double* zHat, const double* lambda,
                const double* alpha, const int* N, const int* K, const int* index, const int* code,
                double* out) {
  long long negatives = 0;
  tarvex::callGuarded("getWeights", [&] {
    negatives = tarvex::cumulativeScenarioWeights(zHat, lambda, alpha, *N, *K, index, *code, out);
  });
  for (long long i = 0; i < negatives; ++i) Rprintf("warning! zHat < 0!\n");
}

void pickWeight(const int* N, const double* cumulative, const double* u, int* result) {
  *result = tarvex::pickWeight(*N, cumulative, *u);
}

void HP2dC(const double* rho, const double* s1, const double* s2, const int* nP, const double* P,
           const int* nQ, const double* Q, double* out) {
  tarvex::gaussianKernel(*rho, *s1, *s2, *nP, P, *nQ, Q, out);
}

void getGridC(const double* lower, const double* extent, const int* counts, double* out) {
  tarvex::gridPoints(lower[0], lower[1], extent[0], extent[1], counts[0], counts[1], out);
}

void getMedianC(const int* n, const int* m, const double* block, double* medians) {
  const int count = *n;
  const int perSample = *m;
  if (perSample <= 0) {
    // No middle value: the sample would be read outside its block.
    for (int i = 0; i < count; ++i) medians[i] = NA_REAL;
    return;
  }
  // One scratch array, reused from sample to sample: each sample fills all
  // of it before it is read, so no value carries over.
  tarvex::callGuarded("getMedianC", [&] {
    std::vector<double> scratch(static_cast<std::size_t>(perSample));
    for (long long i = 0; i < count; ++i) {
      medians[i] = tarvex::sampleMedian(block + i * perSample, perSample, scratch.data());
    }
  });
}

void getMDPC(const int* n, const int* m, const double* block, const double* centres,
             const double* d, double* proportions) {
  tarvex::bandExceedance(*n, *m, block, centres, *d, proportions);
}
}

// The .C entry of the per-sample medians. It owns the one scratch array the
// median works on, reused from sample to sample (each sample fills
// all of it before it is read, so no value carries over), and so it sits at
// the R boundary: a failed allocation becomes an R error after the array is
// gone, never a C++ exception inside R.
#include <R.h>

#include <vector>

#include "numeric/fp_contract.hpp"  // for every function defined below
#include "numeric/samples.hpp"
#include "r/boundary.hpp"
#include "r/c_entries.hpp"

extern "C" void getMedianC(const int* n, const int* m, const double* block, double* medians) {
  const int count = *n;
  const int perSample = *m;
  if (perSample <= 0) {
    // No middle value: the sample would be read outside its block.
    for (int i = 0; i < count; ++i) medians[i] = NA_REAL;
    return;
  }
  tarvex::callGuarded("getMedianC", [&] {
    std::vector<double> scratch(static_cast<std::size_t>(perSample));
    for (long long i = 0; i < count; ++i) {
      medians[i] = tarvex::sampleMedian(block + i * perSample, perSample, scratch.data());
    }
  });
}

// Scenario weights and the weighted draw of one scenario, for R's .C
// interface. getWeights turns the index table of N scenarios into a
// cumulative distribution over them; pickWeight places a number in [0, 1) on
// that distribution. The .C entry getWeights is defined in
// r/weights_entry.cpp, because it prints through R's console; the
// computation behind it is here and knows nothing of R.
#pragma once

namespace tarvex {

// The computation of getWeights below, with plain values instead of
// pointers: fills out and returns the number of table entries whose zHat is
// negative (strictly: -0.0 and NaN do not count). Prints nothing. Asks the
// stop poll every kWorkPerPoll table entries; when it says stop, returns at
// once with out unspecified (searchWasStopped() then tells).
long long cumulativeScenarioWeights(const double* zHat, const double* lambda, const double* alpha,
                                    int count, int perScenario, const int* index, int code,
                                    double* out);

}  // namespace tarvex

extern "C" {

// .C routine: the 1-based scenario whose cumulative weight is the first one
// strictly greater than u[0]; N[0] when none is (also for a NaN u), and N[0]
// itself when N[0] <= 0. Writes result[0] on every path.
void pickWeight(const int* N, const double* cumulative, const double* u, int* result);
}

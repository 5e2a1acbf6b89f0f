// Scenario weights and the weighted draw of one scenario. The weights turn
// the index table of N scenarios into a cumulative distribution over them;
// pickWeight places a number in [0, 1) on that distribution. The .C entries
// getWeights and pickWeight (r/c_entries.cpp) call these; nothing here
// knows R.
#pragma once

namespace tarvex {

// The computation of the .C routine getWeights, with plain values instead of
// pointers: fills out and returns the number of table entries whose zHat is
// negative (strictly: -0.0 and NaN do not count). Prints nothing. Asks the
// stop poll every kWorkPerPoll table entries; when it says stop, returns at
// once with out unspecified (searchWasStopped() then tells).
long long cumulativeScenarioWeights(const double* zHat, const double* lambda, const double* alpha,
                                    int count, int perScenario, const int* index, int code,
                                    double* out);

// The 1-based scenario whose cumulative weight is the first one strictly
// greater than u; count when none is (also for a NaN u), and count itself
// when count <= 0. A linear scan; the .C routine pickWeight.
int pickWeight(int count, const double* cumulative, double u);

}  // namespace tarvex

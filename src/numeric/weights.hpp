// Scenario weights and the weighted draw of one scenario. The weights turn
// the index table of N scenarios into a cumulative distribution over them;
// pickWeight places a number in [0, 1) on that distribution. The .C entries
// getWeights and pickWeight (r/c_routines_call.cpp) call these; nothing here
// knows R.
#pragma once

#include <cstddef>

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

// For each of the draws numbers u, the scenario pickWeight gives, found by
// binary search, into picks (0 for every u when count is 0). sorted tells
// that the count cumulative weights are non-decreasing and free of NaN
// (isSortedNumbers); other weights are searched in their running maximum, a
// copy made here (throws std::bad_alloc when it cannot be made). Asks the
// stop poll once per draw and returns early, picks written in part, when it
// says stop (searchWasStopped() then tells).
void pickWeights(const double* cumulative, std::ptrdiff_t count, bool sorted, const double* u,
                 std::ptrdiff_t draws, int* picks);

}  // namespace tarvex

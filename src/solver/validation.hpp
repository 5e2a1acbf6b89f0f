// The final check of the scenarios of a solve.
#pragma once

#include <cstddef>

#include "model/lines.hpp"

// A hash of a scenario's length and entries, so that equal scenarios hash
// alike; the repeat removal here and the solve's scenario keeper find
// repeats by comparing only scenarios of equal hash.
std::size_t scenarioHash(const indexVector& J);

// Checks every scenario of Js, in order, as a cover of H (read only). At the
// first one that is not a cover it prints "invalid cover detected!", H and
// that scenario, and returns with Js unchanged. When all are covers it erases,
// in place, every scenario equal (positionally) to an earlier one; the
// survivors keep their order.
void checkJs(const lineList& H, lineList& Js);

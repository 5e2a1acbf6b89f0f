// The final check of the scenarios of a solve.
#pragma once

#include "model/lines.hpp"

// Checks every scenario of Js, in order, as a cover of H (read only). At the
// first one that is not a cover it prints "invalid cover detected!", H and
// that scenario, and returns with Js unchanged. When all are covers it erases,
// in place, every scenario equal (positionally) to an earlier one; the
// survivors keep their order.
void checkJs(const lineList& H, lineList& Js);

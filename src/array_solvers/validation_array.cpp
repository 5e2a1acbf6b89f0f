// Validation and de-duplication of scenarios against a line array. The cover
// test is the model's isValidCover; when H has columns outside a scenario's
// range, that scenario is tested against a copy of H without them, so the
// test never reads past the end of the scenario. Repeats are removed in one
// pass that keeps the first occurrence of every scenario: equality is an
// equivalence, so this keeps exactly what erasing each later repeat would,
// while moving every survivor once instead of shifting the tail per erasure.
#include "array_solvers/validation_array.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "array_solvers/column_range.hpp"
#include "model/predicates.hpp"

namespace {

// The smallest and the largest column of H, found once for all scenarios.
struct ColumnSpan {
  std::int64_t lowest = 0;
  std::int64_t highest = -1;
};

ColumnSpan columnSpan(const lineArray& H) {
  ColumnSpan span;
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      span.lowest = std::min<std::int64_t>(span.lowest, c);
      span.highest = std::max<std::int64_t>(span.highest, c);
    }
  }
  return span;
}

bool coversWithinRange(const lineArray& H, ColumnSpan span, const indexVector& J) {
  const auto length = static_cast<std::int64_t>(J.size());
  if (span.lowest >= 0 && span.highest < length) return isValidCover(H, J);
  return isValidCover(tarvex::dropColumnsOutside(H, length), J);
}

void reportInvalidCovers(const lineArray& H, const lineArray& Js) {
  const ColumnSpan span = columnSpan(H);
  for (const indexVector& J : Js) {
    if (!coversWithinRange(H, span, J)) std::puts("invalid cover detected!");
  }
}

bool seenBefore(const lineArray& kept, std::size_t keptCount, const indexVector& J) {
  for (std::size_t k = 0; k < keptCount; ++k) {
    if (areTwoSetsSame(kept[k], J)) return true;
  }
  return false;
}

// Js reduced to the first occurrence of each scenario, in order.
lineArray firstOccurrences(lineArray Js) {
  std::size_t keptCount = 0;
  for (std::size_t i = 0; i < Js.size(); ++i) {
    if (seenBefore(Js, keptCount, Js[i])) continue;
    if (i != keptCount) Js[keptCount] = std::move(Js[i]);
    ++keptCount;
  }
  Js.resize(keptCount);
  return Js;
}

}  // namespace

lineArray checkJs(lineArray H, lineArray Js) {
  reportInvalidCovers(H, Js);
  if (Js.size() < 2) return Js;
  return firstOccurrences(std::move(Js));
}

// Validation and de-duplication of scenarios against a line array. The cover
// test is the model's isValidCover, after the column-range rule of
// model/column_range.hpp has checked H against every scenario. Repeats are removed in one
// pass that keeps the first occurrence of every scenario: equality is an
// equivalence, so this keeps exactly what erasing each later repeat would,
// while moving every survivor once instead of shifting the tail per erasure.
#include "array_solvers/validation_array.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "model/column_range.hpp"
#include "model/console.hpp"
#include "model/predicates.hpp"

namespace {

void reportInvalidCovers(const lineArray& H, const lineArray& Js) {
  for (const indexVector& J : Js) {
    if (!isValidCover(H, J)) tarvex::consolePuts("invalid cover detected!");
  }
}

// The length of the shortest scenario of Js, which every column of H must
// lie below; 0 for no scenario.
std::size_t shortestScenario(const lineArray& Js) {
  std::size_t shortest = Js.empty() ? 0 : Js.front().size();
  for (const indexVector& J : Js) shortest = std::min(shortest, J.size());
  return shortest;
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
  if (!Js.empty()) tarvex::requireColumnsBelow(H, shortestScenario(Js), "checkJs");
  reportInvalidCovers(H, Js);
  if (Js.size() < 2) return Js;
  return firstOccurrences(std::move(Js));
}

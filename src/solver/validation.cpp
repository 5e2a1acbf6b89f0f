// Scenario validation. The decomposition may append the same scenario from
// two branches, and a scenario that fails to cover the lines it was built for
// would mean a fault upstream; this check reports the first such scenario and
// otherwise removes the repeats, keeping the first of equal scenarios. A solve
// can hand it up to a hundred thousand scenarios, so repeats are found
// through a hash of each scenario rather than by comparing every pair.
#include "solver/validation.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "model/console.hpp"
#include "model/dumps.hpp"
#include "model/predicates.hpp"

std::size_t scenarioHash(const indexVector& J) {
  std::size_t h = J.size();
  for (std::int32_t v : J) h = h * 1000003u ^ static_cast<std::uint32_t>(v);
  return h;
}

namespace {

// Walks Js once, erasing each scenario equal to one kept before it: the
// first of equal scenarios stays and the survivors keep their order, as with
// comparing every pair, but only scenarios of equal hash are compared.
void eraseRepeatedScenarios(lineList& Js) {
  std::unordered_multimap<std::size_t, const indexVector*> kept;
  kept.reserve(Js.size());
  for (auto it = Js.begin(); it != Js.end();) {
    const std::size_t h = scenarioHash(*it);
    const auto range = kept.equal_range(h);
    const bool repeat = std::any_of(range.first, range.second, [&](const auto& entry) {
      return areTwoSetsSame(*entry.second, *it);
    });
    if (repeat) {
      it = Js.erase(it);
    } else {
      kept.emplace(h, &*it);
      ++it;
    }
  }
}

}  // namespace

void checkJs(const lineList& H, lineList& Js) {
  for (const indexVector& J : Js) {
    if (isValidCover(H, J)) continue;
    tarvex::consolePuts("invalid cover detected!");
    showList(H);
    showSetCompact(J);
    return;
  }
  if (Js.size() >= 2) eraseRepeatedScenarios(Js);
}

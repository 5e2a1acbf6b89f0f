// Scenario validation. The decomposition may append the same scenario from
// two branches, and a scenario that fails to cover the lines it was built for
// would mean a fault upstream; this check reports the first such scenario and
// otherwise removes the repeats, keeping the first of equal scenarios.
#include "solver/validation.hpp"

#include <cstdio>
#include <iterator>

#include "model/dumps.hpp"
#include "model/predicates.hpp"

namespace {

void eraseRepeatedScenarios(lineList& Js) {
  for (auto a = Js.begin(); a != Js.end(); ++a) {
    for (auto b = std::next(a); b != Js.end();) {
      b = areTwoSetsSame(*a, *b) ? Js.erase(b) : std::next(b);
    }
  }
}

}  // namespace

void checkJs(const lineList& H, lineList& Js) {
  for (const indexVector& J : Js) {
    if (isValidCover(H, J)) continue;
    std::puts("invalid cover detected!");
    showList(H);
    showSetCompact(J);
    return;
  }
  if (Js.size() >= 2) eraseRepeatedScenarios(Js);
}

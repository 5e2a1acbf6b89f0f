// The result record of a solve: it owns the must-hit groups and the hitting
// scenarios, shows them on standard output and writes them to two text files.
// The groups file makes each group self-delimiting by writing its size first;
// the scenarios file records only the member columns, 1-based, one run.
#include "model/hitting_scenarios.hpp"

#include <cstdio>
#include <utility>

#include "model/dumps.hpp"

namespace {

int largestSize(const lineList& groups) {
  std::size_t largest = 0;
  for (const indexVector& g : groups) {
    if (g.size() > largest) largest = g.size();
  }
  return static_cast<int>(largest);
}

// "G largest", then per group its size and its entries plus 1, then a newline.
// Nothing is written when the file cannot be opened.
void writeGroups(const lineList& groups, const char* path) {
  std::FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr;
  if (out == nullptr) return;
  std::fprintf(out, "%d %d ", static_cast<int>(groups.size()), largestSize(groups));
  for (const indexVector& g : groups) {
    std::fprintf(out, "%d ", static_cast<int>(g.size()));
    for (std::int32_t c : g) std::fprintf(out, "%d ", c + 1);
  }
  std::fputc('\n', out);
  std::fclose(out);
}

}  // namespace

hittingScenarios::hittingScenarios(lineList groups, lineList scenarios)
    : mustHitGroupIndex(std::move(groups)), Js(std::move(scenarios)) {}

// Members go in reverse order of declaration: Js first, then the groups.
hittingScenarios::~hittingScenarios() = default;

void hittingScenarios::showMustHitGroupIndex() const {
  std::printf("%d Must-hit groups with sizes: ", static_cast<int>(mustHitGroupIndex.size()));
  for (const indexVector& g : mustHitGroupIndex) std::printf("%d ", static_cast<int>(g.size()));
  std::putchar('\n');
}

void hittingScenarios::showJs() const {
  std::printf("Js.size() = %d\n", static_cast<int>(Js.size()));
  showList(Js);
}

void hittingScenarios::show() const {
  showMustHitGroupIndex();
  showJs();
}

void hittingScenarios::saveFile(const char* groupsPath, const char* scenariosPath) const {
  writeGroups(mustHitGroupIndex, groupsPath);
  saveListCompact(Js, scenariosPath);
}

// The result record of a solve: it owns the must-hit groups and the hitting
// scenarios, shows them on standard output and writes them to two text files.
// The groups file makes each group self-delimiting by writing its size first;
// the scenarios file records only the member columns, 1-based, one run.
#include "model/hitting_scenarios.hpp"

#include <cstdio>
#include <string>
#include <utility>

#include "model/console.hpp"
#include "model/dumps.hpp"
#include "model/text_file.hpp"

namespace {

int largestSize(const lineList& groups) {
  std::size_t largest = 0;
  for (const indexVector& g : groups) {
    if (g.size() > largest) largest = g.size();
  }
  return static_cast<int>(largest);
}

// "G largest", then per group its size and its entries plus 1, then a newline.
void writeGroups(const lineList& groups, textFileWriter& out) {
  out.number(static_cast<int>(groups.size()));
  out.number(largestSize(groups));
  for (const indexVector& g : groups) {
    out.number(static_cast<int>(g.size()));
    for (std::int32_t c : g) out.number(c + 1);
  }
  out.character('\n');
}

// The scenarios file: the count, then the 1-based members of every scenario.
void writeScenarios(const lineList& Js, textFileWriter& out) {
  out.number(static_cast<int>(Js.size()));
  for (const indexVector& v : Js) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (v[k] == 1) out.number(static_cast<int>(k) + 1);
    }
  }
  out.character('\n');
}

std::string failureOf(const char* path, const textFileWriter& out) {
  return std::string(path != nullptr ? path : "(no file name)") + ": " + out.failureText();
}

}  // namespace

hittingScenarios::hittingScenarios(lineList groups, lineList scenarios)
    : mustHitGroupIndex(std::move(groups)), Js(std::move(scenarios)) {}

// Members go in reverse order of declaration: Js first, then the groups.
hittingScenarios::~hittingScenarios() = default;

void hittingScenarios::showMustHitGroupIndex() const {
  tarvex::consolePrintf("%d Must-hit groups with sizes: ",
                        static_cast<int>(mustHitGroupIndex.size()));
  for (const indexVector& g : mustHitGroupIndex)
    tarvex::consolePrintf("%d ", static_cast<int>(g.size()));
  tarvex::consolePutchar('\n');
}

void hittingScenarios::showJs() const {
  tarvex::consolePrintf("Js.size() = %d\n", static_cast<int>(Js.size()));
  showList(Js);
}

void hittingScenarios::show() const {
  showMustHitGroupIndex();
  showJs();
}

void hittingScenarios::saveFile(const char* groupsPath, const char* scenariosPath) const {
  saveFileReporting(groupsPath, scenariosPath);
}

// Each file is replaced on its own, as soon as it is complete, so one that
// cannot be written does not hold back the other.
std::string hittingScenarios::saveFileReporting(const char* groupsPath,
                                                const char* scenariosPath) const {
  std::string failure;
  textFileWriter groups(groupsPath);
  writeGroupsFile(groups);
  if (!groups.commit()) failure = failureOf(groupsPath, groups);
  textFileWriter scenarios(scenariosPath);
  writeScenariosFile(scenarios);
  if (!scenarios.commit() && failure.empty()) failure = failureOf(scenariosPath, scenarios);
  return failure;
}

void hittingScenarios::writeGroupsFile(textFileWriter& out) const {
  writeGroups(mustHitGroupIndex, out);
}

void hittingScenarios::writeScenariosFile(textFileWriter& out) const { writeScenarios(Js, out); }

// The result record of a solve: the must-hit groups and the hitting
// scenarios, with their console report and their two result files.
#pragma once

#include <string>

#include "model/lines.hpp"

class textFileWriter;

class hittingScenarios {
 public:
  /// Must-hit groups: 0-based column indices, one line per group.
  lineList mustHitGroupIndex;
  /// Hitting scenarios: indicators of length p.
  lineList Js;

  // Takes copies of both lists.
  hittingScenarios(lineList groups, lineList scenarios);
  hittingScenarios(const hittingScenarios&) = default;
  hittingScenarios(hittingScenarios&&) = default;
  hittingScenarios& operator=(const hittingScenarios&) = default;
  hittingScenarios& operator=(hittingScenarios&&) = default;
  // Releases Js, then mustHitGroupIndex.
  ~hittingScenarios();

  // "%d Must-hit groups with sizes: " and the size of each group.
  void showMustHitGroupIndex() const;
  // "Js.size() = %d\n" and showList of the scenarios.
  void showJs() const;
  // showMustHitGroupIndex, then showJs.
  void show() const;
  // Writes the groups file (1-based columns) to groupsPath and the scenarios
  // file to scenariosPath, each whole or not at all: a file that cannot be
  // written completely keeps its previous content; the other is still
  // written.
  void saveFile(const char* groupsPath, const char* scenariosPath) const;
  // saveFile that tells its caller the outcome: "" when both files are in
  // place, otherwise "<path>: <reason>" for the file that failed.
  std::string saveFileReporting(const char* groupsPath, const char* scenariosPath) const;
  // The bytes of the groups file and of the scenarios file into a writer,
  // for a caller that puts several files in place together; nothing is
  // committed here.
  void writeGroupsFile(textFileWriter& out) const;
  void writeScenariosFile(textFileWriter& out) const;
};

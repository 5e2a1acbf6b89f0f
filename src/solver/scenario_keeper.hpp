// Where the scenarios found by one decomposition search go, and how the
// search learns that it is to stop.
//
// A plain search appends every scenario to the caller's Js and asks the
// installed poll function (searchShouldStop). The solve keeps, in the end,
// only the distinct scenarios of the final best rank (removeHighRankJs, then
// the repeats that checkJs removes when every scenario is a cover), so for
// it the keeper holds less on the way: it drops the scenarios above the best
// rank as soon as the best rank goes down and, while every scenario covers
// the lines, the repeats too. When what it must hold still outgrows a budget
// it holds nothing more until the best rank goes below every scenario it let
// go, when it holds again. If the search ends before that, the final best
// rank is the one it let scenarios of go, and the search runs again with the
// keeper taking only the scenarios of that rank.
// The search never reads what it has found, so the second run repeats the
// first: the keeper makes it print nothing (the first run printed every
// refusal) and stop where the first run was stopped. Should the second run
// meet a scenario that is not a cover, for which checkJs keeps the repeats,
// a third run keeps every scenario of the final rank, repeats included.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/lines.hpp"

class scenarioKeeper {
 public:
  // Appends every scenario to Js.
  static scenarioKeeper everything(lineList& Js);

  // Holds at most budget scenarios in found (empty at the start), dropping
  // repeats when distinct is set; every scenario of the search must cover
  // each of the lines given (the lines that checkJs will check).
  static scenarioKeeper forSolve(lineList& found, std::size_t budget, bool distinct,
                                 const std::vector<const indexVector*>& cover);

  // The search's poll, once per node below the first.
  bool shouldStop();
  // A completed scenario.
  void keepScenario(const indexVector& J);
  // The scenarios of a block of disjoint lines (solveDisjointH).
  void keepBlock(const std::vector<const indexVector*>& lines, const indexVector& J);
  // The best rank went down to bestRank.
  void bestLowered(std::int32_t bestRank);

  // True when the search must run (again) for found to be right.
  bool needsReplay() const;
  // Prepares the next run, which keeps only scenarios of rank finalBest.
  void startReplay(std::int32_t finalBest);

 private:
  enum class mode { everything, holding, counting, replay };

  scenarioKeeper(lineList& found, mode m) : found_(found), mode_(m) {}
  bool covers(const indexVector& J) const;
  bool isRepeat(const indexVector& J) const;
  void hold(const indexVector& J);
  void stopHolding();
  void letGo(std::int64_t rank);
  std::int64_t blockRank(const std::vector<const indexVector*>& lines, const indexVector& J);
  void rebuildIndex();

  lineList& found_;
  mode mode_;
  std::size_t budget_ = 0;
  bool distinct_ = false;
  bool distinctRun_ = false;  // this run drops repeats
  bool sawNonCover_ = false;
  const std::vector<const indexVector*>* cover_ = nullptr;
  std::unordered_multimap<std::size_t, const indexVector*> index_;  // hash to held scenario
  std::int64_t lostRank_ = INT64_MAX;     // counting: least rank of a scenario let go
  std::vector<std::int32_t> columnMark_;  // blockRank's marks, one per column
  std::int32_t finalBest_ = 0;
  std::uint64_t goOnPolls_ = 0;    // polls of the first run that said go on
  std::uint64_t replayPolls_ = 0;  // polls made by the current replay
  bool stopped_ = false;           // the first run was stopped
};

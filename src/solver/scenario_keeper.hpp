// Where the scenarios found by one decomposition search go, and how the
// search learns that it is to stop. The solve keeps, in the end, only the
// distinct scenarios of the final best rank (removeHighRankJs, then the
// repeats that checkJs removes when every scenario covers its lines), so its
// keeper drops on the way what those two would drop. Every mode polls
// searchShouldStop once per node; a stopped search is not run again.
//
// | mode       | keeps                                   | moves on when                    |
// |------------|-----------------------------------------|----------------------------------|
// | everything | every scenario, appended to Js          | never (a plain search)           |
// | holding    | scenarios of the best rank; no repeats  | more than the budget: counting   |
// |            | while all are covers                    |                                  |
// | counting   | nothing; the least rank it let go       | best rank below that: holding;   |
// |            |                                         | search ends: replay              |
// | replay     | scenarios of the final rank, printing   | a non-cover met in a replay that |
// |            | nothing (the first run printed it all)  | dropped repeats: one more replay |
//
// A non-cover met while holding ends the dropping of repeats for good, as
// checkJs then keeps them.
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

  // A keeper as forSolve made this one, over the same list emptied, for a
  // search that starts again from nothing.
  scenarioKeeper fresh();

  // The search's poll, once per node below the first: searchShouldStop.
  bool shouldStop();
  // A completed scenario.
  void keepScenario(const indexVector& J);
  // A completed scenario known to hit every line given to forSolve: the
  // search erased them all, each through a column the path set to 1.
  void keepCover(const indexVector& J);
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
  void keep(const indexVector& J, bool knownCover);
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
};

// The keeper of a search's scenarios (see the header for the policy). The
// held scenarios are indexed by a hash of their entries, so a repeat is found
// by comparing only the scenarios of equal hash; every drop below is one that
// the solve's own pruning and checkJs would make, so what the solve returns
// does not change.
#include "solver/scenario_keeper.hpp"

#include <algorithm>

#include "control/search_control.hpp"
#include "model/reductions.hpp"
#include "solver/disjoint_blocks.hpp"
#include "solver/validation.hpp"

scenarioKeeper scenarioKeeper::everything(lineList& Js) {
  return scenarioKeeper(Js, mode::everything);
}

scenarioKeeper scenarioKeeper::forSolve(lineList& found, std::size_t budget, bool distinct,
                                        const std::vector<const indexVector*>& cover) {
  scenarioKeeper keeper(found, mode::holding);
  keeper.budget_ = budget;
  keeper.distinct_ = distinct;
  keeper.distinctRun_ = distinct;
  keeper.cover_ = &cover;
  return keeper;
}

scenarioKeeper scenarioKeeper::fresh() {
  found_.clear();
  return forSolve(found_, budget_, distinct_, *cover_);
}

bool scenarioKeeper::shouldStop() { return tarvex::searchShouldStop(); }

// isValidCover on the lines checkJs will check: each non-empty and hit.
bool scenarioKeeper::covers(const indexVector& J) const {
  for (const indexVector* line : *cover_) {
    const bool hit = std::any_of(line->begin(), line->end(), [&J](std::int32_t c) {
      return J[static_cast<std::size_t>(c)] == 1;
    });
    if (!hit) return false;
  }
  return true;
}

bool scenarioKeeper::isRepeat(const indexVector& J) const {
  const auto range = index_.equal_range(scenarioHash(J));
  return std::any_of(range.first, range.second,
                     [&J](const auto& entry) { return *entry.second == J; });
}

void scenarioKeeper::letGo(std::int64_t rank) { lostRank_ = std::min(lostRank_, rank); }

void scenarioKeeper::stopHolding() {
  for (const indexVector& J : found_) letGo(getRank(J));
  found_.clear();
  index_.clear();
  mode_ = mode::counting;
}

// The rank of every scenario of a block when the enumeration adds exactly
// one column per line (lines pairwise disjoint, J not 1 at their columns);
// otherwise INT64_MIN, for a block whose ranks are not worked out.
std::int64_t scenarioKeeper::blockRank(const std::vector<const indexVector*>& lines,
                                       const indexVector& J) {
  columnMark_.assign(J.size(), -1);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (std::int32_t c : *lines[l]) {
      std::int32_t& mark = columnMark_[static_cast<std::size_t>(c)];
      if (J[static_cast<std::size_t>(c)] == 1 ||
          (mark != -1 && mark != static_cast<std::int32_t>(l))) {
        return INT64_MIN;
      }
      mark = static_cast<std::int32_t>(l);
    }
  }
  return static_cast<std::int64_t>(getRank(J)) + static_cast<std::int64_t>(lines.size());
}

void scenarioKeeper::hold(const indexVector& J) {
  if (distinctRun_ && isRepeat(J)) return;
  found_.push_back(J);
  if (distinctRun_) index_.emplace(scenarioHash(J), &found_.back());
  if (mode_ == mode::holding && found_.size() > budget_) stopHolding();
}

// Only a scenario of the final rank could ever meet checkJs, but which rank
// is final is known only in a replay; so a non-cover met in the first run
// ends the holding for good, and the replay keeps the repeats.
void scenarioKeeper::keepScenario(const indexVector& J) { keep(J, false); }

void scenarioKeeper::keepCover(const indexVector& J) { keep(J, true); }

void scenarioKeeper::keep(const indexVector& J, bool knownCover) {
  if (mode_ == mode::everything) {
    found_.push_back(J);
    return;
  }
  if (mode_ == mode::replay && getRank(J) > finalBest_) return;
  if (distinct_ && !sawNonCover_ && !knownCover && !covers(J)) {
    sawNonCover_ = true;
    if (mode_ == mode::holding) stopHolding();
    if (mode_ == mode::counting) letGo(INT64_MIN);
  }
  if (mode_ == mode::counting) return letGo(getRank(J));
  hold(J);
}

void scenarioKeeper::keepBlock(const std::vector<const indexVector*>& lines, const indexVector& J) {
  if (mode_ == mode::everything) return solveDisjointLines(lines, J, found_);
  if (lines.empty()) return;
  const std::int64_t product = disjointLinesProduct(lines);
  if (product > kDisjointEnumerationLimit) {
    if (mode_ != mode::replay) refuseDisjointLines(lines, product);
    return;
  }
  if (product == 0) return;
  if (mode_ == mode::counting) return letGo(blockRank(lines, J));
  enumerateDisjointLines(lines, J, [this](const indexVector& scenario) { keepScenario(scenario); });
}

void scenarioKeeper::rebuildIndex() {
  index_.clear();
  for (const indexVector& J : found_) index_.emplace(scenarioHash(J), &J);
}

// Every scenario let go ranks above the new best rank: the final pruning
// drops them all, so holding can start again from here.
void scenarioKeeper::bestLowered(std::int32_t bestRank) {
  if (mode_ == mode::counting && lostRank_ > bestRank) {
    mode_ = mode::holding;
    lostRank_ = INT64_MAX;
    return;
  }
  if (mode_ != mode::holding) return;
  removeHighRankJs(found_, bestRank);
  if (distinctRun_) rebuildIndex();
}

// Blocks skipped while counting were never checked as covers, so a replay
// that drops repeats may still meet a non-cover; it then asks for one more.
bool scenarioKeeper::needsReplay() const {
  if (mode_ == mode::counting) return true;
  return mode_ == mode::replay && distinctRun_ && sawNonCover_;
}

void scenarioKeeper::startReplay(std::int32_t finalBest) {
  found_.clear();
  index_.clear();
  mode_ = mode::replay;
  finalBest_ = finalBest;
  distinctRun_ = distinct_ && !sawNonCover_;
}

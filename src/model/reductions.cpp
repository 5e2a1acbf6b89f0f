// In-place reductions of H by must-hit indices, pruning of scenarios by rank
// and concatenation of scenario containers. A column that forms a line on its
// own belongs to every hitting scenario, so it is marked in the must-hit
// indicator and every line it hits is erased. The list and array forms share
// one rule, written once over iterators: erase returns the element that
// followed, so each walk goes on from there and the order of what stays is
// never changed.
#include "model/reductions.hpp"

#include <cstddef>
#include <utility>

#include "model/predicates.hpp"

namespace {

using tarvex::holdsColumn;

template <typename Lines>
void eraseLinesHolding(Lines& H, std::int32_t c) {
  for (auto it = H.begin(); it != H.end();) {
    if (holdsColumn(*it, c)) {
      it = H.erase(it);
    } else {
      ++it;
    }
  }
}

// One reduction step: the first single-column line from the front marks its
// column, which then erases every line holding it. False when there is none.
template <typename Lines>
bool reduceByFirstSingle(indexVector& J, Lines& H, std::int32_t& count) {
  for (const indexVector& line : H) {
    if (line.size() != 1) continue;
    const std::int32_t c = line[0];
    J[static_cast<std::size_t>(c)] = 1;
    ++count;
    eraseLinesHolding(H, c);  // invalidates the walk: leave at once
    return true;
  }
  return false;
}

template <typename Lines>
void mustHitByRescan(indexVector& J, Lines& H, std::int32_t& count) {
  while (!H.empty() && reduceByFirstSingle(J, H, count)) {
  }
}

// One pass of the pass-based variant; true when a column was marked.
template <typename Lines>
bool mustHitPass(indexVector& J, Lines& H, std::int32_t& count) {
  bool changed = false;
  for (auto it = H.begin(); it != H.end();) {
    if (it->size() == 1) {
      J[static_cast<std::size_t>((*it)[0])] = 1;
      ++count;  // also for a column already marked
      changed = true;
      it = H.erase(it);
    } else if (!J.empty() && isLineHit(*it, J)) {
      it = H.erase(it);
    } else {
      ++it;
    }
  }
  return changed;
}

template <typename Lines>
void mustHitByPasses(indexVector& J, Lines& H, std::int32_t& count) {
  while (!H.empty() && mustHitPass(J, H, count)) {
  }
}

template <typename Scenarios>
void eraseAboveRank(Scenarios& Js, std::int32_t maxRank) {
  for (auto it = Js.begin(); it != Js.end();) {
    if (getRank(*it) > maxRank) {
      it = Js.erase(it);
    } else {
      ++it;
    }
  }
}

template <typename Scenarios>
void appendAll(Scenarios& target, Scenarios& source) {
  for (indexVector& v : source) target.push_back(std::move(v));
}

}  // namespace

void reduceHBySingleHit(lineList& H, std::int32_t c) { eraseLinesHolding(H, c); }

void reduceHBySingleHit(lineArray& H, std::int32_t c) { eraseLinesHolding(H, c); }

void getMustHitIndex(indexVector& J, lineList& H, std::int32_t& count) {
  mustHitByRescan(J, H, count);
}

void getMustHitIndex(indexVector& J, lineArray& H, std::int32_t& count) {
  mustHitByRescan(J, H, count);
}

void getMustHitIndexOld(indexVector& J, lineList& H, std::int32_t& count) {
  mustHitByPasses(J, H, count);
}

void getMustHitIndexOld(indexVector& J, lineArray& H, std::int32_t& count) {
  mustHitByPasses(J, H, count);
}

void removeHighRankJs(lineList& Js, std::int32_t maxRank) { eraseAboveRank(Js, maxRank); }

void removeHighRankJs(lineArray& Js, std::int32_t maxRank) { eraseAboveRank(Js, maxRank); }

// The source is this function's own copy, so its elements are moved out.
void combine(lineList& target, lineList source) { appendAll(target, source); }

void combine(lineArray& target, lineArray source) { appendAll(target, source); }

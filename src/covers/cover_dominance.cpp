// Dominated columns, for the rank alone (cover_engine.hpp): an undecided
// column whose lines not yet hit all hold another undecided column can be
// excluded, since swapping it for the other in any cover gives a cover no
// larger. So some minimum cover avoids it, and the rank of the residual is
// unchanged. The count is not: a dominated column can be in a minimum
// cover, so the engine applies this only when it proves the rank alone,
// whose cache holds ranks and no counts. Counting uses it in probes: a
// short search for the rank alone that may prove a component's rank too
// large for its bound, which cuts the component (probedSearch).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Nodes a probe of the rank may visit before it gives up: most probes that
/// prove a rank too large do so in a few nodes.
constexpr std::uint64_t kProbeNodes = 64;
/// Components of a size met between two samples (each both probed and
/// counted): kProbeSample while probing pays, else twice as many after
/// each sample up to kProbeSampleMost.
constexpr std::uint64_t kProbeSample = 16, kProbeSampleMost = 1024;
/// Probing pays where the nodes it saves pass its nodes by this factor.
constexpr double kProbeMargin = 1.25;
/// Where probing does not pay, the samples' probes take at most this
/// fraction of the nodes (one in kProbeLearning).
constexpr std::uint64_t kProbeLearning = 32;
/// A probe of the whole part may take this many times the nodes of the
/// last one: where the rank alone is quick, its searches under rising
/// bounds grow by 1.3-1.6 times a step.
constexpr std::uint64_t kWholeGrowth = 3;
/// The allowance of probes of the whole part once one ran out.
constexpr std::uint64_t kWholeOff = ~std::uint64_t{0};

}  // namespace

// Lines not yet hit through column c, counted once for each value of
// degreeEpoch_, which the callers of dominated() move on whenever a
// column is chosen: a column met by many (the middle of a star) is
// counted once, not once for each column it dominates.
std::int32_t coverEngine::openDegree(std::int32_t c) {
  if (degreeStamp_[c] == degreeEpoch_) return degreeCache_[c];
  std::int32_t degree = 0;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t)
    degree += hitBy_[colLines_[t]] == 0;
  degreeStamp_[c] = degreeEpoch_;
  degreeCache_[c] = degree;
  return degree;
}

void coverEngine::nextDegreeEpoch() {
  const std::size_t p = static_cast<std::size_t>(columns_);
  if (degreeStamp_.size() < p) {
    degreeStamp_.assign(p, 0);
    degreeCache_.assign(p, 0);
    holdStamp_.assign(p, 0);
    holdCount_.assign(p, 0);
  }
  if (++degreeEpoch_ == 0) {
    std::fill(degreeStamp_.begin(), degreeStamp_.end(), 0);
    degreeEpoch_ = 1;
  }
}

// Whether another undecided column dominates undecided column c: one
// whose open lines hold c's and are more, or as many (the same lines) with
// a smaller number; or c has no open line left at all. This order has no
// cycle, so every excluded column has an undominated dominator that stays,
// and no line loses its last column. A dominator lies in every open line
// of c: the open lines of c count, for each column, how many of them hold
// it, and a column that all of them hold is a candidate, so each line of c
// is read once whatever the lengths.
bool coverEngine::dominated(std::int32_t c) {
  const std::int32_t degree = openDegree(c);
  if (degree == 0) return true;
  if (++holdEpoch_ == 0) {
    std::fill(holdStamp_.begin(), holdStamp_.end(), 0);
    holdEpoch_ = 1;
  }
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l] != 0) continue;
    dominanceReads_ += static_cast<std::uint64_t>(lineStart_[l + 1] - lineStart_[l]);
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      const std::int32_t d = lineCols_[j];
      if (d == c || decided_[d] != 0) continue;
      if (holdStamp_[d] != holdEpoch_) {
        holdStamp_[d] = holdEpoch_;
        holdCount_[d] = 0;
      }
      if (++holdCount_[d] < degree) continue;
      const std::int32_t other = openDegree(d);
      if (other > degree || (other == degree && d < c)) return true;
    }
  }
  return false;
}

// Excludes every undecided column of k that is dominated, in order, onto
// dominatedStack_; returns how many.
std::size_t coverEngine::excludeDominated(const component& k) {
  nextDegreeEpoch();
  const std::size_t mark = dominatedStack_.size();
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    if (decided_[c] != 0 || !dominated(c)) continue;
    exclude(c);
    dominatedStack_.push_back(c);
  }
  return dominatedStack_.size() - mark;
}

// What the exclusions from dominatedStack_[from] on imply: a line left with
// one undecided column forces it, and the lines that column hits may leave
// columns of theirs dominated, which are excluded in turn, until nothing
// more follows. Only the lines next to a decision are looked at again
// (the lines just hit and the open lines of the columns just excluded, all
// of the one component), and all of it runs in one level, so a long path
// peeled a column at a time costs neither a scan nor a level a column.
// Returns the number of columns forced (onto forcedStack_).
std::int32_t coverEngine::followDominance(std::size_t from) {
  std::int32_t forced = 0;
  for (std::size_t at = from; at < dominatedStack_.size(); ++at) {
    const std::int32_t c = dominatedStack_[at];
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] != 0 || open_[l] != 1) continue;
      std::int32_t j = lineStart_[l];
      while (decided_[lineCols_[j]] != 0) ++j;
      const std::int32_t f = lineCols_[j];
      choose(f);
      nextDegreeEpoch();
      forcedStack_.push_back(f);
      ++forced;
      for (std::int32_t u = colStart_[f]; u < colStart_[f + 1]; ++u) {
        // Only the lines f has just hit: those hit before are not in this
        // component, and neither need their columns be.
        const std::int32_t m = colLines_[u];
        if (hitBy_[m] != 1) continue;
        for (std::int32_t i = lineStart_[m]; i < lineStart_[m + 1]; ++i) {
          const std::int32_t e = lineCols_[i];
          if (decided_[e] != 0 || !dominated(e)) continue;
          exclude(e);
          dominatedStack_.push_back(e);
        }
      }
    }
  }
  return forced;
}

// The residual of k solved for its rank without its dominated columns and
// what they force, or by branching where none is dominated or the count is
// wanted.
coverValue coverEngine::withoutDominated(const component& k, std::int32_t lower,
                                         std::int32_t bound) {
  const std::size_t mark = dominatedStack_.size(), forcedMark = forcedStack_.size();
  if (!rankOnly_ || excludeDominated(k) == 0) {
    // The rank alone reduces graphs and branches on them with mirrors
    // (cover_graph_rank.cpp).
    if (rankOnly_ && !probing_ && graphComponent(k)) return graphRank(k, lower, bound);
    return branchOn(k, branchColumn(k), lower, bound);
  }
  const std::int32_t forced = followDominance(mark);
  coverValue v = childrenAfter(k, bound - forced);
  v.rank += forced;
  for (std::size_t i = forcedStack_.size(); i > forcedMark; --i) unchoose(forcedStack_[i - 1]);
  forcedStack_.resize(forcedMark);
  for (std::size_t i = dominatedStack_.size(); i > mark; --i) unexclude(dominatedStack_[i - 1]);
  dominatedStack_.resize(mark);
  return v;
}

// Whether the probe under way has spent its nodes: it then stops as a stop
// request would, and probedSearch clears the stop.
bool coverEngine::probeSpent() {
  if (!probing_ || nodes_ <= probeUntil_) return false;
  stopped_ = abandoned_ = true;
  return true;
}

// The rank of k proved as the rank alone proves it (with its dominated
// columns dropped), within kProbeNodes nodes: a value not within the bound
// when the rank passes it, else within (its count unknown) when the rank is
// found or the nodes run out. What the probe proves goes to the cache as
// lower bounds on the rank, which counting may use.
coverValue coverEngine::rankProbe(const component& k, std::int32_t lower, std::int32_t bound,
                                  std::uint64_t nodes) {
  probing_ = rankOnly_ = true;
  probeUntil_ = nodes_ + nodes;
  const coverValue r = withoutDominated(k, lower, bound);
  probing_ = rankOnly_ = false;
  if (abandoned_) {
    stopped_ = abandoned_ = false;
    return {true, bound, 0, 0};
  }
  if (stopped_ || !r.within) return {false, r.rank, 0, 0};
  return r;
}

// Counting a component k whose rank passes the bound visits every branch
// that its bounds cannot cut, where the rank alone, dropping dominated
// columns, would often prove at once that no cover fits (on dominating sets
// of road grids, by thousands of nodes). So a probe of the rank alone may
// go first, and a probe that proves the rank too large cuts k. Whether it
// pays is learnt per size of component (lines, by powers of two): every
// kProbeSample-th component of a size is probed and then counted all the
// same, which measures what a cut would have saved; the others are probed
// while the nodes saved on average pass the nodes a probe costs. The
// learning reads only node counts, so the search stays the same on every
// machine, and a probe only cuts what the bound would have cut below, so
// every value found is the same.
coverValue coverEngine::probedSearch(const component& k, std::int32_t lower, std::int32_t bound) {
  if (rankOnly_) return withoutDominated(k, lower, bound);
  std::size_t size = 0;
  for (std::size_t lines = k.lineEnd - k.lineBegin; lines > 1; lines >>= 1) ++size;
  probeSize& p = probeSizes_[std::min(size, probeSizes_.size() - 1)];
  const auto pays = [&p] {
    return p.samples > 0 && p.saved * static_cast<double>(p.probes) >
                                kProbeMargin * p.cost * static_cast<double>(p.samples);
  };
  const bool paid = pays();
  // Where probing does not pay, samples go on while they cost less than a
  // kProbeLearning-th of the nodes.
  const bool sample = ++p.turn >= p.next && (paid || learning_ * kProbeLearning <= nodes_);
  if (!sample && !paid) return withoutDominated(k, lower, bound);
  // The next sample is set before the search below, which meets components
  // of the same size. A probe may take as many nodes as counting took on
  // average, never more: past that it cannot pay.
  if (sample) p.next = p.turn + p.interval;
  const std::uint64_t nodes =
      p.samples == 0 ? kProbeNodes
                     : std::clamp<std::uint64_t>(p.searched / p.samples, 1, kProbeNodes);
  const std::uint64_t start = nodes_, read = dominanceReads_;
  const coverValue r = rankProbe(k, lower, bound, nodes);
  const std::uint64_t counted = nodes_;
  // Its work beside its nodes: looking for dominated columns reads the
  // lines of every column, which on long lines costs the work of many
  // nodes; a node is counted as one read of the component's open entries,
  // less than its bounds read, so probes are priced high rather than low.
  std::uint64_t entries = 1;
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
    entries += static_cast<std::uint64_t>(open_[lineStack_[i]]);
  const std::uint64_t cost = counted - start + 1 + (dominanceReads_ - read) / entries;
  p.cost += static_cast<double>(cost);
  ++p.probes;
  if (!sample) return r.within ? withoutDominated(k, lower, bound) : r;
  if (!paid) learning_ += cost;
  const coverValue v = withoutDominated(k, lower, bound);
  p.searched += nodes_ - counted;
  if (!r.within) p.saved += static_cast<double>(nodes_ - counted);
  ++p.samples;
  p.interval = pays() ? kProbeSample : std::min(2 * p.interval, kProbeSampleMost);
  if (v.within || stopped_) return v;
  return {false, std::max(v.rank, r.rank), 0, 0};
}

// Counting searches the whole part under rising bounds, and each bound
// below the rank is a search that finds no cover; the rank alone proves
// that too, on long thin grids and random lines of three columns in a
// fraction of the nodes. So once a count under one bound took
// wholeFloor_ nodes or more, the part is first searched for its rank
// alone under each next bound, within kWholeGrowth times the nodes the
// last search took: one that proves the rank past the bound replaces the
// count under it, one that finds the rank gives the bound to count under.
// Once one runs out of nodes (the rank alone grows faster, as on cubic
// graphs), counting goes on alone. Parts counted in a few nodes under each
// bound are never probed, which would only add to them.
coverValue coverEngine::probedWhole(const component& all, std::int32_t bound) {
  const std::uint64_t start = nodes_;
  if (wholeProbes_ == 0 || wholeProbes_ == kWholeOff) {
    const coverValue v = childrenAfter(all, bound);
    if (wholeProbes_ == 0 && nodes_ - start >= wholeFloor_)
      wholeProbes_ = kWholeGrowth * (nodes_ - start);
    return v;
  }
  probing_ = rankOnly_ = true;
  probeUntil_ = nodes_ + wholeProbes_;
  const coverValue r = childrenAfter(all, bound);
  probing_ = rankOnly_ = false;
  if (abandoned_) {
    stopped_ = abandoned_ = false;
    wholeProbes_ = kWholeOff;
    return childrenAfter(all, bound);
  }
  wholeProbes_ = std::max(wholeFloor_, kWholeGrowth * (nodes_ - start));
  if (stopped_ || !r.within) return {false, r.rank, 0, 0};
  return childrenAfter(all, r.rank);
}

}  // namespace tarvex

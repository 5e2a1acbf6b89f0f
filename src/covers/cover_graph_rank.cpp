// Reductions of graph components for the proof of the rank alone
// (cover_engine.hpp): components whose lines all have two undecided
// columns, whose covers are the vertex covers of a graph. They keep the
// rank of the component but not its number of covers, so only the rank
// alone applies them, never a count or its probes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// chooseDominating is asked while it chooses a column in one call of this
/// many or fewer, else once in kDominatingRetry calls: on graphs without
/// triangles (random cubic ones) it never chooses, and its pass over the
/// neighbours of every column costs a fifth of a node.
constexpr std::uint64_t kDominatingShare = 8, kDominatingRetry = 16;

}  // namespace

// Chooses, one after another, every undecided column u of graph component
// k that dominates a neighbour v of two or three lines: every other
// neighbour of v is also one of u's. Some minimum cover then takes u: a cover without u takes all
// of u's neighbours, v among them, and swapping v for u leaves every line of v hit (by u or by v's
// other neighbours, all in the cover). Each test reads the residual as the earlier choices left it,
// so each choice is sound in its turn. The columns chosen go onto forcedStack_; returns how many.
std::int32_t coverEngine::chooseDominating(const component& k) {
  std::int32_t chosen = 0;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t v = colStack_[i];
    if (decided_[v] != 0) continue;
    openNeighbours(v);
    const std::int32_t degree = static_cast<std::int32_t>(around_.size());
    // A column of one line is excluded as dominated before this is asked;
    // past three lines the test costs the square of the degree and on
    // random graphs never chose a column that those of two and three lines
    // did not.
    if (degree < 2 || degree > 3) continue;
    nextEpoch();
    for (std::int32_t w : around_) colMark_[w] = epoch_;
    for (std::int32_t u : around_) {
      std::int32_t shared = 0;
      for (std::int32_t t = colStart_[u]; t < colStart_[u + 1]; ++t) {
        const std::int32_t l = colLines_[t];
        if (hitBy_[l] == 0) shared += colMark_[otherOpen(l, u)] == epoch_;
      }
      if (shared < degree - 1) continue;
      choose(u);
      forcedStack_.push_back(u);
      ++chosen;
      break;
    }
  }
  return chosen;
}

// Both branches on a column v of two lines in graph component k, whose
// neighbours are a and b: the covers through a and b, which some minimum
// cover of them leaves v out of, then those through v that leave a and b
// out (so through all of their neighbours), under one less than the best
// rank found through a and b. A minimum cover through v and a can swap v
// for b, so these two hold a minimum cover. Where a and b share a line
// (a dominates v, when chooseDominating was not asked) the second branch
// leaves it without a column and is not searched.
coverValue coverEngine::branchOnPair(const component& k, std::int32_t v, std::int32_t least,
                                     std::int32_t bound) {
  openNeighbours(v);
  const std::int32_t pair[2] = {around_[0], around_[1]};
  choose(pair[0]);
  choose(pair[1]);
  const coverValue in = childrenAfter(k, bound - 2, pair, 2);
  unchoose(pair[1]);
  unchoose(pair[0]);
  if (stopped_) return in;
  coverValue best{in.within, in.rank + 2, 0, 0};
  std::int32_t lower = best.rank;
  choose(v);
  exclude(pair[0]);
  exclude(pair[1]);
  const std::int32_t outBound = best.within ? std::min(bound, best.rank - 1) : bound;
  if (emptied_ == 0 && outBound >= least) {
    const coverValue out = childrenAfter(k, outBound - 1);
    if (out.within) {
      best = {true, out.rank + 1, 0, 0};
    } else {
      lower = std::min(lower, out.rank + 1);
    }
  }
  unexclude(pair[1]);
  unexclude(pair[0]);
  unchoose(v);
  if (best.within || stopped_) return best;
  return {false, lower, 0, 0};
}

// The column of two lines that branchOnPair takes in graph component k:
// the one whose neighbours have the most lines, so that leaving them out
// forces the most, then the first; -1 when there is none or some column
// has four lines or more. Where no column has four, this branching took a
// third of the nodes of the one with mirrors on random cubic graphs; on
// denser random graphs it took three times as many.
std::int32_t coverEngine::pairColumn(const component& k) {
  std::int32_t pair = -1, most = -1;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    std::int32_t degree = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1] && degree < 4; ++t)
      degree += hitBy_[colLines_[t]] == 0;
    if (degree >= 4) return -1;
    if (degree != 2) continue;
    openNeighbours(c);
    std::int32_t around = 0;
    for (std::int32_t w : around_) {
      for (std::int32_t t = colStart_[w]; t < colStart_[w + 1]; ++t)
        around += hitBy_[colLines_[t]] == 0;
    }
    if (around > most) {
      pair = c;
      most = around;
    }
  }
  return pair;
}

// The rank of graph component k for the rank alone: after the columns
// that dominate a neighbour (chooseDominating), or else by branching on a
// column of two lines (branchOnPair) or with mirrors (cover_branching.cpp).
coverValue coverEngine::graphRank(const component& k, std::int32_t lower, std::int32_t bound) {
  const std::size_t mark = forcedStack_.size();
  std::int32_t chosen = 0;
  if (dominatingFound_ * kDominatingShare >= dominatingTried_ ||
      ++dominatingTurn_ % kDominatingRetry == 0) {
    ++dominatingTried_;
    chosen = chooseDominating(k);
    dominatingFound_ += chosen > 0;
  }
  if (chosen == 0) {
    const std::int32_t pair = pairColumn(k);
    if (pair >= 0) return branchOnPair(k, pair, lower, bound);
    return branchWithMirrors(k, graphBranchColumn(k), lower, bound);
  }
  coverValue v = childrenAfter(k, bound - chosen, forcedStack_.data() + mark,
                               static_cast<std::size_t>(chosen));
  v.rank += chosen;
  for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
  forcedStack_.resize(mark);
  return v;
}

}  // namespace tarvex

// The branching column of the cover engine (cover_engine.hpp): small
// components, and every component when the rank alone is proved, branch on
// the column of most short lines; large ones, when counting, on
// separators first (a minimum-degree elimination of the column graph puts
// them late), so the residual splits into components that the cache solves
// apart, and deep in the search on the middle of a longest path, which
// halves long thin components. The proof of the rank alone (not its probes
// inside a count) branches on graphs, components whose lines all have two
// undecided columns, by degree and with mirrors (branchWithMirrors).
#include <algorithm>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Columns of more lines than this make the branching on graphs for the
/// rank alone take the smallest column of most lines (graphBranchColumn).
constexpr std::int32_t kSharedDegree = 8;

/// A line of n undecided columns counts 2^-n (scaled) towards the branching
/// score of its columns: short lines are the hard ones. Past
/// kShortLineShift columns a line counts 1; halving per column did better on
/// random hypergraphs than plain degree (half the nodes) or quartering.
constexpr std::int32_t kShortLineShift = 6;
constexpr std::int32_t kShortLineWeight = 1 << kShortLineShift;
/// Past this depth large components branch in the middle of a longest path
/// instead: the elimination order splits grids well but can peel a long
/// cycle one column at a time.
constexpr std::int32_t kDeepSplit = 64;
/// Fill entries the elimination ordering may add before it stops adding
/// fill: about 100 MB of adjacency at most.
constexpr std::size_t kFillBudget = std::size_t(1) << 24;
/// Adjacency entries the fill merges of the elimination ordering may read
/// before it stops adding fill: a merge rereads a column's whole list, so a
/// dense residual can cost far more than the fill it adds (a thousand
/// columns of three-column lines ran for seconds under the fill budget
/// alone). Small parts never reach it.
constexpr std::size_t kMergeBudget = std::size_t(1) << 26;
/// Entries of the column graph before any fill (a line of n columns gives
/// n(n-1)) past which no elimination order is formed and large components
/// rank by degree alone: about 256 MB of adjacency, which one line of
/// 8000 columns reaches, and whose sorts cost more than the order saves.
constexpr std::size_t kAdjacencyBudget = std::size_t(1) << 26;

// The neighbours of d after the elimination of a column whose live
// neighbours are `live`: its own and those, less d and the eliminated
// columns, each once. Marks rather than a sort, so the cost is the length of
// the two lists: a hub met by thousands of eliminated leaves is merged in
// linear time each time.
void mergeNeighbours(std::vector<std::int32_t>& a, const std::vector<std::int32_t>& live,
                     std::int32_t d, const std::vector<bool>& gone,
                     std::vector<std::uint32_t>& seen, std::uint32_t stamp) {
  std::size_t kept = 0;
  const auto keep = [&](std::int32_t e) {
    if (e == d || gone[e] || seen[e] == stamp) return false;
    seen[e] = stamp;
    return true;
  };
  for (std::int32_t e : a) {
    if (keep(e)) a[kept++] = e;
  }
  a.resize(kept);
  for (std::int32_t e : live) {
    if (keep(e)) a.push_back(e);
  }
}

}  // namespace

// Ranks the columns by a minimum-degree elimination of the graph in which
// columns meet when they share a line: a column eliminated late sits high in
// the elimination tree, on a separator of what is eliminated before it, so
// branching on it first splits the residual into components early, which
// the cache then solves apart. Elimination stops adding fill once it passes
// kFillBudget entries, or once its merges have read kMergeBudget entries;
// the rest then goes by degree alone. A stop request ends the fill too.
// Lines so long that the graph alone passes kAdjacencyBudget leave every
// column unranked (0), so large components go by degree alone.
void coverEngine::eliminationOrder() {
  const std::size_t p = static_cast<std::size_t>(columns_);
  elimination_.assign(p, 0);
  std::size_t entries = 0;
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    const std::size_t n = static_cast<std::size_t>(lineStart_[l + 1] - lineStart_[l]);
    entries += n * (n - 1);
    if (entries > kAdjacencyBudget) return;
  }
  std::vector<std::vector<std::int32_t>> adjacent(p);
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      for (std::int32_t i = lineStart_[l]; i < lineStart_[l + 1]; ++i) {
        if (i != j) adjacent[lineCols_[j]].push_back(lineCols_[i]);
      }
    }
  }
  std::size_t fill = 0;
  for (auto& a : adjacent) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    fill += a.size();
  }
  std::vector<bool> gone(p, false);
  std::priority_queue<std::pair<std::int32_t, std::int32_t>> queue;
  for (std::size_t c = 0; c < p; ++c)
    queue.push({-static_cast<std::int32_t>(adjacent[c].size()), static_cast<std::int32_t>(c)});
  std::int32_t position = 0;
  std::size_t merged = 0;
  std::vector<std::uint32_t> seen(p, 0);
  std::uint32_t stamp = 0;
  std::vector<std::int32_t> live;
  while (!queue.empty()) {
    const auto [negative, c] = queue.top();
    queue.pop();
    if (gone[c]) continue;
    live.clear();
    for (std::int32_t d : adjacent[c]) {
      if (!gone[d]) live.push_back(d);
    }
    if (-negative != static_cast<std::int32_t>(live.size())) {
      adjacent[c] = live;
      queue.push({-static_cast<std::int32_t>(live.size()), c});
      continue;
    }
    gone[c] = true;
    elimination_[c] = ++position;
    if (fill > kFillBudget || merged > kMergeBudget || pollStop()) continue;
    for (std::int32_t d : live) {
      std::vector<std::int32_t>& a = adjacent[d];
      const std::size_t before = a.size();
      merged += before + live.size();
      mergeNeighbours(a, live, d, gone, seen, ++stamp);
      fill += a.size() > before ? a.size() - before : 0;
      queue.push({-static_cast<std::int32_t>(a.size()), d});
    }
  }
}

// A column half way along a longest shortest path of component k (found by
// two breadth-first walks over lines and columns): on long thin components
// branching there halves them.
std::int32_t coverEngine::middleColumn(const component& k) {
  std::int32_t from = colStack_[k.colBegin];
  std::int32_t reach = 0;
  for (int walk = 0; walk < 2; ++walk) {
    nextEpoch();
    queue_.assign(1, from);
    colMark_[from] = epoch_;
    colParent_[from] = -1;
    for (std::size_t at = 0; at < queue_.size(); ++at) {
      const std::int32_t c = queue_[at];
      for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
        const std::int32_t l = colLines_[t];
        if (hitBy_[l] != 0 || lineMark_[l] == epoch_) continue;
        lineMark_[l] = epoch_;
        for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
          const std::int32_t d = lineCols_[j];
          if (decided_[d] != 0 || colMark_[d] == epoch_) continue;
          colMark_[d] = epoch_;
          colParent_[d] = c;
          queue_.push_back(d);
        }
      }
    }
    if (walk == 0) from = queue_.back();
    reach = queue_.back();
  }
  std::int32_t length = 0;
  for (std::int32_t c = reach; colParent_[c] >= 0; c = colParent_[c]) ++length;
  for (std::int32_t step = 0; step < length / 2; ++step) reach = colParent_[reach];
  return reach;
}

// The undecided column of the component that hits most of its lines, short
// lines counting more; the smallest of equals. When counting, large
// components rank by the elimination order first, and deep in the search
// by the middle of a longest path: counting must visit every branch that
// holds a minimum cover, and components split apart are counted once each.
// The rank alone keeps to the column of most short lines everywhere: its
// cuts under the best rank found prune more than splitting saves (a tenth
// of the nodes on random lines of 2-5 columns at 2-4 lines a column, a
// quarter on long thin grids).
std::int32_t coverEngine::branchColumn(const component& k) {
  const bool large = !rankOnly_ && k.lineEnd - k.lineBegin > kSplitLines;
  if (large && depth_ > kDeepSplit) return middleColumn(k);
  const bool splitFirst = large;
  std::int32_t best = -1;
  std::int64_t bestScore = -1;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    std::int64_t degree = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] == 0) degree += kShortLineWeight >> std::min(open_[l], kShortLineShift);
    }
    const std::int64_t score =
        splitFirst ? (static_cast<std::int64_t>(elimination_[c]) << 32) + degree : degree;
    if (score > bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best;
}

// Whether every line of k has two undecided columns: k is then a graph,
// whose covers are its vertex covers.
bool coverEngine::graphComponent(const component& k) const {
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
    if (open_[lineStack_[i]] != 2) return false;
  }
  return true;
}

// Whether the undecided columns a and b share a line not yet hit.
bool coverEngine::adjacentOpen(std::int32_t a, std::int32_t b) const {
  for (std::int32_t t = colStart_[a]; t < colStart_[a + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l] != 0) continue;
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      if (lineCols_[j] == b) return true;
    }
  }
  return false;
}

// The undecided column of line l other than c; the line has two.
std::int32_t coverEngine::otherOpen(std::int32_t l, std::int32_t c) const {
  for (std::int32_t j = lineStart_[l];; ++j) {
    const std::int32_t d = lineCols_[j];
    if (d != c && decided_[d] == 0) return d;
  }
}

// The neighbours of column c in a graph component, into around_.
void coverEngine::openNeighbours(std::int32_t c) {
  around_.clear();
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l] == 0) around_.push_back(otherOpen(l, c));
  }
}

// The lines among the neighbours of a column in a graph component, which
// around_ holds (openNeighbours), each counted from both ends.
std::int32_t coverEngine::sharedLines() {
  nextEpoch();
  for (std::int32_t w : around_) colMark_[w] = epoch_;
  std::int32_t ends = 0;
  for (std::int32_t w : around_) {
    for (std::int32_t t = colStart_[w]; t < colStart_[w + 1]; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] == 0) ends += colMark_[otherOpen(l, w)] == epoch_;
    }
  }
  return ends / 2;
}

// The branching column of a graph component for the rank alone: one of
// most lines, and among those the one whose neighbours share the most
// lines, then the smallest. Excluding it forces its neighbours, whose
// shared lines are then hit twice over; on random cubic graphs this took
// a tenth fewer nodes than the smallest of most lines, with mirrors.
// Past kSharedDegree lines a column the count costs more than it saves
// (the square of the degree for every column of most lines, on dense
// graphs nearly all), and the smallest of most lines is taken.
std::int32_t coverEngine::graphBranchColumn(const component& k) {
  const auto degreeOf = [this](std::int32_t c) {
    std::int32_t degree = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t)
      degree += hitBy_[colLines_[t]] == 0;
    return degree;
  };
  std::int32_t most = 0;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) most = std::max(most, degreeOf(colStack_[i]));
  std::int32_t best = -1, bestShared = -1;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    if (degreeOf(c) < most) continue;
    if (most > kSharedDegree) return c;
    openNeighbours(c);
    const std::int32_t shared = sharedLines();
    if (shared > bestShared) {
      best = c;
      bestShared = shared;
    }
  }
  return best;
}

// Pushes the mirrors of column c in a graph component onto mirrorStack_
// and returns how many: the columns u two lines away whose neighbours
// leave, of c's neighbours, only columns that all share lines (a
// clique). If some minimum cover leaves out c's neighbour w, it takes c,
// and then every mirror u too, or else some minimum cover takes all of
// c's neighbours: were u left out, its neighbours would be in, w would be
// the one neighbour of c in neither, and swapping c for w would keep the
// cover and its size. A minimum cover of all of c's neighbours leaves c
// out, so the branch that takes c may take its mirrors with it, and the
// other branch takes all of c's neighbours. Only the mirrors that leave
// at most two of c's neighbours are looked for, which the counts of
// shared neighbours find in one pass over the lines two away: leaving
// out a mirror is always sound.
std::size_t coverEngine::chooseMirrors(std::int32_t c) {
  openNeighbours(c);
  const std::int32_t degree = static_cast<std::int32_t>(around_.size());
  nextEpoch();
  for (std::int32_t w : around_) colMark_[w] = epoch_;
  if (twoAwayStamp_.size() < static_cast<std::size_t>(columns_)) {
    twoAwayStamp_.assign(static_cast<std::size_t>(columns_), 0);
    twoAwayCount_.assign(static_cast<std::size_t>(columns_), 0);
  }
  if (++twoAwayEpoch_ == 0) {
    std::fill(twoAwayStamp_.begin(), twoAwayStamp_.end(), 0);
    twoAwayEpoch_ = 1;
  }
  twoAway_.clear();
  for (std::int32_t w : around_) {
    for (std::int32_t t = colStart_[w]; t < colStart_[w + 1]; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] != 0) continue;
      const std::int32_t u = otherOpen(l, w);
      if (u == c || colMark_[u] == epoch_) continue;
      if (twoAwayStamp_[u] != twoAwayEpoch_) {
        twoAwayStamp_[u] = twoAwayEpoch_;
        twoAwayCount_[u] = 0;
        twoAway_.push_back(u);
      }
      ++twoAwayCount_[u];
    }
  }
  const std::size_t mark = mirrorStack_.size();
  for (std::int32_t u : twoAway_) {
    const std::int32_t left = degree - twoAwayCount_[u];
    if (left > 2) continue;
    bool clique = true;
    if (left == 2) {
      std::int32_t ends[2] = {-1, -1}, n = 0;
      for (std::int32_t w : around_) {
        if (n < 2 && !adjacentOpen(u, w)) ends[n++] = w;
      }
      clique = adjacentOpen(ends[0], ends[1]);
    }
    if (clique) mirrorStack_.push_back(u);
  }
  return mirrorStack_.size() - mark;
}

// Both branches on column c of a graph component for the rank alone, as
// branchOn: the covers through c and its mirrors (chooseMirrors), then
// those without c (so through all of its neighbours) under one less than
// the best rank found through c.
coverValue coverEngine::branchWithMirrors(const component& k, std::int32_t c, std::int32_t least,
                                          std::int32_t bound) {
  const std::size_t mark = mirrorStack_.size();
  const std::int32_t mirrors = static_cast<std::int32_t>(chooseMirrors(c));
  choose(c);
  for (std::size_t i = mark; i < mirrorStack_.size(); ++i) choose(mirrorStack_[i]);
  const coverValue in = childrenAfter(k, bound - 1 - mirrors);
  for (std::size_t i = mirrorStack_.size(); i > mark; --i) unchoose(mirrorStack_[i - 1]);
  mirrorStack_.resize(mark);
  unchoose(c);
  if (stopped_) return in;
  coverValue best{in.within, in.rank + 1 + mirrors, 0, 0};
  std::int32_t lower = best.rank;
  exclude(c);
  const std::int32_t outBound = best.within ? std::min(bound, best.rank - 1) : bound;
  if (emptied_ == 0 && outBound >= least) {
    const coverValue out = childrenAfter(k, outBound);
    if (out.within) {
      best = out;
    } else {
      lower = std::min(lower, out.rank);
    }
  }
  unexclude(c);
  if (best.within || stopped_) return best;
  return {false, lower, 0, 0};
}

}  // namespace tarvex

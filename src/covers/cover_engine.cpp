// Branch and bound with component caching over one connected part of H; the
// method is described in cover_engine.hpp. The lines are first reduced
// (covers/reductions.hpp): contained lines go and twin columns become one
// class column, which counts as many covers as it has members and weighs
// their sum; the listing and the draws put the members back.
#include "covers/cover_engine.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <queue>
#include <stdexcept>
#include <string>
#include <utility>

#include "covers/reductions.hpp"
#include "solver/search_control.hpp"

namespace tarvex {
namespace {

/// Slots of the first cache table; a power of two, as the probing needs.
constexpr std::size_t kFirstTableSize = 1024;
/// Bookkeeping bytes charged per kept list and per cover in it.
constexpr std::size_t kListedEntryBytes = 48;
/// Shares of a column in sharedPacking, and a multiple of 1..kShares so the
/// scores stay whole numbers: six came out best on random hypergraphs of
/// two to four columns a line (fewer shares, more nodes; more, dearer nodes).
constexpr std::int32_t kShares = 6;
constexpr std::int64_t kShareScale = 60;
/// Smallest growth of the key store, so small parts do not reallocate often.
constexpr std::size_t kFirstKeyCapacity = 4096;
/// A line of n undecided columns counts 2^-n (scaled) towards the branching
/// score of its columns: short lines are the hard ones. Past
/// kShortLineShift columns a line counts 1; halving per column did better on
/// random hypergraphs than plain degree (half the nodes) or quartering.
constexpr std::int32_t kShortLineShift = 6;
constexpr std::int32_t kShortLineWeight = 1 << kShortLineShift;
/// Components of more lines than this branch on separators first (see
/// eliminationOrder), smaller ones on the column of most short lines: on
/// small ones the bound prunes more than splitting saves.
constexpr std::size_t kSplitLines = 200;
/// Deepest nesting of the search, listing and drawing: about 1 KB of stack
/// a level, so a few MB in all, well inside a thread's usual 8 MB. Deeper
/// than this the solve gives up with std::length_error rather than risk the
/// stack.
constexpr std::int32_t kMaxDepth = 4000;
/// Past this depth large components branch in the middle of a longest path
/// instead: the elimination order splits grids well but can peel a long
/// cycle one column at a time.
constexpr std::int32_t kDeepSplit = 64;
/// Fill entries the elimination ordering may add before it stops adding
/// fill: about 100 MB of adjacency at most.
constexpr std::size_t kFillBudget = std::size_t(1) << 24;

std::uint64_t mixHash(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ULL;
}

}  // namespace

coverEngine::coverEngine(std::int32_t columns, const std::vector<std::vector<std::int32_t>>& lines,
                         std::vector<long double> weights, coverMemory* memory)
    : memberWeights_(std::move(weights)), memory_(memory) {
  columnClasses classes = mergeTwinColumns(reduceLines(lines, columns), columns);
  memberStart_ = std::move(classes.memberStart);
  members_ = std::move(classes.members);
  columns_ = static_cast<std::int32_t>(memberStart_.size() - 1);
  weights_.assign(static_cast<std::size_t>(columns_), 0);
  multiplicity_.assign(static_cast<std::size_t>(columns_), 0);
  for (std::int32_t k = 0; k < columns_; ++k) {
    for (std::int32_t i = memberStart_[k]; i < memberStart_[k + 1]; ++i) {
      weights_[k] += memberWeights_.empty() ? 1.0L : memberWeights_[members_[i]];
    }
    multiplicity_[k] = memberStart_[k + 1] - memberStart_[k];
  }
  const auto& reduced = classes.lines;
  lineCount_ = static_cast<std::int32_t>(reduced.size());
  const std::size_t p = static_cast<std::size_t>(columns_);
  std::vector<std::int32_t> hits(p, 0);
  lineStart_.push_back(0);
  for (const auto& line : reduced) {
    lineCols_.insert(lineCols_.end(), line.begin(), line.end());
    lineStart_.push_back(static_cast<std::int32_t>(lineCols_.size()));
    for (std::int32_t c : line) ++hits[c];
  }
  colStart_.assign(p + 1, 0);
  for (std::size_t c = 0; c < p; ++c) colStart_[c + 1] = colStart_[c] + hits[c];
  colLines_.resize(lineCols_.size());
  std::vector<std::int32_t> next(colStart_.begin(), colStart_.end() - 1);
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j)
      colLines_[next[lineCols_[j]]++] = l;
  }
  decided_.assign(p, 0);
  hitBy_.assign(static_cast<std::size_t>(lineCount_), 0);
  open_.resize(static_cast<std::size_t>(lineCount_));
  for (std::int32_t l = 0; l < lineCount_; ++l) open_[l] = lineStart_[l + 1] - lineStart_[l];
  lineMark_.assign(static_cast<std::size_t>(lineCount_), 0);
  colMark_.assign(p, 0);
  colDegree_.assign(p, 0);
  colCap_.assign(p, 0);
  lineLabel_.assign(static_cast<std::size_t>(lineCount_), 0);
  colLabel_.assign(p, 0);
  colParent_.assign(p, -1);
  mateLeft_.assign(p, -1);
  mateRight_.assign(p, -1);
  rightSeen_.assign(p, 0);
  queue_.reserve(static_cast<std::size_t>(lineCount_));
  bucketHead_.assign(static_cast<std::size_t>(lineCount_) + 1, -1);
  bucketNext_.assign(p, -1);
  bucketPrev_.assign(p, -1);
  uncoveredCount_ = lineCount_;
  // Only components of more than kSplitLines lines consult the order, so a
  // part without one skips its cost, which dominates the solve of small parts.
  if (static_cast<std::size_t>(lineCount_) > kSplitLines) eliminationOrder();
  key_.reserve(static_cast<std::size_t>(lineCount_) + p + 2);
  lineStack_.reserve(4 * static_cast<std::size_t>(lineCount_) + 16);
  colStack_.reserve(4 * p + 16);
}

coverEngine::~coverEngine() { memory_->used -= charged_ + listedBytes_; }

bool coverEngine::pollStop() {
  if (!stopped_ && searchShouldStop()) stopped_ = true;
  return stopped_;
}

void coverEngine::nextEpoch() {
  if (++epoch_ != 0) return;
  std::fill(lineMark_.begin(), lineMark_.end(), 0);
  std::fill(colMark_.begin(), colMark_.end(), 0);
  epoch_ = 1;
}

void coverEngine::choose(std::int32_t c) {
  decided_[c] = 1;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l]++ == 0) --uncoveredCount_;
    --open_[l];
  }
}

void coverEngine::unchoose(std::int32_t c) {
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    ++open_[l];
    if (--hitBy_[l] == 0) ++uncoveredCount_;
  }
  decided_[c] = 0;
}

void coverEngine::exclude(std::int32_t c) {
  decided_[c] = 2;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (--open_[l] == 0 && hitBy_[l] == 0) ++emptied_;
  }
}

void coverEngine::unexclude(std::int32_t c) {
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (open_[l]++ == 0 && hitBy_[l] == 0) --emptied_;
  }
  decided_[c] = 0;
}

// Splits the lines not yet hit among the lines of `parent` into connected
// components (lines meet in an undecided column) and appends each with its
// lines and undecided columns; returns the position of the first in
// compStack_. A breadth-first walk labels the lines and columns, and one
// pass over the parent's lines and columns, which are ascending, lays them
// out ascending, so no sort is needed. The parent's columns may be left
// empty (the whole part); the columns are then taken in order of number.
std::size_t coverEngine::findComponents(const component& parent) {
  const std::size_t first = compStack_.size();
  nextEpoch();
  std::int32_t label = 0;
  for (std::size_t i = parent.lineBegin; i < parent.lineEnd; ++i) {
    const std::int32_t root = lineStack_[i];
    if (hitBy_[root] != 0 || lineMark_[root] == epoch_) continue;
    component counts{0, 0, 0, 0};
    lineMark_[root] = epoch_;
    lineLabel_[root] = label;
    queue_.assign(1, root);
    for (std::size_t at = 0; at < queue_.size(); ++at) {
      const std::int32_t l = queue_[at];
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        const std::int32_t c = lineCols_[j];
        if (decided_[c] != 0 || colMark_[c] == epoch_) continue;
        colMark_[c] = epoch_;
        colLabel_[c] = label;
        ++counts.colEnd;
        for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
          const std::int32_t m = colLines_[t];
          if (hitBy_[m] != 0 || lineMark_[m] == epoch_) continue;
          lineMark_[m] = epoch_;
          lineLabel_[m] = label;
          queue_.push_back(m);
        }
      }
    }
    counts.lineEnd = queue_.size();
    compStack_.push_back(counts);
    ++label;
  }
  std::size_t lineAt = lineStack_.size(), colAt = colStack_.size();
  for (std::size_t i = first; i < compStack_.size(); ++i) {
    component& k = compStack_[i];
    const std::size_t lines = k.lineEnd, cols = k.colEnd;
    k = {lineAt, lineAt, colAt, colAt};
    lineAt += lines;
    colAt += cols;
  }
  lineStack_.resize(lineAt);
  colStack_.resize(colAt);
  for (std::size_t i = parent.lineBegin; i < parent.lineEnd; ++i) {
    const std::int32_t l = lineStack_[i];
    if (hitBy_[l] == 0 && lineMark_[l] == epoch_)
      lineStack_[compStack_[first + lineLabel_[l]].lineEnd++] = l;
  }
  const auto place = [&](std::int32_t c) {
    if (decided_[c] == 0 && colMark_[c] == epoch_)
      colStack_[compStack_[first + colLabel_[c]].colEnd++] = c;
  };
  if (parent.colBegin == parent.colEnd) {
    for (std::int32_t c = 0; c < columns_; ++c) place(c);
  } else {
    for (std::size_t i = parent.colBegin; i < parent.colEnd; ++i) place(colStack_[i]);
  }
  return first;
}

// The score of line l in sharedPacking: the lines still open through each
// of its undecided columns, over the shares that column has left, in units
// of 1 / kShareScale.
std::int64_t coverEngine::lineScore(std::int32_t l) const {
  std::int64_t score = 0;
  for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
    const std::int32_t c = lineCols_[j];
    if (decided_[c] == 0) score += colDegree_[c] * (kShareScale / colCap_[c]);
  }
  return score;
}

// A fractional packing of the lines: every column has kShares shares, and a
// line may take one share of each of its columns again and again while all
// of them have one left. A cover column meets at most kShares of the shares
// taken, and every line taken needs a cover column, so a cover has at least
// (shares taken) / kShares columns. Each step takes a share for the line
// whose columns are least contended (lines still open through a column over
// the shares it has left, summed), so short lines through quiet columns
// take most; on lines of three columns or more this comes much closer to
// the relaxed cover than a packing of whole lines. The choice is a heap
// whose entries may be stale: an entry that no longer matches its line's
// score goes back with the new one, and the counts of open lines are not
// pushed again when they fall (which only makes a line wait longer). Stops
// as soon as the bound passes the budget.
std::int32_t coverEngine::sharedPacking(const component& k, std::int32_t budget) {
  nextEpoch();  // a line marked in this epoch can take no more shares
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    colCap_[c] = kShares;
    colDegree_[c] = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      colDegree_[c] += hitBy_[colLines_[t]] == 0;
    }
  }
  // A heap entry is the score (saturated, which only blurs the order of
  // huge components) above the line, so entries compare as one number.
  const auto entry = [&](std::int32_t l) {
    const std::uint64_t score =
        static_cast<std::uint64_t>(std::min<std::int64_t>(lineScore(l), UINT32_MAX));
    return score << 32 | static_cast<std::uint32_t>(l);
  };
  // A binary min-heap kept by hand, so an entry that comes back with a new
  // score replaces the top in one pass down instead of a pop and a push.
  const auto siftDown = [&](std::size_t at) {
    const std::size_t n = heap_.size();
    const std::uint64_t moving = heap_[at];
    for (std::size_t child = 2 * at + 1; child < n; child = 2 * at + 1) {
      if (child + 1 < n && heap_[child + 1] < heap_[child]) ++child;
      if (heap_[child] >= moving) break;
      heap_[at] = heap_[child];
      at = child;
    }
    heap_[at] = moving;
  };
  const auto dropTop = [&] {
    heap_[0] = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) siftDown(0);
  };
  const auto runnerUp = [&] {
    if (heap_.size() < 2) return UINT64_MAX;
    return heap_.size() == 2 ? heap_[1] : std::min(heap_[1], heap_[2]);
  };
  heap_.clear();
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) heap_.push_back(entry(lineStack_[i]));
  for (std::size_t i = heap_.size() / 2; i-- > 0;) siftDown(i);
  const std::int64_t enough = (static_cast<std::int64_t>(budget) + 1) * kShares - (kShares - 1);
  std::int64_t shares = 0;
  while (!heap_.empty() && shares < enough) {
    const std::uint64_t top = heap_[0];
    const auto l = static_cast<std::int32_t>(top & UINT32_MAX);
    if (lineMark_[l] == epoch_) {
      dropTop();
      continue;
    }
    std::uint64_t now = entry(l);
    if (now != top) {
      heap_[0] = now;
      siftDown(0);
      continue;
    }
    // Line l takes shares while it would stay on top anyway.
    do {
      ++shares;
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        const std::int32_t c = lineCols_[j];
        if (decided_[c] == 0 && --colCap_[c] == 0) closeColumn(c);
      }
      if (lineMark_[l] == epoch_) break;
      now = entry(l);
    } while (shares < enough && now < runnerUp());
    if (lineMark_[l] == epoch_) {
      dropTop();
    } else {
      heap_[0] = now;
      siftDown(0);
    }
  }
  return static_cast<std::int32_t>((shares + kShares - 1) / kShares);
}

// Whether sharedPacking could pass the budget at all. Every share a line
// takes spends one share of each of its columns, and a line takes kShares
// at most, so the shares taken are no more than the shortest lines could
// take out of the kShares shares of every column. Where lines are long
// against the columns (twin columns, say) this rules it out cheaply.
bool coverEngine::sharesCanCut(const component& k, std::int32_t budget) {
  lengthCount_.assign(k.colEnd - k.colBegin + 1, 0);
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) ++lengthCount_[open_[lineStack_[i]]];
  std::int64_t room = static_cast<std::int64_t>(k.colEnd - k.colBegin) * kShares, shares = 0;
  for (std::size_t length = 1;
       length < lengthCount_.size() && room >= static_cast<std::int64_t>(length); ++length) {
    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(lengthCount_[length]) * kShares,
                               room / static_cast<std::int64_t>(length));
    shares += n;
    room -= n * static_cast<std::int64_t>(length);
  }
  return shares > static_cast<std::int64_t>(budget) * kShares;
}

// Column c has no share left: the open lines through it take no more, and
// the other columns of each count one open line less.
void coverEngine::closeColumn(std::int32_t c) {
  queue_.clear();
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t m = colLines_[t];
    if (hitBy_[m] != 0 || lineMark_[m] == epoch_) continue;
    lineMark_[m] = epoch_;
    queue_.push_back(m);
  }
  for (const std::int32_t m : queue_) {
    for (std::int32_t i = lineStart_[m]; i < lineStart_[m + 1]; ++i) {
      const std::int32_t e = lineCols_[i];
      if (decided_[e] == 0 && colCap_[e] > 0) --colDegree_[e];
    }
  }
}

// Lines sharing no undecided column, packed greedily: each needs its own
// column of any cover. Packing the shortest first is cheap and comes first;
// when it alone passes the budget the component is cut and nothing more is
// needed. Where some line has three undecided columns or more, the shared
// packing above bounds better. Otherwise the packing grows from the column
// that meets the fewest lines still packable, taking its line that blocks
// the fewest others (for lines of two columns, the minimum-degree matching
// heuristic, which packs close to a maximum matching); the columns wait in
// buckets by current degree. The larger of the counts is the bound.
std::int32_t coverEngine::packingBound(const component& k, std::int32_t budget) {
  if (k.lineEnd - k.lineBegin == 1) return 1;
  const std::int32_t shortest = shortestFirstPacking(k);
  if (shortest > budget) return shortest;
  if (k.lineEnd - k.lineBegin < 3) return shortest;
  bool longer = false;
  for (std::size_t i = k.lineBegin; i < k.lineEnd && !longer; ++i)
    longer = open_[lineStack_[i]] > 2;
  if (longer && sharesCanCut(k, budget)) return std::max(shortest, sharedPacking(k, budget));
  nextEpoch();
  std::int32_t top = 0;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    colDegree_[c] = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      colDegree_[c] += hitBy_[colLines_[t]] == 0;
    }
    top = std::max(top, colDegree_[c]);
  }
  std::fill(bucketHead_.begin(), bucketHead_.begin() + top + 1, -1);
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) bucketInsert(colStack_[i]);
  std::int32_t packed = 0;
  for (lowest_ = 1; lowest_ <= top;) {
    if (bucketHead_[lowest_] < 0) {
      ++lowest_;
      continue;
    }
    packLine(leastBlockingLine(bucketHead_[lowest_]));
    ++packed;
  }
  return std::max(packed, shortest);
}

// The stronger of the packing bound and the bound of the two-column lines;
// once one passes the budget the other is skipped, since either cuts.
// Where every line has two undecided columns the packing is a matching of
// the graph, and the pair bound is never below a largest one, so the
// packing is not needed.
std::int32_t coverEngine::lowerBound(const component& k, std::int32_t budget) {
  const std::size_t lines = k.lineEnd - k.lineBegin;
  if (lines < 3) return packingBound(k, budget);
  std::size_t pairs = 0;
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) pairs += open_[lineStack_[i]] == 2;
  if (pairs == lines) return pairBound(k);
  const std::int32_t packed = packingBound(k, budget);
  // The pieces of the two-column lines need at most one column per line.
  if (packed > budget || pairs <= static_cast<std::size_t>(packed)) return packed;
  return std::max(packed, pairBound(k));
}

// The undecided column of line l other than c; the line has two.
std::int32_t coverEngine::otherOpen(std::int32_t l, std::int32_t c) const {
  for (std::int32_t j = lineStart_[l];; ++j) {
    const std::int32_t d = lineCols_[j];
    if (d != c && decided_[d] == 0) return d;
  }
}

// The lines of k with two undecided columns form a graph, and every cover
// of k covers its edges. The linear relaxation of covering those edges has
// an optimum of half the largest matching of the bipartite double cover
// (each column once as a left and once as a right end, each edge {u, v} as
// u-v and v-u), since the relaxation is half-integral; the rank is at least
// its ceiling. A largest matching of the double cover is found (greedy,
// then augmenting paths) and read as vertex-disjoint pieces of the graph
// (matchingPieces), which bound the rank at least as well.
std::int32_t coverEngine::pairBound(const component& k) {
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    mateLeft_[colStack_[i]] = mateRight_[colStack_[i]] = -1;
  }
  bool any = false;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1] && mateLeft_[c] < 0; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] != 0 || open_[l] != 2) continue;
      any = true;
      const std::int32_t d = otherOpen(l, c);
      if (mateRight_[d] < 0) {
        mateLeft_[c] = d;
        mateRight_[d] = c;
      }
    }
  }
  if (!any) return 0;
  for (bool grew = true; grew;) {
    grew = false;
    if (++seenStamp_ == 0) {
      std::fill(rightSeen_.begin(), rightSeen_.end(), 0);
      seenStamp_ = 1;
    }
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      const std::int32_t c = colStack_[i];
      if (mateLeft_[c] < 0 && augment(c)) grew = true;
    }
  }
  return matchingPieces(k);
}

// The matching of the double cover read as a map from each column to the
// column it is matched to: it splits the columns into vertex-disjoint paths
// and cycles of the graph (a cycle of two being one edge). Every cover needs
// floor(n / 2) columns on a path of n columns and ceil(n / 2) on a cycle of
// n, and the pieces share no column, so the sum bounds the rank. It is at
// least half the matching's size, and half a column more for every odd
// cycle.
std::int32_t coverEngine::matchingPieces(const component& k) {
  nextEpoch();
  std::int32_t bound = 0;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    std::int32_t c = colStack_[i];
    if (mateRight_[c] >= 0) continue;
    std::int32_t n = 0;
    for (; c >= 0; c = mateLeft_[c]) {
      colMark_[c] = epoch_;
      ++n;
    }
    bound += n / 2;
  }
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    std::int32_t c = colStack_[i];
    if (colMark_[c] == epoch_) continue;
    std::int32_t n = 0;
    for (; colMark_[c] != epoch_; c = mateLeft_[c]) {
      colMark_[c] = epoch_;
      ++n;
    }
    bound += (n + 1) / 2;
  }
  return bound;
}

// Looks for an alternating path from the unmatched left end `root` to an
// unmatched right end, among right ends not yet seen in this round, and
// flips it; a depth-first walk on an explicit stack, so long paths cost no
// call stack.
bool coverEngine::augment(std::int32_t root) {
  augmentStack_.clear();
  augmentStack_.push_back({root, colStart_[root], -1});
  while (!augmentStack_.empty()) {
    augmentFrame& f = augmentStack_.back();
    const std::int32_t c = f.column;
    std::int32_t next = -1;
    if (f.at == colStart_[c] && f.via >= 0) {
      // A free right end next to a column just reached ends the path at
      // once: looking for one first keeps the walks short.
      for (std::int32_t t = colStart_[c]; t < colStart_[c + 1] && next < 0; ++t) {
        const std::int32_t l = colLines_[t];
        if (hitBy_[l] != 0 || open_[l] != 2) continue;
        const std::int32_t d = otherOpen(l, c);
        if (mateRight_[d] < 0 && rightSeen_[d] != seenStamp_) next = d;
      }
      if (next >= 0) rightSeen_[next] = seenStamp_;
    }
    while (next < 0 && f.at < colStart_[c + 1]) {
      const std::int32_t l = colLines_[f.at++];
      if (hitBy_[l] != 0 || open_[l] != 2) continue;
      const std::int32_t d = otherOpen(l, c);
      if (rightSeen_[d] == seenStamp_) continue;
      rightSeen_[d] = seenStamp_;
      next = d;
      break;
    }
    if (next < 0) {
      augmentStack_.pop_back();
      continue;
    }
    if (mateRight_[next] < 0) {
      // Flip the path: each frame's column takes the right end it went through.
      std::int32_t right = next;
      for (std::size_t i = augmentStack_.size(); i-- > 0;) {
        const std::int32_t left = augmentStack_[i].column;
        const std::int32_t previous = mateLeft_[left];
        mateLeft_[left] = right;
        mateRight_[right] = left;
        right = previous;
      }
      return true;
    }
    const std::int32_t m = mateRight_[next];
    augmentStack_.push_back({m, colStart_[m], next});
  }
  return false;
}

void coverEngine::bucketInsert(std::int32_t c) {
  const std::int32_t d = colDegree_[c];
  bucketPrev_[c] = -1;
  bucketNext_[c] = bucketHead_[d];
  if (bucketHead_[d] >= 0) bucketPrev_[bucketHead_[d]] = c;
  bucketHead_[d] = c;
  lowest_ = std::min(lowest_, std::max(d, 1));
}

void coverEngine::bucketRemove(std::int32_t c) {
  if (bucketPrev_[c] >= 0) {
    bucketNext_[bucketPrev_[c]] = bucketNext_[c];
  } else {
    bucketHead_[colDegree_[c]] = bucketNext_[c];
  }
  if (bucketNext_[c] >= 0) bucketPrev_[bucketNext_[c]] = bucketPrev_[c];
}

// The packable line through column c whose columns meet the fewest lines.
std::int32_t coverEngine::leastBlockingLine(std::int32_t c) const {
  std::int32_t best = -1, bestMeets = INT_MAX;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l] != 0 || lineMark_[l] == epoch_) continue;
    std::int32_t meets = 0;
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      if (decided_[lineCols_[j]] == 0) meets += colDegree_[lineCols_[j]];
    }
    if (meets < bestMeets) {
      best = l;
      bestMeets = meets;
    }
  }
  return best;
}

// Packs line l: its columns leave the buckets, and every line through them
// is no longer packable, which lowers the degrees of its other columns.
// Degrees count the lines still packable, so a bucketed column of degree d
// is in bucket d, and a column of degree 0 is in no bucket but bucket 0.
void coverEngine::packLine(std::int32_t l) {
  for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
    const std::int32_t d = lineCols_[j];
    if (decided_[d] != 0 || colMark_[d] == epoch_) continue;
    bucketRemove(d);
    colMark_[d] = epoch_;
  }
  for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
    const std::int32_t d = lineCols_[j];
    if (decided_[d] != 0) continue;
    for (std::int32_t t = colStart_[d]; t < colStart_[d + 1]; ++t) {
      const std::int32_t m = colLines_[t];
      if (hitBy_[m] != 0 || lineMark_[m] == epoch_) continue;
      lineMark_[m] = epoch_;
      for (std::int32_t i = lineStart_[m]; i < lineStart_[m + 1]; ++i) {
        const std::int32_t e = lineCols_[i];
        if (decided_[e] != 0 || colMark_[e] == epoch_) continue;
        bucketRemove(e);
        --colDegree_[e];
        bucketInsert(e);
      }
    }
  }
}

// Lines packed in order of their undecided columns, fewest first.
std::int32_t coverEngine::shortestFirstPacking(const component& k) {
  nextEpoch();
  std::int32_t packed = 0;
  for (std::int32_t most = 2;; ++most) {
    bool longer = false;
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
      const std::int32_t l = lineStack_[i];
      if (open_[l] > most) longer = true;
      if (open_[l] > most || (most > 2 && open_[l] < most)) continue;
      bool free = true;
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1] && free; ++j) {
        free = decided_[lineCols_[j]] != 0 || colMark_[lineCols_[j]] != epoch_;
      }
      if (!free) continue;
      ++packed;
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        colMark_[lineCols_[j]] = epoch_;
      }
    }
    if (!longer) return packed;
  }
}

// Ranks the columns by a minimum-degree elimination of the graph in which
// columns meet when they share a line: a column eliminated late sits high in
// the elimination tree, on a separator of what is eliminated before it, so
// branching on it first splits the residual into components early, which
// the cache then solves apart. Elimination stops adding fill once it passes
// kFillBudget entries; the rest then goes by degree alone.
void coverEngine::eliminationOrder() {
  const std::size_t p = static_cast<std::size_t>(columns_);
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
  elimination_.assign(p, 0);
  std::vector<bool> gone(p, false);
  std::priority_queue<std::pair<std::int32_t, std::int32_t>> queue;
  for (std::size_t c = 0; c < p; ++c)
    queue.push({-static_cast<std::int32_t>(adjacent[c].size()), static_cast<std::int32_t>(c)});
  std::int32_t position = 0;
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
    if (fill > kFillBudget) continue;
    for (std::int32_t d : live) {
      std::vector<std::int32_t>& a = adjacent[d];
      const std::size_t before = a.size();
      a.insert(a.end(), live.begin(), live.end());
      std::sort(a.begin(), a.end());
      a.erase(std::unique(a.begin(), a.end()), a.end());
      a.erase(std::remove_if(a.begin(), a.end(), [&](std::int32_t e) { return e == d || gone[e]; }),
              a.end());
      fill += a.size() > before ? a.size() - before : 0;
      queue.push({-static_cast<std::int32_t>(a.size()), d});
    }
  }
}

// The undecided column of the component that hits most of its lines, short
// lines counting more; the smallest of equals.
coverEngine::depthGuard::depthGuard(coverEngine& engine) : engine_(engine) {
  if (++engine_.depth_ > kMaxDepth) {
    throw std::length_error("findMinimumCovers: the search would nest deeper than " +
                            std::to_string(kMaxDepth) + " levels");
  }
}

coverEngine::depthGuard::~depthGuard() { --engine_.depth_; }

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

std::int32_t coverEngine::branchColumn(const component& k) {
  if (depth_ > kDeepSplit && k.lineEnd - k.lineBegin > kSplitLines) return middleColumn(k);
  const bool splitFirst = k.lineEnd - k.lineBegin > kSplitLines;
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

// Solves the residual components compStack_[first, last) under a common
// bound: each gets the bound minus what the others need at least.
coverValue coverEngine::solveAll(std::size_t first, std::size_t last, std::int32_t bound) {
  coverValue total{true, 0, 1, 1};
  if (bound < 0) return {false, 0, 0, 0};
  if (first == last) return total;
  if (last - first == 1) {
    // A lone component needs no bound to share the budget out: it is
    // bounded after its cache look-up, if that does not settle it.
    const coverValue v = solveComponent(compStack_[first], -1, bound);
    if (stopped_ || !v.within) return {false, v.rank, 0, 0};
    total.rank += v.rank;
    total.count *= v.count;
    total.weight *= v.weight;
    return total;
  }
  const std::size_t mark = lowerStack_.size();
  std::int32_t rest = 0;
  for (std::size_t i = first; i < last; ++i) {
    const component& k = compStack_[i];
    const slot* known = k.lineEnd - k.lineBegin > 1 ? lookup(makeKey(k)) : nullptr;
    lowerStack_.push_back(known != nullptr && known->exact ? known->rank : lowerBound(k, bound));
    rest += lowerStack_.back();
  }
  if (rest > bound) {
    lowerStack_.resize(mark);
    return {false, rest, 0, 0};
  }
  for (std::size_t i = first; i < last; ++i) {
    const std::int32_t lower = lowerStack_[mark + (i - first)];
    rest -= lower;
    const coverValue v = solveComponent(compStack_[i], lower, bound - total.rank - rest);
    if (stopped_ || !v.within) {
      lowerStack_.resize(mark);
      return {false, total.rank + v.rank + rest, 0, 0};
    }
    total.rank += v.rank;
    total.count *= v.count;
    total.weight *= v.weight;
  }
  lowerStack_.resize(mark);
  return total;
}

// The residual left by the decisions just taken on the lines of k, solved
// under the bound; the stacks are restored afterwards.
coverValue coverEngine::childrenAfter(const component& k, std::int32_t bound) {
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k);
  const coverValue v = solveAll(first, compStack_.size(), bound);
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return v;
}

// Chooses every column that is the last undecided one of a line not yet hit.
// Choosing only removes lines, so one pass finds them all. Returns how many.
std::int32_t coverEngine::chooseForced(const component& k, long double& weight,
                                       long double& count) {
  std::int32_t forced = 0;
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
    const std::int32_t l = lineStack_[i];
    if (hitBy_[l] != 0 || open_[l] != 1) continue;
    std::int32_t j = lineStart_[l];
    while (decided_[lineCols_[j]] != 0) ++j;
    choose(lineCols_[j]);
    forcedStack_.push_back(lineCols_[j]);
    weight *= weights_[lineCols_[j]];
    count *= multiplicity_[lineCols_[j]];
    ++forced;
  }
  return forced;
}

coverValue coverEngine::solveForced(const component& k, std::int32_t bound) {
  const std::size_t mark = forcedStack_.size();
  long double weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  coverValue v = childrenAfter(k, bound - forced);
  v.rank += forced;
  v.weight *= weight;
  v.count *= count;
  for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
  forcedStack_.resize(mark);
  return v;
}

// Both branches on column c: the covers through c, then those without it
// under the best rank found through c, so ties are kept.
coverValue coverEngine::branchOn(const component& k, std::int32_t c, std::int32_t bound) {
  choose(c);
  const coverValue in = childrenAfter(k, bound - 1);
  unchoose(c);
  if (stopped_) return in;
  coverValue best{in.within, in.rank + 1, in.count * multiplicity_[c], in.weight * weights_[c]};
  std::int32_t lower = in.rank + 1;
  exclude(c);
  if (emptied_ == 0) {
    // Counting keeps the ties of the best rank; the rank alone needs better.
    const std::int32_t tie = rankOnly_ ? 1 : 0;
    const coverValue out = childrenAfter(k, best.within ? std::min(bound, best.rank - tie) : bound);
    if (out.within && (!best.within || out.rank < best.rank)) {
      best = out;
    } else if (out.within) {
      best.count += out.count;
      best.weight += out.weight;
    } else {
      lower = std::min(lower, out.rank);
    }
  }
  unexclude(c);
  if (best.within || stopped_) return best;
  return {false, lower, 0, 0};
}

coverValue coverEngine::solveComponent(component k, std::int32_t lower, std::int32_t bound) {
  const depthGuard guard(*this);
  ++nodes_;
  if (pollStop()) return {false, bound + 1, 0, 0};
  if (k.lineEnd - k.lineBegin == 1) {
    if (bound < 1) return {false, 1, 0, 0};
    long double weight = 0, count = 0;
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      weight += weights_[colStack_[i]];
      count += multiplicity_[colStack_[i]];
    }
    return {true, 1, count, weight};
  }
  const std::uint64_t hash = makeKey(k);
  std::int32_t known = 0;
  if (const slot* s = lookup(hash)) {
    if (s->exact && s->rank <= bound) return {true, s->rank, s->count, s->weight};
    if (s->rank > bound) return {false, s->rank, 0, 0};
    known = s->rank;
  }
  bool forced = false;
  for (std::size_t i = k.lineBegin; i < k.lineEnd && !forced; ++i)
    forced = open_[lineStack_[i]] == 1;
  // A component with forced columns is bounded by its residual after them,
  // one step further and at the same cost, so it takes no bound of its own.
  if (lower < 0) lower = forced ? 0 : lowerBound(k, bound);
  lower = std::max(lower, known);
  if (lower > bound) {
    store(hash, {false, lower, 0, 0});
    return {false, lower, 0, 0};
  }
  // The key is kept aside while the search below overwrites key_, rather
  // than built and hashed again for the store.
  const std::size_t mark = keyStack_.size();
  keyStack_.insert(keyStack_.end(), key_.begin(), key_.end());
  const coverValue v = forced ? solveForced(k, bound) : branchOn(k, branchColumn(k), bound);
  key_.assign(keyStack_.begin() + static_cast<std::ptrdiff_t>(mark), keyStack_.end());
  keyStack_.resize(mark);
  if (!stopped_) store(hash, v);
  return v;
}

// A greedy cover: the column that hits most lines not yet hit, again and
// again; its size is the first bound of the search.
std::int32_t coverEngine::greedyBound() {
  std::priority_queue<std::pair<std::int32_t, std::int32_t>> queue;
  for (std::int32_t c = 0; c < columns_; ++c) {
    if (colStart_[c + 1] > colStart_[c]) queue.push({colStart_[c + 1] - colStart_[c], -c});
  }
  std::vector<bool> hit(static_cast<std::size_t>(lineCount_), false);
  std::int32_t left = lineCount_, size = 0;
  while (left > 0 && !queue.empty()) {
    const auto top = queue.top();
    queue.pop();
    const std::int32_t c = -top.second;
    std::int32_t gain = 0;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) gain += !hit[colLines_[t]];
    if (gain < top.first) {
      if (gain > 0) queue.push({gain, -c});
      continue;
    }
    ++size;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      if (!hit[colLines_[t]]) --left;
      hit[colLines_[t]] = true;
    }
  }
  return size;
}

bool coverEngine::solve(bool countCovers) {
  rankOnly_ = !countCovers;
  lineStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
  const component all{0, lineStack_.size(), 0, 0};
  const std::int32_t upper = greedyBound();
  coverValue v{false, 0, 0, 0};
  while (!v.within && !stopped_) {
    v = childrenAfter(all, std::min(std::max(v.rank, 0), upper));
  }
  lineStack_.clear();
  if (stopped_) return false;
  rank_ = v.rank;
  count_ = v.count;
  weight_ = v.weight;
  return true;
}

// The residual left on the lines of k split into its components, each
// solved exactly within `rank`, the rank of the whole; calls visit(child,
// its rank) for each in turn, the stacks kept until all are visited.
template <typename Visit>
void coverEngine::forEachChild(const component& k, std::int32_t rank, Visit&& visit) {
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k), last = compStack_.size();
  for (std::size_t i = first; i < last && !stopped_; ++i) {
    const component child = compStack_[i];
    const coverValue v = solveComponent(child, -1, rank);
    if (!stopped_) visit(child, v.rank);
  }
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
}

coverList coverEngine::listChildren(const component& k, std::int32_t rank, std::size_t cap) {
  std::vector<coverList> parts;
  forEachChild(k, rank, [&](const component& child, std::int32_t childRank) {
    parts.push_back(listComponent(child, childRank, cap));
  });
  if (stopped_) return {};
  return firstUnions(parts, cap);
}

// Every cover of the list with the ascending columns `extra` added; they
// are in none of the covers, so the order stays.
static void addColumns(coverList& covers, const std::int32_t* extra, std::size_t count) {
  for (auto& cover : covers) {
    const std::size_t size = cover.size();
    cover.insert(cover.end(), extra, extra + count);
    std::inplace_merge(cover.begin(), cover.begin() + static_cast<std::ptrdiff_t>(size),
                       cover.end());
  }
}

// The first `cap` of the covers of the list, each joined with one of the
// ascending columns members[0..n), in ascending lexicographic order. The
// members are in none of the covers, and adding one column to every cover
// keeps the list's order, so the result is a merge of n ordered streams
// (one per member), taken through a heap of their heads.
static coverList joinMembers(const coverList& covers, const std::int32_t* members, std::size_t n,
                             std::size_t cap) {
  struct head {
    std::vector<std::int32_t> cover;
    std::size_t stream, at;
  };
  const auto later = [](const head& a, const head& b) { return a.cover > b.cover; };
  std::priority_queue<head, std::vector<head>, decltype(later)> heads(later);
  const auto push = [&](std::size_t stream, std::size_t at) {
    if (at >= covers.size()) return;
    head h{covers[at], stream, at};
    h.cover.insert(std::upper_bound(h.cover.begin(), h.cover.end(), members[stream]),
                   members[stream]);
    heads.push(std::move(h));
  };
  for (std::size_t i = 0; i < n; ++i) push(i, 0);
  coverList out;
  while (out.size() < cap && !heads.empty()) {
    head top = heads.top();
    heads.pop();
    push(top.stream, top.at + 1);
    out.push_back(std::move(top.cover));
  }
  return out;
}

// The covers of the list joined with one member of each of the n class
// columns given, in ascending lexicographic order, the first `cap`. A class
// of one member is added in place; a larger one merges its members'
// streams (joinMembers). Joining the classes one by one, each capped, is
// exact: a cover past the first `cap` stays behind `cap` others with
// whatever column is added to all of them.
coverList coverEngine::withClasses(coverList covers, const std::int32_t* classes, std::size_t n,
                                   std::size_t cap) const {
  std::vector<std::int32_t> single;
  for (std::size_t i = 0; i < n; ++i) {
    if (multiplicity_[classes[i]] == 1) single.push_back(members_[memberStart_[classes[i]]]);
  }
  std::sort(single.begin(), single.end());
  addColumns(covers, single.data(), single.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t c = classes[i];
    if (multiplicity_[c] == 1) continue;
    covers = joinMembers(covers, members_.data() + memberStart_[c],
                         static_cast<std::size_t>(memberStart_[c + 1] - memberStart_[c]), cap);
  }
  return covers;
}

// One member of class column c, drawn in proportion to the members'
// weights; a class of one member draws nothing from the stream.
std::int32_t coverEngine::drawMember(std::int32_t c, const std::function<double()>& uniform) const {
  std::int32_t i = memberStart_[c];
  if (memberStart_[c + 1] - i == 1) return members_[i];
  long double target = static_cast<long double>(uniform()) * weights_[c];
  const auto weight = [&](std::int32_t m) {
    return memberWeights_.empty() ? 1.0L : memberWeights_[m];
  };
  while (i + 1 < memberStart_[c + 1] && target >= weight(members_[i])) {
    target -= weight(members_[i++]);
  }
  return members_[i];
}

// The minimum covers of component k (of the given rank), from the lists
// kept or else as the search splits them (splitAndList): the forced columns with the covers of the
// rest, or the covers through the branch column merged with those without it.
coverList coverEngine::listComponent(const component& k, std::int32_t rank, std::size_t cap) {
  const depthGuard guard(*this);
  coverList covers;
  if (k.lineEnd - k.lineBegin == 1) {
    std::vector<std::int32_t> columns;
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      const std::int32_t c = colStack_[i];
      columns.insert(columns.end(), members_.begin() + memberStart_[c],
                     members_.begin() + memberStart_[c + 1]);
    }
    std::sort(columns.begin(), columns.end());
    for (std::size_t i = 0; i < columns.size() && covers.size() < cap; ++i) {
      covers.push_back({columns[i]});
    }
    return covers;
  }
  makeKey(k);
  const auto known = listed_.find(key_);
  if (known != listed_.end()) return known->second;
  std::vector<std::int32_t> key = key_;
  covers = splitAndList(k, rank, cap);
  if (!stopped_) keepListed(std::move(key), covers);
  return covers;
}

// Keeps the covers of a component for the next time the listing meets it,
// within the memory budget; the kept lists are dropped when it runs out.
void coverEngine::keepListed(std::vector<std::int32_t> key, const coverList& covers) {
  std::size_t bytes = key.size() * sizeof(std::int32_t) + kListedEntryBytes;
  for (const auto& cover : covers) bytes += cover.size() * sizeof(std::int32_t) + kListedEntryBytes;
  if (memory_->used + bytes > memory_->limit) {
    memory_->used -= listedBytes_;
    listedBytes_ = 0;
    listed_.clear();
    if (memory_->used + bytes > memory_->limit) return;
  }
  memory_->used += bytes;
  listedBytes_ += bytes;
  listed_.emplace(std::move(key), covers);
}

coverList coverEngine::splitAndList(const component& k, std::int32_t rank, std::size_t cap) {
  coverList covers;
  const std::size_t mark = forcedStack_.size();
  long double weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  if (forced > 0) {
    std::sort(forcedStack_.begin() + static_cast<std::ptrdiff_t>(mark), forcedStack_.end());
    covers = withClasses(listChildren(k, rank - forced, cap), forcedStack_.data() + mark,
                         forcedStack_.size() - mark, cap);
    for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
    forcedStack_.resize(mark);
    return covers;
  }
  const std::int32_t c = branchColumn(k);
  if (branchWeight(k, rank, c, true) > 0) {
    choose(c);
    covers = withClasses(listChildren(k, rank - 1, cap), &c, 1, cap);
    unchoose(c);
  }
  if (branchWeight(k, rank, c, false) > 0) {
    exclude(c);
    coverList without = listChildren(k, rank, cap);
    unexclude(c);
    coverList merged;
    std::merge(covers.begin(), covers.end(), without.begin(), without.end(),
               std::back_inserter(merged));
    if (merged.size() > cap) merged.resize(cap);
    covers.swap(merged);
  }
  return covers;
}

// The weighted count of the minimum covers of k (of the given rank) that
// hold column c (take) or do not; 0 when there is none.
long double coverEngine::branchWeight(const component& k, std::int32_t rank, std::int32_t c,
                                      bool take) {
  if (take) choose(c);
  if (!take) exclude(c);
  coverValue v{false, 0, 0, 0};
  if (emptied_ == 0) v = childrenAfter(k, take ? rank - 1 : rank);
  if (take) unchoose(c);
  if (!take) unexclude(c);
  if (stopped_ || !v.within || v.rank != (take ? rank - 1 : rank)) return 0;
  return take ? v.weight * weights_[c] : v.weight;
}

void coverEngine::drawChildren(const component& k, std::int32_t rank,
                               const std::function<double()>& uniform,
                               std::vector<std::int32_t>& cover) {
  forEachChild(k, rank, [&](const component& child, std::int32_t childRank) {
    drawComponent(child, childRank, uniform, cover);
  });
}

// Draws a minimum cover of component k the way the search splits it, each
// branch with probability proportional to its weighted count.
void coverEngine::drawComponent(const component& k, std::int32_t rank,
                                const std::function<double()>& uniform,
                                std::vector<std::int32_t>& cover) {
  const depthGuard guard(*this);
  if (k.lineEnd - k.lineBegin == 1) {
    long double total = 0;
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) total += weights_[colStack_[i]];
    long double target = static_cast<long double>(uniform()) * total;
    std::size_t i = k.colBegin;
    while (i + 1 < k.colEnd && target >= weights_[colStack_[i]]) target -= weights_[colStack_[i++]];
    cover.push_back(drawMember(colStack_[i], uniform));
    return;
  }
  const std::size_t mark = forcedStack_.size();
  long double weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  if (forced > 0) {
    for (std::size_t i = mark; i < forcedStack_.size(); ++i) {
      cover.push_back(drawMember(forcedStack_[i], uniform));
    }
    drawChildren(k, rank - forced, uniform, cover);
    for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
    forcedStack_.resize(mark);
    return;
  }
  const std::int32_t c = branchColumn(k);
  const long double with = branchWeight(k, rank, c, true);
  const long double without = branchWeight(k, rank, c, false);
  if (stopped_) return;
  if (with > 0 && (without <= 0 || static_cast<long double>(uniform()) * (with + without) < with)) {
    choose(c);
    cover.push_back(drawMember(c, uniform));
    drawChildren(k, rank - 1, uniform, cover);
    unchoose(c);
  } else {
    exclude(c);
    drawChildren(k, rank, uniform, cover);
    unexclude(c);
  }
}

coverList coverEngine::list(std::size_t cap) {
  if (cap == 0) return {};
  lineStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
  const component all{0, lineStack_.size(), 0, 0};
  coverList covers = listChildren(all, rank_, cap);
  lineStack_.clear();
  return covers;
}

std::vector<std::int32_t> coverEngine::draw(const std::function<double()>& uniform) {
  lineStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
  const component all{0, lineStack_.size(), 0, 0};
  std::vector<std::int32_t> cover;
  drawChildren(all, rank_, uniform, cover);
  lineStack_.clear();
  std::sort(cover.begin(), cover.end());
  return cover;
}

// Writes the cache key of component k into key_ and returns its hash. The
// key is its line count, lines and undecided columns, or, when shorter, a
// -1 followed by a bitset of its lines and then its columns over the whole
// part: a large component thus costs (lines + columns) / 32 words, not one
// word per line and column. Which form a component takes depends on its
// sizes only, so equal components always have equal keys.
std::uint64_t coverEngine::makeKey(const component& k) {
  const std::size_t lines = k.lineEnd - k.lineBegin, cols = k.colEnd - k.colBegin;
  const std::size_t bits =
      static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(columns_);
  const std::size_t words = (bits + 31) / 32;
  key_.clear();
  if (words < lines + cols) {
    key_.assign(words + 1, 0);
    key_[0] = -1;
    const auto set = [&](std::size_t bit) {
      key_[1 + bit / 32] = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(key_[1 + bit / 32]) | (std::uint32_t{1} << (bit % 32)));
    };
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
      set(static_cast<std::size_t>(lineStack_[i]));
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      set(static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(colStack_[i]));
    }
  } else {
    key_.push_back(static_cast<std::int32_t>(lines));
    key_.insert(key_.end(), lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineBegin),
                lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineEnd));
    key_.insert(key_.end(), colStack_.begin() + static_cast<std::ptrdiff_t>(k.colBegin),
                colStack_.begin() + static_cast<std::ptrdiff_t>(k.colEnd));
  }
  std::uint64_t h = 0;
  for (std::int32_t x : key_) h = mixHash(h, static_cast<std::uint32_t>(x));
  return h ^ (h >> 29);
}

std::size_t coverEngine::keyHash::operator()(const std::vector<std::int32_t>& key) const {
  std::uint64_t h = 0;
  for (std::int32_t x : key) h = mixHash(h, static_cast<std::uint32_t>(x));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

bool coverEngine::sameKey(const slot& s) const {
  return s.keyLength == key_.size() &&
         std::equal(key_.begin(), key_.end(), keys_.begin() + static_cast<std::ptrdiff_t>(s.keyAt));
}

coverEngine::slot* coverEngine::lookup(std::uint64_t hash) {
  if (table_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    slot& s = table_[i];
    if (s.keyLength == 0) return nullptr;
    if (s.hash == hash && sameKey(s)) return &s;
  }
}

// Charges the cache's new size to the shared budget; false when it would
// not fit.
bool coverEngine::charge(std::size_t bytes) {
  if (memory_->used - charged_ + bytes > memory_->limit) return false;
  memory_->used = memory_->used - charged_ + bytes;
  charged_ = bytes;
  return true;
}

void coverEngine::clearCache() {
  keys_.clear();
  std::fill(table_.begin(), table_.end(), slot{});
  tableUsed_ = 0;
}

// Makes room for one more entry with a key of `length` numbers, clearing the
// cache when it would pass the budget; false when even that is not enough.
bool coverEngine::makeRoom(std::size_t length) {
  std::size_t slots = table_.empty() ? kFirstTableSize : table_.size();
  if (2 * (tableUsed_ + 1) > slots) slots *= 2;
  std::size_t keyCapacity = keys_.capacity();
  if (keys_.size() + length > keyCapacity) {
    keyCapacity = std::max({2 * keyCapacity, keys_.size() + length, kFirstKeyCapacity});
  }
  const auto bytes = [](std::size_t s, std::size_t k) {
    return s * sizeof(slot) + k * sizeof(std::int32_t);
  };
  if (!charge(bytes(slots, keyCapacity))) {
    clearCache();
    slots = table_.empty() ? kFirstTableSize : table_.size();
    keyCapacity = std::max(keys_.capacity(), length);
    if (!charge(bytes(slots, keyCapacity))) return false;
  }
  keys_.reserve(keyCapacity);
  if (slots != table_.size()) rehash(slots);
  return true;
}

void coverEngine::rehash(std::size_t slots) {
  std::vector<slot> old(slots);
  old.swap(table_);
  const std::size_t mask = slots - 1;
  for (const slot& s : old) {
    if (s.keyLength == 0) continue;
    std::size_t i = s.hash & mask;
    while (table_[i].keyLength != 0) i = (i + 1) & mask;
    table_[i] = s;
  }
}

void coverEngine::store(std::uint64_t hash, const coverValue& v) {
  if (slot* s = lookup(hash)) {
    s->exact = v.within;
    s->rank = v.rank;
    s->count = v.count;
    s->weight = v.weight;
    return;
  }
  if (!makeRoom(key_.size())) return;
  slot s;
  s.hash = hash;
  s.keyAt = keys_.size();
  s.keyLength = static_cast<std::uint32_t>(key_.size());
  s.exact = v.within;
  s.rank = v.rank;
  s.count = v.count;
  s.weight = v.weight;
  keys_.insert(keys_.end(), key_.begin(), key_.end());
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i].keyLength != 0) i = (i + 1) & mask;
  table_[i] = s;
  ++tableUsed_;
}

}  // namespace tarvex

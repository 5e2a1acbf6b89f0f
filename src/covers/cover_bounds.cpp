// The lower bounds of the cover engine (cover_engine.hpp) on the rank of a
// residual component: a packing of lines that share no undecided column
// (shortest first, then grown from the least contended column), and, for
// the lines of two undecided columns, a largest matching of their bipartite
// double cover read as vertex-disjoint paths and cycles; lowerBound joins
// them with the Lagrangian bound of cover_relaxation.cpp where lines are
// longer. Each is a valid bound on its own; lowerBound takes the stronger
// where both are cheap and stops as soon as one passes the budget. Every
// bound only reads the search state and uses its own scratch arrays.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {

// Lines sharing no undecided column, packed greedily: each needs its own
// column of any cover. Packing the shortest first is cheap and comes first;
// when it alone passes the budget the component is cut and nothing more is
// needed. Otherwise the packing grows from the column
// that meets the fewest lines still packable, taking its line that blocks
// the fewest others (for lines of two columns, the minimum-degree matching
// heuristic, which packs close to a maximum matching); the columns wait in
// buckets by current degree. The larger of the counts is the bound.
std::int32_t coverEngine::packingBound(const component& k, std::int32_t budget) {
  if (k.lineEnd - k.lineBegin == 1) return 1;
  const std::int32_t shortest = shortestFirstPacking(k);
  if (shortest > budget) return shortest;
  if (k.lineEnd - k.lineBegin < 3) return shortest;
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

// The bound of a component by the lengths of its lines. Where every line
// has two undecided columns the pair bound is never below a largest
// matching, so no packing is needed; where some line has three or more,
// the Lagrangian bound (cover_relaxation.cpp) comes close to the relaxed
// cover, after a packing of the shortest lines first, which is cheap and
// alone cuts many components. Otherwise the packing and the pair bound
// give the stronger; once one passes the budget the other is skipped,
// since either cuts.
std::int32_t coverEngine::lowerBound(const component& k, std::int32_t budget) {
  tunedBound_ = false;
  const std::size_t lines = k.lineEnd - k.lineBegin;
  if (lines < 3) return packingBound(k, budget);
  std::size_t pairs = 0, longer = 0;
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
    pairs += open_[lineStack_[i]] == 2;
    longer += open_[lineStack_[i]] > 2;
  }
  if (pairs == lines) return pairBound(k);
  if (longer > 0) {
    const std::int32_t shortest = shortestFirstPacking(k);
    if (shortest > budget) return shortest;
    tunedBound_ = true;
    return std::max(shortest, relaxedBound(k, budget));
  }
  const std::int32_t packed = packingBound(k, budget);
  // The pieces of the two-column lines need at most one column per line.
  if (packed > budget || pairs <= static_cast<std::size_t>(packed)) return packed;
  return std::max(packed, pairBound(k));
}

// The lines of k with two undecided columns form a graph, and every cover
// of k covers its edges. The linear relaxation of covering those edges has
// an optimum of half the largest matching of the bipartite double cover
// (each column once as a left and once as a right end, each edge {u, v} as
// u-v and v-u), since the relaxation is half-integral; the rank is at least
// its ceiling. A largest matching of the double cover is found (greedy,
// then augmenting paths) and read as vertex-disjoint pieces of the graph
// (matchingPieces), which bound the rank at least as well. The graph is
// first copied into compact arrays over k's own column positions (pairGraph),
// so the rounds of augmenting paths read one list per column rather than the
// lines and their decisions again and again.
std::int32_t coverEngine::pairBound(const component& k) {
  const std::int32_t n = pairGraph(k);
  if (pairStart_[n] == 0) return 0;
  const std::int32_t* const start = pairStart_.data();
  const std::int32_t* const adjacent = pairAdjacent_.data();
  std::int32_t* const mateLeft = mateLeft_.data();
  std::int32_t* const mateRight = mateRight_.data();
  std::fill(mateLeft, mateLeft + n, -1);
  std::fill(mateRight, mateRight + n, -1);
  for (std::int32_t c = 0; c < n; ++c) {
    for (std::int32_t t = start[c]; t < start[c + 1]; ++t) {
      const std::int32_t d = adjacent[t];
      if (mateRight[d] < 0) {
        mateLeft[c] = d;
        mateRight[d] = c;
        break;
      }
    }
  }
  for (bool grew = true; grew;) {
    grew = false;
    nextSeenStamp();
    for (std::int32_t c = 0; c < n; ++c) {
      if (mateLeft[c] < 0 && augment(c)) grew = true;
    }
  }
  return matchingPieces(n);
}

// The graph of the two-column lines of k over the positions of k's columns
// (0 for colStack_[k.colBegin], and so on): the neighbours of each column in
// the order of its lines, in pairStart_ and pairAdjacent_. Returns the
// number of columns. Every open line through a column of k is a line of k,
// so its other column is one of k's.
std::int32_t coverEngine::pairGraph(const component& k) {
  const std::int32_t n = static_cast<std::int32_t>(k.colEnd - k.colBegin);
  const std::int32_t* const cols = colStack_.data() + k.colBegin;
  const std::int32_t* const colStart = colStart_.data();
  const std::int32_t* const colLines = colLines_.data();
  const std::int32_t* const lineStart = lineStart_.data();
  const std::int32_t* const lineCols = lineCols_.data();
  const std::int32_t* const hitBy = hitBy_.data();
  const std::int32_t* const open = open_.data();
  const std::uint8_t* const decided = decided_.data();
  std::int32_t* const position = colPosition_.data();
  for (std::int32_t i = 0; i < n; ++i) position[cols[i]] = i;
  pairStart_.resize(static_cast<std::size_t>(n) + 1);
  // Each line of a column gives it one neighbour at most.
  if (pairAdjacent_.size() < colLines_.size()) pairAdjacent_.resize(colLines_.size());
  std::int32_t* const adjacent = pairAdjacent_.data();
  std::int32_t* const start = pairStart_.data();
  std::int32_t size = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t c = cols[i];
    start[i] = size;
    for (std::int32_t t = colStart[c]; t < colStart[c + 1]; ++t) {
      const std::int32_t l = colLines[t];
      if (hitBy[l] != 0 || open[l] != 2) continue;
      // The undecided column of l other than c; a line of two columns in
      // all has no other.
      std::int32_t j = lineStart[l];
      std::int32_t d = lineCols[j] == c ? lineCols[j + 1] : lineCols[j];
      if (lineStart[l + 1] - j > 2) {
        while (lineCols[j] == c || decided[lineCols[j]] != 0) ++j;
        d = lineCols[j];
      }
      adjacent[size++] = position[d];
    }
  }
  start[n] = size;
  return n;
}

void coverEngine::nextSeenStamp() {
  if (++seenStamp_ != 0) return;
  std::fill(rightSeen_.begin(), rightSeen_.end(), 0);
  seenStamp_ = 1;
}

// The matching of the double cover read as a map from each column to the
// column it is matched to: it splits the columns into vertex-disjoint paths
// and cycles of the graph (a cycle of two being one edge). Every cover needs
// floor(n / 2) columns on a path of n columns and ceil(n / 2) on a cycle of
// n, and the pieces share no column, so the sum bounds the rank. It is at
// least half the matching's size, and half a column more for every odd
// cycle. Reads the first `columns` positions of pairGraph.
std::int32_t coverEngine::matchingPieces(std::int32_t columns) {
  nextSeenStamp();
  const std::int32_t* const mateLeft = mateLeft_.data();
  const std::int32_t* const mateRight = mateRight_.data();
  std::uint32_t* const seen = rightSeen_.data();
  const std::uint32_t stamp = seenStamp_;
  std::int32_t bound = 0;
  for (std::int32_t c = 0; c < columns; ++c) {
    if (mateRight[c] >= 0) continue;
    std::int32_t n = 0;
    for (std::int32_t d = c; d >= 0; d = mateLeft[d]) {
      seen[d] = stamp;
      ++n;
    }
    bound += n / 2;
  }
  for (std::int32_t c = 0; c < columns; ++c) {
    if (seen[c] == stamp) continue;
    std::int32_t n = 0;
    for (std::int32_t d = c; seen[d] != stamp; d = mateLeft[d]) {
      seen[d] = stamp;
      ++n;
    }
    bound += (n + 1) / 2;
  }
  return bound;
}

// Looks for an alternating path from the unmatched left end `root` to an
// unmatched right end, among right ends not yet seen in this round, and
// flips it; a depth-first walk on an explicit stack, so long paths cost no
// call stack. Columns are positions of pairGraph.
bool coverEngine::augment(std::int32_t root) {
  // Plain pointers and a local stamp, which the stores to the matching
  // would otherwise make the compiler reload at every step; the top
  // frame's column and place in its list live in locals too, and go back
  // to the stack only when a frame is pushed over it.
  const std::int32_t* const start = pairStart_.data();
  const std::int32_t* const adjacent = pairAdjacent_.data();
  std::int32_t* const mateLeft = mateLeft_.data();
  std::int32_t* const mateRight = mateRight_.data();
  std::uint32_t* const seen = rightSeen_.data();
  const std::uint32_t stamp = seenStamp_;
  augmentStack_.clear();
  augmentStack_.push_back({root, start[root], -1});
  std::int32_t c = root, at = start[root];
  bool fresh = false;  // whether the top frame was just reached through a right end
  for (;;) {
    const std::int32_t end = start[c + 1];
    std::int32_t next = -1;
    if (fresh) {
      // A free right end next to a column just reached ends the path at
      // once: looking for one first keeps the walks short.
      for (std::int32_t t = at; t < end; ++t) {
        const std::int32_t d = adjacent[t];
        if (mateRight[d] < 0 && seen[d] != stamp) {
          next = d;
          seen[next] = stamp;
          break;
        }
      }
      fresh = false;
    }
    while (next < 0 && at < end) {
      const std::int32_t d = adjacent[at++];
      if (seen[d] == stamp) continue;
      seen[d] = stamp;
      next = d;
    }
    if (next < 0) {
      augmentStack_.pop_back();
      if (augmentStack_.empty()) return false;
      c = augmentStack_.back().column;
      at = augmentStack_.back().at;
      continue;
    }
    if (mateRight[next] < 0) {
      // Flip the path: each frame's column takes the right end it went through.
      std::int32_t right = next;
      for (std::size_t i = augmentStack_.size(); i-- > 0;) {
        const std::int32_t left = augmentStack_[i].column;
        const std::int32_t previous = mateLeft[left];
        mateLeft[left] = right;
        mateRight[right] = left;
        right = previous;
      }
      return true;
    }
    augmentStack_.back().at = at;
    c = mateRight[next];
    at = start[c];
    augmentStack_.push_back({c, at, next});
    fresh = true;
  }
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

// Lines packed in order of their undecided columns, fewest first. Each
// pass takes the lines of one length and finds the next length present, so
// a long line costs one pass, not one per length below it.
std::int32_t coverEngine::shortestFirstPacking(const component& k) {
  nextEpoch();
  std::int32_t packed = 0;
  for (std::int32_t most = 2;;) {
    std::int32_t next = 0;  // the fewest undecided columns above most; 0 for none
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
      const std::int32_t l = lineStack_[i];
      if (open_[l] > most && (next == 0 || open_[l] < next)) next = open_[l];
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
    if (next == 0) return packed;
    most = next;
  }
}

}  // namespace tarvex

// Branch and bound with component caching over one connected part of H; the
// method is described in cover_engine.hpp. The lines are first reduced
// (covers/reductions.hpp): contained lines go and twin columns become one
// class column, which counts as many covers as it has members and weighs
// their sum; the listing and the draws put the members back. This file
// holds the search itself: the decisions and their undoing, the split into
// components, the bound shared out among them, forced columns, the two
// branches and the rising bounds of the whole part. The bounds, the
// branching column, the cache and the listing and draws each have a file.
#include "covers/cover_engine.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <stdexcept>
#include <string>
#include <utility>

#include "control/large_stack.hpp"
#include "control/search_control.hpp"
#include "covers/reductions.hpp"

namespace tarvex {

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
  // The first multipliers share each column out evenly among its lines,
  // which the Lagrangian bound then tunes.
  reduced_.assign(p, 0);
  gradient_.assign(static_cast<std::size_t>(lineCount_), 0);
  multiplier_.assign(static_cast<std::size_t>(lineCount_), 1.0);
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      const std::int32_t c = lineCols_[j];
      multiplier_[l] = std::min(multiplier_[l], 1.0 / (colStart_[c + 1] - colStart_[c]));
    }
  }
  lineLabel_.assign(static_cast<std::size_t>(lineCount_), 0);
  colLabel_.assign(p, 0);
  colParent_.assign(p, -1);
  colPosition_.assign(p, 0);
  mateLeft_.assign(p, -1);
  mateRight_.assign(p, -1);
  rightSeen_.assign(p, 0);
  queue_.reserve(static_cast<std::size_t>(lineCount_));
  // The walks of findComponents and staysWhole: lines, then columns.
  lineQueue_.assign(static_cast<std::size_t>(lineCount_) + p, 0);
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

coverEngine::~coverEngine() { memory_->used -= charged_ + firstBytes_ + orderedBytes_; }

// One step of the search, the listing or a draw. Steps differ in cost by
// orders of magnitude (a listing step copies up to its cap of covers), so
// besides the count of steps the clock is asked once its interval is due.
bool coverEngine::pollStop() {
  if (!stopped_ && (searchShouldStop() || searchShouldStopIfDue())) stopped_ = true;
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

// The start that start s of staysWhole's walk has been merged into.
std::int32_t coverEngine::mergeRoot(std::int32_t s) {
  while (mergeParent_[s] != s) {
    mergeParent_[s] = mergeParent_[mergeParent_[s]];
    s = mergeParent_[s];
  }
  return s;
}

// Whether what is left of the component `parent` after the decisions on
// its columns `changed` is still one component. Whatever the decisions
// took away (the columns decided, the lines they hit, the columns that no
// line left open holds) was joined to the rest through the lines and
// columns next to it, so the rest is whole once those are joined: a
// breadth-first walk from all of them at once merges the walks that meet
// and answers as soon as one is left. A walk that runs out without meeting
// the others is a split, which the full walk then lays out, and so are
// walks that read more than a walk of all of parent's lines and columns
// once (on dense lines, where every column starts one). On grids and roads
// the walks meet a few steps from the decision, where the full walk reads
// the whole component. Marks the columns that no open line holds any
// longer with colLabel_ -1 in this epoch_.
bool coverEngine::staysWhole(const component& parent, const std::int32_t* changed,
                             std::size_t changes) {
  nextEpoch();
  const std::uint32_t epoch = epoch_;
  std::int32_t* const queue = lineQueue_.data();
  const std::size_t budget =
      (parent.lineEnd - parent.lineBegin) + (parent.colEnd - parent.colBegin);
  std::size_t tail = 0, reads = 0;
  for (std::size_t i = 0; i < changes; ++i) {
    const std::int32_t x = changed[i];
    reads += static_cast<std::size_t>(colStart_[x + 1] - colStart_[x]);
    for (std::int32_t t = colStart_[x]; t < colStart_[x + 1]; ++t) {
      if (tail > kMostWalks) return false;
      const std::int32_t l = colLines_[t];
      if (decided_[x] == 2) {
        if (hitBy_[l] != 0 || lineMark_[l] == epoch) continue;
        lineMark_[l] = epoch;
        lineLabel_[l] = static_cast<std::int32_t>(tail);
        queue[tail++] = l;
        continue;
      }
      // Hit twice by a lone decision, the line was hit before and is none
      // of parent's. Among several, a line hit before is walked all the
      // same: its columns outside parent only end in the full walk.
      if (hitBy_[l] != 1 && changes == 1) continue;
      reads += static_cast<std::size_t>(lineStart_[l + 1] - lineStart_[l]);
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        const std::int32_t e = lineCols_[j];
        if (decided_[e] != 0 || colMark_[e] == epoch) continue;
        colMark_[e] = epoch;
        colLabel_[e] = static_cast<std::int32_t>(tail);
        queue[tail++] = ~e;
      }
    }
  }
  if (tail == 0 || tail > kMostWalks || reads > budget) return false;
  for (std::size_t i = 0; i < tail; ++i) {
    mergeParent_[i] = static_cast<std::int32_t>(i);
    mergeQueued_[i] = 1;
  }
  std::size_t walks = tail;
  const auto meet = [&](std::int32_t a, std::int32_t b) {
    b = mergeRoot(b);
    if (a == b) return;
    mergeParent_[b] = a;
    mergeQueued_[a] += mergeQueued_[b];
    --walks;
  };
  for (std::size_t at = 0; at < tail && walks > 1; ++at) {
    const std::int32_t node = queue[at];
    std::int32_t a = mergeRoot(node >= 0 ? lineLabel_[node] : colLabel_[~node]);
    --mergeQueued_[a];
    if (node >= 0) {
      reads += static_cast<std::size_t>(lineStart_[node + 1] - lineStart_[node]);
      for (std::int32_t j = lineStart_[node]; j < lineStart_[node + 1]; ++j) {
        const std::int32_t c = lineCols_[j];
        if (decided_[c] != 0) continue;
        if (colMark_[c] != epoch) {
          colMark_[c] = epoch;
          colLabel_[c] = a;
          queue[tail++] = ~c;
          ++mergeQueued_[a];
        } else {
          meet(a, colLabel_[c]);
        }
      }
    } else {
      const std::int32_t c = ~node;
      reads += static_cast<std::size_t>(colStart_[c + 1] - colStart_[c]);
      bool open = false;
      for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
        const std::int32_t l = colLines_[t];
        if (hitBy_[l] != 0) continue;
        open = true;
        if (lineMark_[l] != epoch) {
          lineMark_[l] = epoch;
          lineLabel_[l] = a;
          queue[tail++] = l;
          ++mergeQueued_[a];
        } else {
          meet(a, lineLabel_[l]);
        }
      }
      // Only a start can have no open line (the others were reached
      // through one): it is no longer part of what is left.
      if (!open) {
        colLabel_[c] = -1;
        --walks;
        continue;
      }
    }
    if (reads > budget) return false;
    a = mergeRoot(a);
    if (walks > 1 && mergeQueued_[a] == 0) return false;
  }
  return walks == 1;
}

// Splits the lines not yet hit among the lines of `parent` into connected
// components (lines meet in an undecided column) and appends each with its
// lines and undecided columns; returns the position of the first in
// compStack_. A breadth-first walk labels the lines and columns, and one
// pass over the parent's lines and columns, which are ascending, lays them
// out ascending, so no sort is needed. The parent's columns may be left
// empty (the whole part); the columns are then taken in order of number.
// Where the columns decided on parent are given and staysWhole shows that
// what is left is one component, that pass alone lays it out.
std::size_t coverEngine::findComponents(const component& parent, const std::int32_t* changed,
                                        std::size_t changes) {
  const std::size_t first = compStack_.size();
  // What is left is one component: its lines are parent's open lines and
  // its columns parent's undecided ones, less those marked by staysWhole
  // as held by no open line.
  const auto layOutWhole = [&] {
    std::size_t lineAt = lineStack_.size(), colAt = colStack_.size();
    const component whole{lineAt, lineAt, colAt, colAt};
    lineStack_.resize(lineAt + (parent.lineEnd - parent.lineBegin));
    colStack_.resize(colAt + (parent.colEnd - parent.colBegin));
    for (std::size_t i = parent.lineBegin; i < parent.lineEnd; ++i) {
      const std::int32_t l = lineStack_[i];
      if (hitBy_[l] == 0) lineStack_[lineAt++] = l;
    }
    for (std::size_t i = parent.colBegin; i < parent.colEnd; ++i) {
      const std::int32_t c = colStack_[i];
      if (decided_[c] == 0 && (colMark_[c] != epoch_ || colLabel_[c] >= 0)) colStack_[colAt++] = c;
    }
    lineStack_.resize(lineAt);
    colStack_.resize(colAt);
    compStack_.push_back({whole.lineBegin, lineAt, whole.colBegin, colAt});
    return first;
  };
  const bool hasColumns = parent.colBegin != parent.colEnd;
  // staysWhole is tried while it answers one call in kWholeShare or more
  // (it seldom does on dense lines, where the walk below stops early
  // anyway), and otherwise on one call in kWholeRetry, to see if it pays
  // again. Either way the components are the same.
  if (changes > 0 && emptied_ == 0 && hasColumns &&
      (kWholeShare * wholeFound_ >= wholeTried_ || ++wholeTurn_ % kWholeRetry == 0)) {
    ++wholeTried_;
    if (staysWhole(parent, changed, changes)) {
      ++wholeFound_;
      return layOutWhole();
    }
  }
  // Once the first component holds every undecided column of parent, it
  // holds every open line too (each has an undecided column), so the walk
  // stops there: on lines much more than columns, after a few of them.
  const bool stopEarly = emptied_ == 0 && hasColumns;
  // The columns decided since parent was found are the changed ones, when given.
  std::size_t undecided = parent.colEnd - parent.colBegin - changes;
  if (stopEarly && changed == nullptr) {
    undecided = 0;
    for (std::size_t i = parent.colBegin; i < parent.colEnd; ++i)
      undecided += decided_[colStack_[i]] == 0;
  }
  nextEpoch();
  // The walk reads the arrays through plain pointers, which the compiler
  // need not reload after every store: it is a fifth of the search's time.
  const std::int32_t* const lineStart = lineStart_.data();
  const std::int32_t* const lineCols = lineCols_.data();
  const std::int32_t* const colStart = colStart_.data();
  const std::int32_t* const colLines = colLines_.data();
  const std::int32_t* const hitBy = hitBy_.data();
  const std::uint8_t* const decided = decided_.data();
  std::uint32_t* const lineMark = lineMark_.data();
  std::uint32_t* const colMark = colMark_.data();
  std::int32_t* const lineLabel = lineLabel_.data();
  std::int32_t* const colLabel = colLabel_.data();
  std::int32_t* const queue = lineQueue_.data();
  std::int32_t* const colQueue = queue + lineCount_;
  const std::uint32_t epoch = epoch_;
  std::int32_t label = 0;
  for (std::size_t i = parent.lineBegin; i < parent.lineEnd; ++i) {
    const std::int32_t root = lineStack_[i];
    if (hitBy[root] != 0 || lineMark[root] == epoch) continue;
    std::size_t tail = 0, cols = 0;
    lineMark[root] = epoch;
    lineLabel[root] = label;
    queue[tail++] = root;
    // Lines are walked before columns: a line marks its columns for a few
    // reads, a column reads all its lines.
    for (std::size_t at = 0, colAt = 0;;) {
      for (; at < tail; ++at) {
        const std::int32_t l = queue[at];
        for (std::int32_t j = lineStart[l]; j < lineStart[l + 1]; ++j) {
          const std::int32_t c = lineCols[j];
          if (decided[c] != 0 || colMark[c] == epoch) continue;
          colMark[c] = epoch;
          colLabel[c] = label;
          colQueue[cols++] = c;
        }
      }
      if (stopEarly && label == 0 && cols == undecided) return layOutWhole();
      if (colAt == cols) break;
      const std::int32_t c = colQueue[colAt++];
      for (std::int32_t t = colStart[c]; t < colStart[c + 1]; ++t) {
        const std::int32_t m = colLines[t];
        if (hitBy[m] != 0 || lineMark[m] == epoch) continue;
        lineMark[m] = epoch;
        lineLabel[m] = label;
        queue[tail++] = m;
      }
    }
    compStack_.push_back({0, tail, 0, cols});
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

// On a large stack the limit is the stack itself: the search nests until
// what is left would not hold the work below its deepest level, or until the
// component lists, which grow with every level, and the stack in use pass
// the caches' share of the memory limit.
// Elsewhere the stack's size is unknown and the nesting stops at
// kCoverInlineDepth.
coverEngine::depthGuard::depthGuard(coverEngine& engine) : engine_(engine) {
  const std::size_t left = largeStackLeft();
  const char* refusal = nullptr;
  if (left == std::numeric_limits<std::size_t>::max()) {
    if (engine_.depth_ >= kCoverInlineDepth) refusal = " levels";
  } else if (left < kCoverStackReserve) {
    refusal = " levels, more stack than the memory limit (maxMemoryMB) leaves room for";
  } else if (engine_.listBytes() + largeStackUsed() > engine_.memory_->limit) {
    refusal = " levels, more component lists than the memory limit (maxMemoryMB) holds";
  }
  if (refusal != nullptr) {
    throw std::length_error("findMinimumCovers: the search would nest deeper than " +
                            std::to_string(engine_.depth_) + refusal);
  }
  ++engine_.depth_;
}

// Bytes in use in the stacks of component lines, columns and bounds (their
// spare capacity is address space that was never touched).
std::size_t coverEngine::listBytes() const {
  const std::size_t words = lineStack_.size() + colStack_.size() + forcedStack_.size() +
                            lowerStack_.size() + keyStack_.size();
  return words * sizeof(std::int32_t) + compStack_.size() * sizeof(component);
}

coverEngine::depthGuard::~depthGuard() { --engine_.depth_; }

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
    std::int32_t lower = 0;
    if (known != nullptr && known->exact) {
      lower = known->rank;
    } else if (known != nullptr && known->bounded > 0 && known->bounded - 1 <= bound) {
      lower = known->bounded - 1;
    } else {
      lower = lowerBound(k, bound);
    }
    lowerStack_.push_back(lower);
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
coverValue coverEngine::childrenAfter(const component& k, std::int32_t bound,
                                      const std::int32_t* changed, std::size_t changes) {
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k, changed, changes);
  const coverValue v = solveAll(first, compStack_.size(), bound);
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return v;
}

// Chooses every column that is the last undecided one of a line not yet hit.
// Choosing only removes lines, so one pass finds them all. Returns how many.
std::int32_t coverEngine::chooseForced(const component& k, wideCount& weight, wideCount& count) {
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
  wideCount weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  coverValue v = childrenAfter(k, bound - forced, forcedStack_.data() + mark,
                               static_cast<std::size_t>(forced));
  v.rank += forced;
  v.weight *= weight;
  v.count *= count;
  for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
  forcedStack_.resize(mark);
  return v;
}

// Both branches on column c: the covers through c, then those without it
// under the best rank found through c, so ties are kept.
coverValue coverEngine::branchOn(const component& k, std::int32_t c, std::int32_t least,
                                 std::int32_t bound) {
  choose(c);
  const coverValue in = childrenAfter(k, bound - 1, &c, 1);
  unchoose(c);
  if (stopped_) return in;
  coverValue best{in.within, in.rank + 1, in.count * multiplicity_[c], in.weight * weights_[c]};
  std::int32_t lower = in.rank + 1;
  // Which branches hold the best covers, for the listing (see splitNote).
  std::uint8_t branches = in.within ? kThroughHolds : 0;
  exclude(c);
  // Counting keeps the ties of the best rank; the rank alone needs better,
  // which no cover below the lower bound of k gives.
  const std::int32_t tie = rankOnly_ ? 1 : 0;
  const std::int32_t outBound = best.within ? std::min(bound, best.rank - tie) : bound;
  if (emptied_ == 0 && outBound >= least) {
    const coverValue out = childrenAfter(k, outBound, &c, 1);
    if (out.within && (!best.within || out.rank < best.rank)) {
      best = out;
      branches = kWithoutHolds;
    } else if (out.within) {
      best.count += out.count;
      best.weight += out.weight;
      branches |= kWithoutHolds;
    } else {
      lower = std::min(lower, out.rank);
    }
  }
  unexclude(c);
  lastSplit_ = {c, branches};
  lastSplitDepth_ = depth_;
  if (best.within || stopped_) return best;
  return {false, lower, 0, 0};
}

coverValue coverEngine::solveComponent(component k, std::int32_t lower, std::int32_t bound) {
  const depthGuard guard(*this);
  ++nodes_;
  if (pollStop() || probeSpent() || countSpent()) return {false, bound + 1, 0, 0};
  const bool byWidth = !rankOnly_ && widthCounter_.worthTrying(depth_, k.colEnd - k.colBegin);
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
  std::int32_t known = 0, bounded = -1;
  if (const slot* s = lookup(hash)) {
    if (s->exact && s->rank <= bound) return {true, s->rank, s->count, s->weight};
    if (s->rank > bound) return {false, s->rank, 0, 0};
    known = s->rank;
    bounded = s->bounded - 1;
  }
  // A narrow component is counted exactly by elimination (width_count.hpp).
  widthExact exact;
  const std::size_t room = memory_->limit - std::min(memory_->used, memory_->limit);
  if (byWidth && widthCounter_.count(widthView(k), hash, room, exact)) {
    const coverValue v{true, exact.rank, static_cast<long double>(exact.count),
                       static_cast<long double>(exact.weight)};
    store(hash, v, splitNote{});
    return v.rank <= bound ? v : coverValue{false, v.rank, 0, 0};
  }
  bool forced = false;
  for (std::size_t i = k.lineBegin; i < k.lineEnd && !forced; ++i)
    forced = open_[lineStack_[i]] == 1;
  // A component with forced columns is bounded by its residual after them,
  // one step further and at the same cost, so it takes no bound of its own.
  // A bound that read only the component is kept with its entry (when it
  // did not cut, it is the same at every budget from it up), so meeting
  // the component again after a probe or along another path, under a
  // budget no lower, does not compute it again.
  bool keepBound = false;
  if (lower < 0 && !forced && bounded >= 0 && bounded <= bound) {
    lower = bounded;
  } else if (lower < 0) {
    lower = forced ? 0 : lowerBound(k, bound);
    keepBound = !forced && !tunedBound_ && lower <= bound && lower < kMostKeptBound;
  }
  const std::int32_t ownBound = lower;
  lower = std::max(lower, known);
  if (lower > bound) {
    store(hash, {false, lower, 0, 0}, splitNote{});
    return {false, lower, 0, 0};
  }
  // The key is kept aside while the search below overwrites key_, rather
  // than built and hashed again for the store.
  const std::size_t mark = keyStack_.size();
  keyStack_.insert(keyStack_.end(), key_.begin(), key_.end());
  lastSplitDepth_ = -1;
  const coverValue v = forced ? solveForced(k, bound) : probedSearch(k, lower, bound);
  key_.assign(keyStack_.begin() + static_cast<std::ptrdiff_t>(mark), keyStack_.end());
  keyStack_.resize(mark);
  // The split of the last branch taken on k itself: the rank alone and the
  // probes keep ties out, so only a count's split is kept.
  const bool split = lastSplitDepth_ == depth_ && !rankOnly_ && !probing_;
  if (!stopped_) {
    store(hash, v, split ? lastSplit_ : splitNote{});
    if (keepBound) {
      if (slot* s = lookup(hash)) s->bounded = static_cast<std::uint16_t>(ownBound + 1);
    }
  }
  return v;
}

widthComponent coverEngine::widthView(const component& k) const {
  return {lineStart_.data(),       lineCols_.data(),
          decided_.data(),         lineStack_.data() + k.lineBegin,
          k.lineEnd - k.lineBegin, colStack_.data() + k.colBegin,
          k.colEnd - k.colBegin,   multiplicity_.data(),
          weights_.data()};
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

namespace {

/// How far below a cover found the rank alone may go straight to it.
constexpr std::int32_t kRankJump = 2;

}  // namespace

bool coverEngine::solve(bool countCovers) {
  if (countCovers && countAlone_ && !countAloneRunning_) return solveCountAlone();
  rankOnly_ = !countCovers;
  const widthCounter::searching byWidth(widthCounter_);
  lineStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
  const component all{0, lineStack_.size(), 0, 0};
  std::int32_t upper = greedyBound();
  coverValue v{false, rankOnly_ ? 0 : countFrom_, 0, 0};
  for (std::uint64_t last = 0, reads = 0; !v.within && !stopped_;) {
    // The rank alone is settled once the bound reaches a cover found.
    if (rankOnly_ && last > 0) upper = std::min(upper, localUpper(v.rank, last, reads));
    if (stopped_) break;
    if (rankOnly_ && last > 0 && v.rank >= upper) {
      v = {true, upper, 0, 0};
      break;
    }
    std::int32_t bound = std::min(std::max(v.rank, 0), upper);
    // Within a few of a cover found, the rank alone goes straight to one
    // less than its size: the searches under the bounds between would
    // cost more than the looser cuts (a sixth of the nodes on random
    // cubic graphs, a quarter on random lines of two and three columns).
    if (rankOnly_ && last > 0 && upper - 1 - bound <= kRankJump) bound = upper - 1;
    const std::uint64_t start = nodes_, read = dominanceReads_;
    v = rankOnly_ ? childrenAfter(all, bound) : probedWhole(all, bound);
    last = nodes_ - start + 1;
    reads = dominanceReads_ - read;
  }
  lineStack_.clear();
  if (stopped_) return false;
  rank_ = v.rank;
  count_ = v.count;
  weight_ = v.weight;
  return true;
}

}  // namespace tarvex

// The listing and the draws of the cover engine (cover_engine.hpp).
//
// The listing walks the member columns of the part in ascending order and
// decides each in turn, taking it before leaving it out: among covers that
// agree on every column below c, those holding c come first, so the covers
// reached are in ascending lexicographic order. From the start and from
// each branch point taken on the way back it descends straight to the
// first cover below (descendListed): the union of the first covers of the
// residual's components (firstCover, which retraces the search's splits
// through the cache), replayed as decisions. Only the decisions that take
// a column leave a branch to try; one that leaves out the last member of
// a class is entered only when the residual still holds a minimum cover.
// The walk keeps its decisions on a trail, not the residuals, and stops at
// `cap` covers, so it holds no list but its own. A class column is decided
// at its smallest member not passed: taken, it takes that member; left
// out, its next member comes up later in the walk, and after its last one
// the class is excluded.
//
// A draw retraces the search's splits, which the cache answers, and takes
// each branch with probability proportional to its weighted count; a class
// column picks a member by its weight.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Bookkeeping bytes charged per kept first cover.
constexpr std::size_t kKeptEntryBytes = 64;
/// Numbers of covers up to this are exact in a long double (and a double).
constexpr long double kExactCount = 9007199254740992.0L;

}  // namespace

/// One member column in the order of the listing walk.
struct coverEngine::sweepMember {
  std::int32_t member;  ///< the part column
  std::int32_t column;  ///< its class column
  bool last;            ///< the largest member of its class
};

/// One decision of the listing walk and what undoes it.
struct coverEngine::listStep {
  std::size_t at;       ///< position in the walk
  std::int32_t column;  ///< the class column decided
  listAction action;
  bool alternative;  ///< the other branch is still to try
};

/// One descent of the listing walk: where its decisions start on the
/// trail, the covers listed before it, and the number of covers below it,
/// or more (the passed members of a class still count in it).
struct coverEngine::listFrame {
  std::size_t trailStart;
  std::size_t listed;
  wideCount count;
};

/// The state of one listing walk.
struct coverEngine::listWalk {
  std::vector<listFrame> frames;   ///< the descents whose decisions are on the trail
  std::size_t listed = 0;          ///< covers listed so far
  std::vector<sweepMember> sweep;  ///< member columns ascending
  std::vector<listStep> trail;
  std::vector<std::int32_t> chosen;  ///< members taken, ascending
  std::int32_t budget = 0;           ///< columns still to take
  std::size_t at = 0;                ///< next position of the walk
};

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

// The weighted count of the minimum covers of k (of the given rank) that
// hold column c (take) or do not; 0 when there is none.
wideCount coverEngine::branchWeight(const component& k, std::int32_t rank, std::int32_t c,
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
  if (pollStop()) return;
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
  wideCount weight = 1, count = 1;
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
  const wideCount with = branchWeight(k, rank, c, true);
  const wideCount without = branchWeight(k, rank, c, false);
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

// Whether a comes before b in ascending lexicographic order once each is
// sorted; sorts both.
static bool sortedLess(std::vector<std::int32_t>& a, std::vector<std::int32_t>& b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a < b;
}

// The smallest member of class column c that the listing walk has not
// passed yet.
std::int32_t coverEngine::firstAllowed(std::int32_t c) const {
  const auto first = members_.begin() + memberStart_[c];
  const auto last = members_.begin() + memberStart_[c + 1];
  const auto at = std::upper_bound(first, last, listFloor_);
  return at == last ? *(last - 1) : *at;
}

// Bytes a kept first cover is charged.
static std::size_t keptBytes(std::size_t key, std::size_t cover) {
  return (key + cover) * sizeof(std::int32_t) + kKeptEntryBytes;
}

// The first cover of a component found under the current floor of passed
// members, with the floors it stays first for. Passing more members
// changes no cover that holds none of them and only moves the others
// later (each of their columns can only grow), so the cover stays first
// until the floor reaches its least member of a class with twins; a lower
// floor may bring an earlier cover. Without twins it is first for every
// floor.
coverEngine::firstKept coverEngine::keptFor(const std::vector<std::int32_t>& cover,
                                            bool twins) const {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  if (!twins) return {cover, lowest, highest};
  std::int32_t until = highest;
  for (std::int32_t x : cover) {
    if (multiplicity_[classOf_[x]] > 1) until = std::min(until, x);
  }
  return {cover, listFloor_, until};
}

// Keeps the first cover of a component for the rest of the listing, within
// the memory budget; the kept covers are dropped when the budget runs out.
void coverEngine::keepFirst(std::vector<std::int32_t> key, const firstKept& first) {
  const std::size_t bytes = keptBytes(key.size(), first.cover.size());
  if (memory_->used + bytes > memory_->limit) {
    dropFirsts();
    if (memory_->used + bytes > memory_->limit) return;
  }
  if (!firsts_.emplace(std::move(key), first).second) return;
  memory_->used += bytes;
  firstBytes_ += bytes;
}

void coverEngine::dropFirsts() {
  memory_->used -= firstBytes_;
  firstBytes_ = 0;
  firsts_.clear();
}

// The rank of the residual on the lines of k, split into the components
// compStack_[first, last), as far as the cache knows it: exact, with the
// number of its minimum covers, when every component is known exactly,
// else a lower bound.
coverValue coverEngine::cachedRank(std::size_t first, std::size_t last) {
  coverValue total{true, 0, 1, 1};
  for (std::size_t i = first; i < last; ++i) {
    const component& child = compStack_[i];
    if (child.lineEnd - child.lineBegin == 1) {
      long double count = 0;
      for (std::size_t j = child.colBegin; j < child.colEnd; ++j)
        count += multiplicity_[colStack_[j]];
      ++total.rank;
      total.count *= count;
      continue;
    }
    const slot* known = lookup(makeKey(child));
    if (known != nullptr) total.rank += known->rank;
    total.within = total.within && known != nullptr && known->exact;
    if (total.within) total.count *= known->count;
  }
  return total;
}

// Whether the residual split into compStack_[first, last), of which the
// cache knows `known`, has rank `rank`: 1 yes, 0 no, -1 when the cache
// cannot tell.
static int rankHeld(const coverValue& known, std::int32_t rank) {
  if (known.rank > rank) return 0;
  return known.within && known.rank == rank ? 1 : -1;
}

// Whether the residual split into compStack_[first, last) has rank
// `rank`, solved within it.
bool coverEngine::solvedHolds(std::size_t first, std::size_t last, std::int32_t rank) {
  const coverValue v = solveAll(first, last, rank);
  return !stopped_ && v.within && v.rank == rank;
}

// Appends to cover the first covers of the components compStack_[first,
// last) of a residual of rank `rank`.
void coverEngine::appendFirsts(std::size_t first, std::size_t last, std::int32_t rank,
                               std::vector<std::int32_t>& cover) {
  for (std::size_t i = first; i < last && !stopped_; ++i) {
    const component child = compStack_[i];
    const std::vector<std::int32_t> part = firstCover(child, solveComponent(child, -1, rank).rank);
    cover.insert(cover.end(), part.begin(), part.end());
  }
}

// Appends to cover the first covers of the components of the residual on
// the lines of k when its rank is `rank`, and says whether it is; count,
// when given, gets the number of its minimum covers. The cache answers
// that for the splits the search made; a solve answers it for the others.
bool coverEngine::firstOfResidual(const component& k, std::int32_t rank,
                                  std::vector<std::int32_t>& cover, wideCount* count) {
  if (emptied_ != 0) return false;
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k), last = compStack_.size();
  const coverValue known = cachedRank(first, last);
  int held = rankHeld(known, rank);
  if (count != nullptr) *count = known.count;
  if (held < 0) {
    const coverValue v = solveAll(first, last, rank);
    held = !stopped_ && v.within && v.rank == rank;
    if (count != nullptr) *count = v.count;
  }
  if (held == 1) appendFirsts(first, last, rank, cover);
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return held == 1 && !stopped_;
}

// The first cover of component k (of the given rank, with `whole` covers,
// or -1 when not known) without forced columns: the smaller of the first
// covers through its branch column c and without it. Which branches hold
// a cover the cache tells for the splits the search made; one branch
// follows from the other, since one of them holds, and from the numbers of
// covers while they are exact; a solve tells the rest.
std::vector<std::int32_t> coverEngine::firstOfBranches(const component& k, std::int32_t rank,
                                                       long double whole) {
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::int32_t c = branchColumn(k);
  choose(c);
  const std::size_t inFirst = findComponents(k), inLast = compStack_.size();
  const coverValue in = cachedRank(inFirst, inLast);
  unchoose(c);
  exclude(c);
  const bool emptied = emptied_ != 0;
  const std::size_t outFirst = emptied ? inLast : findComponents(k), outLast = compStack_.size();
  const coverValue out =
      emptied ? coverValue{false, rank + 1, 0, 0} : cachedRank(outFirst, outLast);
  unexclude(c);
  int holdsIn = rankHeld(in, rank - 1), holdsOut = rankHeld(out, rank);
  const bool exact = whole >= 0 && whole <= kExactCount;
  if (holdsIn == 0 || (holdsIn == 1 && holdsOut < 0 && exact))
    holdsOut = holdsIn == 0 || whole > in.count * multiplicity_[c];
  if (holdsOut == 0 || (holdsOut == 1 && holdsIn < 0 && exact))
    holdsIn = holdsOut == 0 || whole > out.count;
  std::vector<std::int32_t> cover, without;
  choose(c);
  if (holdsIn == 1 || (holdsIn < 0 && solvedHolds(inFirst, inLast, rank - 1))) {
    cover.push_back(firstAllowed(c));
    appendFirsts(inFirst, inLast, rank - 1, cover);
  }
  unchoose(c);
  exclude(c);
  if (holdsOut == 1 || (holdsOut < 0 && solvedHolds(outFirst, outLast, rank))) {
    appendFirsts(outFirst, outLast, rank, without);
    if (cover.empty() || sortedLess(without, cover)) cover.swap(without);
  }
  unexclude(c);
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return cover;
}

// The lexicographically first minimum cover of component k (of the given
// rank), its class columns taking their first members not passed, found
// the way the search splits k, which the cache answers: the forced columns
// with the first covers of the rest, or the smaller of the first cover
// through the branch column and the first cover without it. The first
// union of covers of independent components is the union of their first
// covers, since the order of two sets of equal size is decided by the
// smallest column in one of them only.
std::vector<std::int32_t> coverEngine::firstCover(const component& k, std::int32_t rank) {
  const depthGuard guard(*this);
  std::vector<std::int32_t> cover;
  if (pollStop()) return cover;
  if (k.lineEnd - k.lineBegin == 1) {
    std::int32_t least = firstAllowed(colStack_[k.colBegin]);
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i)
      least = std::min(least, firstAllowed(colStack_[i]));
    return {least};
  }
  const slot* entry = lookup(makeKey(k));
  const long double whole =
      entry != nullptr && entry->exact ? static_cast<long double>(wideCount(entry->count)) : -1;
  const auto known = firsts_.find(key_);
  if (known != firsts_.end()) {
    if (known->second.floor <= listFloor_ && listFloor_ < known->second.until)
      return known->second.cover;
    const std::size_t bytes = keptBytes(known->first.size(), known->second.cover.size());
    memory_->used -= bytes;
    firstBytes_ -= bytes;
    firsts_.erase(known);
  }
  std::vector<std::int32_t> key = key_;
  bool twins = false;
  for (std::size_t i = k.colBegin; i < k.colEnd && !twins; ++i)
    twins = multiplicity_[colStack_[i]] > 1;
  const std::size_t mark = forcedStack_.size();
  wideCount weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  if (forced > 0) {
    for (std::size_t i = mark; i < forcedStack_.size(); ++i)
      cover.push_back(firstAllowed(forcedStack_[i]));
    firstOfResidual(k, rank - forced, cover, nullptr);
    for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
    forcedStack_.resize(mark);
  } else {
    cover = firstOfBranches(k, rank, whole);
  }
  std::sort(cover.begin(), cover.end());
  if (!stopped_) keepFirst(std::move(key), keptFor(cover, twins));
  return cover;
}

// Walks on from walk.at to the first cover of the residual: the union of
// the first covers of its components, then replayed as the walk's
// decisions, each member in it taken (its other branch still to try) and
// every other class met excluded (no cover taking it comes later). False,
// with nothing decided, when the residual holds no cover of walk.budget
// columns or a stop came first.
bool coverEngine::descendListed(listWalk& walk) {
  if (emptied_ != 0) return false;
  listFloor_ = walk.at == 0 ? -1 : walk.sweep[walk.at - 1].member;
  const std::size_t lines = lineStack_.size();
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    if (hitBy_[l] == 0) lineStack_.push_back(l);
  }
  const component all{lines, lineStack_.size(), 0, 0};
  std::vector<std::int32_t> first;
  wideCount count = 1;
  const bool holds =
      all.lineEnd == all.lineBegin || firstOfResidual(all, walk.budget, first, &count);
  lineStack_.resize(lines);
  if (!holds) return false;
  walk.frames.push_back({walk.trail.size(), walk.listed, count});
  std::sort(first.begin(), first.end());
  for (; walk.at < walk.sweep.size() && walk.budget > 0 && !stopped_; ++walk.at) {
    const sweepMember& s = walk.sweep[walk.at];
    if (decided_[s.column] != 0 || !isOpen(s.column)) continue;
    const bool take = std::binary_search(first.begin(), first.end(), s.member);
    walk.trail.push_back({walk.at, s.column, take ? listAction::take : listAction::leave, take});
    if (!take) {
      exclude(s.column);
      continue;
    }
    choose(s.column);
    walk.chosen.push_back(s.member);
    --walk.budget;
  }
  return !stopped_ && walk.budget == 0;
}

// Whether class column c lies in a line not yet hit.
bool coverEngine::isOpen(std::int32_t c) const {
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    if (hitBy_[colLines_[t]] == 0) return true;
  }
  return false;
}

// Undoes the latest decision of the walk.
void coverEngine::undoListed(listWalk& walk) {
  const listStep& step = walk.trail.back();
  if (step.action == listAction::take) {
    unchoose(step.column);
    walk.chosen.pop_back();
    ++walk.budget;
  } else if (step.action == listAction::leave) {
    unexclude(step.column);
  }
}

// Undoes decisions back to the latest one whose other branch is untried and
// holds a minimum cover, takes that branch and walks on to the first cover
// after it: the next member of the class comes up later, or after the last
// the class is excluded. False when every branch is tried.
bool coverEngine::backtrackListed(listWalk& walk) {
  while (!walk.trail.empty() && !stopped_) {
    while (walk.frames.back().trailStart >= walk.trail.size()) walk.frames.pop_back();
    const listFrame& frame = walk.frames.back();
    if (static_cast<long double>(walk.listed - frame.listed) >= frame.count) {
      // Every cover below this descent is listed: no branch of it is left.
      for (; walk.trail.size() > frame.trailStart; walk.trail.pop_back()) undoListed(walk);
      walk.frames.pop_back();
      continue;
    }
    undoListed(walk);
    listStep& step = walk.trail.back();
    if (step.alternative) {
      step.alternative = false;
      walk.at = step.at + 1;
      step.action = listAction::pass;
      if (!walk.sweep[step.at].last) return descendListed(walk);
      step.action = listAction::leave;
      exclude(step.column);
      if (descendListed(walk)) return true;
      unexclude(step.column);
    }
    walk.trail.pop_back();
  }
  return false;
}

// The member columns of the part in ascending order, each with its class.
std::vector<coverEngine::sweepMember> coverEngine::sweepOrder() const {
  std::vector<sweepMember> sweep;
  sweep.reserve(members_.size());
  for (std::int32_t k = 0; k < columns_; ++k) {
    for (std::int32_t i = memberStart_[k]; i < memberStart_[k + 1]; ++i)
      sweep.push_back({members_[i], k, i + 1 == memberStart_[k + 1]});
  }
  std::sort(sweep.begin(), sweep.end(),
            [](const sweepMember& a, const sweepMember& b) { return a.member < b.member; });
  return sweep;
}

coverList coverEngine::list(std::size_t cap) {
  coverList covers;
  if (cap == 0) return covers;
  listWalk walk;
  walk.sweep = sweepOrder();
  classOf_.assign(walk.sweep.empty() ? 0 : walk.sweep.back().member + 1, -1);
  for (const sweepMember& s : walk.sweep) classOf_[s.member] = s.column;
  walk.budget = rank_;
  lineStack_.clear();
  colStack_.clear();
  for (bool more = descendListed(walk); more; more = backtrackListed(walk)) {
    covers.push_back(walk.chosen);
    ++walk.listed;
    if (covers.size() >= cap) break;
  }
  for (; !walk.trail.empty(); walk.trail.pop_back()) undoListed(walk);
  dropFirsts();
  if (stopped_) covers.clear();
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

}  // namespace tarvex

// The listing and the draws of the cover engine (cover_engine.hpp).
//
// The listing gives the first `cap` minimum covers of the part in
// ascending lexicographic order of their member columns. When the part has
// few enough, every cover is spelled out once along the search's splits
// (spellCovers: a cover comes from exactly one branch of each split, the
// unions of independent components multiply out) and they are sorted.
// Otherwise the walk goes from each cover C to the next (nextListed): for
// the members m of C from the largest down, the first cover that takes
// C's members below m, leaves m out and takes only later members of the
// other classes; the first m with one gives the next cover. A query is
// asked of the residual that those decisions leave
// (firstOfResidualListed), where the cache or a bound often settles it
// (the bounds go to the cache, where later queries meet the same
// components); when neither does, the residual is solved, or the part is asked with
// the constraints from the top (firstOfPart), where the search's splits
// meet the cache. Under constraints the first cover of a component
// (firstCover) is found the way the search split it, which the split
// note of its cache entry names: the forced columns with the first covers
// of the rest, or the smaller of the first covers through the branch
// column and without it, the branches that hold no minimum cover or break
// a constraint left out; it is kept by the component's key and the
// constraints that bear on it. Each query keeps its number of covers, so
// once they are all listed the walk does not ask its members again. It
// holds the last cover, no list but its own.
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
/// Bytes a spelled cover takes beside its columns.
constexpr std::size_t kSpelledEntryBytes = 3 * sizeof(void*);
/// A part with up to this many times the cap of covers has them all spelled
/// out: cheaper than the walk, whose steps each may need a solve.
constexpr long double kSpellPerListed = 16;
/// States the listing along the columns' order may take, per node of the
/// count, for a part the walk would list.
constexpr std::uint64_t kStatesPerNode = 8;
/// Numbers of covers up to this are exact in a long double (and a double).
constexpr long double kExactCount = 9007199254740992.0L;

}  // namespace

/// The covers of one query of the listing, those that agree with the
/// current cover below a member and leave it out: where they start in the
/// cover, the covers listed before them, and how many they are.
struct coverEngine::listFrame {
  std::size_t start;
  std::size_t listed;
  wideCount count;
};

/// The state of one listing: the cover listed last, ascending members, and
/// the queries whose covers it belongs to, outermost first.
struct coverEngine::listWalk {
  std::vector<std::int32_t> cover;
  std::vector<listFrame> frames;
  std::size_t listed = 0;
  std::size_t settled = 0;  ///< members of cover whose class is taken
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

// The smallest member that class column c may take under the listing's
// constraints, or -1 when it may take none.
std::int32_t coverEngine::allowedFirst(std::int32_t c) const {
  if (listRequired_[c] >= 0) return listRequired_[c];
  const auto last = members_.begin() + memberStart_[c + 1];
  const auto at = std::upper_bound(members_.begin() + memberStart_[c], last, listAbove_);
  return at == last ? -1 : *at;
}

// The number of members class column c may take under the constraints.
long double coverEngine::allowedCount(std::int32_t c) const {
  if (listRequired_[c] >= 0) return 1;
  const auto last = members_.begin() + memberStart_[c + 1];
  return static_cast<long double>(
      last - std::upper_bound(members_.begin() + memberStart_[c], last, listAbove_));
}

// The class columns among colStack_[first, last) that must be taken.
std::int32_t coverEngine::requiredIn(std::size_t first, std::size_t last) const {
  std::int32_t required = 0;
  for (std::size_t i = first; i < last; ++i) required += listRequired_[colStack_[i]] >= 0;
  return required;
}

// Bytes a kept first cover is charged.
static std::size_t keptBytes(std::size_t key, std::size_t cover) {
  return (key + cover) * sizeof(std::int32_t) + kKeptEntryBytes;
}

// Keeps the first cover of a component under some constraints for the rest
// of the listing, within the memory budget; the kept covers are dropped
// when the budget runs out.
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

// Joins into `into` the first covers under the constraints of the
// components compStack_[first, last) of a residual of rank `rank`, and
// multiplies their numbers; false when one has none.
bool coverEngine::appendFirsts(std::size_t first, std::size_t last, std::int32_t rank,
                               firstKept& into) {
  for (std::size_t i = first; i < last && !stopped_; ++i) {
    const component child = compStack_[i];
    const firstKept part = firstCover(child, rank);
    if (!part.holds) return false;
    into.cover.insert(into.cover.end(), part.cover.begin(), part.cover.end());
    into.count *= part.count;
  }
  return !stopped_;
}

// The same for a residual of rank `rank` whose components hold `required`
// class columns that must be taken, once the rank is known to hold: a
// required column in no component can be in no minimum cover.
bool coverEngine::firstOfChildren(std::size_t first, std::size_t last, std::int32_t rank,
                                  std::int32_t required, firstKept& into) {
  const std::size_t colBegin = first < last ? compStack_[first].colBegin : 0;
  const std::size_t colEnd = first < last ? compStack_[last - 1].colEnd : 0;
  if (requiredIn(colBegin, colEnd) != required) return false;
  return appendFirsts(first, last, rank, into);
}

// Joins into `into` the first covers under the constraints of the
// components of the residual on the lines of k, when its rank is `rank`
// and it holds the `required` class columns that must be taken; false
// when it has no such cover. The cache tells the rank for the splits the
// search made; a solve tells it for the others. known: the rank is known
// to hold (the residual of an exact value's forced columns).
bool coverEngine::firstOfResidual(const component& k, std::int32_t rank, std::int32_t required,
                                  firstKept& into, bool known) {
  if (emptied_ != 0) return false;
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k), last = compStack_.size();
  int held = known ? 1 : rankHeld(cachedRank(first, last), rank);
  if (held < 0) held = solvedHolds(first, last, rank);
  const bool holds = held == 1 && firstOfChildren(first, last, rank, required, into);
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return holds && !stopped_;
}

// The first cover under the constraints of component k (of the given rank,
// with `whole` covers, or -1 when not known, holding `required` class
// columns that must be taken) without forced columns: the smaller of the
// first covers through its branch column c and without it, the numbers of
// covers added. Where the count split k, its split note names c and the
// branches that hold a minimum cover. Otherwise the cache tells which hold
// for the splits the search made; one branch follows from the other, since
// one of them holds, and from the numbers of covers while they are exact;
// a solve tells the rest.
coverEngine::firstKept coverEngine::firstOfBranches(const component& k, std::int32_t rank,
                                                    long double whole, std::int32_t required,
                                                    const splitNote& split) {
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::int32_t c = split.column >= 0 ? split.column : branchColumn(k);
  int holdsIn = (split.branches & kThroughHolds) != 0;
  int holdsOut = (split.branches & kWithoutHolds) != 0;
  // The components of each branch, found when first needed.
  bool inFound = false, outFound = false;
  std::size_t inFirst = 0, inLast = 0, outFirst = 0, outLast = 0;
  if (split.column < 0) {
    choose(c);
    inFirst = findComponents(k);
    inLast = compStack_.size();
    inFound = true;
    const coverValue in = cachedRank(inFirst, inLast);
    unchoose(c);
    holdsIn = rankHeld(in, rank - 1);
    holdsOut = 0;
    const bool exact = whole >= 0 && whole <= kExactCount;
    // The branch without c is not split when the one through c holds every
    // cover, or when c must be taken and the branch through c is known.
    const bool allIn = holdsIn == 1 && exact && !(whole > in.count * multiplicity_[c]);
    if (!allIn && !(listRequired_[c] >= 0 && holdsIn >= 0)) {
      exclude(c);
      long double outCount = 0;
      outFound = true;
      outFirst = outLast = compStack_.size();
      if (emptied_ == 0) {
        outFirst = findComponents(k);
        outLast = compStack_.size();
        const coverValue out = cachedRank(outFirst, outLast);
        holdsOut = rankHeld(out, rank);
        outCount = static_cast<long double>(out.count);
      }
      unexclude(c);
      if (holdsIn == 0 || (holdsIn == 1 && holdsOut < 0 && exact))
        holdsOut = holdsIn == 0 || whole > in.count * multiplicity_[c];
      if (holdsOut == 0 || (holdsOut == 1 && holdsIn < 0 && exact))
        holdsIn = holdsOut == 0 || whole > outCount;
    }
  }
  firstKept best;
  const std::int32_t member = allowedFirst(c);
  if (member >= 0 && holdsIn != 0) {
    choose(c);
    if (!inFound) {
      inFirst = findComponents(k);
      inLast = compStack_.size();
    }
    if (holdsIn == 1 || solvedHolds(inFirst, inLast, rank - 1)) {
      firstKept with{true, allowedCount(c), {member}};
      const std::int32_t left = required - (listRequired_[c] >= 0);
      if (firstOfChildren(inFirst, inLast, rank - 1, left, with)) best = std::move(with);
    }
    unchoose(c);
  }
  if (listRequired_[c] < 0 && holdsOut != 0) {
    exclude(c);
    if (!outFound) {
      outFirst = outLast = compStack_.size();
      if (emptied_ == 0) {
        outFirst = findComponents(k);
        outLast = compStack_.size();
      }
    }
    firstKept without{true, 1, {}};
    if ((holdsOut == 1 || solvedHolds(outFirst, outLast, rank)) &&
        firstOfChildren(outFirst, outLast, rank, required, without)) {
      if (!best.holds) {
        best = std::move(without);
      } else {
        best.count += without.count;
        if (sortedLess(without.cover, best.cover)) best.cover.swap(without.cover);
      }
    }
    unexclude(c);
  }
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return best;
}

// The rank of component k (of a residual of rank `bound`) from its cache
// entry, or else from a solve within the bound, which the cache then holds
// with its split; its number of covers and split note where the entry is
// exact. Leaves k's key in key_.
coverEngine::knownComponent coverEngine::knownOrSolved(const component& k, std::int32_t bound) {
  const slot* entry = lookup(makeKey(k));
  knownComponent known;
  known.rank = entry != nullptr && entry->exact ? entry->rank : 0;
  if (entry == nullptr || !entry->exact) {
    known.rank = solveComponent(k, -1, bound).rank;
    if (stopped_) return known;
    entry = lookup(makeKey(k));
  }
  known.noted = entry != nullptr && entry->exact && entry->rank == known.rank;
  if (known.noted) {
    known.whole = static_cast<long double>(wideCount(entry->count));
    known.split = {entry->column, entry->branches};
  }
  return known;
}

// The lexicographically first minimum cover of component k (of a residual
// of rank `bound`) under the listing's constraints, and the number of
// them, found the way the search splits k, which the cache answers: the
// forced columns with the first covers of the rest, or the smaller of the
// first covers through the branch column and without it. The first union of covers of
// independent components is the union of their first covers, since the
// order of two sets of equal size is decided by the smallest column in one
// of them only. Kept by the component's key and the constraints that bear
// on it: the members it must take, and the largest of its members that the
// threshold leaves out.
coverEngine::firstKept coverEngine::firstCover(const component& k, std::int32_t bound) {
  const depthGuard guard(*this);
  firstKept first;
  if (pollStop()) return first;
  ++listed_.firsts;
  std::int32_t required = 0, left = -1;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    if (listRequired_[c] >= 0) {
      ++required;
      continue;
    }
    // No threshold (the first cover of the listing) leaves every member.
    if (listAbove_ < 0) continue;
    const auto begin = members_.begin() + memberStart_[c];
    const auto at = std::upper_bound(begin, members_.begin() + memberStart_[c + 1], listAbove_);
    if (at != begin) left = std::max(left, *(at - 1));
  }
  if (k.lineEnd - k.lineBegin == 1) {
    if (required > 1) return first;
    first.holds = true;
    std::int32_t least = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      const std::int32_t c = colStack_[i];
      const std::int32_t member = allowedFirst(c);
      if (member < 0 || (required > 0 && listRequired_[c] < 0)) continue;
      least = std::min(least, member);
      first.count += allowedCount(c);
    }
    if (first.count == 0) return {};
    first.cover.assign(1, least);
    return first;
  }
  const knownComponent entry = knownOrSolved(k, bound);
  if (stopped_ || required > entry.rank) return first;
  const std::int32_t rank = entry.rank;
  const bool noted = entry.noted;
  const long double whole = entry.whole;
  const splitNote split = entry.split;
  // The component's key leads with its length, so that no key of one
  // component with its constraints reads as that of another with others.
  std::vector<std::int32_t> key;
  key.reserve(key_.size() + 2 + static_cast<std::size_t>(required));
  key.push_back(static_cast<std::int32_t>(key_.size()));
  key.insert(key.end(), key_.begin(), key_.end());
  key.push_back(left);
  for (std::size_t i = k.colBegin; i < k.colEnd && required > 0; ++i) {
    if (listRequired_[colStack_[i]] >= 0) key.push_back(listRequired_[colStack_[i]]);
  }
  const auto known = firsts_.find(key);
  if (known != firsts_.end()) return known->second;
  const std::size_t mark = forcedStack_.size();
  wideCount weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  if (forced > 0) {
    first = {true, 1, {}};
    std::int32_t rest = required;
    for (std::size_t i = mark; i < forcedStack_.size() && first.holds; ++i) {
      const std::int32_t c = forcedStack_[i];
      const std::int32_t member = allowedFirst(c);
      first.holds = member >= 0;
      first.cover.push_back(member);
      first.count *= allowedCount(c);
      rest -= listRequired_[c] >= 0;
    }
    first.holds = first.holds && firstOfResidual(k, rank - forced, rest, first, noted);
    for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
    forcedStack_.resize(mark);
    if (!first.holds) first = {};
  } else {
    first = firstOfBranches(k, rank, whole, required, split);
  }
  // The cover is left unsorted: whoever compares or lists it sorts it.
  if (!stopped_) keepFirst(std::move(key), first);
  return first;
}

// The first minimum cover of the part under the constraints, which hold
// `required` members, and the number of them.
coverEngine::firstKept coverEngine::firstOfPart(std::int32_t required) {
  firstKept first{true, 1, {}};
  lineStack_.clear();
  colStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
  const component all{0, lineStack_.size(), 0, 0};
  if (lineCount_ > 0 && !firstOfResidual(all, rank_, required, first, false)) first = {};
  lineStack_.clear();
  std::sort(first.cover.begin(), first.cover.end());
  return first;
}

// Brings class column c to what the listing's constraints make of it:
// taken when it must be, left out when it may take no member, else open.
void coverEngine::settleListed(std::int32_t c) {
  const std::uint8_t want = listRequired_[c] >= 0                             ? 1
                            : members_[memberStart_[c + 1] - 1] <= listAbove_ ? 2
                                                                              : 0;
  if (decided_[c] == want) return;
  if (decided_[c] == 1) unchoose(c);
  if (decided_[c] == 2) unexclude(c);
  if (want == 1) choose(c);
  if (want == 2) exclude(c);
}

// Moves the threshold to x and settles the class columns whose last member
// lies between the old threshold and the new one.
void coverEngine::moveAbove(std::int32_t x) {
  const std::int32_t lo = std::min(listAbove_, x), hi = std::max(listAbove_, x);
  listAbove_ = x;
  const auto last = [&](std::int32_t c) { return members_[memberStart_[c + 1] - 1]; };
  auto at = std::upper_bound(byLast_.begin(), byLast_.end(), lo,
                             [&](std::int32_t v, std::int32_t c) { return v < last(c); });
  for (; at != byLast_.end() && last(*at) <= hi; ++at) settleListed(*at);
}

// The first cover, and the number of covers, of the residual that the
// constraints leave (the required members taken, budget more to take):
// the cache or a bound often tells that there is none; the first covers of
// its components follow from the cache when it knows them all; otherwise
// the part is asked with the constraints, along the search's own splits.
coverEngine::firstKept coverEngine::firstOfResidualListed(std::int32_t required,
                                                          std::int32_t budget) {
  firstKept first{true, 1, {}};
  if (emptied_ != 0) return {};
  lineStack_.clear();
  colStack_.clear();
  compStack_.clear();
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    if (hitBy_[l] == 0) lineStack_.push_back(l);
  }
  const component all{0, lineStack_.size(), 0, 0};
  const std::size_t begin = findComponents(all), end = compStack_.size();
  const coverValue known = cachedRank(begin, end);
  int held = rankHeld(known, budget);
  // The components the cache does not know are bounded, and the bounds are
  // kept for the residuals after this one, which share most components.
  if (held < 0) {
    std::int32_t lower = 0;
    for (std::size_t i = begin; i < end && lower <= budget; ++i) {
      const component& k = compStack_[i];
      if (k.lineEnd - k.lineBegin == 1) {
        ++lower;
        continue;
      }
      const std::uint64_t hash = makeKey(k);
      const slot* s = lookup(hash);
      if (s != nullptr) {
        lower += s->rank;
        continue;
      }
      const std::int32_t bound = lowerBound(k, budget);
      keepBound(hash, bound);
      lower += bound;
    }
    if (lower > budget) held = 0;
  }
  // A residual the cache does not know is either solved, which the cache
  // then answers, or left for the whole part to be asked with the
  // constraints; each way is taken while its work per residual (nodes
  // solved, first covers asked) is the smaller so far.
  const bool solve =
      held < 0 &&
      (listed_.solves == 0 ||
       (listed_.asks > 0 && listed_.solveWork * listed_.asks <= listed_.askWork * listed_.solves));
  if (solve) {
    const std::uint64_t before = nodes_;
    held = solvedHolds(begin, end, budget);
    listed_.solveWork += nodes_ - before;
    ++listed_.solves;
  }
  if (held == 1 && !firstOfChildren(begin, end, budget, 0, first)) first = {};
  lineStack_.clear();
  colStack_.clear();
  compStack_.clear();
  if (held == 0) return {};
  if (held == 1) return first;
  // Asked of the whole part with no decision taken, so the search's splits
  // meet the cache.
  for (std::int32_t c = 0; c < columns_; ++c) {
    if (decided_[c] == 1) unchoose(c);
    if (decided_[c] == 2) unexclude(c);
  }
  const std::uint64_t before = listed_.firsts;
  first = firstOfPart(required);
  listed_.askWork += listed_.firsts - before;
  ++listed_.asks;
  for (std::int32_t c = 0; c < columns_; ++c) settleListed(c);
  return first;
}

// Moves the walk to the next cover: the first of those that agree with the
// current cover below one of its members m and leave m out (its class may
// take a later member), for the largest m that has one. The number of each
// query's covers is kept, so once they are all listed no later member of
// it is asked again. False when no cover is left.
bool coverEngine::nextListed(listWalk& walk) {
  std::vector<std::int32_t>& cover = walk.cover;
  for (std::size_t i = walk.settled; i < cover.size(); ++i) {
    listRequired_[classOf_[cover[i]]] = cover[i];
    settleListed(classOf_[cover[i]]);
  }
  std::size_t at = cover.size();
  bool found = false;
  while (!walk.frames.empty() && !found && !stopped_) {
    const listFrame frame = walk.frames.back();
    if (at <= frame.start || static_cast<long double>(walk.listed - frame.listed) >= frame.count) {
      for (; at > frame.start; --at) {
        listRequired_[classOf_[cover[at - 1]]] = -1;
        settleListed(classOf_[cover[at - 1]]);
      }
      walk.frames.pop_back();
      continue;
    }
    --at;
    listRequired_[classOf_[cover[at]]] = -1;
    moveAbove(cover[at]);
    settleListed(classOf_[cover[at]]);
    const std::int32_t required = static_cast<std::int32_t>(at);
    firstKept next = firstOfResidualListed(required, rank_ - required);
    if (!next.holds) continue;
    // A residual's first cover takes only members above the threshold, so
    // it follows the members required; an ask of the part gives all, in the
    // order its splits met them.
    std::sort(next.cover.begin(), next.cover.end());
    if (static_cast<std::int32_t>(next.cover.size()) < rank_) {
      cover.resize(at);
      cover.insert(cover.end(), next.cover.begin(), next.cover.end());
    } else {
      cover.swap(next.cover);
    }
    walk.frames.push_back({at, walk.listed, next.count});
    found = true;
  }
  // The constraints stay for the next call: the members before `at`
  // required, the threshold at the member left out.
  walk.settled = at;
  return found && !stopped_;
}

// Every union of one cover from each list, appended to `into`; the lists
// cover disjoint columns.
static void appendProducts(const std::vector<coverList>& lists, coverList& into) {
  std::vector<std::int32_t> cover;
  std::vector<std::size_t> at(lists.size(), 0);
  for (const coverList& list : lists) {
    if (list.empty()) return;
  }
  while (true) {
    cover.clear();
    for (std::size_t i = 0; i < lists.size(); ++i)
      cover.insert(cover.end(), lists[i][at[i]].begin(), lists[i][at[i]].end());
    into.push_back(cover);
    std::size_t i = 0;
    while (i < lists.size() && ++at[i] == lists[i].size()) at[i++] = 0;
    if (i == lists.size()) return;
  }
}

// Appends to `lists` the covers of each component of the residual on the
// lines of k, whose rank is `rank`; false when it has none. count, when
// given, gets the number of its covers when the cache knows it, else -1;
// holds: the rank is known to hold (a split note says so), so neither the
// cache nor a solve is asked.
bool coverEngine::spellResidual(const component& k, std::int32_t rank,
                                std::vector<coverList>& lists, long double* count, bool holds) {
  if (emptied_ != 0) return false;
  const std::size_t lines = lineStack_.size(), cols = colStack_.size(), comps = compStack_.size();
  const std::size_t first = findComponents(k), last = compStack_.size();
  int held = 1;
  if (!holds) {
    const coverValue known = cachedRank(first, last);
    if (count != nullptr)
      *count = known.within && known.rank == rank ? static_cast<long double>(known.count) : -1;
    held = rankHeld(known, rank);
    if (held < 0) held = solvedHolds(first, last, rank);
  }
  for (std::size_t i = first; i < last && held == 1 && !stopped_; ++i) {
    const component child = compStack_[i];
    lists.push_back(spellCovers(child, rank));
  }
  lineStack_.resize(lines);
  colStack_.resize(cols);
  compStack_.resize(comps);
  return held == 1 && !stopped_;
}

// Every minimum cover of component k (of a residual of rank `bound`), its
// class columns spelled out as members, found the way the search splits
// k, which the cache answers: each cover comes from one branch only.
coverList coverEngine::spellCovers(const component& k, std::int32_t bound) {
  const depthGuard guard(*this);
  coverList covers;
  if (pollStop()) return covers;
  const auto members = [&](std::int32_t c) {
    coverList list;
    for (std::int32_t i = memberStart_[c]; i < memberStart_[c + 1]; ++i)
      list.push_back({members_[i]});
    return list;
  };
  if (k.lineEnd - k.lineBegin == 1) {
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      const coverList list = members(colStack_[i]);
      covers.insert(covers.end(), list.begin(), list.end());
    }
    return covers;
  }
  const knownComponent entry = knownOrSolved(k, bound);
  if (stopped_) return covers;
  const std::int32_t rank = entry.rank;
  const bool noted = entry.noted;
  const long double whole = entry.whole;
  const splitNote split = entry.split;
  std::vector<coverList> lists;
  const std::size_t mark = forcedStack_.size();
  wideCount weight = 1, count = 1;
  const std::int32_t forced = chooseForced(k, weight, count);
  if (forced > 0) {
    for (std::size_t i = mark; i < forcedStack_.size(); ++i)
      lists.push_back(members(forcedStack_[i]));
    if (spellResidual(k, rank - forced, lists, nullptr, noted)) appendProducts(lists, covers);
    for (std::size_t i = forcedStack_.size(); i > mark; --i) unchoose(forcedStack_[i - 1]);
    forcedStack_.resize(mark);
    return covers;
  }
  if (split.column >= 0) {
    // The count's own split: only the branches that hold covers are spelled.
    const std::int32_t c = split.column;
    const std::uint8_t branches = split.branches;
    if ((branches & kThroughHolds) != 0) {
      choose(c);
      lists.push_back(members(c));
      if (spellResidual(k, rank - 1, lists, nullptr, true)) appendProducts(lists, covers);
      unchoose(c);
    }
    if ((branches & kWithoutHolds) != 0) {
      exclude(c);
      lists.clear();
      if (spellResidual(k, rank, lists, nullptr, true)) appendProducts(lists, covers);
      unexclude(c);
    }
    return covers;
  }
  const std::int32_t c = branchColumn(k);
  choose(c);
  lists.push_back(members(c));
  long double in = -1;
  if (spellResidual(k, rank - 1, lists, &in)) appendProducts(lists, covers);
  unchoose(c);
  // The branch without c holds none when the one through c has them all.
  if (whole >= 0 && whole <= kExactCount && in >= 0 && !(whole > in * multiplicity_[c]))
    return covers;
  exclude(c);
  lists.clear();
  if (spellResidual(k, rank, lists, nullptr)) appendProducts(lists, covers);
  unexclude(c);
  return covers;
}

bool coverEngine::planOrderedListing(std::size_t budget) {
  const orderedLines lines{lineCount_, lineStart_.data(),   lineCols_.data(),
                           columns_,   memberStart_.data(), members_.data()};
  // A quarter of what is left, so that the caches of this part and of the
  // parts after it, which it is held alongside until listed, keep the rest.
  const std::size_t room = (memory_->limit - std::min(memory_->limit, memory_->used)) / 4;
  if (!ordered_.build(lines, room, budget)) return false;
  orderedBytes_ = ordered_.bytes();
  memory_->used += orderedBytes_;
  return true;
}

// The first `cap` covers along the columns' order, its states then given
// back to the memory budget.
coverList coverEngine::takeOrdered(std::size_t cap) {
  coverList covers = ordered_.first(cap);
  memory_->used -= orderedBytes_;
  orderedBytes_ = 0;
  ordered_.clear();
  if (stopped_) covers.clear();
  return covers;
}

coverList coverEngine::list(std::size_t cap) {
  coverList covers;
  if (cap == 0) return covers;
  // Narrow along the columns' order: the covers come out one column at a
  // time, with no search.
  if (ordered_.built() && ordered_.rank() == rank_) return takeOrdered(cap);
  classOf_.assign(members_.empty() ? 0 : *std::max_element(members_.begin(), members_.end()) + 1,
                  -1);
  for (std::int32_t k = 0; k < columns_; ++k) {
    for (std::int32_t i = memberStart_[k]; i < memberStart_[k + 1]; ++i) classOf_[members_[i]] = k;
  }
  listRequired_.assign(static_cast<std::size_t>(columns_), -1);
  listAbove_ = -1;
  listed_ = {};
  byLast_.resize(static_cast<std::size_t>(columns_));
  for (std::int32_t k = 0; k < columns_; ++k) byLast_[k] = k;
  std::sort(byLast_.begin(), byLast_.end(), [&](std::int32_t a, std::int32_t b) {
    return members_[memberStart_[a + 1] - 1] < members_[memberStart_[b + 1] - 1];
  });
  // Few enough to spell them all out within the memory budget: each once,
  // along the search's splits, and the first `cap` of them sorted; past
  // that the walk below finds them one after another. The partial covers
  // that the splits hold on the way are covers of disjoint sets of the
  // part's covers, so twice the covers' bytes bound what the spelling holds.
  const long double total = static_cast<long double>(count_);
  const long double spelled =
      2 * total * static_cast<long double>(kSpelledEntryBytes + sizeof(std::int32_t) * rank_);
  if (total <= static_cast<long double>(cap) ||
      (total <= kSpellPerListed * static_cast<long double>(cap) &&
       spelled <=
           static_cast<long double>(memory_->limit - std::min(memory_->limit, memory_->used)))) {
    lineStack_.clear();
    colStack_.clear();
    for (std::int32_t l = 0; l < lineCount_; ++l) lineStack_.push_back(l);
    const component all{0, lineStack_.size(), 0, 0};
    std::vector<coverList> lists;
    if (lineCount_ == 0 || spellResidual(all, rank_, lists, nullptr)) appendProducts(lists, covers);
    lineStack_.clear();
    for (std::vector<std::int32_t>& cover : covers) std::sort(cover.begin(), cover.end());
    std::sort(covers.begin(), covers.end());
    if (covers.size() > cap) covers.resize(cap);
    if (stopped_) covers.clear();
    return covers;
  }
  // A part the walk would list is tried along the order once more, with
  // as many states as a few times the nodes its count took: a state costs
  // a few hundredths of a node, so a refusal costs a few percent of the
  // count, and the passes cost less than the walk, whose queries each
  // solve or ask again.
  if (!ordered_.built() && planOrderedListing(kStatesPerNode * nodes_) && ordered_.rank() == rank_)
    return takeOrdered(cap);
  listWalk walk;
  firstKept first = firstOfPart(0);
  if (first.holds && !stopped_) {
    std::sort(first.cover.begin(), first.cover.end());
    walk.cover.swap(first.cover);
    walk.frames.push_back({0, 0, first.count});
    do {
      covers.push_back(walk.cover);
      ++walk.listed;
    } while (covers.size() < cap && nextListed(walk));
    for (std::size_t i = 0; i < walk.settled; ++i) {
      listRequired_[classOf_[walk.cover[i]]] = -1;
      settleListed(classOf_[walk.cover[i]]);
    }
    moveAbove(-1);
  }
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

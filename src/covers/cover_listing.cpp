// The listing and the draws of the cover engine (cover_engine.hpp). Both
// retrace the search's splits, which the cache answers: the covers of a
// branch are the product of its components' covers (firstUnions), those of
// the two branches are merged in order, and a draw takes each branch with
// probability proportional to its weighted count. Class columns put their
// members back here: a listing joins each with one member at a time, a
// draw picks a member by its weight.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <queue>
#include <utility>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Bookkeeping bytes charged per kept list and per cover in it.
constexpr std::size_t kListedEntryBytes = 48;

}  // namespace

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
  if (pollStop()) return covers;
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

}  // namespace tarvex

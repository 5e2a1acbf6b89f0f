// The walk of firstUnions (listing_unions.hpp): cursors narrow each list to
// the covers that agree with the choices so far, a trail undoes the choices,
// and a tournament tree names the list whose next column is least.
#include "covers/listing_unions.hpp"

#include <algorithm>
#include <climits>
#include <utility>

namespace tarvex {
namespace {

/// Where the walk stands in one list: the covers in [lo, hi) agree with the
/// choices so far, on their first `at` columns.
struct listCursor {
  std::size_t lo, hi, at;
};

/// One choice of the walk, with what undoes it.
struct walkStep {
  std::size_t list;
  listCursor before;
  std::size_t split;  ///< covers of the range before it hold the column
  bool taken;
  bool untriedLeaveOut;
};

/// The least next column over the lists: leaves hold (column, list), each
/// inner node the smaller of its two children.
class tournament {
 public:
  explicit tournament(std::size_t lists) {
    while (width_ < lists) width_ *= 2;
    tree_.assign(2 * width_, {INT_MAX, 0});
  }
  void set(std::size_t list, std::int32_t column) {
    std::size_t at = width_ + list;
    tree_[at] = {column, list};
    for (at /= 2; at >= 1; at /= 2) tree_[at] = std::min(tree_[2 * at], tree_[2 * at + 1]);
  }
  std::pair<std::int32_t, std::size_t> least() const { return tree_[1]; }

 private:
  std::size_t width_ = 1;
  std::vector<std::pair<std::int32_t, std::size_t>> tree_;
};

/// The state of one walk over the lists.
class unionWalk {
 public:
  explicit unionWalk(const std::vector<coverList>& lists) : lists_(lists), heads_(lists.size()) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      cursor_.push_back({0, lists[i].size(), 0});
      refresh(i);
    }
  }
  // Walks forward to the next union, taking the least next column while
  // some list has one.
  void forward() {
    while (heads_.least().first != INT_MAX) take(heads_.least().second);
  }
  // Undoes choices back to the latest column whose leaving out is untried
  // and leaves it out; false when every choice is tried.
  bool backtrack();
  const std::vector<std::int32_t>& chosen() const { return chosen_; }

 private:
  void refresh(std::size_t i) {
    const listCursor& u = cursor_[i];
    const auto& first = lists_[i][u.lo];
    heads_.set(i, u.at < first.size() ? first[u.at] : INT_MAX);
  }
  void take(std::size_t i);

  const std::vector<coverList>& lists_;
  tournament heads_;
  std::vector<listCursor> cursor_;
  std::vector<walkStep> trail_;
  std::vector<std::int32_t> chosen_;
};

// List i takes its next column, the least of all: the covers of its range
// that hold it come first, since they agree on the columns before it.
void unionWalk::take(std::size_t i) {
  listCursor& u = cursor_[i];
  const coverList& list = lists_[i];
  const std::int32_t column = list[u.lo][u.at];
  const auto first = list.begin() + static_cast<std::ptrdiff_t>(u.lo);
  const auto last = list.begin() + static_cast<std::ptrdiff_t>(u.hi);
  const std::size_t at = u.at;
  const std::size_t split =
      u.lo +
      static_cast<std::size_t>(std::partition_point(first, last,
                                                    [&](const std::vector<std::int32_t>& cover) {
                                                      return cover[at] == column;
                                                    }) -
                               first);
  trail_.push_back({i, u, split, true, split < u.hi});
  u.hi = split;
  ++u.at;
  chosen_.push_back(column);
  refresh(i);
}

bool unionWalk::backtrack() {
  while (!trail_.empty()) {
    walkStep& step = trail_.back();
    listCursor& u = cursor_[step.list];
    u = step.before;
    if (step.taken) chosen_.pop_back();
    if (step.untriedLeaveOut) {
      step.taken = step.untriedLeaveOut = false;
      u.lo = step.split;
      refresh(step.list);
      return true;
    }
    const std::size_t list = step.list;
    trail_.pop_back();
    refresh(list);
  }
  return false;
}

}  // namespace

coverList firstUnions(const std::vector<coverList>& lists, std::size_t cap) {
  coverList out;
  for (const coverList& list : lists) {
    if (list.empty()) return out;
  }
  if (lists.size() == 1) {
    const std::size_t n = std::min(cap, lists[0].size());
    return coverList(lists[0].begin(), lists[0].begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (cap == 0) return out;
  unionWalk walk(lists);
  do {
    walk.forward();
    out.push_back(walk.chosen());
  } while (out.size() < cap && walk.backtrack());
  return out;
}

}  // namespace tarvex

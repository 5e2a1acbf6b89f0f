// The listing of the first covers along the columns' order
// (ordered_listing.hpp): the lines' slots, the forward pass of the states
// each cut can reach, the backward pass of the columns each still needs,
// and the walk.
#include "covers/ordered_listing.hpp"

#include <algorithm>
#include <limits>

#include "control/search_control.hpp"

namespace tarvex {
namespace {

/// The columns still needed by a state that cannot complete.
constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max() / 2;

/// What each column does to a state: the lines that start at it (added
/// unhit before it is decided), those it hits when taken, and those that
/// end at it (which must be hit once it is decided).
struct columnMasks {
  std::uint64_t start = 0, hit = 0, end = 0;
};

// Each column's masks, with one slot a line from its first column to its
// last; false when some cut is crossed by more than kMostCrossing lines.
bool slotLines(const orderedLines& lines, const std::vector<std::int32_t>& position,
               std::vector<columnMasks>& masks) {
  const std::size_t n = masks.size();
  std::vector<std::int32_t> first(static_cast<std::size_t>(lines.lineCount));
  std::vector<std::int32_t> last(first.size());
  for (std::int32_t l = 0; l < lines.lineCount; ++l) {
    std::int32_t lo = std::numeric_limits<std::int32_t>::max(), hi = -1;
    for (std::int32_t j = lines.lineStart[l]; j < lines.lineStart[l + 1]; ++j) {
      const std::int32_t k = lines.lineCols[j];
      lo = std::min(lo, position[lines.members[lines.memberStart[k]]]);
      hi = std::max(hi, position[lines.members[lines.memberStart[k + 1] - 1]]);
    }
    first[l] = lo;
    last[l] = hi;
  }
  // Lines by first column, then slots handed out in that order and taken
  // back after each line's last column.
  std::vector<std::int32_t> startsAt(n + 1, 0), byStart(first.size());
  for (std::int32_t lo : first) ++startsAt[lo + 1];
  for (std::size_t i = 0; i < n; ++i) startsAt[i + 1] += startsAt[i];
  {
    std::vector<std::int32_t> next(startsAt.begin(), startsAt.end() - 1);
    for (std::int32_t l = 0; l < lines.lineCount; ++l) byStart[next[first[l]]++] = l;
  }
  std::vector<std::int32_t> endsAt(n + 1, 0), byEnd(first.size());
  for (std::int32_t hi : last) ++endsAt[hi + 1];
  for (std::size_t i = 0; i < n; ++i) endsAt[i + 1] += endsAt[i];
  {
    std::vector<std::int32_t> next(endsAt.begin(), endsAt.end() - 1);
    for (std::int32_t l = 0; l < lines.lineCount; ++l) byEnd[next[last[l]]++] = l;
  }
  std::vector<std::uint64_t> slot(first.size(), 0);
  std::uint64_t used = 0;
  std::vector<std::uint64_t> classMask(static_cast<std::size_t>(lines.classes), 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::int32_t s = startsAt[i]; s < startsAt[i + 1]; ++s) {
      if (used == ~std::uint64_t{0}) return false;
      const std::uint64_t bit = ~used & (used + 1);
      used |= bit;
      slot[byStart[s]] = bit;
      masks[i].start |= bit;
    }
    for (std::int32_t e = endsAt[i]; e < endsAt[i + 1]; ++e) {
      used &= ~slot[byEnd[e]];
      masks[i].end |= slot[byEnd[e]];
    }
  }
  for (std::int32_t l = 0; l < lines.lineCount; ++l) {
    for (std::int32_t j = lines.lineStart[l]; j < lines.lineStart[l + 1]; ++j)
      classMask[lines.lineCols[j]] |= slot[l];
  }
  for (std::int32_t k = 0; k < lines.classes; ++k) {
    for (std::int32_t i = lines.memberStart[k]; i < lines.memberStart[k + 1]; ++i)
      masks[position[lines.members[i]]].hit = classMask[k];
  }
  return true;
}

// The state after column `m` is decided from `state`, taken or left out;
// false when a line that ends at it is left unhit.
bool after(const columnMasks& m, std::uint64_t state, bool take, std::uint64_t& next) {
  next = state | m.start;
  if (take) next &= ~m.hit;
  return (next & m.end) == 0;
}

}  // namespace

void orderedListing::clear() {
  built_ = false;
  rank_ = 0;
  states_ = 0;
  std::vector<std::int32_t>().swap(columns_);
  std::vector<std::size_t>().swap(layerStart_);
  std::vector<node>().swap(nodes_);
}

bool orderedListing::build(const orderedLines& lines, std::size_t room, std::size_t budget) {
  clear();
  const auto n = static_cast<std::size_t>(lines.memberStart[lines.classes]);
  // The walk over the classes steps over a large class at once, where
  // this would take each member in turn.
  if (n > kMembersPerClass * static_cast<std::size_t>(lines.classes) + kMostAtCut) return false;
  columns_.assign(lines.members, lines.members + n);
  std::sort(columns_.begin(), columns_.end());
  std::vector<std::int32_t> position(columns_.empty() ? 0 : columns_.back() + 1, 0);
  for (std::size_t i = 0; i < n; ++i) position[columns_[i]] = static_cast<std::int32_t>(i);
  std::vector<columnMasks> masks(n);
  if (!slotLines(lines, position, masks)) {
    clear();
    return false;
  }
  const std::size_t atCut = budget == 0 ? kMostAtCut : budget;
  const std::size_t most =
      std::min({kMostStates, budget == 0 ? kStatesPerColumn * n + atCut : budget,
                room / (kStateBytes + 2 * sizeof(std::uint64_t))});
  // Forward: the states each cut can reach, ascending within the cut.
  std::vector<std::uint64_t> states{0};
  layerStart_.assign(1, 0);
  layerStart_.push_back(1);
  workPoll poll;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = layerStart_[i], to = layerStart_[i + 1];
    if (poll.shouldStop(static_cast<std::int64_t>(to - from)) || to - from > atCut ||
        states.size() + 2 * (to - from) > most) {
      clear();
      return false;
    }
    for (std::size_t s = from; s < to; ++s) {
      std::uint64_t next = 0;
      if (after(masks[i], states[s], true, next)) states.push_back(next);
      if (after(masks[i], states[s], false, next)) states.push_back(next);
    }
    std::sort(states.begin() + static_cast<std::ptrdiff_t>(to), states.end());
    states.erase(std::unique(states.begin() + static_cast<std::ptrdiff_t>(to), states.end()),
                 states.end());
    layerStart_.push_back(states.size());
  }
  // Backward: the columns each state still needs, its successors, and
  // where the choices that only leave columns out lead.
  states_ = states.size();
  nodes_.assign(states_, node{});
  const auto index = [&](std::size_t cut, std::uint64_t state) {
    const auto begin = states.begin() + static_cast<std::ptrdiff_t>(layerStart_[cut]);
    const auto end = states.begin() + static_cast<std::ptrdiff_t>(layerStart_[cut + 1]);
    return static_cast<std::int32_t>(std::lower_bound(begin, end, state) - states.begin());
  };
  for (std::size_t s = layerStart_[n]; s < layerStart_[n + 1]; ++s) {
    nodes_[s].rest = states[s] == 0 ? 0 : kNever;
    nodes_[s].cut = static_cast<std::int32_t>(n);
    nodes_[s].jump = static_cast<std::int32_t>(s);
  }
  for (std::size_t i = n; i-- > 0;) {
    const std::size_t from = layerStart_[i], to = layerStart_[i + 1];
    if (poll.shouldStop(static_cast<std::int64_t>(to - from))) {
      clear();
      return false;
    }
    for (std::size_t s = from; s < to; ++s) {
      node& v = nodes_[s];
      v.cut = static_cast<std::int32_t>(i);
      std::uint64_t next = 0;
      if (after(masks[i], states[s], true, next)) v.take = index(i + 1, next);
      if (after(masks[i], states[s], false, next)) v.leave = index(i + 1, next);
      const std::int32_t viaTake = v.take < 0 ? kNever : 1 + nodes_[v.take].rest;
      const std::int32_t viaLeave = v.leave < 0 ? kNever : nodes_[v.leave].rest;
      v.rest = std::min({kNever, viaTake, viaLeave});
      v.both = v.rest < kNever && viaTake == v.rest && viaLeave == v.rest;
      if (v.rest >= kNever) {
        v.jump = -1;
      } else if (viaTake == v.rest) {
        v.jump = static_cast<std::int32_t>(s);
      } else {
        v.jump = nodes_[v.leave].jump;
      }
    }
  }
  rank_ = nodes_[0].rest;
  built_ = rank_ < kNever;
  if (!built_) clear();
  return built_;
}

// The walk keeps the last cover with the node at which each member was
// taken. After a turn, the new cover is written over the last from the
// turn on; once it takes a member at the node where the last one took the
// same member, and the last one's members from there were the first
// completion from that node (as they are from where the walk last came
// back on), the rest is the same: both have as many members left from
// there, and no turn lies below it (the deepest turn left is the one the
// walk came back to), so the walk stops there.
coverList orderedListing::first(std::size_t cap) const {
  coverList covers;
  if (!built_ || cap == 0) return covers;
  const auto end = static_cast<std::int32_t>(columns_.size());
  /// A member taken where leaving it out completes too: the walk's way back.
  struct turn {
    std::int32_t at;
    std::size_t size;
  };
  std::vector<turn> turns;
  const auto rank = static_cast<std::size_t>(rank_);
  std::vector<std::int32_t> cover(rank), taken(rank, -1);
  std::int32_t at = 0;
  // fresh: the last cover's members from there on are the first
  // completion of the node they start from.
  std::size_t size = 0, fresh = rank, start = 0;
  while (true) {
    while (true) {
      at = nodes_[at].jump;
      const node& v = nodes_[at];
      if (v.cut == end || (size >= fresh && taken[size] == at)) break;
      if (v.both) turns.push_back({at, size});
      cover[size] = columns_[static_cast<std::size_t>(v.cut)];
      taken[size++] = at;
      at = v.take;
    }
    fresh = start;
    covers.push_back(cover);
    if (covers.size() >= cap || turns.empty()) break;
    const turn back = turns.back();
    turns.pop_back();
    size = start = back.size;
    at = nodes_[back.at].leave;
  }
  return covers;
}

}  // namespace tarvex

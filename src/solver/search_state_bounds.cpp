// The disjoint-lines bound: a set of pairwise disjoint present lines, picked
// greedily, bounds from below the columns that any scenario of the present
// lines adds (each line needs a column of its own). It reads each line's
// columns as a word of bits where the columns fit in a few words; with
// tracked type-II slots the lines that have a column of their own are kept
// as bits too, through the erasures.
#include <algorithm>

#include "solver/search_state.hpp"

namespace {

// Takes the line of `mask` into `taken` when it shares no column with the
// lines taken before; without a branch on its columns.
template <std::size_t words>
inline bool takeIfDisjoint(const std::uint64_t* mask, std::uint64_t* taken) {
  std::uint64_t hit = 0;
  for (std::size_t k = 0; k < words; ++k) hit |= mask[k] & taken[k];
  const std::uint64_t keep = hit == 0 ? ~std::uint64_t{0} : 0;
  for (std::size_t k = 0; k < words; ++k) taken[k] |= mask[k] & keep;
  return hit == 0;
}

}  // namespace

std::int32_t searchState::disjointLinesCeiling() {
  countColumnsOfLines();
  return narrowestLine_ == 0 ? liveCount_ : usedColumns_ / narrowestLine_;
}

// Lines with a column that no other present line holds go first: taking
// such a line never blocks two others, so the set tends to come out larger.
// The other lines are taken up in order after them; a line already blocked
// among the first stays blocked, as marks are only added. The lines neither
// taken nor blocked yet bound what the set can still reach, so the picking
// ends once that is not above room.
std::int32_t searchState::disjointLinesBound(std::int32_t room) {
  countColumnsOfLines();
  if (aloneKept_) {
    switch (maskWords_) {
      case 1:
        return disjointLinesByKeptAlone<1>(room);
      case 2:
        return disjointLinesByKeptAlone<2>(room);
      case 3:
        return disjointLinesByKeptAlone<3>(room);
      default:
        return disjointLinesByKeptAlone<4>(room);
    }
  }
  switch (maskWords_) {
    case 1:
      return disjointLinesByMasks<1>(room);
    case 2:
      return disjointLinesByMasks<2>(room);
    case 3:
      return disjointLinesByMasks<3>(room);
    case 4:
      return disjointLinesByMasks<4>(room);
    default:
      return disjointLinesByStamps(room);
  }
}

// disjointLinesBound for lines too wide for words of bits: a column taken is
// marked with the current generation.
std::int32_t searchState::disjointLinesByStamps(std::int32_t room) {
  const std::uint32_t generation = nextGeneration();
  std::int32_t picked = 0, open = liveCount_;
  const auto blocked = [&](std::int32_t id) {
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1]; ++k) {
      if (stamp_[at(lineColumns_[at(k)])] == generation) return true;
    }
    return false;
  };
  const auto pick = [&](std::int32_t id) {
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1]; ++k) {
      stamp_[at(lineColumns_[at(k)])] = generation;
    }
    ++picked;
  };
  sharedLines_.clear();
  for (std::int32_t id = next_[at(head())]; id != head(); id = next_[at(id)]) {
    bool alone = false;
    for (std::int32_t k = lineStart_[at(id)]; k < lineStart_[at(id) + 1] && !alone; ++k) {
      alone = distinct_[at(lineColumns_[at(k)])] == 1;
    }
    if (!alone) {
      sharedLines_.push_back(id);
    } else if (!blocked(id)) {
      pick(id);
    } else if (--open <= room) {
      return open;
    }
  }
  for (std::int32_t id : sharedLines_) {
    if (!blocked(id)) {
      pick(id);
    } else if (--open <= room) {
      return open;
    }
  }
  return picked;
}

// disjointLinesBound on words of bits: the present lines in order are the
// set bits of liveBits, and a line is taken, blocked or left for the second
// pass without a branch on its columns.
template <std::size_t words>
std::int32_t searchState::disjointLinesByMasks(std::int32_t room) {
  std::uint64_t taken[words] = {};
  std::int32_t picked = 0, open = liveCount_, left = 0;
  sharedLines_.resize(lines_.size());
  std::int32_t* const shared = sharedLines_.data();
  const std::uint64_t* const masks = lineMasks_.data();
  for (std::size_t w = 0; w < liveBits_.size(); ++w) {
    for (std::uint64_t bits = liveBits_[w]; bits != 0; bits &= bits - 1) {
      const auto id =
          static_cast<std::int32_t>(64 * w + static_cast<std::size_t>(__builtin_ctzll(bits)));
      const std::uint64_t* const mask = masks + at(id) * words;
      std::uint64_t alone = 0, hit = 0;
      for (std::size_t k = 0; k < words; ++k) {
        alone |= mask[k] & onceBits_[k];
        hit |= mask[k] & taken[k];
      }
      shared[left] = id;
      left += alone == 0;
      const bool take = alone != 0 && hit == 0;
      const std::uint64_t keep = take ? ~std::uint64_t{0} : 0;
      for (std::size_t k = 0; k < words; ++k) taken[k] |= mask[k] & keep;
      picked += take;
      open -= alone != 0 && hit != 0;
      if (open <= room) return open;
    }
  }
  for (std::int32_t n = 0; n < left; ++n) {
    const bool take = takeIfDisjoint<words>(masks + at(shared[n]) * words, taken);
    picked += take;
    open -= !take;
    if (open <= room) return open;
  }
  return picked;
}

// disjointLinesByMasks with the lines that have a private column kept:
// those lines in order, then the others in order.
template <std::size_t words>
std::int32_t searchState::disjointLinesByKeptAlone(std::int32_t room) {
  std::uint64_t taken[words] = {};
  std::int32_t picked = 0, open = liveCount_;
  const std::uint64_t* const masks = lineMasks_.data();
  for (int pass = 0; pass < 2; ++pass) {
    const std::uint64_t flip = pass == 0 ? 0 : ~std::uint64_t{0};
    for (std::size_t w = 0; w < liveBits_.size(); ++w) {
      for (std::uint64_t bits = liveBits_[w] & (aloneBits_[w] ^ flip); bits != 0;
           bits &= bits - 1) {
        const std::size_t id = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
        const bool take = takeIfDisjoint<words>(masks + id * words, taken);
        picked += take;
        open -= !take;
        if (open <= room) return open;
      }
    }
  }
  return picked;
}

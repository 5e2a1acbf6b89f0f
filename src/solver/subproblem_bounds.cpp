// The table of sub-problem bounds of the decomposition search: open
// addressing on the hash of the present lines, the key the live bits in
// full, so equal sets are always compared whole and a hash collision costs a
// comparison, never a wrong bound.
#include "solver/subproblem_bounds.hpp"

#include <algorithm>

#include "solver/search_state.hpp"

namespace {

// Largest table of sub-problem bounds, in bytes: beyond it old bounds are
// overwritten, so a long search holds at most this much beside its lines.
constexpr std::size_t kBoundTableBytes = std::size_t{64} << 20;

// Slots looked at from a key's home slot before it is given up (lookup) or
// written over the home slot (store).
constexpr std::size_t kBoundProbes = 8;

// Slots of the first table; it doubles from there while it is half full.
constexpr std::size_t kFirstBoundSlots = 1024;

}  // namespace

bool subproblemBounds::holds(std::size_t slot, const searchState& state) const {
  if (bounds_[slot] == 0 || hashes_[slot] != state.liveHash()) return false;
  return std::equal(state.liveBits().begin(), state.liveBits().end(),
                    keys_.begin() + static_cast<std::ptrdiff_t>(slot * words_));
}

// The slot holding the key of state, or bounds_.size() when none does. Slots
// are filled from a key's home on and never emptied, so a key lies before
// the first free slot of its probes.
std::size_t subproblemBounds::find(const searchState& state) const {
  const std::size_t slots = bounds_.size();
  for (std::size_t probe = 0; probe < kBoundProbes && slots > 0; ++probe) {
    const std::size_t slot = (state.liveHash() + probe) & (slots - 1);
    if (bounds_[slot] == 0) break;
    if (holds(slot, state)) return slot;
  }
  return slots;
}

std::int32_t subproblemBounds::lookup(const searchState& state) const {
  const std::size_t slot = find(state);
  return slot == bounds_.size() ? 0 : bounds_[slot];
}

// Doubles the table (or makes the first one) and puts the kept bounds back.
void subproblemBounds::grow(std::size_t words) {
  const std::vector<std::uint64_t> hashes = std::move(hashes_), keys = std::move(keys_);
  const std::vector<std::int32_t> bounds = std::move(bounds_);
  const std::size_t slots = bounds.empty() ? kFirstBoundSlots : 2 * bounds.size();
  words_ = words;
  hashes_.assign(slots, 0);
  keys_.assign(slots * words, 0);
  bounds_.assign(slots, 0);
  used_ = 0;
  for (std::size_t old = 0; old < bounds.size(); ++old) {
    if (bounds[old] == 0) continue;
    for (std::size_t probe = 0; probe < kBoundProbes; ++probe) {
      const std::size_t slot = (hashes[old] + probe) & (slots - 1);
      if (bounds_[slot] != 0) continue;
      hashes_[slot] = hashes[old];
      std::copy_n(keys.begin() + static_cast<std::ptrdiff_t>(old * words), words,
                  keys_.begin() + static_cast<std::ptrdiff_t>(slot * words));
      bounds_[slot] = bounds[old];
      ++used_;
      break;
    }
  }
}

void subproblemBounds::store(const searchState& state, std::int32_t bound) {
  if (bound <= 0) return;
  const std::size_t words = state.liveBits().size();
  const std::size_t slotBytes = 2 * sizeof(std::uint64_t) + words * sizeof(std::uint64_t);
  const bool roomToGrow = 2 * bounds_.size() * slotBytes <= kBoundTableBytes;
  if (bounds_.empty() || (2 * used_ > bounds_.size() && roomToGrow)) grow(words);
  std::size_t slot = find(state);
  if (slot != bounds_.size()) {
    bounds_[slot] = std::max(bounds_[slot], bound);
    return;
  }
  const std::size_t home = state.liveHash() & (bounds_.size() - 1);
  slot = home;
  for (std::size_t probe = 0; probe < kBoundProbes; ++probe) {
    const std::size_t at = (home + probe) & (bounds_.size() - 1);
    if (bounds_[at] == 0) {
      slot = at;
      break;
    }
  }
  if (bounds_[slot] == 0) ++used_;
  hashes_[slot] = state.liveHash();
  std::copy(state.liveBits().begin(), state.liveBits().end(),
            keys_.begin() + static_cast<std::ptrdiff_t>(slot * words_));
  bounds_[slot] = bound;
}

// The sub-problem bounds of the decomposition search, kept by set of present
// lines (see searchState).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class searchState;

// What the search has learnt about the sub-problems it met: for a set of
// present lines, a number that every scenario below a node of those lines
// adds at least to the node's rank. The tree below a node depends on its
// present lines alone (the front line, the type-II step and the disjoint
// tests read nothing else), so what one visit proved holds for every later
// visit of the same lines, at any rank. The table grows up to a fixed size
// and then overwrites; forgetting a bound loses speed, never a scenario.
class subproblemBounds {
 public:
  // The bound known for the present lines of state; 0 when none is.
  std::int32_t lookup(const searchState& state) const;
  // Keeps bound for the present lines of state, or the larger one known.
  void store(const searchState& state, std::int32_t bound);

 private:
  std::size_t find(const searchState& state) const;
  bool holds(std::size_t slot, const searchState& state) const;
  void grow(std::size_t words);

  std::size_t words_ = 0;  // words of a key: the searchState's liveBits
  std::size_t used_ = 0;
  std::vector<std::uint64_t> hashes_, keys_;
  std::vector<std::int32_t> bounds_;  // 0 marks a free slot
};

// Dominated columns, for the rank alone (cover_engine.hpp): an undecided
// column whose lines not yet hit all hold another undecided column can be
// excluded, since swapping it for the other in any cover gives a cover no
// larger. So some minimum cover avoids it, and the rank of the residual is
// unchanged. The count is not: a dominated column can be in a minimum
// cover, so the engine applies this only when it proves the rank alone,
// whose cache holds ranks and no counts.
#include <cstdint>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {

// Lines not yet hit through column c.
std::int32_t coverEngine::openDegree(std::int32_t c) const {
  std::int32_t degree = 0;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t)
    degree += hitBy_[colLines_[t]] == 0;
  return degree;
}

// Whether every line not yet hit through c holds column d.
bool coverEngine::linesHold(std::int32_t c, std::int32_t d) const {
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    if (hitBy_[l] != 0) continue;
    bool holds = false;
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1] && !holds; ++j)
      holds = lineCols_[j] == d;
    if (!holds) return false;
  }
  return true;
}

// Excludes every undecided column of k that another undecided column
// dominates: one whose open lines hold it and are more, or as many (the
// same lines) with a smaller number. This order has no cycle, so every
// excluded column has an undominated dominator that stays, and no line
// loses its last column. A dominator lies in every open line of the
// column, so only the columns of its shortest open line are tried. The
// excluded columns go on dominatedStack_; returns how many.
std::size_t coverEngine::excludeDominated(const component& k) {
  const std::size_t mark = dominatedStack_.size();
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    std::int32_t shortest = -1;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
      const std::int32_t l = colLines_[t];
      if (hitBy_[l] == 0 && (shortest < 0 || open_[l] < open_[shortest])) shortest = l;
    }
    const std::int32_t degree = openDegree(c);
    bool dominated = false;
    for (std::int32_t j = lineStart_[shortest]; j < lineStart_[shortest + 1] && !dominated; ++j) {
      const std::int32_t d = lineCols_[j];
      if (d == c || decided_[d] != 0) continue;
      const std::int32_t other = openDegree(d);
      dominated = (other > degree || (other == degree && d < c)) && linesHold(c, d);
    }
    if (!dominated) continue;
    exclude(c);
    dominatedStack_.push_back(c);
  }
  return dominatedStack_.size() - mark;
}

// The residual of k solved for its rank without its dominated columns, or
// by branching where none is dominated or the count is wanted.
coverValue coverEngine::withoutDominated(const component& k, std::int32_t bound) {
  const std::size_t mark = dominatedStack_.size();
  if (!rankOnly_ || excludeDominated(k) == 0) return branchOn(k, branchColumn(k), bound);
  const coverValue v = childrenAfter(k, bound);
  for (std::size_t i = dominatedStack_.size(); i > mark; --i) unexclude(dominatedStack_[i - 1]);
  dominatedStack_.resize(mark);
  return v;
}

}  // namespace tarvex

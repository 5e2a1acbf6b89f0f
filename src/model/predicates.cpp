// Yes/no tests on lines, indicators and H, used by every solver to decide
// covers, equality and overlap of column sets. They are plain nested scans
// with integer equality: lines are short, and neither sorting nor hashing is
// worth its allocation here. Only alreadyHit prints, to report a column that
// lies outside its indicator.
#include "model/predicates.hpp"

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "model/console.hpp"

namespace tarvex {

bool holdsColumn(const indexVector& line, std::int32_t c) {
  for (std::int32_t entry : line) {
    if (entry == c) return true;
  }
  return false;
}

}  // namespace tarvex

namespace {

using tarvex::holdsColumn;

// Rule shared by both forms of isValidCover: every line non-empty and hit.
template <typename Lines>
bool coversAll(const Lines& H, const indexVector& J) {
  for (const indexVector& line : H) {
    if (!isLineHit(line, J)) return false;
  }
  return true;
}

}  // namespace

bool isLineHit(const indexVector& line, const indexVector& J) {
  for (std::int32_t c : line) {
    if (J[static_cast<std::size_t>(c)] == 1) return true;
  }
  return false;
}

bool alreadyHit(const indexVector& line, const indexVector& J) {
  const std::int32_t length = static_cast<std::int32_t>(J.size());
  for (std::int32_t c : line) {
    if (c >= length) {
      tarvex::consolePuts("error!!!!");
      continue;  // J has no such position: the entry cannot be a member
    }
    if (c < 0) continue;  // nor a negative one, which is not reported
    if (J[static_cast<std::size_t>(c)] == 1) return true;
  }
  return false;
}

bool isValidCover(const lineList& H, indexVector J) { return coversAll(H, J); }

bool isValidCover(const lineArray& H, indexVector J) { return coversAll(H, J); }

bool areTwoSetsSame(const indexVector& a, const indexVector& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

bool areTwoSetsDisjoint(const indexVector& a, const indexVector& b) {
  for (std::int32_t entry : a) {
    if (holdsColumn(b, entry)) return false;
  }
  return true;
}

bool isHDisjoint(const lineList& H) {
  for (auto first = H.begin(); first != H.end(); ++first) {
    for (auto second = std::next(first); second != H.end(); ++second) {
      if (!areTwoSetsDisjoint(*first, *second)) return false;
    }
  }
  return true;
}

bool set1MinusSet2IsNonempty(const indexVector& a, const indexVector& b) {
  for (std::int32_t entry : a) {
    if (!holdsColumn(b, entry)) return true;
  }
  return false;
}

bool areTwoSetsStrictlyIntersecting(const indexVector& a, const indexVector& b) {
  if (areTwoSetsDisjoint(a, b)) return false;
  return set1MinusSet2IsNonempty(a, b) && set1MinusSet2IsNonempty(b, a);
}

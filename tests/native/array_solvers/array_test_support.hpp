// Helpers shared by the array-solver tests: scenarios written by their
// columns, an independent cover test, and a brute-force list of the covers
// of smallest rank to check the solvers against.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "test_support.hpp"

namespace array_test {

// The scenario of length p holding exactly the given columns.
inline indexVector scenario(int p, std::initializer_list<int> columns) {
  return tarvex_test::indicator(p, columns);
}

// Whether J holds, for every line, one of its columns (checked here, not by
// the library's predicates).
inline bool covers(const lineArray& lines, const indexVector& J) {
  for (const indexVector& line : lines) {
    bool hit = false;
    for (std::int32_t c : line) {
      if (c >= 0 && static_cast<std::size_t>(c) < J.size() && J[static_cast<std::size_t>(c)] == 1)
        hit = true;
    }
    if (!hit) return false;
  }
  return true;
}

inline int ones(const indexVector& J) {
  int n = 0;
  for (std::int32_t x : J) n += x == 1 ? 1 : 0;
  return n;
}

// Every cover of smallest rank over p columns, by trying all column subsets.
inline std::set<indexVector> smallestCovers(const lineArray& lines, int p) {
  std::set<indexVector> best;
  int bestRank = p + 1;
  for (std::uint32_t mask = 0; mask < (1u << p); ++mask) {
    indexVector J(static_cast<std::size_t>(p), 0);
    for (int c = 0; c < p; ++c) J[static_cast<std::size_t>(c)] = (mask >> c) & 1u;
    if (!covers(lines, J)) continue;
    if (ones(J) < bestRank) best.clear(), bestRank = ones(J);
    if (ones(J) == bestRank) best.insert(J);
  }
  return best;
}

// A deterministic pseudo-random 0/1 matrix (no generator state shared).
inline lineArray randomMatrix(std::uint32_t seed, int rows, int cols) {
  lineArray M(static_cast<std::size_t>(rows), indexVector(static_cast<std::size_t>(cols), 0));
  std::uint32_t x = seed * 2654435761u + 1u;
  for (auto& row : M) {
    for (auto& entry : row) {
      x = x * 1103515245u + 12345u;
      entry = (x >> 16) % 3 == 0 ? 1 : 0;
    }
  }
  return M;
}

}  // namespace array_test

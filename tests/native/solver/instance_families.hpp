// Families of hitting matrices generated in code, shared by the differential
// tests and the solver benchmark: the lines of vertex covers of cubic graphs
// (a line per edge, its two vertices as columns, so every column lies in
// three lines) and tie-heavy lines (shuffled rounds of all columns cut into
// lines, so every column is hit about equally often).
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "model/lines.hpp"

namespace tarvex_families {

// A random simple cubic graph on n vertices (n even, at least 4) by the
// pairing model, drawn again until it has no loop and no repeated edge; its
// edges as ascending lines, in the order drawn.
inline lineList cubicGraphLines(int n, std::mt19937& rng) {
  for (;;) {
    std::vector<int> points;
    for (int v = 0; v < n; ++v) points.insert(points.end(), {v, v, v});
    std::shuffle(points.begin(), points.end(), rng);
    lineList lines;
    bool simple = true;
    for (std::size_t k = 0; k < points.size() && simple; k += 2) {
      const indexVector edge{std::min(points[k], points[k + 1]),
                             std::max(points[k], points[k + 1])};
      simple = edge[0] != edge[1] && std::find(lines.begin(), lines.end(), edge) == lines.end();
      lines.push_back(edge);
    }
    if (simple) return lines;
  }
}

// count lines of up to width columns, cut from shuffled rounds of 0..p-1
// (a line that takes the same column twice keeps it once), each ascending.
inline lineList tiedLines(int p, int count, int width, std::mt19937& rng) {
  lineList lines;
  std::vector<int> pool;
  for (int l = 0; l < count; ++l) {
    while (static_cast<int>(pool.size()) < width) {
      std::vector<int> round(static_cast<std::size_t>(p));
      for (int c = 0; c < p; ++c) round[static_cast<std::size_t>(c)] = c;
      std::shuffle(round.begin(), round.end(), rng);
      pool.insert(pool.end(), round.begin(), round.end());
    }
    indexVector line(pool.begin(), pool.begin() + width);
    pool.erase(pool.begin(), pool.begin() + width);
    std::sort(line.begin(), line.end());
    line.erase(std::unique(line.begin(), line.end()), line.end());
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tarvex_families

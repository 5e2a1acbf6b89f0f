// Instance families of the minimum-cover benchmark, generated in code from
// fixed seeds so every run and every peer sees the same lines: vertex-cover
// lines (two columns each) of random, cubic and grid graphs, unions of small
// cycles, road-like sparse grids, random lines of a fixed size at several
// lines/columns ratios, random hypergraphs and tie-heavy lines (twin
// columns, disjoint cliques), closed neighbourhoods of road-like planar
// graphs (dominating sets of thinned grids, triangulated grids and greedy
// planar graphs of random points), long thin and short wide matrices,
// products of blocks and shapes built against a search: one long line
// crossing many pairs, intervals, stars and nested lines. covers_bench
// times them and writes them as clingo facts for bench/covers_peers.sh.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "covers/minimum_covers.hpp"

namespace coversBench {

struct namedInstance {
  std::string name;
  tarvex::coverProblem H;
};

inline tarvex::coverProblem randomGraph(int p, int edges, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> vertex(0, p - 1);
  tarvex::coverProblem H{p, {}};
  while (static_cast<int>(H.lines.size()) < edges) {
    const int a = vertex(rng), b = vertex(rng);
    if (a != b) H.lines.push_back({a, b});
  }
  return H;
}

// A random cubic multigraph without loops: three stubs per vertex, paired
// at random (pairs that would loop are redrawn by a reshuffle).
inline tarvex::coverProblem cubicGraph(int p, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> stubs;
  for (int v = 0; v < p; ++v) stubs.insert(stubs.end(), {v, v, v});
  for (;;) {
    std::shuffle(stubs.begin(), stubs.end(), rng);
    bool loop = false;
    for (std::size_t i = 0; i + 1 < stubs.size() && !loop; i += 2) loop = stubs[i] == stubs[i + 1];
    if (!loop) break;
  }
  tarvex::coverProblem H{p, {}};
  for (std::size_t i = 0; i + 1 < stubs.size(); i += 2) H.lines.push_back({stubs[i], stubs[i + 1]});
  return H;
}

// k disjoint cycles of n columns each.
inline tarvex::coverProblem cycles(int k, int n) {
  tarvex::coverProblem H{k * n, {}};
  for (int t = 0; t < k; ++t) {
    for (int i = 0; i < n; ++i) H.lines.push_back({t * n + i, t * n + (i + 1) % n});
  }
  return H;
}

// A rows x cols street grid with a fraction `missing` of its edges left out.
inline tarvex::coverProblem roadGrid(int rows, int cols, double missing, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution drop(missing);
  tarvex::coverProblem H{rows * cols, {}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (c + 1 < cols && !drop(rng)) H.lines.push_back({v, v + 1});
      if (r + 1 < rows && !drop(rng)) H.lines.push_back({v, v + cols});
    }
  }
  return H;
}

// count lines of 2 to maxSize distinct columns over p columns.
inline tarvex::coverProblem hypergraph(int p, int count, int maxSize, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> size(2, maxSize);
  std::vector<int> all(static_cast<std::size_t>(p));
  std::iota(all.begin(), all.end(), 0);
  tarvex::coverProblem H{p, {}};
  for (int l = 0; l < count; ++l) {
    std::shuffle(all.begin(), all.end(), rng);
    H.lines.emplace_back(all.begin(), all.begin() + size(rng));
  }
  return H;
}

// Every column of H replaced by `twins` columns hitting the same lines:
// the counts grow by twins^rank.
inline tarvex::coverProblem withTwins(const tarvex::coverProblem& H, int twins) {
  tarvex::coverProblem T{H.columns * twins, {}};
  for (const auto& line : H.lines) {
    std::vector<std::int32_t> wide;
    for (std::int32_t c : line) {
      for (int t = 0; t < twins; ++t) wide.push_back(c * twins + t);
    }
    T.lines.push_back(wide);
  }
  return T;
}

// k disjoint cliques of n columns (every pair a line): rank n-1 and n covers each.
inline tarvex::coverProblem cliques(int k, int n) {
  tarvex::coverProblem H{k * n, {}};
  for (int t = 0; t < k; ++t) {
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) H.lines.push_back({t * n + a, t * n + b});
    }
  }
  return H;
}

// The hitting matrix of one observation of a max-linear model: A is d x p
// with a fraction `density` of coefficients uniform on (0, 1] and the rest
// 0 (every column keeps at least one), Z has unit Frechet margins,
// x_i = max_j A_ij Z_j, zHat_j = min over A_ij > 0 of x_i / A_ij, and line
// i holds the columns j with A_ij zHat_j == x_i to a relative 1e-12. This is
// the H the conditional sampler solves once per observation: mostly tiny
// parts.
inline tarvex::coverProblem maxLinearObservation(int d, int p, double density, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> A(static_cast<std::size_t>(d) * p, 0.0);
  for (int j = 0; j < p; ++j) {
    bool any = false;
    for (int i = 0; i < d; ++i) {
      if (unit(rng) < density) {
        A[static_cast<std::size_t>(i) * p + j] = 1.0 - unit(rng);
        any = true;
      }
    }
    if (!any) A[static_cast<std::size_t>(rng() % d) * p + j] = 1.0 - unit(rng);
  }
  std::vector<double> z(static_cast<std::size_t>(p)), x(static_cast<std::size_t>(d), 0.0);
  for (double& zj : z) zj = 1.0 / -std::log(1.0 - unit(rng));
  for (int i = 0; i < d; ++i) {
    for (int j = 0; j < p; ++j)
      x[i] = std::max(x[i], A[static_cast<std::size_t>(i) * p + j] * z[j]);
  }
  std::vector<double> zHat(static_cast<std::size_t>(p), INFINITY);
  for (int i = 0; i < d; ++i) {
    for (int j = 0; j < p; ++j) {
      const double a = A[static_cast<std::size_t>(i) * p + j];
      if (a > 0) zHat[j] = std::min(zHat[j], x[i] / a);
    }
  }
  tarvex::coverProblem H{p, {}};
  for (int i = 0; i < d; ++i) {
    std::vector<std::int32_t> line;
    for (int j = 0; j < p; ++j) {
      const double a = A[static_cast<std::size_t>(i) * p + j];
      if (a > 0 && std::fabs(a * zHat[j] - x[i]) <= 1e-12 * x[i]) line.push_back(j);
    }
    H.lines.push_back(line);
  }
  return H;
}

// The closed neighbourhoods of a road-like planar graph (a rows x cols
// grid with a fraction `missing` of its edges left out and a few
// diagonals): one line per vertex holding it and its neighbours, so the
// minimum covers are the minimum dominating sets.
inline tarvex::coverProblem neighbourhoods(int rows, int cols, double missing, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution drop(missing), diagonal(0.1);
  const int p = rows * cols;
  std::vector<std::vector<std::int32_t>> near(static_cast<std::size_t>(p));
  const auto join = [&](int a, int b) {
    near[a].push_back(b);
    near[b].push_back(a);
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (c + 1 < cols && !drop(rng)) join(v, v + 1);
      if (r + 1 < rows && !drop(rng)) join(v, v + cols);
      if (r + 1 < rows && c + 1 < cols && diagonal(rng)) join(v, v + cols + 1);
    }
  }
  tarvex::coverProblem H{p, {}};
  for (int v = 0; v < p; ++v) {
    near[v].push_back(v);
    H.lines.push_back(near[v]);
  }
  return H;
}

// k copies of one random block of `lines` lines over `width` columns, the
// copies on disjoint columns: the count is the block's to the power k.
inline tarvex::coverProblem blockProduct(int k, int width, int lines, unsigned seed) {
  const tarvex::coverProblem block = hypergraph(width, lines, 3, seed);
  tarvex::coverProblem H{k * width, {}};
  for (int t = 0; t < k; ++t) {
    for (const auto& line : block.lines) {
      std::vector<std::int32_t> moved;
      for (std::int32_t c : line) moved.push_back(t * width + c);
      H.lines.push_back(moved);
    }
  }
  return H;
}

// `count` lines over p columns, each column in a line with probability
// `density` (at least one column a line).
inline tarvex::coverProblem denseLines(int p, int count, double density, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution in(density);
  tarvex::coverProblem H{p, {}};
  for (int l = 0; l < count; ++l) {
    std::vector<std::int32_t> line;
    for (int c = 0; c < p; ++c) {
      if (in(rng)) line.push_back(c);
    }
    if (line.empty()) line.push_back(static_cast<std::int32_t>(rng() % p));
    H.lines.push_back(line);
  }
  return H;
}

// count lines of exactly `size` distinct columns over p columns.
inline tarvex::coverProblem randomLines(int p, int count, int size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> all(static_cast<std::size_t>(p));
  std::iota(all.begin(), all.end(), 0);
  tarvex::coverProblem H{p, {}};
  for (int l = 0; l < count; ++l) {
    // A partial shuffle: the first `size` entries become a uniform sample.
    for (int i = 0; i < size; ++i) {
      std::uniform_int_distribution<int> pick(i, p - 1);
      std::swap(all[i], all[pick(rng)]);
    }
    H.lines.emplace_back(all.begin(), all.begin() + size);
  }
  return H;
}

// The lines {v, w} of the edges of a full rows x cols grid (a bipartite
// graph: rank rows * cols / 2 when that is even).
inline tarvex::coverProblem fullGrid(int rows, int cols) { return roadGrid(rows, cols, 0.0, 0); }

using edgeList = std::vector<std::pair<int, int>>;

// One line per vertex of a p-vertex graph holding it and its neighbours:
// the minimum covers are the minimum dominating sets.
inline tarvex::coverProblem closedNeighbourhoods(int p, const edgeList& edges) {
  std::vector<std::vector<std::int32_t>> near(static_cast<std::size_t>(p));
  for (const auto& [a, b] : edges) {
    near[a].push_back(b);
    near[b].push_back(a);
  }
  tarvex::coverProblem H{p, {}};
  for (int v = 0; v < p; ++v) {
    near[v].push_back(v);
    H.lines.push_back(near[v]);
  }
  return H;
}

// A rows x cols grid with one random diagonal in every cell (a planar
// triangulation of jittered grid points, much like a Delaunay one), each
// edge then left out with probability `missing`.
inline edgeList thinnedTriangulation(int rows, int cols, double missing, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution drop(missing), rising(0.5);
  edgeList edges;
  const auto keep = [&](int a, int b) {
    if (!drop(rng)) edges.emplace_back(a, b);
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (c + 1 < cols) keep(v, v + 1);
      if (r + 1 < rows) keep(v, v + cols);
      if (r + 1 < rows && c + 1 < cols) {
        if (rising(rng)) {
          keep(v + 1, v + cols);
        } else {
          keep(v, v + cols + 1);
        }
      }
    }
  }
  return edges;
}

// A planar graph of n random points in the unit square: the pairs closer
// than about three mean spacings, shortest first, each kept when it crosses
// no kept edge (a greedy triangulation, close to the Delaunay one), then
// each kept edge left out with probability `missing`.
inline edgeList geometricPlanar(int n, double missing, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    x[v] = unit(rng);
    y[v] = unit(rng);
  }
  const double reach = 3.0 / std::sqrt(static_cast<double>(n));
  std::vector<std::pair<double, std::pair<int, int>>> near;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const double d = std::hypot(x[a] - x[b], y[a] - y[b]);
      if (d < reach) near.push_back({d, {a, b}});
    }
  }
  std::sort(near.begin(), near.end());
  const auto side = [&](int o, int a, int b) {
    return (x[a] - x[o]) * (y[b] - y[o]) - (y[a] - y[o]) * (x[b] - x[o]);
  };
  // Proper crossings only: edges sharing an end point do not cross.
  const auto cross = [&](int a, int b, int c, int d) {
    if (a == c || a == d || b == c || b == d) return false;
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
  };
  edgeList kept;
  for (const auto& [d, e] : near) {
    bool free = true;
    for (const auto& k : kept) {
      if (cross(e.first, e.second, k.first, k.second)) {
        free = false;
        break;
      }
    }
    if (free) kept.push_back(e);
  }
  std::bernoulli_distribution drop(missing);
  edgeList edges;
  for (const auto& e : kept) {
    if (!drop(rng)) edges.push_back(e);
  }
  return edges;
}

// One line of all n first columns crossing n pairs {i, n + i}: rank n, and
// every choice of one column per pair but the all-second one, 2^n - 1 covers.
inline tarvex::coverProblem crossingLine(int n) {
  tarvex::coverProblem H{2 * n, {}};
  std::vector<std::int32_t> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  H.lines.push_back(all);
  for (int i = 0; i < n; ++i) H.lines.push_back({i, n + i});
  return H;
}

// count interval lines {i, ..., i + width} (consecutive ones).
inline tarvex::coverProblem intervals(int count, int width) {
  tarvex::coverProblem H{count + width, {}};
  for (int i = 0; i < count; ++i) {
    std::vector<std::int32_t> line(static_cast<std::size_t>(width) + 1);
    std::iota(line.begin(), line.end(), i);
    H.lines.push_back(line);
  }
  return H;
}

// The edges of k disjoint stars with minLeaves to maxLeaves leaves each (a
// star with one leaf is an edge with two covers).
inline tarvex::coverProblem stars(int k, int minLeaves, int maxLeaves, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> leaves(minLeaves, maxLeaves);
  tarvex::coverProblem H{0, {}};
  for (int t = 0; t < k; ++t) {
    const int centre = H.columns, n = leaves(rng);
    for (int i = 1; i <= n; ++i) H.lines.push_back({centre, centre + i});
    H.columns += n + 1;
  }
  return H;
}

// k chains of n nested lines on disjoint columns, line i of a chain holding
// its first i + 2 columns: every chain is hit by its first or second column.
inline tarvex::coverProblem nested(int k, int n) {
  tarvex::coverProblem H{k * (n + 1), {}};
  for (int t = 0; t < k; ++t) {
    for (int i = 0; i < n; ++i) {
      std::vector<std::int32_t> line(static_cast<std::size_t>(i) + 2);
      std::iota(line.begin(), line.end(), t * (n + 1));
      H.lines.push_back(line);
    }
  }
  return H;
}

inline std::vector<namedInstance> instances() {
  std::vector<namedInstance> list{
      {"vc_random_100", randomGraph(100, 150, 1)},
      {"vc_random_1000", randomGraph(1000, 1500, 2)},
      {"vc_random_10000", randomGraph(10000, 12000, 3)},
      {"vc_cubic_60", cubicGraph(60, 4)},
      {"vc_cubic_100", cubicGraph(100, 5)},
      {"vc_cubic_132", cubicGraph(132, 13)},
      {"vc_cubic_1000", cubicGraph(1000, 6)},
      {"cycles_5x40", cycles(40, 5)},
      {"cycles_7x300", cycles(300, 7)},
      {"road_10x10", roadGrid(10, 10, 0.2, 7)},
      {"road_30x30", roadGrid(30, 30, 0.3, 8)},
      {"road_100x100", roadGrid(100, 100, 0.35, 9)},
      {"hyper_100_150", hypergraph(100, 150, 4, 10)},
      {"hyper_300_300", hypergraph(300, 300, 5, 11)},
      {"ties_twins3_random_40", withTwins(randomGraph(40, 60, 12), 3)},
      {"ties_cliques_6x30", cliques(30, 6)},
      {"vc_gnm_1000_1000", randomGraph(1000, 1000, 21)},
      {"vc_gnm_1000_2000", randomGraph(1000, 2000, 22)},
      {"vc_gnm_2000_2000", randomGraph(2000, 2000, 23)},
      {"vc_gnm_2000_4000", randomGraph(2000, 4000, 24)},
      {"vc_cubic_192", cubicGraph(128, 25)},
      {"vc_cubic_300", cubicGraph(200, 26)},
      {"grid_20x20", roadGrid(20, 20, 0.0, 27)},
      {"dom_road_10x10", neighbourhoods(10, 10, 0.25, 28)},
      {"dom_road_12x13", neighbourhoods(12, 13, 0.25, 29)},
      {"dom_road_15x15", neighbourhoods(15, 15, 0.25, 30)},
      {"dom_road_17x17", neighbourhoods(17, 17, 0.25, 31)},
      {"hyper2to5_200_300", hypergraph(200, 300, 5, 32)},
      {"hyper2to5_400_1000", hypergraph(400, 1000, 5, 33)},
      {"ties_twins4_cubic_60", withTwins(cubicGraph(60, 34), 4)},
      {"longthin_path_20000", cycles(1, 20000)},
      {"shortwide_8x5000", denseLines(5000, 8, 0.3, 35)},
      {"shortwide_2x200000", denseLines(200000, 2, 0.5, 36)},
      {"blocks_60x12", blockProduct(60, 12, 8, 37)},
  };
  // Random lines of 2 to 5 columns at lines/columns ratios 0.5 to 4, at two
  // column counts.
  unsigned seed = 100;
  for (int size = 2; size <= 5; ++size) {
    for (int p : {50, 150}) {
      for (int twice : {1, 2, 4, 8}) {
        const int count = p * twice / 2;
        list.push_back(
            {"rand" + std::to_string(size) + "_" + std::to_string(p) + "_" + std::to_string(count),
             randomLines(p, count, size, ++seed)});
      }
    }
  }
  const auto add = [&](std::string name, tarvex::coverProblem H) {
    list.push_back({std::move(name), std::move(H)});
  };
  add("vc_gnm_500_500", randomGraph(500, 500, 201));
  add("vc_gnm_500_1000", randomGraph(500, 1000, 202));
  add("vc_gnm_5000_5000", randomGraph(5000, 5000, 203));
  add("vc_gnm_5000_10000", randomGraph(5000, 10000, 204));
  add("vc_cubic_240", cubicGraph(160, 205));
  add("grid_10x10", fullGrid(10, 10));
  add("grid_15x40", fullGrid(15, 40));
  add("grid_50x50", fullGrid(50, 50));
  add("dom_tri_10x10", closedNeighbourhoods(100, thinnedTriangulation(10, 10, 0.3, 206)));
  add("dom_tri_12x13", closedNeighbourhoods(156, thinnedTriangulation(12, 13, 0.3, 207)));
  add("dom_tri_17x17", closedNeighbourhoods(289, thinnedTriangulation(17, 17, 0.3, 208)));
  add("dom_geo_100", closedNeighbourhoods(100, geometricPlanar(100, 0.3, 209)));
  add("dom_geo_200", closedNeighbourhoods(200, geometricPlanar(200, 0.3, 210)));
  add("dom_geo_300", closedNeighbourhoods(300, geometricPlanar(300, 0.3, 211)));
  add("ties_twins3_rand3_30", withTwins(randomLines(30, 30, 3, 212), 3));
  add("ties_twins2_cubic_100", withTwins(cubicGraph(100, 213), 2));
  add("ties_twins5_grid_6x6", withTwins(fullGrid(6, 6), 5));
  add("ties_cliques_4x100", cliques(100, 4));
  add("ties_cliques_12x8", cliques(8, 12));
  add("longthin_30x5000", hypergraph(30, 5000, 5, 214));
  add("longthin_40x20000", hypergraph(40, 20000, 5, 215));
  add("longthin_80x2000", hypergraph(80, 2000, 4, 216));
  add("shortwide_4x20000", denseLines(20000, 4, 0.3, 217));
  add("shortwide_16x2000", denseLines(2000, 16, 0.3, 218));
  add("shortwide_32x1000", denseLines(1000, 32, 0.2, 219));
  add("blocks_10x12", blockProduct(10, 12, 8, 220));
  add("blocks_300x12", blockProduct(300, 12, 8, 221));
  add("blocks_20x30", blockProduct(20, 30, 25, 222));
  add("cross_12", crossingLine(12));
  add("cross_20", crossingLine(20));
  add("cross_200", crossingLine(200));
  add("cross_1000", crossingLine(1000));
  add("interval_100_w10", intervals(100, 10));
  add("interval_1000_w3", intervals(1000, 3));
  add("interval_10000_w5", intervals(10000, 5));
  add("stars_100x5", stars(100, 1, 5, 223));
  add("stars_1000x3", stars(1000, 1, 3, 224));
  add("stars_1x20000", stars(1, 20000, 20000, 225));
  add("nested_1x1000", nested(1, 1000));
  add("nested_50x40", nested(50, 40));
  add("nested_200x5", nested(200, 5));
  return list;
}

}  // namespace coversBench

// The reference of the native checks of the cover engine: an exhaustive
// walk over every subset of at most 20 columns, which gives the smallest
// rank and every cover of it in ascending lexicographic order without
// sharing any step with the engine, and a comparison of the engine's whole
// result (rank, count, parts, listing) against it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "covers/minimum_covers.hpp"

namespace tarvex_test {

using tarvex::coverProblem;
using tarvex::minimumCovers;
using coverList = std::vector<std::vector<std::int32_t>>;

struct reference {
  std::int32_t rank = -1;
  coverList covers;  ///< ascending lexicographically
};

inline reference exhaustiveCovers(const coverProblem& H) {
  std::vector<std::uint32_t> masks;
  for (const auto& line : H.lines) {
    std::uint32_t m = 0;
    for (std::int32_t c : line) m |= 1U << c;
    masks.push_back(m);
  }
  reference ref;
  int best = H.columns + 1;
  std::vector<std::uint32_t> found;
  for (std::uint32_t s = 0; s < (1U << H.columns); ++s) {
    const bool hits =
        std::all_of(masks.begin(), masks.end(), [&](std::uint32_t m) { return (m & s) != 0; });
    const int rank = __builtin_popcount(s);
    if (!hits || rank > best) continue;
    if (rank < best) found.clear();
    best = rank;
    found.push_back(s);
  }
  if (found.empty()) return ref;
  ref.rank = best;
  for (std::uint32_t s : found) {
    std::vector<std::int32_t> cover;
    for (int c = 0; c < H.columns; ++c) {
      if (s >> c & 1U) cover.push_back(c);
    }
    ref.covers.push_back(cover);
  }
  std::sort(ref.covers.begin(), ref.covers.end());
  return ref;
}

inline bool hitsEveryLine(const coverProblem& H, const std::vector<std::int32_t>& cover) {
  return std::all_of(H.lines.begin(), H.lines.end(), [&](const auto& line) {
    return std::any_of(line.begin(), line.end(), [&](std::int32_t c) {
      return std::binary_search(cover.begin(), cover.end(), c);
    });
  });
}

// The union of one listed cover of each part, for every choice, sorted.
inline coverList productOfParts(const minimumCovers& got) {
  coverList product{{}};
  for (const auto& part : got.parts) {
    coverList next;
    for (const auto& head : product) {
      for (const auto& cover : part.covers) {
        auto joined = head;
        joined.insert(joined.end(), cover.begin(), cover.end());
        std::sort(joined.begin(), joined.end());
        next.push_back(joined);
      }
    }
    product = next;
  }
  std::sort(product.begin(), product.end());
  return product;
}

inline void expectSameAsExhaustive(const coverProblem& H, const std::string& name) {
  const reference want = exhaustiveCovers(H);
  const minimumCovers got = tarvex::findMinimumCovers(H);
  ASSERT_FALSE(got.stopped) << name;
  EXPECT_EQ(got.feasible, want.rank >= 0) << name;
  EXPECT_EQ(got.rank, want.rank) << name;
  EXPECT_EQ(got.count, static_cast<double>(want.covers.size())) << name;
  EXPECT_EQ(got.listed, want.covers) << name;
  EXPECT_TRUE(got.complete) << name;
  if (!got.feasible) return;
  std::int32_t rank = 0;
  double count = 1;
  for (const auto& part : got.parts) {
    rank += part.rank;
    count *= part.count;
    EXPECT_TRUE(part.complete) << name;
    EXPECT_EQ(static_cast<double>(part.covers.size()), part.count) << name;
    EXPECT_TRUE(std::is_sorted(part.columns.begin(), part.columns.end())) << name;
  }
  EXPECT_EQ(rank, got.rank) << name;
  EXPECT_EQ(count, got.count) << name;
  EXPECT_EQ(productOfParts(got), want.covers) << name;
}

// A random cubic multigraph over p columns (p even): three stubs a column,
// paired at random, each pair a line of two; pairs of one column dropped.
inline coverProblem randomCubic(std::mt19937& rng, int p) {
  std::vector<std::int32_t> stubs;
  for (int v = 0; v < p; ++v) stubs.insert(stubs.end(), {v, v, v});
  std::shuffle(stubs.begin(), stubs.end(), rng);
  coverProblem H{p, {}};
  for (std::size_t i = 0; i + 1 < stubs.size(); i += 2) {
    if (stubs[i] != stubs[i + 1]) H.lines.push_back({stubs[i], stubs[i + 1]});
  }
  return H;
}

inline coverProblem randomProblem(std::mt19937& rng, int p, int count, double density) {
  std::bernoulli_distribution in(density);
  std::uniform_int_distribution<int> column(0, p - 1);
  coverProblem H{p, {}};
  for (int l = 0; l < count; ++l) {
    std::vector<std::int32_t> line;
    for (int c = 0; c < p; ++c) {
      if (in(rng)) line.push_back(c);
    }
    if (line.empty()) line.push_back(column(rng));
    std::shuffle(line.begin(), line.end(), rng);
    if (rng() % 4 == 0) line.push_back(line.front());
    H.lines.push_back(line);
  }
  if (!H.lines.empty() && rng() % 3 == 0) H.lines.push_back(H.lines.front());
  return H;
}

// A random H over a few base columns, each base column copied into one to
// four columns of H placed at random, so twins are everywhere and
// interleave; sometimes a line loses a copy, which breaks a class apart.
inline coverProblem twinProblem(std::mt19937& rng, int base, int lines, double density) {
  const coverProblem seed = randomProblem(rng, base, lines, density);
  std::vector<std::vector<std::int32_t>> copies(static_cast<std::size_t>(base));
  std::vector<std::int32_t> slots;
  for (int c = 0; c < base; ++c) {
    const int n = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < n; ++k) slots.push_back(c);
  }
  std::shuffle(slots.begin(), slots.end(), rng);
  for (std::size_t j = 0; j < slots.size(); ++j) {
    copies[slots[j]].push_back(static_cast<std::int32_t>(j));
  }
  coverProblem H{static_cast<std::int32_t>(slots.size()), {}};
  for (const auto& line : seed.lines) {
    std::vector<std::int32_t> spread;
    for (std::int32_t c : line) spread.insert(spread.end(), copies[c].begin(), copies[c].end());
    if (spread.size() > 1 && rng() % 5 == 0) spread.pop_back();
    H.lines.push_back(spread);
  }
  return H;
}

/// kDraws weighted draws of H against the weights of its exhaustive
/// listing: the chi-square statistic over the covers, their number, and how
/// many draws were no minimum cover at all.
struct drawFit {
  double chi = 0;
  std::size_t covers = 0;
  std::size_t strays = 0;
};

template <typename Uniform>
drawFit fitOfDraws(const coverProblem& H, const std::vector<double>& weights, std::size_t draws,
                   Uniform& uniform) {
  std::map<std::vector<std::int32_t>, double> expected;
  double total = 0;
  for (const auto& cover : exhaustiveCovers(H).covers) {
    double w = 1;
    for (std::int32_t c : cover) w *= weights[c];
    expected[cover] = w;
    total += w;
  }
  drawFit fit;
  std::map<std::vector<std::int32_t>, double> seen;
  for (const auto& cover : tarvex::drawMinimumCovers(H, weights, draws, uniform)) {
    if (expected.count(cover) == 1) {
      seen[cover] += 1;
    } else {
      ++fit.strays;
    }
  }
  for (const auto& [cover, w] : expected) {
    const double e = static_cast<double>(draws) * w / total;
    fit.chi += (seen[cover] - e) * (seen[cover] - e) / e;
  }
  fit.covers = expected.size();
  return fit;
}

/// Draws of H under weights of 0.5 + (0..7) from rng follow those weights:
/// no draw is outside the minimum covers, and the chi-square statistic stays
/// far below a bound its expected value (the covers less one) never nears.
template <typename Uniform>
void expectDrawsFollowWeights(const coverProblem& H, std::mt19937& rng, std::size_t draws,
                              Uniform& uniform, int trial) {
  std::vector<double> weights;
  for (int c = 0; c < H.columns; ++c) weights.push_back(0.5 + static_cast<double>(rng() % 8));
  const drawFit fit = fitOfDraws(H, weights, draws, uniform);
  ASSERT_EQ(fit.strays, 0U) << "trial " << trial;
  const double freedom = static_cast<double>(fit.covers) - 1;
  EXPECT_LT(fit.chi, 3 * freedom + 30) << "trial " << trial << " covers " << fit.covers;
}

}  // namespace tarvex_test

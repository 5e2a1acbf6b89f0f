// Native checks of findMinimumCovers and drawMinimumCovers. The reference is
// an exhaustive walk over every subset of at most 18 columns, which gives the
// smallest rank and every cover of it in ascending lexicographic order
// without sharing any step with the engine; counts of block-structured H are
// checked against the product of the blocks' counts worked out by hand.
#include "covers/minimum_covers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "covers/cover_engine.hpp"
#include "covers_reference.hpp"

namespace {

using tarvex::coverLimits;
using tarvex::coverProblem;
using tarvex::minimumCovers;
using tarvex_test::coverList;
using tarvex_test::exhaustiveCovers;
using tarvex_test::expectSameAsExhaustive;
using tarvex_test::hitsEveryLine;
using tarvex_test::randomProblem;
using tarvex_test::reference;

struct namedCase {
  const char* name;
  coverProblem H;
  std::int32_t rank;
  coverList covers;
};

TEST(FindMinimumCovers, NamedCases) {
  const namedCase cases[] = {
      {"four lines with three minimum covers",
       {4, {{1, 2}, {1, 2}, {2, 3}, {1, 3}}},
       2,
       {{1, 2}, {1, 3}, {2, 3}}},
      {"no lines: rank 0 and the one empty cover", {5, {}}, 0, {{}}},
      {"no columns and no lines", {0, {}}, 0, {{}}},
      {"a line with no column: infeasible", {3, {{0, 1}, {}}}, -1, {}},
      {"repeated columns in a line", {3, {{2, 0, 2}, {2}}}, 1, {{2}}},
      {"duplicate lines count once", {3, {{0, 1}, {0, 1}, {0, 1}}}, 1, {{0}, {1}}},
      {"a superset line changes nothing", {4, {{0, 1}, {0, 1, 3}, {1, 2}}}, 1, {{1}}},
      {"a dominated column is in a minimum cover",
       {3, {{0, 1}, {1, 2}, {0, 2}}},
       2,
       {{0, 1}, {0, 2}, {1, 2}}},
      {"columns in no line are in no cover", {6, {{4}, {1, 4}}}, 1, {{4}}},
      {"two parts interleave their columns",
       {4, {{0, 2}, {1, 3}}},
       2,
       {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
      {"columns past 64", {70, {{64, 69}}}, 1, {{64}, {69}}},
  };
  for (const namedCase& c : cases) {
    const minimumCovers got = tarvex::findMinimumCovers(c.H);
    EXPECT_EQ(got.rank, c.rank) << c.name;
    EXPECT_EQ(got.listed, c.covers) << c.name;
    EXPECT_EQ(got.count, static_cast<double>(c.covers.size())) << c.name;
    EXPECT_EQ(got.feasible, c.rank >= 0) << c.name;
    EXPECT_TRUE(got.complete) << c.name;
    EXPECT_FALSE(got.stopped) << c.name;
  }
}

// Work and memory follow the 1s of H: a huge p with a few lines is cheap.
TEST(FindMinimumCovers, HugeColumnCountWithFewLines) {
  const coverProblem H{2000000000, {{1999999999, 5}, {5, 7}, {7, 1999999999}}};
  const minimumCovers got = tarvex::findMinimumCovers(H);
  EXPECT_EQ(got.rank, 2);
  EXPECT_EQ(got.listed, (coverList{{5, 7}, {5, 1999999999}, {7, 1999999999}}));
  ASSERT_EQ(got.parts.size(), 1U);
  EXPECT_EQ(got.parts[0].columns, (std::vector<std::int32_t>{5, 7, 1999999999}));
}

TEST(FindMinimumCovers, InfeasibleHasNoParts) {
  const minimumCovers got = tarvex::findMinimumCovers({3, {{0, 1}, {}}});
  EXPECT_FALSE(got.feasible);
  EXPECT_EQ(got.count, 0);
  EXPECT_TRUE(got.parts.empty());
  EXPECT_TRUE(got.listed.empty());
}

TEST(FindMinimumCovers, PartsOfInterleavedColumns) {
  const minimumCovers got = tarvex::findMinimumCovers({7, {{3, 1}, {5, 0}, {0, 6}, {2}}});
  ASSERT_EQ(got.parts.size(), 3U);
  EXPECT_EQ(got.parts[0].columns, (std::vector<std::int32_t>{0, 5, 6}));
  EXPECT_EQ(got.parts[0].covers, (coverList{{0}}));
  EXPECT_EQ(got.parts[1].columns, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(got.parts[1].covers, (coverList{{1}, {3}}));
  EXPECT_EQ(got.parts[2].columns, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(got.listed, (coverList{{0, 1, 2}, {0, 2, 3}}));
}

TEST(FindMinimumCovers, MatchesExhaustiveOnRandomH) {
  std::mt19937 rng(20261222);
  for (int trial = 0; trial < 800; ++trial) {
    const int p = 1 + trial % 14;
    const int count = static_cast<int>(rng() % 18);
    const double density = 0.08 + 0.06 * static_cast<double>(trial % 6);
    expectSameAsExhaustive(randomProblem(rng, p, count, density),
                           "random " + std::to_string(trial));
  }
}

// Pairs of random graphs: vertex-cover lines, many ties.
TEST(FindMinimumCovers, MatchesExhaustiveOnRandomGraphs) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 400; ++trial) {
    const int p = 2 + trial % 13;
    std::uniform_int_distribution<int> column(0, p - 1);
    coverProblem H{p, {}};
    const int edges = 1 + static_cast<int>(rng() % (2 * p));
    for (int e = 0; e < edges; ++e) {
      const int a = column(rng), b = column(rng);
      H.lines.push_back(a == b ? std::vector<std::int32_t>{a} : std::vector<std::int32_t>{a, b});
    }
    expectSameAsExhaustive(H, "graph " + std::to_string(trial));
  }
}

// Lines of two columns whose relaxed cover is half-integral and whose odd
// cycles lift the bound above half a matching, next to lines of three
// columns that the bound of two-column lines leaves out: each against the
// exhaustive walk.
TEST(FindMinimumCovers, MatchesExhaustiveWhereOddCyclesBound) {
  const std::pair<const char*, coverProblem> cases[] = {
      {"five-cycle", {5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}}},
      {"seven-cycle", {7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 0}}}},
      {"two triangles on a path",
       {7, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 4}}}},
      {"four-clique", {4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}}},
      {"Petersen graph",
       {10,
        {{0, 1},
         {1, 2},
         {2, 3},
         {3, 4},
         {4, 0},
         {0, 5},
         {1, 6},
         {2, 7},
         {3, 8},
         {4, 9},
         {5, 7},
         {7, 9},
         {9, 6},
         {6, 8},
         {8, 5}}}},
      {"five-cycle with pendants",
       {8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}, {2, 6}, {6, 7}}}},
      {"five-cycle crossed by three-column lines",
       {8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5, 6}, {2, 6, 7}, {5, 6, 7}, {1, 7, 3}}}},
      {"odd wheel",
       {6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}}},
      {"two nine-cycles sharing a column",
       {17,
        {{0, 1},
         {1, 2},
         {2, 3},
         {3, 4},
         {4, 5},
         {5, 6},
         {6, 7},
         {7, 8},
         {8, 0},
         {0, 9},
         {9, 10},
         {10, 11},
         {11, 12},
         {12, 13},
         {13, 14},
         {14, 15},
         {15, 16},
         {16, 0}}}},
  };
  for (const auto& [name, H] : cases) expectSameAsExhaustive(H, name);
}

// Random cubic multigraphs (three stubs a column, paired at random) and
// random mixtures of two- and three-column lines of up to 18 columns:
// components large enough for the bounds to decide the search.
TEST(FindMinimumCovers, MatchesExhaustiveOnCubicAndMixedLines) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 60; ++trial) {
    const coverProblem H = tarvex_test::randomCubic(rng, 2 * (3 + trial % 7));
    expectSameAsExhaustive(H, "cubic " + std::to_string(trial));
  }
  for (int trial = 0; trial < 120; ++trial) {
    const int p = 6 + trial % 13;
    std::uniform_int_distribution<int> column(0, p - 1);
    coverProblem H{p, {}};
    const int count = p + static_cast<int>(rng() % (2 * p));
    for (int e = 0; e < count; ++e) {
      std::vector<std::int32_t> line{column(rng), column(rng)};
      if (rng() % 4 == 0) line.push_back(column(rng));
      H.lines.push_back(line);
    }
    expectSameAsExhaustive(H, "mixed " + std::to_string(trial));
  }
}

// Lines of three to five columns, where the engine bounds by shares of
// columns rather than whole disjoint lines: projective and complete designs
// whose lines all meet (one disjoint line at most, a fractional bound near
// the rank) and random ones of up to 18 columns with a few two-column lines
// among them, each against the exhaustive walk.
TEST(FindMinimumCovers, MatchesExhaustiveWhereSharedColumnsBound) {
  const coverProblem fano{
      7, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {1, 3, 5}, {1, 4, 6}, {2, 3, 6}, {2, 4, 5}}};
  expectSameAsExhaustive(fano, "the Fano plane");
  const reference fanoCovers = exhaustiveCovers(fano);
  EXPECT_EQ(fanoCovers.rank, 3);
  EXPECT_EQ(fanoCovers.covers.size(), 7u);
  for (int n : {5, 6, 7}) {
    coverProblem triples{n, {}};
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) {
        for (int c = b + 1; c < n; ++c) triples.lines.push_back({a, b, c});
      }
    }
    expectSameAsExhaustive(triples, "every triple of " + std::to_string(n) + " columns");
  }
  std::mt19937 rng(61);
  for (int trial = 0; trial < 150; ++trial) {
    const int p = 8 + trial % 11;
    std::uniform_int_distribution<int> column(0, p - 1);
    coverProblem H{p, {}};
    const int count = p + static_cast<int>(rng() % (3 * p));
    for (int e = 0; e < count; ++e) {
      std::vector<std::int32_t> line;
      const int size = rng() % 8 == 0 ? 2 : 3 + static_cast<int>(rng() % 3);
      while (static_cast<int>(line.size()) < size) {
        const std::int32_t c = column(rng);
        if (std::find(line.begin(), line.end(), c) == line.end()) line.push_back(c);
      }
      H.lines.push_back(line);
    }
    expectSameAsExhaustive(H, "shared " + std::to_string(trial));
  }
}

// k disjoint copies of a block, each block over its own columns.
coverProblem copies(const coverProblem& block, int k) {
  coverProblem H{block.columns * k, {}};
  for (int t = 0; t < k; ++t) {
    for (const auto& line : block.lines) {
      std::vector<std::int32_t> moved;
      for (std::int32_t c : line) moved.push_back(c + t * block.columns);
      H.lines.push_back(moved);
    }
  }
  return H;
}

coverProblem cycle(int n) {
  coverProblem H{n, {}};
  for (int i = 0; i < n; ++i) H.lines.push_back({i, (i + 1) % n});
  return H;
}

struct blockCase {
  const char* name;
  coverProblem block;
  int copies;
  std::int32_t blockRank;
  double blockCount;
};

TEST(FindMinimumCovers, CountsOfBlocksMultiply) {
  const blockCase cases[] = {
      {"twenty triangles: 3^20 covers", cycle(3), 20, 2, 3},
      {"thirty 5-cycles", cycle(5), 30, 3, 5},
      {"twelve 4-cycles", cycle(4), 12, 2, 2},
      {"ten 7-cycles", cycle(7), 10, 4, 7},
      {"fifteen three-column lines", {3, {{0, 1, 2}}}, 15, 1, 3},
  };
  for (const blockCase& c : cases) {
    coverLimits limits;
    limits.maxListed = 1000;
    const minimumCovers got = tarvex::findMinimumCovers(copies(c.block, c.copies), limits);
    EXPECT_EQ(got.rank, c.blockRank * c.copies) << c.name;
    EXPECT_EQ(got.count, std::pow(c.blockCount, c.copies)) << c.name;
    ASSERT_EQ(got.parts.size(), static_cast<std::size_t>(c.copies)) << c.name;
    EXPECT_EQ(got.listed.size(), 1000U) << c.name;
    EXPECT_FALSE(got.complete) << c.name;
    EXPECT_TRUE(std::is_sorted(got.listed.begin(), got.listed.end())) << c.name;
    EXPECT_TRUE(std::adjacent_find(got.listed.begin(), got.listed.end()) == got.listed.end())
        << c.name;
    for (const auto& cover : got.listed) {
      EXPECT_EQ(cover.size(), static_cast<std::size_t>(got.rank)) << c.name;
      EXPECT_TRUE(hitsEveryLine(copies(c.block, c.copies), cover)) << c.name;
    }
  }
}

coverProblem path(int n) {
  coverProblem H{n, {}};
  for (int i = 0; i + 1 < n; ++i) H.lines.push_back({i, i + 1});
  return H;
}

// The m lines {i, ..., i + w - 1} over m + w - 1 columns.
coverProblem intervals(int m, int w) {
  coverProblem H{m + w - 1, {}};
  for (int i = 0; i < m; ++i) {
    std::vector<std::int32_t> line;
    for (int j = 0; j < w; ++j) line.push_back(i + j);
    H.lines.push_back(line);
  }
  return H;
}

// The rank and the count of intervals(m, w) by a walk along the columns
// whose state is the number of columns passed since the last one taken
// (fewer than w, or a line would be missed).
std::pair<std::int32_t, double> intervalCovers(int m, int w) {
  constexpr std::int32_t kNone = 1 << 29;
  std::vector<std::int32_t> rank(static_cast<std::size_t>(w), kNone);
  std::vector<double> count(static_cast<std::size_t>(w), 0);
  rank[0] = 0;
  count[0] = 1;
  for (int column = 0; column < m + w - 1; ++column) {
    std::vector<std::int32_t> nextRank(static_cast<std::size_t>(w), kNone);
    std::vector<double> nextCount(static_cast<std::size_t>(w), 0);
    const auto reach = [&](int state, std::int32_t r, double n) {
      if (r < nextRank[state]) {
        nextRank[state] = r;
        nextCount[state] = n;
      } else if (r == nextRank[state]) {
        nextCount[state] += n;
      }
    };
    for (int state = 0; state < w; ++state) {
      if (rank[state] == kNone) continue;
      reach(0, rank[state] + 1, count[state]);
      if (state + 1 < w) reach(state + 1, rank[state], count[state]);
    }
    rank = nextRank;
    count = nextCount;
  }
  const std::int32_t best = *std::min_element(rank.begin(), rank.end());
  double ways = 0;
  for (int state = 0; state < w; ++state) ways += rank[state] == best ? count[state] : 0;
  return {best, ways};
}

// Long cycles, paths and runs of intervals are one part each with counts
// known apart from the engine (an odd cycle of n columns has n minimum
// covers, an even one 2; a path of an even number n of columns has n / 2 + 1,
// an odd one 1; intervals by intervalCovers). Their residuals take cache
// keys of lines and columns and of lines and excluded columns (the
// intervals keep excluded columns in lines still open), as lists and as
// bitsets, and two residuals that differ only in their excluded columns
// must not share an entry; under a budget of 256 KB the cache is cleared
// and refilled hundreds of times over.
TEST(FindMinimumCovers, LongCyclesPathsAndIntervalsUnderEveryCacheBudget) {
  struct lineCase {
    std::string name;
    coverProblem H;
    std::int32_t rank;
    double count;
  };
  std::vector<lineCase> cases = {
      {"cycle of 301", cycle(301), 151, 301},    {"cycle of 400", cycle(400), 200, 2},
      {"cycle of 1001", cycle(1001), 501, 1001}, {"path of 300", path(300), 150, 151},
      {"path of 301", path(301), 150, 1},        {"path of 1000", path(1000), 500, 501},
  };
  for (const int w : {3, 4, 5}) {
    // 301 lines of four or five columns take seconds under the small budget.
    for (const int m : {100, 150, w == 3 ? 301 : 200}) {
      const auto [rank, count] = intervalCovers(m, w);
      cases.push_back(
          {std::to_string(m) + " intervals of " + std::to_string(w), intervals(m, w), rank, count});
    }
  }
  for (const lineCase& c : cases) {
    // A thousand columns in a row nest too deep for the small budget where
    // levels are large (under the address sanitizer).
    std::vector<std::size_t> budgets = {std::size_t{1} << 30};
    if (c.H.columns < 1000) budgets.push_back(std::size_t{256} << 10);
    for (const std::size_t budget : budgets) {
      coverLimits limits;
      limits.maxListed = 4;
      limits.maxMemoryBytes = budget;
      const minimumCovers got = tarvex::findMinimumCovers(c.H, limits);
      const std::string name = c.name + ", budget " + std::to_string(budget);
      EXPECT_EQ(got.rank, c.rank) << name;
      EXPECT_EQ(got.count, c.count) << name;
      ASSERT_EQ(got.parts.size(), 1U) << name;
      for (const auto& cover : got.listed) EXPECT_TRUE(hitsEveryLine(c.H, cover)) << name;
    }
  }
}

// With a cap, the listing holds the lexicographically first covers.
TEST(FindMinimumCovers, ListingCapKeepsTheFirstCovers) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 150; ++trial) {
    const coverProblem H = randomProblem(rng, 4 + trial % 10, 3 + trial % 9, 0.25);
    const reference want = exhaustiveCovers(H);
    coverLimits limits;
    limits.maxListed = trial % 4;
    const minimumCovers got = tarvex::findMinimumCovers(H, limits);
    const std::size_t shown = std::min(want.covers.size(), limits.maxListed);
    EXPECT_EQ(got.count, static_cast<double>(want.covers.size()));
    EXPECT_EQ(got.listed, coverList(want.covers.begin(), want.covers.begin() + shown));
    EXPECT_EQ(got.complete, want.covers.size() <= limits.maxListed);
    for (const auto& part : got.parts) {
      EXPECT_LE(part.covers.size(), limits.maxListed);
      EXPECT_EQ(part.complete, part.count <= static_cast<double>(limits.maxListed));
    }
  }
}

// Eight triangles whose columns interleave (triangle t holds t, t + 8 and
// t + 16): the capped listing is the first covers of the whole product,
// built here by brute force and sorted.
TEST(FindMinimumCovers, CappedProductIsItsFirstCovers) {
  coverProblem H{24, {}};
  for (int t = 0; t < 8; ++t) {
    H.lines.push_back({t, t + 8});
    H.lines.push_back({t + 8, t + 16});
    H.lines.push_back({t, t + 16});
  }
  coverList all;
  for (int code = 0; code < 6561; ++code) {
    std::vector<std::int32_t> cover;
    for (int t = 0, rest = code; t < 8; ++t, rest /= 3) {
      const int left = rest % 3;  // the column of the triangle left out
      for (int k = 0; k < 3; ++k) {
        if (k != left) cover.push_back(t + 8 * k);
      }
    }
    std::sort(cover.begin(), cover.end());
    all.push_back(cover);
  }
  std::sort(all.begin(), all.end());
  coverLimits limits;
  limits.maxListed = 1000;
  const minimumCovers got = tarvex::findMinimumCovers(H, limits);
  EXPECT_EQ(got.count, 6561);
  EXPECT_EQ(got.listed, coverList(all.begin(), all.begin() + 1000));
  limits.maxListed = 10000;
  EXPECT_EQ(tarvex::findMinimumCovers(H, limits).listed, all);
}

/// A family of small H for the capped listings below, built from a seed.
struct listingFamily {
  const char* name;
  coverProblem (*build)(std::mt19937& rng, int trial);
};

// Every cap from 0 to past the count on small H of each family: the
// listing is the first `cap` covers of the exhaustive listing, and complete
// exactly when it holds them all.
TEST(FindMinimumCovers, EveryCapListsTheFirstCovers) {
  const listingFamily families[] = {
      {"random lines",
       [](std::mt19937& rng, int trial) {
         return tarvex_test::randomProblem(rng, 6 + trial % 9, 4 + trial % 8, 0.3);
       }},
      {"twin-heavy lines",
       [](std::mt19937& rng, int trial) {
         return tarvex_test::twinProblem(rng, 3 + trial % 4, 2 + trial % 7, 0.35);
       }},
      {"two-column lines",
       [](std::mt19937& rng, int trial) {
         coverProblem H{10 + trial % 7, {}};
         for (int l = 0; l < 8 + trial % 10; ++l) {
           const auto a = static_cast<std::int32_t>(rng() % H.columns);
           const auto b = static_cast<std::int32_t>((a + 1 + rng() % (H.columns - 1)) % H.columns);
           H.lines.push_back({a, b});
         }
         return H;
       }},
  };
  for (const listingFamily& family : families) {
    std::mt19937 rng(4242);
    for (int trial = 0; trial < 40; ++trial) {
      const coverProblem H = family.build(rng, trial);
      if (H.columns > 18) continue;
      const reference want = exhaustiveCovers(H);
      for (std::size_t cap = 0; cap <= want.covers.size() + 1; ++cap) {
        coverLimits limits;
        limits.maxListed = cap;
        const minimumCovers got = tarvex::findMinimumCovers(H, limits);
        const std::size_t n = std::min(cap, want.covers.size());
        ASSERT_EQ(got.listed, coverList(want.covers.begin(), want.covers.begin() + n))
            << family.name << " trial " << trial << " cap " << cap;
        EXPECT_EQ(got.complete, cap >= want.covers.size()) << family.name << " trial " << trial;
      }
    }
  }
}

// A part with many more covers than the cap is walked cover after cover
// rather than spelled out whole: small caps list the start of the
// exhaustive listing. Triangles that share one column over shuffled column
// numbers: through the shared column, one more of each triangle, so 2^t
// covers, or 3^t where each triangle holds a twin.
TEST(FindMinimumCovers, SmallCapsOfPartsWithManyCoversListTheFirstCovers) {
  std::mt19937 rng(99);
  for (const auto& [triangles, twins] :
       {std::pair{8, false}, std::pair{9, false}, std::pair{5, true}, std::pair{6, true}}) {
    const int width = twins ? 3 : 2;
    std::vector<std::int32_t> name(static_cast<std::size_t>(1 + width * triangles));
    std::iota(name.begin(), name.end(), 0);
    std::shuffle(name.begin(), name.end(), rng);
    coverProblem H{static_cast<std::int32_t>(name.size()), {}};
    for (int t = 0; t < triangles; ++t) {
      const std::int32_t a = name[1 + width * t], b = name[2 + width * t];
      std::vector<std::int32_t> centreA{name[0], a}, ab{a, b};
      if (twins) {
        centreA.push_back(name[3 + width * t]);
        ab.push_back(name[3 + width * t]);
      }
      H.lines.insert(H.lines.end(), {centreA, {name[0], b}, ab});
    }
    const reference want = exhaustiveCovers(H);
    ASSERT_EQ(want.covers.size(), twins ? std::pow(3, triangles) : std::pow(2, triangles));
    for (std::size_t cap :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, want.covers.size() / 65}) {
      coverLimits limits;
      limits.maxListed = cap;
      EXPECT_EQ(
          tarvex::findMinimumCovers(H, limits).listed,
          coverList(want.covers.begin(), want.covers.begin() + static_cast<std::ptrdiff_t>(cap)))
          << triangles << " triangles, cap " << cap;
    }
  }
}

// A part whose walk asks the whole part for a next cover: the answer comes
// in the order the part's splits meet its members, and the listed cover
// must still be ascending, like every other. 230 covers of rank 8 (from a
// random instance, columns renumbered), walked at caps below 230 / 16.
TEST(FindMinimumCovers, CoversFromAnAskOfThePartAreAscending) {
  coverProblem H{26,
                 {{13, 16},
                  {2, 10, 21},
                  {2, 5, 6, 15, 17, 20, 21, 23},
                  {1, 11, 12, 14, 22, 25},
                  {3, 7},
                  {9, 12, 22},
                  {0, 5, 7, 15, 17, 23},
                  {19, 20},
                  {6, 12, 13, 22, 24},
                  {4, 8, 9},
                  {16, 18, 24},
                  {4, 5, 8, 15, 17, 23},
                  {10, 24},
                  {14},
                  {3, 19}}};
  const reference want = exhaustiveCovers(H);
  ASSERT_EQ(want.covers.size(), 230U);
  for (std::size_t cap = 1; cap < 15; ++cap) {
    coverLimits limits;
    limits.maxListed = cap;
    EXPECT_EQ(
        tarvex::findMinimumCovers(H, limits).listed,
        coverList(want.covers.begin(), want.covers.begin() + static_cast<std::ptrdiff_t>(cap)))
        << "cap " << cap;
  }
}

// Eight long lines over 117 columns with twin classes (2025 covers of rank
// 3): a listing of 20 to 126 covers goes from cover to cover and keeps the
// first covers of components under their constraints. A component's key
// and the constraints after it must not read as another component's key
// with other constraints, or a first cover kept for one is handed to the
// other and the walk lists a cover twice.
TEST(FindMinimumCovers, KeptFirstCoversAreNotMistakenAcrossComponents) {
  const coverProblem H{
      117,
      {{10, 12, 28, 51, 61, 94, 103},
       {2,  12, 19, 20, 36, 39, 46, 47, 52, 53,  54,  55,  56,  67,  68,
        69, 70, 71, 73, 78, 88, 94, 98, 99, 100, 103, 104, 106, 109, 113},
       {10, 15, 16, 19, 20, 27, 28, 32, 36, 38, 42,  45,  46,  50,  52,  55,  56,
        64, 65, 67, 68, 69, 72, 79, 92, 95, 99, 100, 102, 109, 111, 112, 113, 114},
       {1,  2,  3,  4,  7,  8,  13, 14, 17, 18, 22,  24,  26,  27,  31,  32,  34,  35, 38,
        40, 43, 45, 46, 47, 53, 56, 57, 58, 59, 63,  64,  67,  68,  71,  72,  79,  80, 81,
        84, 87, 90, 91, 92, 95, 96, 97, 98, 99, 103, 104, 105, 106, 109, 112, 113, 114},
       {0,  2,  3,  5,  7,  9,  10, 11, 12, 14,  15,  17,  18,  21,  22,  24,  30, 32,
        38, 39, 40, 41, 44, 46, 47, 49, 51, 53,  54,  58,  59,  60,  61,  62,  63, 64,
        75, 80, 84, 87, 89, 90, 94, 97, 99, 102, 106, 107, 109, 111, 112, 115, 116},
       {0,  2,  5,  7,  8,  9,  12, 14, 15, 17, 19, 24, 25,  27,  29, 30, 31,
        32, 34, 38, 39, 40, 42, 43, 44, 50, 58, 59, 61, 63,  67,  68, 69, 70,
        71, 72, 75, 76, 82, 83, 86, 88, 93, 95, 96, 97, 100, 104, 111},
       {2, 9, 26, 28, 42, 52, 53, 62, 63, 72, 73, 76, 79, 80, 83, 96, 111},
       {0,  15, 24, 26, 27, 29, 32, 33, 37, 39, 42, 43, 46, 50, 51, 52,  53,  54,  55,
        56, 57, 59, 61, 65, 69, 71, 75, 83, 87, 90, 93, 95, 96, 97, 105, 107, 110, 115}}};
  coverLimits whole;
  whole.maxListed = 100000;
  const minimumCovers all = tarvex::findMinimumCovers(H, whole);
  ASSERT_EQ(all.listed.size(), 2025U);
  ASSERT_TRUE(std::is_sorted(all.listed.begin(), all.listed.end()));
  for (const std::size_t cap : {20, 27, 50, 100, 122, 126}) {
    coverLimits limits;
    limits.maxListed = cap;
    EXPECT_EQ(tarvex::findMinimumCovers(H, limits).listed,
              coverList(all.listed.begin(), all.listed.begin() + static_cast<std::ptrdiff_t>(cap)))
        << "cap " << cap;
  }
}

// The whole listing of H holds `count` distinct minimum covers in
// ascending order, so it is every one of them, and the listing at each cap
// is its start; returns it.
minimumCovers expectWholeListing(const coverProblem& H, const std::string& name) {
  coverLimits limits;
  limits.maxListed = 1000000;
  const minimumCovers all = tarvex::findMinimumCovers(H, limits);
  EXPECT_TRUE(all.complete) << name;
  EXPECT_EQ(static_cast<double>(all.listed.size()), all.count) << name;
  EXPECT_TRUE(std::is_sorted(all.listed.begin(), all.listed.end())) << name;
  EXPECT_TRUE(std::adjacent_find(all.listed.begin(), all.listed.end()) == all.listed.end()) << name;
  for (const auto& cover : all.listed) {
    EXPECT_EQ(cover.size(), static_cast<std::size_t>(all.rank)) << name;
    EXPECT_TRUE(hitsEveryLine(H, cover)) << name;
  }
  for (std::size_t cap : {1, 2, 3, 17, 100, 999}) {
    limits.maxListed = cap;
    const std::size_t n = std::min(cap, all.listed.size());
    EXPECT_EQ(tarvex::findMinimumCovers(H, limits).listed,
              coverList(all.listed.begin(), all.listed.begin() + static_cast<std::ptrdiff_t>(n)))
        << name << " cap " << cap;
  }
  return all;
}

// One connected part too large to enumerate but with a countable number of
// covers: a path of triangles and squares, each joined to the next through
// a column, with twins in some of them, over shuffled column numbers.
TEST(FindMinimumCovers, CappedListingsOfALargePartAreItsStart) {
  std::mt19937 rng(7);
  const int blocks = 9;
  std::vector<std::int32_t> name(static_cast<std::size_t>(blocks * 5));
  std::iota(name.begin(), name.end(), 0);
  std::shuffle(name.begin(), name.end(), rng);
  coverProblem H{blocks * 5, {}};
  for (int b = 0; b < blocks; ++b) {
    const int base = 5 * b, size = 3 + b % 2;
    for (int i = 0; i < size; ++i) {
      std::vector<std::int32_t> line{name[base + i], name[base + (i + 1) % size]};
      if (b % 3 == 0 && i == 0) line.push_back(name[base + 4]);  // a twin of column base + 1
      if (b % 3 == 0 && i == 1) line.push_back(name[base + 4]);
      H.lines.push_back(line);
    }
    if (b + 1 < blocks) H.lines.push_back({name[base + 2], name[base + 5]});
  }
  const minimumCovers all = expectWholeListing(H, "path of blocks");
  EXPECT_EQ(all.parts.size(), 1U);
  EXPECT_GT(all.count, 1000);
}

// Twin-heavy H of 20 to 60 columns, past the exhaustive walk: classes of
// many interleaved members, whose passed members the listing tracks.
TEST(FindMinimumCovers, WholeListingsOfTwinHeavyH) {
  std::mt19937 rng(515);
  for (int trial = 0; trial < 60; ++trial) {
    const coverProblem H = tarvex_test::twinProblem(rng, 8 + trial % 8, 6 + trial % 12, 0.3);
    if (H.columns < 20) continue;
    if (tarvex::findMinimumCovers(H, coverLimits{0}).count > 200000) continue;
    expectWholeListing(H, "twins " + std::to_string(trial));
  }
}

// The listing follows the splits the count kept in its cache; under a
// budget of 256 KB the cache is cleared and refilled while the count and
// the listing run, so the listing meets components it must split and solve
// again. At every cap and budget the listing is the start of the whole
// listing, including over shuffled columns, whose order the splits do not
// follow.
TEST(FindMinimumCovers, CappedListingsUnderASmallCacheBudgetAreTheStart) {
  std::mt19937 rng(2024);
  std::vector<std::int32_t> name(122);
  std::iota(name.begin(), name.end(), 0);
  std::shuffle(name.begin(), name.end(), rng);
  coverProblem shuffled = intervals(120, 3);
  for (auto& line : shuffled.lines) {
    for (std::int32_t& c : line) c = name[c];
  }
  const std::vector<std::pair<std::string, coverProblem>> cases = {
      {"cycle of 301", cycle(301)},
      {"path of 300", path(300)},
      {"120 intervals of 3", intervals(120, 3)},
      {"120 shuffled intervals of 3", shuffled},
      {"90 intervals of 4", intervals(90, 4)},
  };
  for (const auto& [label, H] : cases) {
    coverLimits limits;
    limits.maxListed = 1000000;
    const minimumCovers all = tarvex::findMinimumCovers(H, limits);
    ASSERT_TRUE(all.complete) << label;
    ASSERT_EQ(static_cast<double>(all.listed.size()), all.count) << label;
    for (const std::size_t budget : {std::size_t{1} << 30, std::size_t{256} << 10}) {
      for (const std::size_t cap : {1, 5, 17, 60}) {
        limits.maxListed = cap;
        limits.maxMemoryBytes = budget;
        const std::size_t n = std::min(cap, all.listed.size());
        EXPECT_EQ(
            tarvex::findMinimumCovers(H, limits).listed,
            coverList(all.listed.begin(), all.listed.begin() + static_cast<std::ptrdiff_t>(n)))
            << label << ", budget " << budget << ", cap " << cap;
      }
    }
  }
}

TEST(FindMinimumCovers, ListingPastTheMemoryBudgetThrows) {
  coverLimits limits;
  limits.maxMemoryBytes = 4096;
  EXPECT_THROW(tarvex::findMinimumCovers(copies(cycle(3), 12), limits), std::length_error);
  limits.maxListed = 2;
  EXPECT_EQ(tarvex::findMinimumCovers(copies(cycle(3), 12), limits).count, 531441);
}

TEST(FindMinimumCovers, OutOfRangeColumnsThrow) {
  const coverProblem bad[] = {{3, {{0, 3}}}, {3, {{-1}}}, {-1, {}}, {0, {{0}}}};
  for (const coverProblem& H : bad) {
    EXPECT_THROW(tarvex::findMinimumCovers(H), std::out_of_range);
    EXPECT_THROW(
        tarvex::drawMinimumCovers(H, std::vector<double>(H.columns > 0 ? H.columns : 0, 1.0), 1,
                                  [] { return 0.5; }),
        std::out_of_range);
  }
  try {
    tarvex::findMinimumCovers({3, {{0, 3}}});
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(std::string(e.what()), "findMinimumCovers: column 3 is outside 0..2");
  }
}

TEST(DrawMinimumCovers, BadInputThrows) {
  const auto half = [] { return 0.5; };
  const coverProblem H{3, {{0, 1}}};
  EXPECT_THROW(tarvex::drawMinimumCovers(H, {1, 1}, 1, half), std::invalid_argument);
  EXPECT_THROW(tarvex::drawMinimumCovers(H, {1, 0, 1}, 1, half), std::invalid_argument);
  EXPECT_THROW(tarvex::drawMinimumCovers(H, {1, -1, 1}, 1, half), std::invalid_argument);
  EXPECT_THROW(tarvex::drawMinimumCovers(H, {1, INFINITY, 1}, 1, half), std::invalid_argument);
  EXPECT_THROW(tarvex::drawMinimumCovers(H, {1, NAN, 1}, 1, half), std::invalid_argument);
  EXPECT_THROW(tarvex::drawMinimumCovers({3, {{0}, {}}}, {1, 1, 1}, 1, half),
               std::invalid_argument);
  EXPECT_EQ(tarvex::drawMinimumCovers({3, {}}, {1, 1, 1}, 2, half), (coverList{{}, {}}));
}

// Draws on small H against the weights of the listed covers: a chi-square
// statistic over the covers, with a fixed seed and a bound far above its
// expected value (the number of covers less one), so it never flakes.
TEST(DrawMinimumCovers, FrequenciesFollowTheWeights) {
  std::mt19937 rng(424242);
  std::mt19937_64 source(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto uniform = [&] { return unit(source); };
  constexpr std::size_t kDraws = 20000;
  for (int trial = 0; trial < 12; ++trial) {
    coverProblem H = trial == 0 ? coverProblem{4, {{1, 2}, {1, 2}, {2, 3}, {1, 3}}}
                                : randomProblem(rng, 5 + trial % 6, 4 + trial % 5, 0.3);
    tarvex_test::expectDrawsFollowWeights(H, rng, kDraws, uniform, trial);
  }
}

// A poll that asks to stop makes a long search stop and say so; a poll that
// never asks changes nothing.
TEST(FindMinimumCovers, StopsWhenAsked) {
  std::mt19937 rng(3);
  coverProblem H{100, {}};
  for (int l = 0; l < 150; ++l) {
    H.lines.push_back({static_cast<int>(rng() % 100), static_cast<int>(rng() % 100),
                       static_cast<int>(rng() % 100), static_cast<int>(rng() % 100)});
  }
  {
    const tarvex::scopedSearchPoll poll([](void*) { return true; }, nullptr);
    const minimumCovers got = tarvex::findMinimumCovers(H);
    EXPECT_TRUE(got.stopped);
    EXPECT_FALSE(got.complete);
    EXPECT_TRUE(got.listed.empty());
    const auto draws =
        tarvex::drawMinimumCovers(H, std::vector<double>(100, 1.0), 5, [] { return 0.5; });
    EXPECT_TRUE(draws.empty());
  }
  const coverProblem small = randomProblem(rng, 14, 20, 0.2);
  const minimumCovers free = tarvex::findMinimumCovers(small);
  const tarvex::scopedSearchPoll poll([](void*) { return false; }, nullptr);
  const minimumCovers got = tarvex::findMinimumCovers(small);
  EXPECT_FALSE(got.stopped);
  EXPECT_EQ(got.listed, free.listed);
  EXPECT_EQ(got.count, free.count);
}

// A stop asked at each of the polls of one solve in turn, on a graph whose
// listing of 1000 covers asks several: a stop gives nothing listed and not
// complete, also when it comes during the listing, after the count, and no
// part holds a listing cut short; with no stop the listing is the one of a
// free run.
TEST(FindMinimumCovers, StopsDuringTheListing) {
  std::mt19937 rng(11);
  coverProblem H{300, {}};
  for (int l = 0; l < 300; ++l) {
    const auto a = static_cast<std::int32_t>(rng() % 300);
    H.lines.push_back({a, static_cast<std::int32_t>((a + 1 + rng() % 299) % 300)});
  }
  coverLimits limits;
  limits.maxListed = 1000;
  const minimumCovers free = tarvex::findMinimumCovers(H, limits);
  ASSERT_EQ(free.listed.size(), 1000U);
  struct pollCount {
    int calls = 0, stopAt = 0;
  };
  const auto poll = [](void* data) {
    auto* p = static_cast<pollCount*>(data);
    return ++p->calls == p->stopAt || (p->stopAt > 0 && p->calls > p->stopAt);
  };
  pollCount counted;
  {
    const tarvex::scopedSearchPoll scope(poll, &counted);
    EXPECT_EQ(tarvex::findMinimumCovers(H, limits).listed, free.listed);
  }
  int duringListing = 0;
  for (int at = 1; at <= counted.calls; ++at) {
    pollCount stopping;
    stopping.stopAt = at;
    const tarvex::scopedSearchPoll scope(poll, &stopping);
    const minimumCovers got = tarvex::findMinimumCovers(H, limits);
    EXPECT_TRUE(got.stopped) << at;
    EXPECT_FALSE(got.complete) << at;
    EXPECT_TRUE(got.listed.empty()) << at;
    for (std::size_t i = 0; i < got.parts.size(); ++i) {
      if (!got.parts[i].covers.empty()) {
        EXPECT_EQ(got.parts[i].covers, free.parts[i].covers) << at;
      }
    }
    duringListing += got.count == free.count;
  }
  EXPECT_GT(duringListing, 0);
}

}  // namespace

namespace {

// The rank alone, on the random families of the exhaustive checks: the
// proven rank is the exhaustive one, nothing is listed and nothing counted.
TEST(FindMinimumCovers, RankAloneMatchesExhaustive) {
  std::mt19937 rng(808);
  coverLimits limits;
  limits.countCovers = false;
  for (int trial = 0; trial < 600; ++trial) {
    const int p = 1 + trial % 16;
    const coverProblem H =
        randomProblem(rng, p, static_cast<int>(rng() % 20), 0.08 + 0.05 * (trial % 7));
    const reference want = exhaustiveCovers(H);
    const minimumCovers got = tarvex::findMinimumCovers(H, limits);
    const std::string name = "random " + std::to_string(trial);
    EXPECT_EQ(got.rank, want.rank) << name;
    if (want.rank < 0) continue;
    EXPECT_TRUE(std::isnan(got.count)) << name;
    EXPECT_TRUE(std::isnan(got.logCount)) << name;
    EXPECT_TRUE(got.listed.empty()) << name;
    EXPECT_FALSE(got.complete) << name;
  }
}

// logCount carries counts past the range of a double: 400 disjoint lines
// of 10 columns have 10^400 minimum covers; the count itself is infinite.
TEST(FindMinimumCovers, LogCountPastTheRangeOfADouble) {
  struct logCase {
    const char* name;
    int lines, width;
  };
  const logCase cases[] = {{"one line of three", 1, 3},
                           {"20 lines of 7", 20, 7},
                           {"400 lines of 10, past 1e308", 400, 10}};
  for (const logCase& c : cases) {
    coverProblem H{c.lines * c.width, {}};
    for (int l = 0; l < c.lines; ++l) {
      std::vector<std::int32_t> line;
      for (int j = 0; j < c.width; ++j) line.push_back(l * c.width + j);
      H.lines.push_back(line);
    }
    coverLimits limits;
    limits.maxListed = 1;
    const minimumCovers got = tarvex::findMinimumCovers(H, limits);
    const double want = c.lines * std::log(static_cast<double>(c.width));
    EXPECT_NEAR(got.logCount, want, 1e-12 * want) << c.name;
    EXPECT_EQ(got.count, std::pow(static_cast<double>(c.width), c.lines)) << c.name;
  }
  EXPECT_EQ(tarvex::findMinimumCovers({2, {{}}}).logCount, -HUGE_VAL);
}

// The comb of n teeth: the line of columns 0..n-1 and the teeth {i, n+i}.
// Its minimum covers take one column of each tooth, not all of them from
// n..2n-1: rank n, 2^n - 1 covers. The search nests a level a tooth, so
// past 4000 teeth it nests deeper than a thread's own stack held.
coverProblem comb(int n) {
  coverProblem H{2 * n, {{}}};
  for (int i = 0; i < n; ++i) {
    H.lines[0].push_back(i);
    H.lines.push_back({i, n + i});
  }
  return H;
}

// The first covers of the comb in lexicographic order: 0..n-1, then the
// last tooth's other column, then the one before it.
coverList firstCombCovers(int n) {
  std::vector<std::int32_t> first;
  for (int i = 0; i < n; ++i) first.push_back(i);
  std::vector<std::int32_t> second(first.begin(), first.end() - 1);
  second.push_back(2 * n - 1);
  std::vector<std::int32_t> third(first.begin(), first.end() - 2);
  third.push_back(n - 1);
  third.push_back(2 * n - 2);
  return {first, second, third};
}

// Past the nesting that the calling thread's stack allows (kCoverInlineDepth)
// by a tenth; the sanitizers allow fewer levels and run each far slower.
constexpr int kDeepTeeth = tarvex::kCoverInlineDepth + tarvex::kCoverInlineDepth / 10;

TEST(FindMinimumCovers, DeepCombIsCountedListedAndDrawn) {
  const coverProblem H = comb(kDeepTeeth);
  coverLimits limits;
  limits.maxListed = 3;
  // The listing retraces the search with the first cover of every
  // component on the way, so the deep comb lists within 4 GB, not 1.
  limits.maxMemoryBytes = std::size_t(4) << 30;
  const minimumCovers got = tarvex::findMinimumCovers(H, limits);
  ASSERT_FALSE(got.stopped);
  EXPECT_EQ(got.rank, kDeepTeeth);
  ASSERT_EQ(got.parts.size(), 1u);
  const double want = kDeepTeeth * std::log(2.0);
  EXPECT_NEAR(got.logCount, want, 1e-12 * want);
  EXPECT_EQ(got.listed, firstCombCovers(kDeepTeeth));
  EXPECT_FALSE(got.complete);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Heavy upper columns: the draws lean to the last cover, never reached.
  std::vector<double> weights(2 * kDeepTeeth, 1.0);
  for (int i = kDeepTeeth; i < 2 * kDeepTeeth; ++i) weights[i] = 1e3;
  const auto draws = tarvex::drawMinimumCovers(H, weights, 3, [&] { return unit(rng); });
  ASSERT_EQ(draws.size(), 3u);
  for (const auto& cover : draws) {
    EXPECT_EQ(cover.size(), static_cast<std::size_t>(kDeepTeeth));
    EXPECT_TRUE(hitsEveryLine(H, cover));
    EXPECT_TRUE(std::is_sorted(cover.begin(), cover.end()));
  }
}

TEST(FindMinimumCovers, DeepCombStopsWhenAsked) {
  const coverProblem H = comb(kDeepTeeth);
  const tarvex::scopedSearchPoll poll([](void*) { return true; }, nullptr);
  const minimumCovers got = tarvex::findMinimumCovers(H);
  EXPECT_TRUE(got.stopped);
  EXPECT_TRUE(got.listed.empty());
  const auto draws =
      tarvex::drawMinimumCovers(H, std::vector<double>(2 * kDeepTeeth, 1.0), 2, [] { return 0.5; });
  EXPECT_TRUE(draws.empty());
}

// On a large stack the stack in use and the component lists count against
// the memory limit; past it the search is refused with a text that names
// the limit. A long path (the lines {i, i + 1}) may nest as deep as it has
// columns, so it runs on a large stack, and its first levels' lists pass 1 MB.
TEST(FindMinimumCovers, DeepSearchPastTheMemoryLimitIsRefused) {
  coverProblem H{2 * kDeepTeeth + 1, {}};
  for (int i = 0; i < 2 * kDeepTeeth; ++i) H.lines.push_back({i, i + 1});
  coverLimits limits;
  limits.maxMemoryBytes = std::size_t{1} << 20;
  const auto namesTheLimit = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::length_error& error) {
      return std::string(error.what()).find("than the memory limit (maxMemoryMB) holds") !=
             std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(namesTheLimit([&] { tarvex::findMinimumCovers(H, limits); }));
  EXPECT_TRUE(namesTheLimit([&] {
    tarvex::drawMinimumCovers(
        H, std::vector<double>(2 * kDeepTeeth + 1, 1.0), 1, [] { return 0.5; }, limits);
  }));
}

// The comb of n teeth of w columns: the line of columns 0..n-1 and the
// teeth {i} and w - 1 columns of their own. Its minimum covers take one
// column of each tooth, not all of them outside 0..n-1: rank n and
// w^n - (w - 1)^n covers, one connected part. 2050 teeth of 256 columns
// have about 10^4937 covers, past the range of a long double.
coverProblem wideComb(int n, int w) {
  coverProblem H{n * w, {{}}};
  for (int i = 0; i < n; ++i) {
    H.lines[0].push_back(i);
    H.lines.push_back({i});
    for (int j = 0; j < w - 1; ++j) H.lines.back().push_back(n + i * (w - 1) + j);
  }
  return H;
}

/// The wide comb whose count passes the long double range.
constexpr int kWideTeeth = 2050, kWideWidth = 256;

// log(w^n - (w - 1)^n) = n log w + log1p(-((w - 1) / w)^n).
double wideCombLog(int n, int w) {
  const long double fewer = std::exp(n * std::log1p(-1.0L / w));
  return static_cast<double>(n * std::log(static_cast<long double>(w)) + std::log1p(-fewer));
}

TEST(FindMinimumCovers, OnePartPastTheLongDoubleRangeHasAFiniteLogCount) {
  const coverProblem H = wideComb(kWideTeeth, kWideWidth);
  coverLimits limits;
  limits.maxListed = 2;
  const minimumCovers got = tarvex::findMinimumCovers(H, limits);
  ASSERT_FALSE(got.stopped);
  ASSERT_EQ(got.parts.size(), 1u);
  EXPECT_EQ(got.rank, kWideTeeth);
  EXPECT_GT(got.logCount, 4933 * std::log(10.0));
  EXPECT_NEAR(got.logCount, wideCombLog(kWideTeeth, kWideWidth), 4e-12);
  EXPECT_EQ(got.count, HUGE_VAL);
  EXPECT_EQ(got.parts[0].count, HUGE_VAL);
  EXPECT_FALSE(got.complete);
  std::vector<std::int32_t> first(kWideTeeth);
  std::iota(first.begin(), first.end(), 0);
  std::vector<std::int32_t> second(first.begin(), first.end() - 1);
  second.push_back(kWideTeeth + (kWideTeeth - 1) * (kWideWidth - 1));
  EXPECT_EQ(got.listed, (coverList{first, second}));
}

// Weights times a power of two far past the range multiply every weighted
// count by a power of two exactly, so the same uniforms draw the same
// covers as the weights themselves, whose weighted counts a long double
// holds (4^200 for the comb of 200 teeth, upper columns weighing 3).
TEST(DrawMinimumCovers, WeightsScaledPastTheRangeDrawTheSameCovers) {
  const int n = 200;
  const coverProblem H = comb(n);
  std::vector<double> weights(2 * n, 1.0);
  for (int i = 0; i < n; ++i) weights[i] = 3.0;
  const auto drawWith = [&](double scale) {
    std::vector<double> scaled = weights;
    for (double& w : scaled) w *= scale;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return tarvex::drawMinimumCovers(H, scaled, 40, [&] { return unit(rng); });
  };
  const auto plain = drawWith(1.0);
  ASSERT_EQ(plain.size(), 40u);
  for (const auto& cover : plain) EXPECT_TRUE(hitsEveryLine(H, cover));
  const struct {
    const char* name;
    double scale;
  } cases[] = {{"times 2^1000: weighted counts near 2^200400", std::ldexp(1.0, 1000)},
               {"times 2^-1000: weighted counts near 2^-199600", std::ldexp(1.0, -1000)}};
  for (const auto& c : cases) EXPECT_EQ(drawWith(c.scale), plain) << c.name;
}

// Columns 0..n-1 weigh 255 and the others 1, so a tooth takes its column
// below n with probability 1/2, each on its own but for the line of them
// all: 1025 of them in a draw on average, with a standard deviation of
// 22.6. Weighted counts that overflow (Inf against Inf) take about 900.
TEST(DrawMinimumCovers, OnePartPastTheLongDoubleRangeIsDrawn) {
  const coverProblem H = wideComb(kWideTeeth, kWideWidth);
  std::vector<double> weights(H.columns, 1.0);
  for (int i = 0; i < kWideTeeth; ++i) weights[i] = kWideWidth - 1;
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto draws = tarvex::drawMinimumCovers(H, weights, 8, [&] { return unit(rng); });
  ASSERT_EQ(draws.size(), 8u);
  std::ptrdiff_t below = 0;
  for (const auto& cover : draws) {
    EXPECT_EQ(cover.size(), static_cast<std::size_t>(kWideTeeth));
    EXPECT_TRUE(hitsEveryLine(H, cover));
    below += std::count_if(cover.begin(), cover.end(), [](int c) { return c < kWideTeeth; });
  }
  // Five standard deviations (64) either side of 8 times 1025.
  EXPECT_NEAR(static_cast<double>(below), 8200, 320);
}

}  // namespace

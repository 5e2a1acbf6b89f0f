// Checks of the local search behind the upper bounds of the rank alone:
// whatever work it is allowed, what it keeps is a cover of every line,
// ascending, no smaller than the rank and never growing from one call to
// the next; a floor it has reached stops it at once; and on named cases
// whose rank is known it reaches the rank.
#include "covers/cover_local_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "covers_reference.hpp"

namespace {

using tarvex::coverLocalSearch;
using tarvex::coverProblem;

// The compressed lines and their transpose that the search reads, each
// line's columns once.
struct compressed {
  std::vector<std::int32_t> lineStart{0}, lineCols, colStart, colLines;
  explicit compressed(const coverProblem& H) {
    std::vector<std::vector<std::int32_t>> byColumn(static_cast<std::size_t>(H.columns));
    for (std::size_t l = 0; l < H.lines.size(); ++l) {
      std::vector<std::int32_t> line = H.lines[l];
      std::sort(line.begin(), line.end());
      line.erase(std::unique(line.begin(), line.end()), line.end());
      lineCols.insert(lineCols.end(), line.begin(), line.end());
      lineStart.push_back(static_cast<std::int32_t>(lineCols.size()));
      for (std::int32_t c : line) byColumn[c].push_back(static_cast<std::int32_t>(l));
    }
    colStart.push_back(0);
    for (const auto& lines : byColumn) {
      colLines.insert(colLines.end(), lines.begin(), lines.end());
      colStart.push_back(static_cast<std::int32_t>(colLines.size()));
    }
  }
};

TEST(CoverLocalSearch, KeepsACoverNoSmallerThanTheRank) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 300; ++trial) {
    const int p = 2 + trial % 15;
    const coverProblem H =
        tarvex_test::randomProblem(rng, p, 1 + trial % 19, 0.1 + 0.04 * (trial % 6));
    const int rank = tarvex_test::exhaustiveCovers(H).rank;
    const compressed c(H);
    coverLocalSearch search(c.lineStart, c.lineCols, c.colStart, c.colLines);
    int last = p + 1;
    for (const std::uint64_t work : {0, 1, 7, 100, 10000}) {
      const std::string name = "trial " + std::to_string(trial) + " work " + std::to_string(work);
      const int size = search.improve(work, 0);
      ASSERT_EQ(size, static_cast<int>(search.best().size())) << name;
      EXPECT_TRUE(std::is_sorted(search.best().begin(), search.best().end())) << name;
      EXPECT_TRUE(tarvex_test::hitsEveryLine(H, search.best())) << name;
      EXPECT_GE(size, rank) << name;
      EXPECT_LE(size, last) << name;
      last = size;
    }
  }
}

TEST(CoverLocalSearch, StopsAtItsFloor) {
  const coverProblem H{6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}};
  const compressed c(H);
  coverLocalSearch search(c.lineStart, c.lineCols, c.colStart, c.colLines);
  const int size = search.improve(0, 0);
  const std::uint64_t work = search.work();
  EXPECT_EQ(search.improve(1000000, size), size);
  EXPECT_EQ(search.work(), work);
}

// The outer five-cycle 0-4, the spokes to 5-9 and the inner pentagram.
coverProblem petersenGraph() {
  coverProblem H{10, {}};
  for (int i = 0; i < 5; ++i) {
    H.lines.push_back({i, (i + 1) % 5});
    H.lines.push_back({i, i + 5});
    H.lines.push_back({i + 5, (i + 2) % 5 + 5});
  }
  return H;
}

struct namedCase {
  const char* name;
  coverProblem H;
  int rank;
};

TEST(CoverLocalSearch, ReachesTheRankOfNamedCases) {
  const namedCase cases[] = {
      {"cycle of nine",
       {9, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 0}}},
       5},
      {"star of five", {6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}}, 1},
      {"disjoint triples", {9, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}}, 3},
      {"Fano plane",
       {7, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {1, 3, 5}, {1, 4, 6}, {2, 3, 6}, {2, 4, 5}}},
       3},
      // The greedy cover takes column 2 first, which hits four lines, and
      // then needs 0 and 1: 2 is then left out, as the others hit its lines.
      {"greedy trap", {3, {{0, 2}, {0, 2}, {0}, {1, 2}, {1, 2}, {1}}}, 2},
      {"Petersen graph", petersenGraph(), 6},
  };
  for (const namedCase& k : cases) {
    ASSERT_EQ(tarvex_test::exhaustiveCovers(k.H).rank, k.rank) << k.name;
    const compressed c(k.H);
    coverLocalSearch search(c.lineStart, c.lineCols, c.colStart, c.colLines);
    EXPECT_EQ(search.improve(100000, k.rank), k.rank) << k.name;
    EXPECT_TRUE(tarvex_test::hitsEveryLine(k.H, search.best())) << k.name;
  }
}

}  // namespace

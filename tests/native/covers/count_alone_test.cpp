// The search of a count that nothing lists or draws after it
// (coverEngine::branchForCountAlone, cover_count_branching.cpp), made to
// begin at once (after 0 nodes) on graphs: its ranks and counts against every subset
// on every graph of five vertices and on random small graphs and lines,
// and against today's search on graphs and lines large enough for the
// order by least fill, where the counts are whole numbers below 2^64 and
// so must be equal; and findMinimumCovers, whose listing and draws keep
// today's search.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "covers/cover_engine.hpp"
#include "covers/minimum_covers.hpp"
#include "covers_reference.hpp"

namespace tarvex {
namespace {

struct counted {
  bool solved = false;
  std::int32_t rank = 0;
  long double count = 0;
  std::uint64_t nodes = 0;
};

// One engine over all of H (a single part is not needed: the engine
// counts every component of its lines), counting alone from node `after`
// or, when `alone` is false, by today's search only.
counted countWith(const coverProblem& H, bool alone, std::uint64_t after = 0) {
  coverMemory memory{std::size_t{1} << 28, 0};
  coverEngine engine(H.columns, H.lines, {}, &memory);
  engine.branchForCountAlone(alone, after);
  counted r;
  r.solved = engine.solve();
  r.rank = engine.rank();
  r.count = static_cast<long double>(engine.count());
  r.nodes = engine.nodes();
  return r;
}

coverProblem randomLines(std::int32_t columns, std::int32_t lines, std::int32_t longest,
                         std::mt19937& rng) {
  std::uniform_int_distribution<std::int32_t> column(0, columns - 1), size(2, longest);
  coverProblem H{columns, {}};
  while (static_cast<std::int32_t>(H.lines.size()) < lines) {
    std::vector<std::int32_t> line;
    for (std::int32_t i = size(rng); i > 0; --i) line.push_back(column(rng));
    if (line[0] != line[1]) H.lines.push_back(line);
  }
  return H;
}

TEST(CountAlone, EveryGraphOfFiveVerticesCountsAsEverySubset) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (std::int32_t a = 0; a < 5; ++a) {
    for (std::int32_t b = a + 1; b < 5; ++b) pairs.push_back({a, b});
  }
  for (std::uint32_t edges = 1; edges < (1U << pairs.size()); ++edges) {
    coverProblem H{5, {}};
    for (std::size_t e = 0; e < pairs.size(); ++e) {
      if (edges >> e & 1U) H.lines.push_back({pairs[e].first, pairs[e].second});
    }
    SCOPED_TRACE("edges " + std::to_string(edges));
    const tarvex_test::reference ref = tarvex_test::exhaustiveCovers(H);
    const counted alone = countWith(H, true);
    ASSERT_TRUE(alone.solved);
    EXPECT_EQ(alone.rank, ref.rank);
    EXPECT_EQ(alone.count, static_cast<long double>(ref.covers.size()));
  }
}

TEST(CountAlone, RandomSmallGraphsAndLinesCountAsEverySubset) {
  struct family {
    std::string name;
    std::int32_t columns, lines, longest;
  };
  const std::vector<family> families = {{"sparse graphs", 16, 16, 2},
                                        {"graphs", 14, 28, 2},
                                        {"dense graphs", 12, 40, 2},
                                        {"lines of 2-3 columns", 16, 24, 3},
                                        {"lines of 2-5 columns", 18, 30, 5}};
  std::mt19937 rng(29);
  for (const family& f : families) {
    for (int t = 0; t < 40; ++t) {
      const coverProblem H = randomLines(f.columns, f.lines, f.longest, rng);
      SCOPED_TRACE(f.name + " " + std::to_string(t));
      const tarvex_test::reference ref = tarvex_test::exhaustiveCovers(H);
      const counted alone = countWith(H, true), today = countWith(H, false);
      ASSERT_TRUE(alone.solved);
      EXPECT_EQ(alone.rank, ref.rank);
      EXPECT_EQ(alone.count, static_cast<long double>(ref.covers.size()));
      EXPECT_EQ(alone.rank, today.rank);
      EXPECT_EQ(alone.count, today.count);
    }
  }
}

TEST(CountAlone, LargeSparseGraphsCountAsTodaysSearch) {
  // More than 200 lines, so the order by least fill ranks the columns;
  // counts below 2^64 are whole numbers that no order of sums rounds.
  struct family {
    std::string name;
    std::int32_t columns, lines, longest;
  };
  const std::vector<family> families = {{"G(300, 300)", 300, 300, 2},
                                        {"G(200, 260)", 200, 260, 2},
                                        {"lines of 2-3 columns", 160, 240, 3}};
  std::mt19937 rng(31);
  for (const family& f : families) {
    for (int t = 0; t < 4; ++t) {
      const coverProblem H = randomLines(f.columns, f.lines, f.longest, rng);
      SCOPED_TRACE(f.name + " " + std::to_string(t));
      const counted today = countWith(H, false);
      ASSERT_LT(today.count, 18446744073709551616.0L);
      for (std::uint64_t after : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{1} << 40}) {
        const counted alone = countWith(H, true, after);
        ASSERT_TRUE(alone.solved);
        EXPECT_EQ(alone.rank, today.rank);
        EXPECT_EQ(alone.count, today.count);
      }
      // Past the count's end it is today's search, node for node, and so
      // it is from the start where lines have more than two columns.
      EXPECT_EQ(countWith(H, true, std::uint64_t{1} << 40).nodes, today.nodes);
      if (f.longest > 2) {
        EXPECT_EQ(countWith(H, true, 0).nodes, today.nodes);
      } else {
        EXPECT_NE(countWith(H, true, 0).nodes, today.nodes);
      }
    }
  }
}

TEST(CountAlone, ListingAndDrawsKeepTodaysSearch) {
  // findMinimumCovers counts alone only when it lists nothing; with a
  // listing its count, parts and covers are those of the engine without.
  std::mt19937 rng(37);
  for (int t = 0; t < 6; ++t) {
    const coverProblem H = randomLines(16, 20 + t, 2 + t % 2, rng);
    SCOPED_TRACE("instance " + std::to_string(t));
    const tarvex_test::reference ref = tarvex_test::exhaustiveCovers(H);
    coverLimits listing;
    listing.maxListed = 1000;
    const minimumCovers listed = findMinimumCovers(H, listing);
    EXPECT_EQ(listed.listed, ref.covers);
    coverLimits alone;
    alone.maxListed = 0;
    const minimumCovers counted = findMinimumCovers(H, alone);
    EXPECT_EQ(counted.rank, listed.rank);
    EXPECT_EQ(counted.count, listed.count);
    EXPECT_EQ(counted.logCount, listed.logCount);
    std::vector<double> weights(16, 1.0);
    for (std::size_t j = 0; j < weights.size(); ++j) weights[j] = 1.0 + static_cast<double>(j % 3);
    std::mt19937_64 draws(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto drawn = drawMinimumCovers(
        H, weights, 20, [&] { return unit(draws); }, listing);
    for (const auto& cover : drawn) {
      EXPECT_TRUE(std::binary_search(ref.covers.begin(), ref.covers.end(), cover));
    }
  }
}

}  // namespace
}  // namespace tarvex

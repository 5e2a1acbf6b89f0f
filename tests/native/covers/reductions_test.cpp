// Checks of the reductions applied before the cover engine's search: the
// contained-line and twin-column reductions on named cases, and the whole
// engine against the exhaustive walk on random H built to hold many twin
// columns, for the rank, the count, the listing and the weighted draws.
#include "covers/reductions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "covers/minimum_covers.hpp"
#include "covers_reference.hpp"

namespace {

using tarvex::coverProblem;
using tarvex::minimumCovers;
using tarvex_test::coverList;

struct reduceCase {
  const char* name;
  std::int32_t columns;
  coverList lines, want;
};

TEST(ReduceLines, NamedCases) {
  const reduceCase cases[] = {
      {"nothing to reduce", 3, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}},
      {"repeated columns go", 3, {{2, 0, 2}}, {{0, 2}}},
      {"a repeated line goes", 3, {{1, 0}, {0, 1}}, {{0, 1}}},
      {"a superset line goes", 4, {{0, 1, 3}, {1, 0}}, {{0, 1}}},
      {"a superset through a later column goes", 5, {{0, 2, 3, 4}, {3, 4}}, {{3, 4}}},
      {"overlapping lines both stay", 4, {{0, 1, 2}, {1, 2, 3}}, {{0, 1, 2}, {1, 2, 3}}},
      {"shorter lines come first", 4, {{0, 1, 2}, {3}}, {{3}, {0, 1, 2}}},
  };
  for (const reduceCase& c : cases) {
    EXPECT_EQ(tarvex::reduceLines(c.lines, c.columns), c.want) << c.name;
  }
}

struct twinCase {
  const char* name;
  std::int32_t columns;
  coverList lines;
  coverList classLines;
  coverList members;  ///< the members of each class, in class order
};

coverList membersOf(const tarvex::columnClasses& classes) {
  coverList out;
  for (std::size_t k = 0; k + 1 < classes.memberStart.size(); ++k) {
    out.emplace_back(classes.members.begin() + classes.memberStart[k],
                     classes.members.begin() + classes.memberStart[k + 1]);
  }
  return out;
}

TEST(MergeTwinColumns, NamedCases) {
  const twinCase cases[] = {
      {"no twins", 3, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {{0}, {1}, {2}}},
      {"one line is one class", 4, {{0, 1, 2, 3}}, {{0}}, {{0, 1, 2, 3}}},
      {"two lines sharing three columns",
       5,
       {{0, 1, 2, 3}, {1, 2, 3, 4}},
       {{0, 1}, {1, 2}},
       {{0}, {1, 2, 3}, {4}}},
      {"interleaved classes keep the order of their smallest members",
       4,
       {{0, 1, 2, 3}, {1, 3}},
       {{0, 1}, {1}},
       {{0, 2}, {1, 3}}},
      {"a column in no line is in no class", 4, {{0, 3}, {3}}, {{0, 1}, {1}}, {{0}, {3}}},
      {"columns of one hash but other lines stay apart",
       3,
       {{0, 1}, {1, 2}, {0, 2}},
       {{0, 1}, {1, 2}, {0, 2}},
       {{0}, {1}, {2}}},
  };
  for (const twinCase& c : cases) {
    const tarvex::columnClasses got = tarvex::mergeTwinColumns(c.lines, c.columns);
    EXPECT_EQ(got.lines, c.classLines) << c.name;
    EXPECT_EQ(membersOf(got), c.members) << c.name;
  }
}

TEST(MergeTwinColumns, EngineMatchesExhaustiveOnTwinHeavyH) {
  std::mt19937 rng(977);
  int tested = 0;
  for (int trial = 0; tested < 600 && trial < 5000; ++trial) {
    const coverProblem H = tarvex_test::twinProblem(rng, 2 + trial % 6, 1 + trial % 9, 0.3);
    if (H.columns > 18) continue;
    tarvex_test::expectSameAsExhaustive(H, "twins " + std::to_string(trial));
    ++tested;
  }
  EXPECT_EQ(tested, 600);
}

// Capped listings of twin-heavy H are the first covers of the full listing.
TEST(MergeTwinColumns, CappedListingIsTheFirstCovers) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 200; ++trial) {
    const coverProblem H = tarvex_test::twinProblem(rng, 3 + trial % 5, 2 + trial % 7, 0.35);
    if (H.columns > 18) continue;
    const tarvex_test::reference want = tarvex_test::exhaustiveCovers(H);
    for (std::size_t cap : {1, 2, 5}) {
      tarvex::coverLimits limits;
      limits.maxListed = cap;
      const minimumCovers got = tarvex::findMinimumCovers(H, limits);
      const std::size_t n = std::min(cap, want.covers.size());
      EXPECT_EQ(got.listed, coverList(want.covers.begin(), want.covers.begin() + n))
          << "trial " << trial << " cap " << cap;
      EXPECT_EQ(got.count, static_cast<double>(want.covers.size())) << "trial " << trial;
    }
  }
}

// Draws on twin-heavy H with unequal weights inside the classes: a
// chi-square statistic against the weights of the exhaustive listing, with
// a fixed seed and a bound far above its expected value, so it never flakes.
TEST(MergeTwinColumns, DrawsFollowTheWeightsOfTwins) {
  std::mt19937 rng(2027);
  std::mt19937_64 source(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto uniform = [&] { return unit(source); };
  constexpr std::size_t kDraws = 20000;
  for (int trial = 0; trial < 10; ++trial) {
    const coverProblem H = tarvex_test::twinProblem(rng, 3 + trial % 3, 3 + trial % 4, 0.35);
    if (H.columns > 16) continue;
    tarvex_test::expectDrawsFollowWeights(H, rng, kDraws, uniform, trial);
  }
}

// Two lines that share 10^5 columns, each with one column of its own: the
// shared columns are one class, so the count and a listing come at once,
// with no deep search.
TEST(MergeTwinColumns, TwoLinesSharingManyColumns) {
  constexpr std::int32_t kShared = 100000;
  coverProblem H{kShared + 2, {{}, {}}};
  H.lines[0].push_back(kShared);
  for (std::int32_t c = 0; c < kShared; ++c) {
    H.lines[0].push_back(c);
    H.lines[1].push_back(c);
  }
  H.lines[1].push_back(kShared + 1);
  tarvex::coverLimits limits;
  limits.maxListed = 3;
  const minimumCovers got = tarvex::findMinimumCovers(H, limits);
  EXPECT_EQ(got.rank, 1);
  EXPECT_EQ(got.count, kShared);
  EXPECT_EQ(got.listed, (coverList{{0}, {1}, {2}}));
  limits.maxListed = kShared;
  const minimumCovers all = tarvex::findMinimumCovers(H, limits);
  ASSERT_EQ(all.listed.size(), static_cast<std::size_t>(kShared));
  EXPECT_EQ(all.listed.back(), (std::vector<std::int32_t>{kShared - 1}));
  EXPECT_TRUE(all.complete);
  const auto draws = tarvex::drawMinimumCovers(H, std::vector<double>(kShared + 2, 1.0), 4,
                                               [] { return 0.9999999; });
  EXPECT_EQ(draws, (coverList(4, {kShared - 1})));
}

}  // namespace

// Native checks of the exact forms over line lists and of the exact solve. The
// reference is an exhaustive walk over every subset of at most 12 columns,
// which gives the smallest rank, every cover of it and their canonical order
// without sharing any step with the search; the exact solve is checked the
// same way on a projection and split worked out here from their definition.
#include "solver/exact_projection.hpp"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::indicator;

// Compares the exact cover search and the exact solve with answers obtained by brute force. Line
// lists come from hand-written tables or seeded generators; the reference tries every column
// subset, and for the solve the lines are first projected and split by a separate helper, so only
// the shared lines reach it. Results are compared as ordered lists, which checks the canonical
// order along with the content. The forms that return column sets are then held against the
// bounded solve as their record. Further tests cover limits, the stop poll and rejected input.
struct reference {
  // Is -1, with no scenarios, when no subset hits every line.
  std::int32_t rank;
  std::vector<indexVector> Js;
};

// Column sets of the masks, ascending, as indicators of length p.
std::vector<indexVector> indicatorsOf(std::vector<std::uint32_t> masks, int p) {
  std::vector<indexVector> sets;
  for (std::uint32_t m : masks) {
    indexVector set;
    for (int c = 0; c < p; ++c) {
      if (m >> c & 1U) set.push_back(c);
    }
    sets.push_back(set);
  }
  // Ordering the masks as numbers would give another order: {1, 2} is 6 and {0, 3} is 9, yet as
  // column sets {0, 3} comes first.
  std::sort(sets.begin(), sets.end());
  std::vector<indexVector> Js;
  for (const indexVector& set : sets) {
    indexVector J(static_cast<std::size_t>(p), 0);
    for (std::int32_t c : set) J[static_cast<std::size_t>(c)] = 1;
    Js.push_back(J);
  }
  return Js;
}

// Every subset of the p columns that hits every line, kept at the smallest size.
reference exhaustiveCovers(const lineList& lines, int p) {
  std::vector<std::uint32_t> lineMasks;
  for (const indexVector& line : lines) {
    std::uint32_t m = 0;
    // Setting bits makes column order and repeated columns within a line irrelevant.
    for (std::int32_t c : line) m |= 1U << c;
    lineMasks.push_back(m);
  }
  // One more than any subset can have, so the first cover found always replaces it.
  int best = p + 1;
  std::vector<std::uint32_t> covers;
  // The shift needs p below 32, and the work doubles with each column; the callers stay at 12 or
  // fewer, at most 4096 subsets.
  for (std::uint32_t s = 0; s < (1U << p); ++s) {
    // With no lines this holds for the empty subset, giving rank 0 and one all-zero scenario. An
    // empty line has mask 0, which no subset hits, so no cover remains.
    const bool hits = std::all_of(lineMasks.begin(), lineMasks.end(),
                                  [&](std::uint32_t m) { return (m & s) != 0; });
    const int rank = __builtin_popcount(s);
    if (!hits || rank > best) continue;
    // A strictly smaller cover makes the ones kept so far obsolete; an equal one joins them as a
    // tie.
    if (rank < best) covers.clear();
    best = rank;
    covers.push_back(s);
  }
  if (covers.empty()) return {-1, {}};
  return {best, indicatorsOf(covers, p)};
}

// Copies the list into a vector so that it can be compared with the reference, which holds
// vectors.
std::vector<indexVector> asVector(const lineList& Js) { return {Js.begin(), Js.end()}; }

void expectSameAsExhaustive(const lineList& lines, int p, const std::string& name) {
  const reference want = exhaustiveCovers(lines, p);
  const exactCoverResult got = findMinimumCoversExact(lines, p);
  EXPECT_FALSE(got.interrupted) << name;
  EXPECT_EQ(got.rank, want.rank) << name;
  EXPECT_EQ(asVector(got.Js), want.Js) << name;
}

struct coverCase {
  const char* name;
  int p;
  lineList lines;
  std::int32_t rank;
  std::vector<indexVector> Js;
};

// In the first case column 0 hits four of the five lines and leaves {1, 2}, so it pairs with
// either 1 or 2. The case with 70 columns uses 64 and 69, which lie past the 64 bits of a single
// machine word.
TEST(FindMinimumCoversExact, HandCases) {
  const coverCase cases[] = {
      {"a lone type-II index is not forced into the cover",
       5,
       {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {0, 3, 4}},
       2,
       {indicator(5, {0, 1}), indicator(5, {0, 2})}},
      {"every tie is kept, not only the one through the type-II index",
       5,
       {{0, 1}, {0, 2}, {1, 3}, {0, 2, 4}},
       2,
       {indicator(5, {0, 1}), indicator(5, {0, 3}), indicator(5, {1, 2})}},
      {"triangle: three pairs, lexicographic order",
       3,
       {{0, 1}, {1, 2}, {0, 2}},
       2,
       {indicator(3, {0, 1}), indicator(3, {0, 2}), indicator(3, {1, 2})}},
      {"no lines: the empty scenario alone", 4, {}, 0, {indicator(4, {})}},
      {"an empty line: no scenario at all", 3, {{0, 1}, {}}, -1, {}},
      {"unsorted line with a repeated column", 3, {{2, 0, 2}, {2}}, 1, {indicator(3, {2})}},
      {"single-column lines are forced", 4, {{3}, {1}, {1, 2}}, 2, {indicator(4, {1, 3})}},
      {"disjoint lines give every combination",
       4,
       {{0, 1}, {2, 3}},
       2,
       {indicator(4, {0, 2}), indicator(4, {0, 3}), indicator(4, {1, 2}), indicator(4, {1, 3})}},
      {"a repeated line and a superset line change nothing",
       4,
       {{0, 1}, {1, 2}, {0, 1}, {0, 1, 3}},
       1,
       {indicator(4, {1})}},
      {"columns past the last line are unused",
       70,
       {{64, 69}},
       1,
       {indicator(70, {64}), indicator(70, {69})}},
  };
  for (const coverCase& c : cases) {
    const exactCoverResult got = findMinimumCoversExact(c.lines, c.p);
    EXPECT_EQ(got.rank, c.rank) << c.name;
    EXPECT_EQ(asVector(got.Js), c.Js) << c.name;
    EXPECT_FALSE(got.interrupted) << c.name;
  }
}

// Random lines over p columns, each column in a line with probability density.
lineList randomLines(std::mt19937& rng, int p, int count, double density) {
  std::bernoulli_distribution in(density);
  std::uniform_int_distribution<int> column(0, p - 1);
  lineList lines;
  for (int l = 0; l < count; ++l) {
    indexVector line;
    for (int c = 0; c < p; ++c) {
      if (in(rng)) line.push_back(c);
    }
    // An empty line would rule out any cover, so a line that drew nothing gets one random column.
    if (line.empty()) line.push_back(column(rng));
    lines.push_back(line);
  }
  return lines;
}

// Planted structure: a few disjoint blocks, each a cycle of pairs or a star,
// plus random noise lines and a repeated line; covers of many ties.
lineList plantedLines(std::mt19937& rng, int p) {
  // Shuffled labels scatter the columns of a block, so blocks are not runs of neighbouring
  // numbers.
  std::vector<int> columns(static_cast<std::size_t>(p));
  for (int c = 0; c < p; ++c) columns[static_cast<std::size_t>(c)] = c;
  std::shuffle(columns.begin(), columns.end(), rng);
  lineList lines;
  std::size_t at = 0;
  // Blocks take 3 to 5 columns while at least 3 remain; with 10 columns, two blocks of 4 leave 2
  // columns that only noise lines can use.
  while (at + 3 <= columns.size()) {
    const std::size_t size = std::min<std::size_t>(3 + rng() % 3, columns.size() - at);
    for (std::size_t k = 0; k < size; ++k) {
      // Drawn anew for each pair, so one block can mix pairs of the cycle with pairs through its
      // first column.
      const bool star = rng() % 2 == 0;
      const int a = columns[at + (star ? 0 : k)];
      const int b = columns[at + (k + 1) % size];
      // For the last k the partner wraps to the block's first column; if the star was drawn as
      // well, both ends are the same column and the pair is skipped.
      if (a != b) lines.push_back({std::min(a, b), std::max(a, b)});
    }
    at += size;
  }
  lineList noise = randomLines(rng, p, static_cast<int>(rng() % 3), 0.3);
  // Moves the noise lines over without copying them and leaves the noise list empty.
  lines.splice(lines.end(), noise);
  if (!lines.empty()) lines.push_back(lines.front());
  return lines;
}

TEST(FindMinimumCoversExact, MatchesExhaustiveOnRandomLines) {
  // The seed fixes the engine's numbers, but the standard leaves the distributions to the library,
  // so another standard library may build other instances. The trial number in a failure message
  // identifies the instance within one build.
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 600; ++trial) {
    // The cycles of 12 column counts and 5 densities share no factor, so the 600 trials meet each
    // of the 60 pairings ten times.
    const int p = 1 + trial % 12;
    const int count = 1 + static_cast<int>(rng() % 14);
    const double density = 0.1 + 0.1 * static_cast<double>(trial % 5);
    expectSameAsExhaustive(randomLines(rng, p, count, density), p,
                           "random " + std::to_string(trial));
  }
}

TEST(FindMinimumCoversExact, MatchesExhaustiveOnPlantedStructures) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 300; ++trial) {
    const int p = 3 + trial % 10;
    expectSameAsExhaustive(plantedLines(rng, p), p, "planted " + std::to_string(trial));
  }
}

// Seven disjoint 5-cycles of pairs: rank 21 and 5^7 covers, the product of
// the covers of the seven parts.
lineList fiveCycles() {
  lineList lines;
  // A cycle of 5 pairs needs 3 columns and has 5 such covers, for instance {0, 1, 3}; seven
  // separate cycles give rank 7 * 3 = 21 and 5^7 = 78125 covers.
  for (int t = 0; t < 7; ++t) {
    for (int i = 0; i < 5; ++i) lines.push_back({5 * t + i, 5 * t + (i + 1) % 5});
  }
  return lines;
}

// Serves both as the expected count and as the boundary on which the cover limit is tested.
constexpr std::uint64_t kFiveCycleCovers = 78125;

TEST(FindMinimumCoversExact, FullSearchOfManyTies) {
  const exactCoverResult got = findMinimumCoversExact(fiveCycles(), 35);
  EXPECT_FALSE(got.interrupted);
  EXPECT_EQ(got.rank, 21);
  EXPECT_EQ(got.coverCount, kFiveCycleCovers);
  ASSERT_EQ(got.Js.size(), kFiveCycleCovers);
  // Equal ranks: ascending column sets are descending indicators.
  EXPECT_TRUE(std::is_sorted(got.Js.begin(), got.Js.end(), std::greater<indexVector>()));
  // Equal scenarios would be neighbours in a sorted list, so this is enough to rule out
  // duplicates.
  EXPECT_EQ(std::adjacent_find(got.Js.begin(), got.Js.end()), got.Js.end());
  // The first cover joins the smallest cover of each cycle, {0, 1, 3} shifted by 5 from one cycle
  // to the next.
  EXPECT_EQ(got.Js.front(), indicator(35, {0,  1,  3,  5,  6,  8,  10, 11, 13, 15, 16,
                                           18, 20, 21, 23, 25, 26, 28, 30, 31, 33}));
  const lineList lines = fiveCycles();
  for (const indexVector& J : got.Js) ASSERT_TRUE(isValidCover(lines, J) && getRank(J) == 21);
}

// 120 lines of three columns over 60, from a fixed linear congruential
// sequence: one connected instance of rank 25 that takes tens of thousands
// of nodes.
lineList congruentialLines() {
  std::uint32_t x = 12345;
  lineList lines;
  for (int l = 0; l < 120; ++l) {
    indexVector line;
    for (int k = 0; k < 3; ++k) {
      // Unsigned arithmetic wraps modulo 2^32, and no library distribution is involved, so the
      // lines are the same on any platform. A line may be unsorted or name a column twice.
      x = x * 1103515245U + 12345U;
      line.push_back(static_cast<std::int32_t>((x >> 16) % 60));
    }
    lines.push_back(line);
  }
  return lines;
}

// 900 random lines of three columns over 300: far more work than any
// machine finishes, so a poll that asks to stop is always reached.
TEST(FindMinimumCoversExact, InstalledSearchPollStops) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> column(0, 299);
  lineList lines;
  for (int l = 0; l < 900; ++l) lines.push_back({column(rng), column(rng), column(rng)});
  // The poll must be a named object: it stays installed for its scope, and an unnamed temporary
  // would be gone before the search starts. Its callback asks to stop at the first poll.
  const tarvex::scopedSearchPoll poll([](void*) { return true; }, nullptr);
  const exactCoverResult got = findMinimumCoversExact(lines, 300);
  EXPECT_TRUE(got.interrupted);
  EXPECT_EQ(got.coverCount, 0U);
  EXPECT_TRUE(got.Js.empty());
}

TEST(FindMinimumCoversExact, CoverLimitLeavesTheScenariosOut) {
  exactCoverLimits limits;
  // One below the true count: the search still reports the rank and the full count, but marks the
  // result interrupted and hands over no scenarios. A limit equal to the count is not exceeded and
  // changes nothing.
  limits.coverLimit = kFiveCycleCovers - 1;
  const exactCoverResult over = findMinimumCoversExact(fiveCycles(), 35, limits);
  EXPECT_TRUE(over.interrupted);
  EXPECT_EQ(over.rank, 21);
  EXPECT_EQ(over.coverCount, kFiveCycleCovers);
  EXPECT_TRUE(over.Js.empty());
  limits.coverLimit = kFiveCycleCovers;
  const exactCoverResult at = findMinimumCoversExact(fiveCycles(), 35, limits);
  EXPECT_FALSE(at.interrupted);
  EXPECT_EQ(at.Js.size(), kFiveCycleCovers);
}

TEST(FindMinimumCoversExact, LimitsThatAreNotReachedChangeNothing) {
  exactCoverLimits limits;
  // A limit of 2^30 covers is far above the ties expected here, so the limited run must agree with
  // the one that has default limits.
  limits.coverLimit = 1U << 30;
  const exactCoverResult got = findMinimumCoversExact(congruentialLines(), 60, limits);
  const exactCoverResult free = findMinimumCoversExact(congruentialLines(), 60);
  EXPECT_FALSE(got.interrupted);
  EXPECT_EQ(got.rank, free.rank);
  EXPECT_EQ(got.Js, free.Js);
}

TEST(FindMinimumCoversExact, RejectsColumnsOutsideTheRange) {
  // Columns are counted from 0, so p itself is already out of range. A negative p is refused with
  // a different exception, even when there are no lines to check.
  EXPECT_THROW(findMinimumCoversExact({{0, 3}}, 3), std::out_of_range);
  EXPECT_THROW(findMinimumCoversExact({{-1}}, 3), std::out_of_range);
  EXPECT_THROW(findMinimumCoversExact({}, -1), std::invalid_argument);
  EXPECT_THROW(solveExact({{0}, {5}}, 5), std::out_of_range);
}

// Projection and split from their definitions: each line cut to its columns
// of greatest hit count, repeats dropped, then lines sharing no column apart.
void projectAndSplit(const lineList& H, int p, lineList& groups, lineList& shared) {
  std::vector<int> hits(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : H) {
    for (std::int32_t c : line) ++hits[static_cast<std::size_t>(c)];
  }
  std::vector<indexVector> projected;
  for (const indexVector& line : H) {
    int most = 0;
    for (std::int32_t c : line) most = std::max(most, hits[static_cast<std::size_t>(c)]);
    indexVector kept;
    for (std::int32_t c : line) {
      if (hits[static_cast<std::size_t>(c)] == most) kept.push_back(c);
    }
    // Keeps the first of equal projected lines in its place, so the order of H carries over to the
    // groups. Lines that differ in H can become equal once cut down.
    if (!kept.empty() && std::find(projected.begin(), projected.end(), kept) == projected.end()) {
      projected.push_back(kept);
    }
  }
  // Counted again because the projection removed columns and repeats; the counts over H would call
  // too many columns shared.
  std::vector<int> projectedHits(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : projected) {
    for (std::int32_t c : line) ++projectedHits[static_cast<std::size_t>(c)];
  }
  for (const indexVector& line : projected) {
    const bool shares = std::any_of(line.begin(), line.end(), [&](std::int32_t c) {
      return projectedHits[static_cast<std::size_t>(c)] >= 2;
    });
    (shares ? shared : groups).push_back(line);
  }
}

struct solveCase {
  const char* name;
  int p;
  lineList H;
  lineList groups;
  // Covers of the shared lines only: columns of the groups are not set in them, and the list is
  // empty when nothing is shared.
  std::vector<indexVector> Js;
};

TEST(SolveExact, HandCases) {
  const solveCase cases[] = {
      {"empty H", 3, {}, {}, {}},
      {"disjoint lines are all groups", 4, {{0, 1}, {2, 3}}, {{0, 1}, {2, 3}}, {}},
      {"triangle beside a group, each tie once",
       5,
       {{0, 1}, {1, 2}, {0, 2}, {3, 4}},
       {{3, 4}},
       {indicator(5, {0, 1}), indicator(5, {0, 2}), indicator(5, {1, 2})}},
      {"projection leaves forced columns",
       5,
       {{0, 1}, {1, 2}, {2, 3}, {4}},
       {{4}},
       {indicator(5, {1, 2})}},
      {"every projected column hit three times: all seven ties of rank 3",
       6,
       {{1, 3}, {0, 2}, {3, 4, 5}, {0, 2, 4}, {0, 1, 5}, {4, 5}, {1, 2, 3}},
       {},
       {indicator(6, {0, 1, 4}), indicator(6, {0, 1, 5}), indicator(6, {0, 3, 4}),
        indicator(6, {0, 3, 5}), indicator(6, {1, 2, 4}), indicator(6, {1, 2, 5}),
        indicator(6, {2, 3, 5})}},
      {"an empty line is dropped without a word",
       5,
       {{0, 1}, {}, {1, 2}, {0, 2}, {3, 4}},
       {{3, 4}},
       {indicator(5, {0, 1}), indicator(5, {0, 2}), indicator(5, {1, 2})}},
  };
  for (const solveCase& c : cases) {
    // Declared outside the lambda so that the result outlives the capture; the assignment inside
    // replaces this placeholder.
    exactSolveResult got{hittingScenarios({}, {}), 0, 0, 0, false};
    const std::string out =
        tarvex_test::captureStdout([&] { got = solveExactBounded(c.H, c.p, exactCoverLimits{}); });
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(got.scenarios.mustHitGroupIndex, c.groups) << c.name;
    EXPECT_EQ(asVector(got.scenarios.Js), c.Js) << c.name;
    EXPECT_FALSE(got.interrupted) << c.name;
  }
}

TEST(SolveExact, MatchesExhaustiveOnRandomMatrices) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    const int p = 2 + trial % 11;
    const lineList H = randomLines(rng, p, 1 + static_cast<int>(rng() % 12), 0.35);
    lineList groups, shared;
    projectAndSplit(H, p, groups, shared);
    const reference want = exhaustiveCovers(shared, p);
    hittingScenarios got({}, {});
    EXPECT_EQ(tarvex_test::captureStdout([&] { got = solveExact(H, p); }), "");
    EXPECT_EQ(got.mustHitGroupIndex, groups) << trial;
    // With no shared lines the reference would return one all-zero scenario, whereas the solve
    // returns none, so that case is expected separately.
    EXPECT_EQ(asVector(got.Js), shared.empty() ? std::vector<indexVector>{} : want.Js) << trial;
  }
}

}  // namespace

namespace {

packedLines packedOf(const lineList& H) {
  packedLines packed;
  for (const indexVector& line : H) {
    packed.columns.insert(packed.columns.end(), line.begin(), line.end());
    // Records where each line ends: {0, 3}, {}, {2} pack to the columns 0 3 2 with the ends 2, 2,
    // 3. An empty line shows up as a repeated offset.
    packed.starts.push_back(packed.columns.size());
  }
  return packed;
}

// Turns column sets into indicators of length p in the same order, so both result forms can be
// compared directly.
lineList indicatorList(const std::vector<std::vector<std::int32_t>>& covers, int p) {
  lineList Js;
  for (const auto& cover : covers) {
    indexVector J(static_cast<std::size_t>(p), 0);
    for (std::int32_t c : cover) J[static_cast<std::size_t>(c)] = 1;
    Js.push_back(J);
  }
  return Js;
}

// The column-set forms against the record: same groups, the record's
// indicators as column sets, same rank, counts and stop.
void expectSameSolve(const exactProjectedCovers& got, const exactSolveResult& want, int p,
                     const std::string& label) {
  EXPECT_EQ(got.groups, want.scenarios.mustHitGroupIndex) << label;
  EXPECT_EQ(indicatorList(got.covers, p), want.scenarios.Js) << label;
  EXPECT_EQ(got.rank, want.rank) << label;
  // Equal node counts show that the search did the same amount of work, beyond reaching the same
  // answer.
  EXPECT_EQ(got.nodes, want.nodes) << label;
  EXPECT_EQ(got.coverCount, want.coverCount) << label;
  EXPECT_EQ(got.interrupted, want.interrupted) << label;
}

}  // namespace

TEST(SolveExact, ColumnSetsFromListsAndPackedLinesMatchTheRecord) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    const int p = 2 + trial % 11;
    lineList H = randomLines(rng, p, 1 + static_cast<int>(rng() % 12), 0.35);
    // Empty lines anywhere, the first and the last too: dropped silently.
    for (int e = static_cast<int>(rng() % 3); e > 0; --e) {
      auto at = H.begin();
      // The offset runs from 0 to the current size inclusive, so the line can also land behind the
      // last one.
      std::advance(at, static_cast<long>(rng() % (H.size() + 1)));
      H.insert(at, indexVector{});
    }
    exactCoverLimits limits;
    // Every third trial gets a limit of 1 to 4, which instances with more ties exceed, so the
    // interrupted outcome is compared as well; the others pass 0.
    limits.coverLimit = trial % 3 == 0 ? 1 + rng() % 4 : 0;
    const exactSolveResult want = solveExactBounded(H, p, limits);
    const std::string label = std::to_string(trial);
    exactProjectedCovers fromList, fromPacked;
    EXPECT_EQ(tarvex_test::captureStdout([&] { fromList = solveExactCovers(H, p, limits); }), "");
    EXPECT_EQ(tarvex_test::captureStdout(
                  [&] { fromPacked = solveExactPackedCovers(packedOf(H), p, limits); }),
              "");
    expectSameSolve(fromList, want, p, label + " list");
    expectSameSolve(fromPacked, want, p, label + " packed");
  }
}

TEST(SolveExact, PackedLinesRefuseColumnsOutsideTheRange) {
  EXPECT_THROW(solveExactPackedCovers(packedOf({{0}, {5}}), 5, {}), std::out_of_range);
  EXPECT_THROW(solveExactPackedCovers(packedOf({{-1}}), 5, {}), std::out_of_range);
  EXPECT_THROW(solveExactPackedCovers(packedOf({}), -1, {}), std::invalid_argument);
  // Zero columns are accepted as long as no line names one: both empty lines are dropped, and rank
  // 0 with no covers remains.
  const exactProjectedCovers none = solveExactPackedCovers(packedOf({{}, {}}), 0, {});
  EXPECT_TRUE(none.groups.empty());
  EXPECT_TRUE(none.covers.empty());
  EXPECT_EQ(none.rank, 0);
}

TEST(SolveExact, AStopDuringTheProjectionHandsNothingOn) {
  // Disjoint lines, more than one poll interval of them: all groups, so no
  // engine runs after the projection to see the stop.
  lineList H;
  // Each line has a column of its own, so the projection changes nothing and p equals the number
  // of lines.
  for (int l = 0; l < 2 * static_cast<int>(tarvex::kSearchPollInterval); ++l) H.push_back({l});
  const int p = static_cast<int>(H.size());
  const tarvex::scopedSearchPoll poll([](void*) { return true; }, nullptr);
  const exactProjectedCovers fromList = solveExactCovers(H, p, {});
  const exactProjectedCovers fromPacked = solveExactPackedCovers(packedOf(H), p, {});
  for (const exactProjectedCovers* got : {&fromList, &fromPacked}) {
    // The groups found before the stop must not leak out, since a caller could take a partial list
    // for the whole answer.
    EXPECT_TRUE(got->interrupted);
    EXPECT_TRUE(got->groups.empty());
    EXPECT_TRUE(got->covers.empty());
  }
}

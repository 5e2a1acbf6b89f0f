// Tests of the recursive decomposition over a line array: the order of the
// scenarios (repeats and larger early scenarios included), the final best
// rank, the bound tests after the reductions and a brute-force check of the smallest covers.
#include <algorithm>
#include <string>

#include "array_test_support.hpp"

namespace {

using array_test::scenario;

struct DecomposeCase {
  const char* name;
  lineArray lines;
  int p;
  std::int32_t bestAtStart;
  lineArray expected;
  std::int32_t bestAtEnd;
};

const std::vector<DecomposeCase> kDecomposeCases = {
    {"empty H gives the start", {}, 3, 3, {scenario(3, {})}, 0},
    {"one type-II column", {{0, 1}, {1, 2}}, 3, 3, {scenario(3, {1})}, 1},
    {"a triangle repeats a scenario",
     {{0, 1}, {0, 2}, {1, 2}},
     3,
     3,
     {scenario(3, {0, 1}), scenario(3, {0, 2}), scenario(3, {0, 1}), scenario(3, {1, 2})},
     2},
    {"branching in column order",
     {{0, 1, 2}, {2, 3}, {0, 3}},
     4,
     4,
     {scenario(4, {0, 2}), scenario(4, {0, 3}), scenario(4, {1, 3}), scenario(4, {0, 2}),
      scenario(4, {2, 3})},
     2},
    {"a type-I column first",
     {{0}, {0, 1}, {1, 2}},
     3,
     3,
     {scenario(3, {0, 1}), scenario(3, {0, 2})},
     2},
    {"a four-cycle",
     {{0, 1}, {2, 3}, {0, 2}, {1, 3}},
     4,
     4,
     {scenario(4, {0, 3}), scenario(4, {1, 2})},
     2},
    {"a four-cycle above a best rank of 1", {{0, 1}, {2, 3}, {0, 2}, {1, 3}}, 4, 1, {}, 1},
    {"an empty line is never hit", {{0, 1}, {}}, 2, 2, {}, 2},
    {"the type-II test cuts at best rank 0", {{0, 1}, {1, 2}}, 3, 0, {}, 0},
};

TEST(DecompositionArray, ScenariosInCompletionOrder) {
  for (const DecomposeCase& c : kDecomposeCases) {
    SCOPED_TRACE(c.name);
    std::int32_t best = c.bestAtStart;
    lineArray result;
    const std::string output = tarvex_test::captureStdout(
        [&] { result = decomposeHR(c.lines, scenario(c.p, {}), 0, best); });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(best, c.bestAtEnd);
    EXPECT_EQ(output, "");
  }
}

TEST(DecompositionArray, EmptyHWithARankAboveTheBest) {
  std::int32_t best = 1;
  EXPECT_TRUE(decomposeHR({}, scenario(3, {0, 1}), 2, best).empty());
  EXPECT_EQ(best, 1);
}

TEST(DecompositionArray, StartsFromTheCallersScenario) {
  std::int32_t best = 3;
  const lineArray result = decomposeHR({{0, 2}, {1, 2}}, scenario(4, {3}), 1, best);
  EXPECT_EQ(result, lineArray{scenario(4, {2, 3})});
  EXPECT_EQ(best, 2);
}

// The forced columns keep some cover reachable but not every smallest one
// (of two equal columns only one is fixed), so the check is: every scenario
// is a cover, one is found exactly when a cover exists, and the final best
// rank is the smallest rank in the result and no smaller than any cover's.
TEST(DecompositionArray, ResultsAreCoversOfTheFinalBestRank) {
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    const int rows = 1 + static_cast<int>(seed % 5);
    const int cols = 1 + static_cast<int>((seed / 5) % 5);
    lineArray lines;
    for (const indexVector& line : getH(array_test::randomMatrix(seed, rows, cols)))
      lines.push_back(line);
    SCOPED_TRACE(seed);
    std::int32_t best = cols;
    const lineArray result = decomposeHR(lines, scenario(cols, {}), 0, best);
    const std::set<indexVector> smallest = array_test::smallestCovers(lines, cols);
    ASSERT_EQ(result.empty(), smallest.empty());
    if (result.empty()) continue;
    int lowest = cols + 1;
    for (const indexVector& J : result) {
      EXPECT_TRUE(array_test::covers(lines, J));
      lowest = std::min(lowest, array_test::ones(J));
    }
    EXPECT_EQ(best, lowest);
    EXPECT_GE(best, array_test::ones(*smallest.begin()));
  }
}

}  // namespace

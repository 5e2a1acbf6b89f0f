// Tests of the greedy cover walk: the results and pass counts of worked
// examples, the console text byte for byte, input outside what the walk
// needs, and a brute-force check of the smallest covers on small matrices.
#include <functional>
#include <string>

#include "array_test_support.hpp"

namespace {

using array_test::scenario;

// The solver call is kept as a function so that it runs inside captureStdout; a stored result
// would already have printed its text. One table can then mix the 0/1 matrix solvers with
// decomposeH, which takes lines of column indices.
struct WalkCase {
  const char* name;
  std::function<lineList()> run;
  // Compared element by element, so order and repeats count: a scenario reached twice must be
  // listed twice.
  lineArray expected;
  std::string output;
};

// Lines {0} and {1} force both columns into every cover, while the middle line still offers two
// choices. Both lead to the same scenario, hence {0,1} twice in the expected results.
const lineArray kChain = {{1, 0}, {1, 1}, {0, 1}};  // lines {0}, {0,1}, {1}
// Column 1 alone hits both lines, so covers of rank 1 and rank 2 exist side by side. This
// separates the complete walk, which keeps {0,1}, {0,2}, {1} and {1,2}, from the bounded one,
// which keeps only {1}.
const lineArray kPair = {{1, 1, 0}, {0, 1, 1}};     // lines {0,1}, {1,2}
const lineArray kTwins = {{1, 1}, {1, 1}};          // lines {0,1}, {0,1}

std::vector<WalkCase> walkCases() {
  // The same lines as kChain and kPair, written as column indices. The cases copy them with [=]
  // because they run after this function has returned, when a reference to these locals would
  // dangle.
  const lineArray chainLines = {{0}, {0, 1}, {1}};
  const lineArray pairLines = {{0, 1}, {1, 2}};
  // The complete walk's scenario counts equal the product of the line sizes: 1*2*1 = 2 on the
  // chain, 2*2 = 4 on the pair and on the equal lines. On the pair, decomposeH shows how the bound
  // and the start shorten the walk: 12 passes with bound 3, 8 with bound 1, 6 when column 1 is
  // already held.
  return {
      {"v1 without lines gives the empty scenario",
       [] { return decomposeHv1({}, 0, 3); },
       {scenario(3, {})},
       "counter = 1\n"},
      {"complete without lines gives the empty scenario",
       [] { return decomposeHComplete({}, 0, 3); },
       {scenario(3, {})},
       ""},
      {"decomposeH without lines keeps a start within the bound",
       [] { return decomposeH({}, scenario(3, {1}), 1); },
       {scenario(3, {1})},
       "counter = 1\n"},
      {"decomposeH without lines drops a start above the bound",
       [] { return decomposeH({}, scenario(3, {1}), 0); },
       {},
       "counter = 1\n"},
      {"v1 on a chain repeats its one scenario",
       [] { return decomposeHv1(kChain, 3, 2); },
       {scenario(2, {0, 1}), scenario(2, {0, 1})},
       "counter = 13\n"},
      {"complete on a chain",
       [] { return decomposeHComplete(kChain, 3, 2); },
       {scenario(2, {0, 1}), scenario(2, {0, 1})},
       ""},
      {"decomposeH on a chain",
       [=] { return decomposeH(chainLines, scenario(2, {}), 2); },
       {scenario(2, {0, 1}), scenario(2, {0, 1})},
       "counter = 13\n"},
      {"complete keeps covers larger than needed",
       [] { return decomposeHComplete(kPair, 2, 3); },
       {scenario(3, {0, 1}), scenario(3, {0, 2}), scenario(3, {1}), scenario(3, {1, 2})},
       ""},
      {"v1 keeps the smallest cover",
       [] { return decomposeHv1(kPair, 2, 3); },
       {scenario(3, {1})},
       "counter = 12\n"},
      {"decomposeH with bound 1",
       [=] { return decomposeH(pairLines, scenario(3, {}), 1); },
       {scenario(3, {1})},
       "counter = 8\n"},
      {"decomposeH with bound 3",
       [=] { return decomposeH(pairLines, scenario(3, {}), 3); },
       {scenario(3, {1})},
       "counter = 12\n"},
      {"decomposeH from a start holding column 1",
       [=] { return decomposeH(pairLines, scenario(3, {1}), 3); },
       {scenario(3, {1})},
       "counter = 6\n"},
      {"complete on equal lines",
       [] { return decomposeHComplete(kTwins, 2, 2); },
       {scenario(2, {0}), scenario(2, {0, 1}), scenario(2, {1}), scenario(2, {0, 1})},
       ""},
      {"v1 on equal lines",
       [] { return decomposeHv1(kTwins, 2, 2); },
       {scenario(2, {0}), scenario(2, {1})},
       "counter = 10\n"},
  };
}

TEST(GreedyCovers, WorkedExamples) {
  for (const WalkCase& c : walkCases()) {
    SCOPED_TRACE(c.name);
    lineList result;
    const std::string output = tarvex_test::captureStdout([&] { result = c.run(); });
    EXPECT_EQ(listToVector(result), c.expected);
    EXPECT_EQ(output, c.output);
  }
}

TEST(GreedyCovers, StartThatAlreadyCoversIsTheOnlyResult) {
  // {0,1} and {1,2} also cover this triangle with two columns, but neither contains the start
  // {0,2}, so they must not appear.
  const lineArray lines = {{0, 1}, {1, 2}, {0, 2}};
  lineList result;
  tarvex_test::captureStdout([&] { result = decomposeH(lines, scenario(3, {0, 2}), 3); });
  EXPECT_EQ(listToVector(result), lineArray{scenario(3, {0, 2})});
}

TEST(GreedyCovers, StartAboveTheBoundGivesNothing) {
  const lineArray lines = {{0, 1}, {1, 2}};
  lineList result;
  const std::string output = tarvex_test::captureStdout([&] {
    // The start already has rank 2 against a bound of 1. Column 1 alone would cover both lines
    // within the bound, but the start's columns are not given up to reach it.
    result = decomposeH(lines, scenario(3, {0, 2}), 1);
  });
  EXPECT_TRUE(result.empty());
  // Searching backwards from position 0 can only match at the very beginning, so this is a prefix
  // test. The pass count itself is left open.
  EXPECT_EQ(output.rfind("counter = ", 0), 0u) << output;
}

// Input the walk cannot choose from: no crash, and the documented results.
std::vector<WalkCase> outsideCases() {
  return {
      {"an empty line leaves nothing to complete",
       [] {
         // The second row has no column, so no scenario can hit it, although column 0 hits the
         // first.
         return decomposeHv1({{1, 0}, {0, 0}}, 2, 2);
       },
       {},
       "counter = 4\n"},
      {"complete with an empty line",
       [] {
         return decomposeHComplete({{0, 0}, {1, 1}}, 2, 2);
       },
       {},
       ""},
      {"decomposeH with an empty line",
       [] {
         return decomposeH({{0}, {}}, scenario(2, {}), 2);
       },
       {},
       "counter = 4\n"},
      {"a column beyond the scenario is reported and never chosen",
       [] {
         // Column 5 lies past a scenario of length 2 and costs one message; the branch through
         // column 0 still completes.
         return decomposeH({{0, 5}}, scenario(2, {}), 2);
       },
       {scenario(2, {0})},
       "error!!!!\ncounter = 4\n"},
      {"a negative column is never chosen",
       [] {
         // Unlike a column past the end, -1 is passed over without a message.
         return decomposeH({{-1, 1}}, scenario(2, {}), 2);
       },
       {scenario(2, {1})},
       "counter = 4\n"},
      {"a row count above the matrix walks its rows",
       [] {
         return decomposeHv1({{1, 1}}, 5, 2);
       },
       {scenario(2, {0}), scenario(2, {1})},
       "counter = 5\n"},
      {"complete with a row count above the matrix",
       [] {
         return decomposeHComplete({{1, 1}}, 5, 2);
       },
       {scenario(2, {0}), scenario(2, {1})},
       ""},
      {"a negative row count walks no line",
       [] {
         // Same result and pass count as a call without lines.
         return decomposeHv1({{1, 1}}, -3, 2);
       },
       {scenario(2, {})},
       "counter = 1\n"},
      {"complete with a negative row count",
       [] {
         return decomposeHComplete({{1, 1}}, -3, 2);
       },
       {scenario(2, {})},
       ""},
      {"a negative column count leaves no column to choose",
       [] {
         // With no valid column, both 0 and 1 lie past the end, which gives one message each.
         return decomposeHv1({{1, 1}}, 1, -1);
       },
       {},
       "error!!!!\nerror!!!!\ncounter = 3\n"},
      {"complete with a negative column count",
       [] {
         return decomposeHComplete({{1, 1}}, 1, -1);
       },
       {},
       "error!!!!\nerror!!!!\n"},
      {"a column count below the matrix width",
       [] {
         // The first line holds only column 2, outside a scenario of length 2, so the walk ends
         // there with a single message and column 0 of the second line is never tried.
         return decomposeHv1({{0, 0, 1}, {1, 0, 1}}, 2, 2);
       },
       {},
       "error!!!!\ncounter = 2\n"},
  };
}

TEST(GreedyCovers, InputOutsideThePreconditions) {
  for (const WalkCase& c : outsideCases()) {
    SCOPED_TRACE(c.name);
    lineList result;
    const std::string output = tarvex_test::captureStdout([&] { result = c.run(); });
    EXPECT_EQ(listToVector(result), c.expected);
    EXPECT_EQ(output, c.output);
  }
}

TEST(GreedyCovers, CallersDataIsUntouched) {
  const lineArray lines = {{0, 1}, {1, 2}};
  lineArray H = lines;
  indexVector J = scenario(3, {});
  tarvex_test::captureStdout([&] { decomposeH(H, J, 3); });
  EXPECT_EQ(H, lines);
  EXPECT_EQ(J, scenario(3, {}));
}

// On small matrices the bounded walk finds exactly the covers of smallest
// rank, and every scenario of the complete walk is a cover.
TEST(GreedyCovers, AgreesWithBruteForce) {
  // Rows cycle with the seed and columns advance every five seeds, so the first 25 seeds already
  // meet each size from 1x1 to 5x5. Seed 13, for example, gives 4 rows and 3 columns.
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    const int rows = 1 + static_cast<int>(seed % 5);
    const int cols = 1 + static_cast<int>((seed / 5) % 5);
    const lineArray M = array_test::randomMatrix(seed, rows, cols);
    lineArray lines;
    // The brute force reads lines of column indices, while both walks below take the matrix
    // itself.
    for (const indexVector& line : getH(M)) lines.push_back(line);
    SCOPED_TRACE(seed);
    lineList smallest;
    lineList complete;
    tarvex_test::captureStdout([&] {
      smallest = decomposeHv1(M, rows, cols);
      complete = decomposeHComplete(M, rows, cols);
    });
    // A set drops order and repeats, which the walk may produce, as on kChain; only which covers
    // are found matters here.
    const std::set<indexVector> found(smallest.begin(), smallest.end());
    EXPECT_EQ(found, array_test::smallestCovers(lines, cols));
    // Rank is not compared, since the complete walk also keeps covers larger than needed.
    for (const indexVector& J : complete) EXPECT_TRUE(array_test::covers(lines, J));
  }
}

}  // namespace

// Native checks of the recursive decomposition: scenarios in the order found,
// the best rank, the caller's H afterwards and the console text, on cases
// that exercise forced columns, the type-II step, the reordering, both
// disjoint shortcuts, pruning on the best rank and the failure texts.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::indicator;
using tarvex_test::ScopedTempDir;

using tarvex_test::kSeparator;

// Runs the two decomposition functions over tables of line lists and checks the scenarios they
// append, the best rank they leave behind and the text they print. A row carries the inputs and
// the expected results; the test copies H and the best rank, makes the call inside captureStdout
// and compares afterwards. Scenario lists are compared element by element, so a change in search
// order fails a row even when the set of scenarios stays the same. The entry tests also check the
// caller's H after the call, while the core tests set the count and the switches for the shortcuts
// directly.
struct entryCase {
  // Becomes the suffix of the generated test name, so it must be unique in its table and hold only
  // characters GoogleTest accepts there, such as letters and digits.
  const char* name;
  lineList H;
  indexVector J;
  // Passed on its own and not derived from J: the row bestBelowRankWarns starts at rank 5 with no
  // column set.
  std::int32_t rank;
  std::int32_t bestRank;
  lineList expectedJs;
  std::int32_t expectedBest;
  // The caller's list is edited in place, so its final state is part of the contract: in the first
  // row the line {0, 1} comes back as {1, 0}.
  lineList expectedH;
  std::string console;
};

class DecomposeHRv4 : public testing::TestWithParam<entryCase> {};

TEST_P(DecomposeHRv4, FindsScenariosWithSharedBestRank) {
  const entryCase& c = GetParam();
  // The last row goes past the limit at which solveDisjointH writes "Js.txt"; a temporary
  // directory per row keeps such a file away from other tests.
  ScopedTempDir dir;
  lineList H = c.H;
  const indexVector J = c.J;
  lineList Js;
  // Goes in as the rank to beat or tie and comes out as the best rank known after the call.
  std::int32_t best = c.bestRank;
  const std::string out =
      captureStdout([&] { decomposeHRv4(H, J, Js, c.rank, best, true, true, true); });
  EXPECT_EQ(Js, c.expectedJs);
  EXPECT_EQ(best, c.expectedBest);
  EXPECT_EQ(H, c.expectedH);
  EXPECT_EQ(out, c.console);
  EXPECT_EQ(J, c.J);
}

// In the chain, columns 1 and 2 lie in two lines each and two columns suffice, so best falls from
// 4 to 2. In the next row column 1 hits {0, 1} and {1, 2}, and the pairs {4, 5} and {6, 7} left
// over give 2 * 2 = 4 scenarios of rank 3. The forced row yields {3} although bestRank starts at
// 0, and best becomes 1. The last row has 16 disjoint lines with 10 * 5 * 2^14 = 819200
// combinations: none is listed, yet best drops from 43 to 16, one column per line.
INSTANTIATE_TEST_SUITE_P(
    Table, DecomposeHRv4,
    testing::Values(entryCase{"chainReorderedThenBranched",
                              {{0, 1}, {1, 2}, {2, 3}},
                              indicator(4, {}),
                              0,
                              4,
                              {indicator(4, {1, 2}), indicator(4, {1, 3}), indicator(4, {0, 2})},
                              2,
                              {{1, 0}, {1, 2}, {2, 3}},
                              "reorder H. oTV.\n"},
                    entryCase{"typeTwoFixedThenDisjointBlock",
                              {{0, 1}, {1, 2}, {4, 5}, {6, 7}},
                              indicator(8, {}),
                              0,
                              8,
                              {indicator(8, {1, 4, 6}), indicator(8, {1, 4, 7}),
                               indicator(8, {1, 5, 6}), indicator(8, {1, 5, 7})},
                              3,
                              {{4, 5}, {6, 7}},
                              ""},
                    entryCase{"forcedColumnEmptiesHWithoutComparing",
                              {{3}, {3, 4}},
                              indicator(5, {}),
                              0,
                              0,
                              {indicator(5, {3})},
                              1,
                              {},
                              ""},
                    entryCase{"bestBelowRankWarns",
                              {{0, 1}, {1, 2}},
                              indicator(3, {}),
                              5,
                              3,
                              {},
                              3,
                              {{0, 1}, {1, 2}},
                              "WARNING!"},
                    entryCase{"refusedBlockLowersBestRank",
                              {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                               {10, 11, 12, 13, 14},
                               {15, 16},
                               {17, 18},
                               {19, 20},
                               {21, 22},
                               {23, 24},
                               {25, 26},
                               {27, 28},
                               {29, 30},
                               {31, 32},
                               {33, 34},
                               {35, 36},
                               {37, 38},
                               {39, 40},
                               {41, 42}},
                              indicator(43, {}),
                              0,
                              43,
                              {},
                              16,
                              {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                               {10, 11, 12, 13, 14},
                               {15, 16},
                               {17, 18},
                               {19, 20},
                               {21, 22},
                               {23, 24},
                               {25, 26},
                               {27, 28},
                               {29, 30},
                               {31, 32},
                               {33, 34},
                               {35, 36},
                               {37, 38},
                               {39, 40},
                               {41, 42}},
                              "reorder H. oTV.\n10 5 2 2 2 2 2 2 2 2 2 2 2 2 2 2 "
                              "Total size of H larger than 819200! Aborted.\n"}),
    [](const testing::TestParamInfo<entryCase>& info) { return std::string(info.param.name); });

struct coreCase {
  const char* name;
  lineList H;
  indexVector J;
  std::int32_t rank;
  std::int32_t bestRank;
  std::int32_t count;
  // Separate switches let a row reach one shortcut without the other: the two countShortcut rows
  // turn the pairwise test off and leave only the count.
  bool disjointTest;
  bool disjointCount;
  lineList expectedJs;
  std::int32_t expectedBest;
  std::string console;
};

class DecomposeHRv4Core : public testing::TestWithParam<coreCase> {};

// The working copy of H is not compared here, so these rows pin only the scenarios, the best rank
// and the console text.
TEST_P(DecomposeHRv4Core, PrunesShortcutsAndBranches) {
  const coreCase& c = GetParam();
  lineList H = c.H;
  lineList Js;
  std::int32_t best = c.bestRank;
  const std::string out = captureStdout([&] {
    decomposeHRv4Core(H, c.J, Js, c.rank, best, c.count, c.disjointTest, c.disjointCount);
  });
  EXPECT_EQ(Js, c.expectedJs);
  EXPECT_EQ(best, c.expectedBest);
  EXPECT_EQ(out, c.console);
}

// The two countShortcut rows differ only in bestRank: three disjoint lines on top of rank 3 make
// 6, which ties a best of 6 and is kept, but exceeds 5 and gives nothing. Likewise rank 2 at best
// 2 is cut off, while rank 1 at best 2 has room for one more column and keeps both ties. In the
// stored-order row, taking 0 leaves {2, 3} and {1, 2}, which column 2 hits together; taking 1
// leaves {2, 3} and so two scenarios. In the last row the scenario found before the -1 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, DecomposeHRv4Core,
    testing::Values(
        coreCase{"emptyHWarns", {}, indicator(2, {}), 0, 2, 0, true, true, {}, 2, "warning!\n"},
        coreCase{"countShortcutWithoutPairwiseTest",
                 {{0, 1}, {2}, {3}},
                 indicator(4, {}),
                 3,
                 6,
                 2,
                 false,
                 true,
                 {indicator(4, {0, 2, 3}), indicator(4, {1, 2, 3})},
                 6,
                 ""},
        coreCase{"countShortcutAboveBestGivesNothing",
                 {{0, 1}, {2}, {3}},
                 indicator(4, {}),
                 3,
                 5,
                 2,
                 false,
                 true,
                 {},
                 5,
                 ""},
        coreCase{
            "rankAtBestIsCutOff", {{0, 1}}, indicator(3, {2}), 2, 2, 0, false, false, {}, 2, ""},
        coreCase{"completingBranchesAtBestMinusOne",
                 {{0, 1}},
                 indicator(3, {2}),
                 1,
                 2,
                 0,
                 false,
                 false,
                 {indicator(3, {0, 2}), indicator(3, {1, 2})},
                 2,
                 ""},
        coreCase{"branchesInStoredOrderTypeTwoBelow",
                 {{0, 1}, {2, 3}, {1, 2}},
                 indicator(4, {}),
                 0,
                 4,
                 0,
                 false,
                 false,
                 {indicator(4, {0, 2}), indicator(4, {1, 2}), indicator(4, {1, 3})},
                 2,
                 ""},
        coreCase{"minusOneColumnStopsTheNode",
                 {{0, -1}},
                 indicator(2, {}),
                 0,
                 2,
                 0,
                 false,
                 false,
                 {indicator(2, {0})},
                 1,
                 kSeparator + "[2] 0 -1 \n" + kSeparator + "WRONG! hit == -1!\n"}),
    [](const testing::TestParamInfo<coreCase>& info) { return std::string(info.param.name); });

}  // namespace

// Native checks of type-II must-hit detection and the reordering of H: the
// indices found, the exchange sort of a line, the lines moved to the back,
// the fixed column and the console line of the reordering.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;

// Runs the type-II detection, the sort of one line and the reordering of H on small hand-made line
// lists and compares results, edited arguments and console text with literals. The tests that need
// column hits get them from tableOf, which sizes the table to p entries before getColumnHits fills
// it, so p must exceed the largest column in H. getMustHitIndexTypeIIv4 is given H itself and no
// table. Functions that edit their arguments work on local copies, because the test parameters are
// const.
lineArray tableOf(const lineList& H, std::size_t p) {
  lineArray table(p);
  getColumnHits(table, H);
  return table;
}

// One detection case. The name becomes the suffix of the test name, so within a suite it must be
// unique and made of characters GoogleTest accepts there.
struct mhiCase {
  const char* name;
  lineList H;
  std::size_t p;
  // Only the columns that the call has to add, in ascending order; the test puts the earlier
  // content of the vector in front.
  indexVector expected;
};

class GetMHITypeII : public testing::TestWithParam<mhiCase> {};

// Starting from a vector that already holds 9 shows both that old content survives and that new
// columns go behind it.
TEST_P(GetMHITypeII, FindsColumnsWhoseLinesNeverPartlyOverlap) {
  const mhiCase& c = GetParam();
  indexVector found{9};  // appended to, not cleared
  getMHITypeII(tableOf(c.H, c.p), found);
  indexVector expected{9};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetMHITypeII,
    testing::Values(mhiCase{"loneSharedColumn", {{0, 1}, {1, 2}, {3}}, 4, {1}},
                    mhiCase{"chainStrictlyIntersects", {{0, 1}, {1, 2}, {2, 3}}, 4, {}},
                    mhiCase{"equalLineSetsBothCount", {{0, 1}, {0, 1, 2}}, 3, {0, 1}},
                    mhiCase{"nestedSetsCount", {{0, 1}, {0, 1}, {0, 2}}, 3, {0, 1}},
                    mhiCase{"singlyHitColumnsNeverCount", {{0}, {1}}, 2, {}}),
    [](const testing::TestParamInfo<mhiCase>& info) { return std::string(info.param.name); });

TEST(LineIsDisjoint, EmptyAndSinglyHitLinesAreDisjoint) {
  const lineList H{{0, 1}, {1, 2}, {3}, {}};
  const lineArray table = tableOf(H, 4);
  EXPECT_TRUE(lineIsDisjoint({}, table));
  EXPECT_TRUE(lineIsDisjoint({3}, table));
  EXPECT_TRUE(lineIsDisjoint({0, 3}, table));
  EXPECT_FALSE(lineIsDisjoint({0, 1}, table));
}

TEST(ReorderHLine, ExchangeSortIsNotStable) {
  // Hit counts: column 0 two, 1 one, 2 two, 3 three. A stable sort would give
  // (3, 0, 2, 1); the exchange sort moves 2 ahead of 0.
  const lineList H{{0, 1, 2, 3}, {0, 3}, {2, 3}};
  // Bringing 3 to the front by a swap with 0 sends 0 to the far end, behind 2, which has the same
  // count; column 1, with one hit, still ends last.
  indexVector line{0, 1, 2, 3};
  reorderHLine(line, tableOf(H, 4));
  EXPECT_EQ(line, (indexVector{3, 2, 0, 1}));
}

// Both columns have two hits. The line starts as (1, 0), so a tie broken by column number would
// show up as (0, 1).
TEST(ReorderHLine, EqualCountsNeverSwap) {
  const lineList H{{0, 1}, {0, 1}};
  indexVector line{1, 0};
  reorderHLine(line, tableOf(H, 2));
  EXPECT_EQ(line, (indexVector{1, 0}));
}

struct reorderCase {
  const char* name;
  lineList H;
  bool lineSort;
  lineList expected;
  // Number of disjoint lines, which is also the return value; it counts them even when they
  // already stand at the back.
  std::int32_t moved;
  std::string console;
};

class ReorderH : public testing::TestWithParam<reorderCase> {};

TEST_P(ReorderH, MovesDisjointLinesBackAndSortsTheOthers) {
  const reorderCase& c = GetParam();
  lineList H = c.H;
  // Built before the call and not refreshed, so its line numbers refer to the order H had before
  // the move. Eight entries are enough for the largest column used in the cases, 6.
  const lineArray table = tableOf(H, 8);
  // No case expects -1, so a result that was never assigned cannot pass for a count of 0.
  std::int32_t moved = -1;
  const std::string out = captureStdout([&] { moved = reorderH(H, table, c.lineSort); });
  EXPECT_EQ(H, c.expected);
  EXPECT_EQ(moved, c.moved);
  EXPECT_EQ(out, c.console);
}

// Both groups keep their relative order: in withoutSortLinesKeepColumns, {4} and {5, 6} go behind
// {0, 1} and {1, 2}, which share column 1. In sortedAndMoved, {0, 1} turns into {1, 0} since
// column 1 has two hits and column 0 one, while {1, 2} is a tie and stays. The text "oTV." follows
// the sort flag, even for an empty H.
INSTANTIATE_TEST_SUITE_P(
    Table, ReorderH,
    testing::Values(reorderCase{"emptyH", {}, true, {}, 0, "reorder H. oTV.\n"},
                    reorderCase{"oneLineUntouched", {{5, 4}}, false, {{5, 4}}, 1, "reorder H. \n"},
                    reorderCase{"allDisjointKeepOrder",
                                {{0}, {1, 2}, {3}},
                                true,
                                {{0}, {1, 2}, {3}},
                                3,
                                "reorder H. oTV.\n"},
                    reorderCase{"withoutSortLinesKeepColumns",
                                {{4}, {0, 1}, {1, 2}, {5, 6}},
                                false,
                                {{0, 1}, {1, 2}, {4}, {5, 6}},
                                2,
                                "reorder H. \n"},
                    reorderCase{"sortedAndMoved",
                                {{4}, {0, 1}, {1, 2}, {2, 3}, {5, 6}},
                                true,
                                {{1, 0}, {1, 2}, {2, 3}, {4}, {5, 6}},
                                2,
                                "reorder H. oTV.\n"}),
    [](const testing::TestParamInfo<reorderCase>& info) { return std::string(info.param.name); });

// Inputs and all expected effects of one call: the edited H and J, the rank, the returned count
// and the console text.
struct typeTwoCase {
  const char* name;
  lineList H;
  indexVector J;
  bool reorder;
  bool lineSort;
  lineList expectedH;
  indexVector expectedJ;
  std::int32_t expectedRank;
  std::int32_t expectedCount;
  std::string console;
};

class GetMustHitIndexTypeIIv4 : public testing::TestWithParam<typeTwoCase> {};

TEST_P(GetMustHitIndexTypeIIv4, FixesALoneIndexOrReorders) {
  const typeTwoCase& c = GetParam();
  lineList H = c.H;
  indexVector J = c.J;
  // A start other than 0 tells a rank raised by one, 3 to 4, from a rank that is simply set.
  std::int32_t rank = 3;
  std::int32_t count = -1;
  const std::string out =
      captureStdout([&] { count = getMustHitIndexTypeIIv4(H, J, rank, c.reorder, c.lineSort); });
  EXPECT_EQ(H, c.expectedH);
  EXPECT_EQ(J, c.expectedJ);
  EXPECT_EQ(rank, c.expectedRank);
  EXPECT_EQ(count, c.expectedCount);
  EXPECT_EQ(out, c.console);
}

// A lone index takes precedence over the flags: column 1 is set in J, both lines holding it leave
// H, and nothing is printed. With two indices, or none, J and rank stay as they were and the
// reorder flag decides; without it the sort flag has no effect. A single line returns 0 before any
// reordering, although reorderH itself counts such a line as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, GetMustHitIndexTypeIIv4,
    testing::Values(
        typeTwoCase{"loneIndexFixedWhateverFlags",
                    {{0, 1}, {1, 2}, {3}},
                    {0, 0, 0, 0},
                    true,
                    true,
                    {{3}},
                    {0, 1, 0, 0},
                    4,
                    0,
                    ""},
        typeTwoCase{"noIndexReorderWithoutSort",
                    {{0, 1}, {1, 2}, {2, 3}},
                    {0, 0, 0, 0},
                    true,
                    false,
                    {{0, 1}, {1, 2}, {2, 3}},
                    {0, 0, 0, 0},
                    3,
                    0,
                    "reorder H. \n"},
        typeTwoCase{"twoIndicesNotFixed",
                    {{0, 1}, {0, 1, 2}},
                    {0, 0, 0},
                    true,
                    false,
                    {{0, 1}, {0, 1, 2}},
                    {0, 0, 0},
                    3,
                    0,
                    "reorder H. \n"},
        typeTwoCase{"twoIndicesNoReorderSilent",
                    {{0, 1}, {0, 1, 2}},
                    {0, 0, 0},
                    false,
                    true,
                    {{0, 1}, {0, 1, 2}},
                    {0, 0, 0},
                    3,
                    0,
                    ""},
        typeTwoCase{"reorderReturnsDisjointCount",
                    {{4}, {0, 1}, {1, 2}, {2, 3}, {5, 6}},
                    {0, 0, 0, 0, 0, 0, 0},
                    true,
                    true,
                    {{1, 0}, {1, 2}, {2, 3}, {4}, {5, 6}},
                    {0, 0, 0, 0, 0, 0, 0},
                    3,
                    2,
                    "reorder H. oTV.\n"},
        typeTwoCase{
            "oneLineReturnsAtOnce", {{0, 1}}, {0, 0}, true, true, {{0, 1}}, {0, 0}, 3, 0, ""}),
    [](const testing::TestParamInfo<typeTwoCase>& info) { return std::string(info.param.name); });

}  // namespace

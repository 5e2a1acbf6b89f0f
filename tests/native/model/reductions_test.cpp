// Checks of the in-place reductions, the rank pruning and the concatenation,
// each on the list form and the array form with the same cases. The two
// must-hit reductions run side by side on every input, since they differ in
// what they count and in which lines they erase.
#include <string>

#include "test_support.hpp"

namespace {

// Both conversions keep the order of the lines, so one expected array can check the list form too,
// including the order of the lines left.
lineList asList(const lineArray& A) { return lineList(A.begin(), A.end()); }
lineArray asArray(const lineList& L) { return lineArray(L.begin(), L.end()); }

TEST(ReduceHBySingleHit, BothForms) {
  struct Case {
    const char* name;
    lineArray H;
    std::int32_t c;
    lineArray left;
  };
  // In the adjacent case {1} and {1, 2} both go. A loop that steps forward after erasing the first
  // would skip the second, which has moved into its place.
  const Case cases[] = {
      {"erases every line holding c, keeps order", {{0, 1}, {2}, {}, {1, 3}}, 1, {{2}, {}}},
      {"column in no line changes nothing",
       {{0, 1}, {2}, {}, {1, 3}},
       5,
       {{0, 1}, {2}, {}, {1, 3}}},
      {"the single-column line itself goes", {{4}, {0, 4}, {4}}, 4, {}},
      {"adjacent erasures", {{1}, {1, 2}, {0}, {3, 1}}, 1, {{0}}},
      {"empty H", {}, 0, {}},
  };
  for (const Case& c : cases) {
    lineList L = asList(c.H);
    reduceHBySingleHit(L, c.c);
    EXPECT_EQ(asArray(L), c.left) << c.name << " (list)";
    // The reduction works in place, so each form gets its own fresh copy of the case.
    lineArray A = c.H;
    reduceHBySingleHit(A, c.c);
    EXPECT_EQ(A, c.left) << c.name << " (array)";
  }
}

// The full state after a reduction. The count is the final total including the starting value, not
// the number found by the call.
struct Outcome {
  indexVector J;
  lineArray H;
  std::int32_t count;
};

// One input with two expected outcomes, because the functions may disagree. They do so in two
// cases: the repeated single-column line, counted once by the rescan but twice by the passes, and
// the line hit by the incoming J, which only the passes erase.
struct MustHitCase {
  const char* name;
  indexVector J;
  lineArray H;
  std::int32_t count;
  Outcome rescan;  // getMustHitIndex
  Outcome passes;  // getMustHitIndexOld
};

// In the worked example {2} marks column 2 and takes {1, 2} with it, then {3} marks column 3 and
// takes {0, 3}; {0, 1} remains and the count is 2. A single-column line counts even when J already
// marks its column: with J = {1, 0}, the line {0} still adds 1.
const MustHitCase kMustHitCases[] = {
    {"worked example",
     {0, 0, 0, 0},
     {{2}, {0, 1}, {1, 2}, {3}, {0, 3}},
     0,
     {{0, 0, 1, 1}, {{0, 1}}, 2},
     {{0, 0, 1, 1}, {{0, 1}}, 2}},
    {"repeated single-column line",
     {0, 0},
     {{0}, {0}, {0, 1}},
     0,
     {{1, 0}, {}, 1},
     {{1, 0}, {}, 2}},
    {"lines hit by the incoming J",
     {0, 1, 0, 0, 0},
     {{1, 2}, {3, 4}},
     0,
     {{0, 1, 0, 0, 0}, {{1, 2}, {3, 4}}, 0},
     {{0, 1, 0, 0, 0}, {{3, 4}}, 0}},
    {"count is added to, never reset",
     {0, 0, 0},
     {{0, 1}, {1, 2}},
     5,
     {{0, 0, 0}, {{0, 1}, {1, 2}}, 5},
     {{0, 0, 0}, {{0, 1}, {1, 2}}, 5}},
    {"empty lines stay",
     {0, 0, 0},
     {{}, {1}, {1, 2}, {}},
     3,
     {{0, 1, 0}, {{}, {}}, 4},
     {{0, 1, 0}, {{}, {}}, 4}},
    {"line before its single-column line goes in the next pass",
     {0, 0, 0},
     {{0, 2}, {1, 2}, {0}},
     0,
     {{1, 0, 0}, {{1, 2}}, 1},
     {{1, 0, 0}, {{1, 2}}, 1}},
    {"marked column met again as a single line",
     {1, 0},
     {{0}, {0, 1}},
     0,
     {{1, 0}, {}, 1},
     {{1, 0}, {}, 1}},
    {"empty H", {0, 0}, {}, 7, {{0, 0}, {}, 7}, {{0, 0}, {}, 7}},
    {"empty J and no single-column line", {}, {{0, 1}}, 0, {{}, {{0, 1}}, 0}, {{}, {{0, 1}}, 0}},
};

// Reduce must accept both containers, since the same callable is applied to a list and then to an
// array.
template <typename Reduce>
void expectMustHit(const MustHitCase& c, const Outcome& want, Reduce reduce, const char* form) {
  indexVector J = c.J;
  lineList L = asList(c.H);
  std::int32_t count = c.count;
  reduce(J, L, count);
  EXPECT_EQ(J, want.J) << c.name << " (" << form << ", list)";
  EXPECT_EQ(asArray(L), want.H) << c.name << " (" << form << ", list)";
  EXPECT_EQ(count, want.count) << c.name << " (" << form << ", list)";
  // J and count were changed by the list run, so both are reset before the array run.
  J = c.J;
  lineArray A = c.H;
  count = c.count;
  reduce(J, A, count);
  EXPECT_EQ(J, want.J) << c.name << " (" << form << ", array)";
  EXPECT_EQ(A, want.H) << c.name << " (" << form << ", array)";
  EXPECT_EQ(count, want.count) << c.name << " (" << form << ", array)";
  // A second call on the result finds nothing more.
  reduce(J, A, count);
  // The result must be a fixed point: no single-column line is left, so repeating the call erases
  // nothing and adds nothing to the count.
  EXPECT_EQ(A, want.H) << c.name << " (" << form << ", again)";
  EXPECT_EQ(count, want.count) << c.name << " (" << form << ", again)";
}

TEST(GetMustHitIndex, RescansFromTheFront) {
  for (const MustHitCase& c : kMustHitCases) {
    // The function name alone stands for both forms and could not be deduced as Reduce. The
    // generic lambda puts off that choice until the container type is known.
    expectMustHit(
        c, c.rescan, [](indexVector& J, auto& H, std::int32_t& n) { getMustHitIndex(J, H, n); },
        "getMustHitIndex");
  }
}

TEST(GetMustHitIndexOld, WorksInPasses) {
  for (const MustHitCase& c : kMustHitCases) {
    expectMustHit(
        c, c.passes, [](indexVector& J, auto& H, std::int32_t& n) { getMustHitIndexOld(J, H, n); },
        "getMustHitIndexOld");
  }
}

TEST(GetMustHitIndex, LeavesNoSingleLineAndNoLineOfAFoundColumn) {
  // Independent check on a larger input: every column found formed a line of
  // its own, and no line left holds one of them or has a single column.
  const lineArray H = {{5, 1}, {3}, {2, 3}, {4, 0}, {1}, {6, 2, 4}, {0, 6}, {3}, {}, {4, 6}};
  // Seven entries, because the largest column in H is 6.
  indexVector J(7, 0);
  lineList L = asList(H);
  std::int32_t count = 0;
  getMustHitIndex(J, L, count);
  EXPECT_EQ(J, (indexVector{0, 1, 0, 1, 0, 0, 0}));
  // Three single-column lines but only two finds: the first {3} also erases {2, 3} and the later
  // {3}, then {1} erases {5, 1}.
  EXPECT_EQ(count, 2);
  for (const indexVector& line : L) {
    EXPECT_NE(line.size(), 1u);
    // This holds because J started all zero. A line hit only by an incoming mark would be left in
    // place by getMustHitIndex.
    EXPECT_FALSE(isLineHit(line, J));
  }
  EXPECT_EQ(asArray(L), (lineArray{{4, 0}, {6, 2, 4}, {0, 6}, {}, {4, 6}}));
}

TEST(RemoveHighRankJs, BothForms) {
  struct Case {
    const char* name;
    lineArray Js;
    std::int32_t maxRank;
    lineArray left;
  };
  // The rank is the number of entries equal to 1, so {1, 2, 2, 2} has rank 1 and stays at maximum
  // 1. Erasure needs a rank strictly above the maximum, which is why -1 removes even an all-zero
  // J.
  const Case cases[] = {
      {"above the rank erased, order kept",
       {{1, 1, 0}, {1, 1, 1}, {0, 0, 0}},
       2,
       {{1, 1, 0}, {0, 0, 0}}},
      {"an entry 2 is not a member", {{1, 2, 2, 2}, {1, 1, 1, 0}}, 1, {{1, 2, 2, 2}}},
      {"equal rank stays", {{1, 0, 1}}, 2, {{1, 0, 1}}},
      {"adjacent erasures", {{1, 1}, {1, 1}, {0, 1}, {1, 1}}, 1, {{0, 1}}},
      {"negative maximum erases even rank 0", {{0, 0}, {1, 0}}, -1, {}},
      {"empty list", {}, 0, {}},
  };
  for (const Case& c : cases) {
    lineList L = asList(c.Js);
    removeHighRankJs(L, c.maxRank);
    EXPECT_EQ(asArray(L), c.left) << c.name << " (list)";
    lineArray A = c.Js;
    removeHighRankJs(A, c.maxRank);
    EXPECT_EQ(A, c.left) << c.name << " (array)";
  }
}

TEST(Combine, ConcatenatesAndLeavesTheSourceUntouched) {
  const indexVector a = {1, 0};
  const indexVector b = {0, 1};
  lineList target = {a};
  const lineList source = {a, b};
  combine(target, source);
  // Lines are appended without merging duplicates, so a appears twice.
  EXPECT_EQ(target, (lineList{a, a, b}));
  EXPECT_EQ(source, (lineList{a, b}));

  lineArray arrayTarget = {a};
  const lineArray arraySource = {a, b};
  combine(arrayTarget, arraySource);
  EXPECT_EQ(arrayTarget, (lineArray{a, a, b}));
  EXPECT_EQ(arraySource, (lineArray{a, b}));
}

TEST(Combine, WithItselfDoublesTheList) {
  lineList L = {{1}, {2}};
  // Target and source are the same object here. A loop running to the live end of the source would
  // chase its own appended lines; the result must hold exactly the original lines twice, in order.
  combine(L, L);
  EXPECT_EQ(L, (lineList{{1}, {2}, {1}, {2}}));
  lineArray A = {{1}, {2}};
  combine(A, A);
  EXPECT_EQ(A, (lineArray{{1}, {2}, {1}, {2}}));
  lineArray empty;
  combine(empty, lineArray{});
  EXPECT_TRUE(empty.empty());
}

}  // namespace

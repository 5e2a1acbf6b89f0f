// The two list-based recursive decompositions: scenarios in order, the final
// best rank, the caller's H afterwards and the console trace byte for byte.
// Every scenario found is also checked as a cover of the input lines.
#include <stdexcept>

#include "list_cases.hpp"
#include "test_support.hpp"

namespace {

using list_cases::Columns;
using list_cases::ColumnSets;
using list_cases::coversEveryLine;
using list_cases::dense;
using list_cases::lines;
using list_cases::repeat;
using list_cases::scenarios;

// One call of decomposeHR with its results. p is the length of the dense vectors, and H and startJ
// name columns by index below p. rank and startBest go into the call, and finalBest is what the
// caller's best rank holds afterwards. expected lists the scenarios in the order they are found,
// repeats included.
struct DecomposeCase {
  const char* name;
  int p;
  ColumnSets H;
  Columns startJ;
  int rank;
  int startBest;
  // When true, lines that share no column may be solved together as a block; when false they are
  // branched on like any others.
  bool disjointTest;
  ColumnSets expected;
  int finalBest;
  // Only a pointer, so the text behind it must outlive the table that holds the case.
  const char* trace;
};

const std::string bang = "!!!\n";
const std::string many = "mHITypeII.size()>1.\n";

// Cases of the form that returns its scenarios; H and J are copies.
std::vector<DecomposeCase> combiningCases() {
  // These strings are static because the returned cases keep their c_str() pointers; as plain
  // locals they would be gone before the test reads the traces.
  static const std::string five = repeat(bang, 5), seven = repeat(bang, 7);
  static const std::string eight = repeat(bang, 8), thirteen = repeat(bang, 13);
  static const std::string three = repeat(bang, 3), chain = repeat(bang, 3) + "!!!!!";
  static const std::string block = bang + "!!!!!", equal = bang + many;
  const ColumnSets path = {{0, 1}, {1, 2}, {2, 3}};
  const ColumnSets pair = {{0, 1}, {2, 3}};
  const ColumnSets star = {{0, 1}, {1, 2}, {1, 3}, {2, 3, 4}};
  const ColumnSets forced = {{0}, {0, 1}, {1, 2}};
  const ColumnSets withEmpty = {{0, 1}, Columns{}};
  // The pair {0, 1}, {2, 3} shows how a block differs from branching here. The block gives all
  // four scenarios and leaves the best rank as it was, even at 1, below their rank of 2; branching
  // lowers it from 4 to 2. Scenarios found before a better rank stay in the result: from 5, the
  // five-column case keeps its rank 3 entries, with {0, 1, 2} twice, and from 2 it gives only
  // those of rank 2. An empty line can be covered by no column, so it yields no scenario.
  return {
      {"empty H gives J", 3, {}, {1}, 1, 5, false, {{1}}, 1, bang.c_str()},
      {"forced column passes the bound", 2, {{0}}, {}, 3, 3, false, {}, 3, bang.c_str()},
      {"path by branching", 4, path, {}, 0, 4, false, {{0, 2}, {1, 2}, {1, 3}}, 2, five.c_str()},
      {"path with a disjoint tail",
       4,
       path,
       {},
       0,
       4,
       true,
       {{0, 2}, {1, 2}, {1, 3}},
       2,
       chain.c_str()},
      {"disjoint pair as a block",
       4,
       pair,
       {},
       0,
       4,
       true,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
       4,
       block.c_str()},
      {"block ignores the best rank",
       4,
       pair,
       {},
       0,
       1,
       true,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
       1,
       block.c_str()},
      {"disjoint pair by branching",
       4,
       pair,
       {},
       0,
       4,
       false,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
       2,
       seven.c_str()},
      {"forced then branching", 3, forced, {}, 0, 3, false, {{0, 1}, {0, 2}}, 2, three.c_str()},
      {"forced then a block", 3, forced, {}, 0, 3, true, {{0, 1}, {0, 2}}, 3, block.c_str()},
      {"five columns: mixed ranks and a repeat",
       5,
       star,
       {},
       0,
       5,
       false,
       {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 2}, {0, 2, 3}, {1, 2}, {1, 3}, {1, 4}},
       2,
       thirteen.c_str()},
      {"five columns from best rank 2",
       5,
       star,
       {},
       0,
       2,
       false,
       {{1, 2}, {1, 3}, {1, 4}},
       2,
       thirteen.c_str()},
      {"five columns from best rank 1", 5, star, {}, 0, 1, false, {}, 1, eight.c_str()},
      {"three lines: a repeat",
       4,
       {{0, 1, 2}, {1, 3}, {2, 3}},
       {},
       0,
       4,
       false,
       {{0, 3}, {1, 2}, {1, 3}, {1, 2}, {2, 3}},
       2,
       eight.c_str()},
      {"equal lines", 2, {{0, 1}, {0, 1}}, {}, 0, 2, false, {{0}}, 1, equal.c_str()},
      {"unerased empty line", 2, withEmpty, {}, 0, 5, false, {}, 5, three.c_str()},
      {"unerased empty line in a block", 2, withEmpty, {}, 0, 5, true, {}, 5, block.c_str()},
  };
}

TEST(DecomposeHRCombining, Table) {
  for (const DecomposeCase& c : combiningCases()) {
    const lineList H = lines(c.H);
    const indexVector J = dense(c.p, c.startJ);
    // Passed by reference and changed by the call, so each case needs its own copy of the starting
    // value.
    std::int32_t best = c.startBest;
    lineList result;
    const std::string out = tarvex_test::captureStdout(
        [&] { result = decomposeHR(H, J, c.rank, best, c.disjointTest); });
    // Compares order and repeats too, so a change in the order of branching fails here even when
    // the set of scenarios is the same.
    EXPECT_EQ(result, scenarios(c.p, c.expected)) << c.name;
    EXPECT_EQ(best, c.finalBest) << c.name;
    EXPECT_EQ(out, c.trace) << c.name;
    EXPECT_EQ(H, lines(c.H)) << c.name << ": caller's H untouched";
    EXPECT_EQ(J, dense(c.p, c.startJ)) << c.name << ": caller's J untouched";
    // Checked against the input lines, not the table, so a wrong entry in expected cannot pass
    // merely because the solver gives the same one.
    for (const indexVector& s : result) EXPECT_TRUE(coversEveryLine(c.H, s)) << c.name;
  }
}

// base.expected is the whole of Js after the call, so it must begin with the scenarios listed in
// before.
struct AppendingCase {
  DecomposeCase base;
  ColumnSets before;  // scenarios already in Js, over the same p
  ColumnSets HAfter;  // the caller's H on return
};

// Cases of the form that appends to Js and edits the top-level H.
std::vector<AppendingCase> appendingCases() {
  const ColumnSets path = {{0, 1}, {1, 2}, {2, 3}};
  const ColumnSets pair = {{0, 1}, {2, 3}};
  const ColumnSets star = {{0, 1}, {1, 2}, {1, 3}, {2, 3, 4}};
  // Column 0 meets the first two lines, while columns 1 and 2 meet one each. Column 0 is therefore
  // taken without branching, and only {3, 4} is left to split: the result is {0, 3} and {0, 4},
  // without {1, 2, 3}.
  const ColumnSets typeTwo = {{0, 1}, {0, 2}, {3, 4}};
  const ColumnSets all4 = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
  // The same scenarios in the same order as the five-column case of the returning form, with the
  // repeated {0, 1, 2}.
  const ColumnSets starResult = {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 2},
                                 {0, 2, 3}, {1, 2},    {1, 3},    {1, 4}};
  // This form prints none of the "!!!" marks, so most traces are empty. Both names point to
  // literals, which live as long as the program and need no static string.
  const char* none = "";
  const char* many = "mHITypeII.size()>1.\n";
  // Taking a forced column removes the lines it covers from the caller's H: {0}, {0, 1}, {2, 3}
  // ends as {2, 3}. Branching and blocks leave H whole. Unlike in the returning form, a block
  // obeys the bound: two lines mean rank 2, so the pair is solved from 4 or 2 and skipped from 1.
  // The bound drops to 2 even when an empty line makes the block give nothing.
  return {
      {{"empty H gives J", 3, {}, {1}, 1, 5, false, {{1}}, 1, none}, {}, {}},
      {{"forced column passes the bound", 4, {{0}, {0, 1}, {2, 3}}, {}, 5, 5, false, {}, 5, none},
       {},
       {{2, 3}}},
      {{"path by branching", 4, path, {}, 0, 4, false, {{0, 2}, {1, 2}, {1, 3}}, 2, none},
       {},
       path},
      {{"path with a disjoint tail", 4, path, {}, 0, 4, true, {{0, 2}, {1, 2}, {1, 3}}, 2, none},
       {},
       path},
      {{"block lowers the best rank", 4, pair, {}, 0, 4, true, all4, 2, none}, {}, pair},
      {{"block at the best rank", 4, pair, {}, 0, 2, true, all4, 2, none}, {}, pair},
      {{"block above the best rank", 4, pair, {}, 0, 1, true, {}, 1, none}, {}, pair},
      {{"type-II column forced, branching", 5, typeTwo, {}, 0, 5, false, {{0, 3}, {0, 4}}, 2, none},
       {},
       {{3, 4}}},
      {{"type-II column forced, block", 5, typeTwo, {}, 0, 5, true, {{0, 3}, {0, 4}}, 2, none},
       {},
       {{3, 4}}},
      {{"five columns", 5, star, {}, 0, 5, false, starResult, 2, none}, {}, star},
      {{"five columns from best rank 2",
        5,
        star,
        {},
        0,
        2,
        false,
        {{1, 2}, {1, 3}, {1, 4}},
        2,
        none},
       {},
       star},
      {{"empty line block lowers the bound", 2, {Columns{}, {0, 1}}, {}, 0, 5, true, {}, 2, none},
       {},
       {Columns{}, {0, 1}}},
      {{"equal lines", 2, {{0, 1}, {0, 1}}, {}, 0, 2, false, {{0}}, 1, many}, {}, {}},
      {{"earlier scenarios stay in front",
        4,
        path,
        {},
        0,
        4,
        false,
        {{0, 1, 2, 3}, {0, 2}, {1, 2}, {1, 3}},
        2,
        none},
       {{0, 1, 2, 3}},
       path},
  };
}

TEST(DecomposeHRAppending, Table) {
  for (const AppendingCase& a : appendingCases()) {
    const DecomposeCase& c = a.base;
    // Not const, as the call edits it; the cover check below therefore goes back to c.H, which
    // still has all the lines.
    lineList H = lines(c.H);
    const indexVector J = dense(c.p, c.startJ);
    lineList Js = scenarios(c.p, a.before);
    std::int32_t best = c.startBest;
    const std::string out =
        tarvex_test::captureStdout([&] { decomposeHR(H, J, Js, c.rank, best, c.disjointTest); });
    EXPECT_EQ(Js, scenarios(c.p, c.expected)) << c.name;
    EXPECT_EQ(best, c.finalBest) << c.name;
    EXPECT_EQ(out, c.trace) << c.name;
    EXPECT_EQ(H, lines(a.HAfter)) << c.name << ": caller's H afterwards";
    EXPECT_EQ(J, dense(c.p, c.startJ)) << c.name << ": caller's J untouched";
    // Skips the scenarios that were in Js before the call, since they need not cover this H. With
    // one earlier entry, k is 0 for it and the check starts at the second.
    std::size_t k = 0;
    for (const indexVector& s : Js) {
      if (k++ >= a.before.size()) {
        EXPECT_TRUE(coversEveryLine(c.H, s)) << c.name;
      }
    }
  }
}

TEST(DecomposeHR, SameScenariosWithoutTheDisjointTest) {
  const ColumnSets inputs[] = {{{0, 1}, {1, 2}, {2, 3}},
                               {{0, 1, 2}, {1, 3}, {2, 3}},
                               {{0, 1}, {1, 2}, {1, 3}, {2, 3, 4}},
                               {{0}, {0, 1}, {1, 2}}};
  for (const ColumnSets& sets : inputs) {
    const lineList H = lines(sets);
    // One width of 5 serves all four inputs, so for the smaller ones J has columns that no line
    // uses.
    const indexVector J = dense(5, {});
    std::int32_t bestReturned = 5, bestAppended = 5;
    lineList returned, appended;
    // The captured text is dropped because the two forms print different traces; only scenarios
    // and best ranks are compared.
    tarvex_test::captureStdout([&] {
      returned = decomposeHR(H, J, 0, bestReturned, false);
      // The appending form edits its H, so it works on a copy and H itself can stay const.
      lineList copy = H;
      decomposeHR(copy, J, appended, 0, bestAppended, false);
    });
    EXPECT_EQ(returned, appended);
    EXPECT_EQ(bestReturned, bestAppended);
  }
}

// A disjoint block of 100 x 1001 combinations is refused by the block
// solver: the returning form leaves the best rank alone, the appending form
// has already lowered it to the block's rank. Neither gains a scenario.
TEST(DecomposeHR, RefusedBlock) {
  // The block solver writes Js.txt to the working directory, so the test needs a directory of its
  // own.
  tarvex_test::ScopedTempDir dir;
  // The lines share no column and use 100 + 1001 = 1101 columns, which is p. One column from each
  // gives 100 * 1001 = 100100 combinations, the number in both the message and Js.txt.
  const ColumnSets sets = {list_cases::run(0, 100), list_cases::run(100, 1001)};
  const int p = 1101;
  const std::string refusal = "100 1001 Total size of H larger than 100100! Aborted.\n";
  std::int32_t best = 50;
  lineList result;
  std::string out = tarvex_test::captureStdout(
      [&] { result = decomposeHR(lines(sets), dense(p, {}), 0, best, true); });
  EXPECT_EQ(out, bang + "!!!!!" + refusal);
  EXPECT_TRUE(result.empty());
  EXPECT_EQ(best, 50);
  EXPECT_EQ(tarvex_test::readFile("Js.txt"), "100100 ");

  // best is not reset: it still holds 50 from the first call, so the 2 checked at the end comes
  // from this call alone.
  lineList H = lines(sets), Js;
  out = tarvex_test::captureStdout([&] { decomposeHR(H, dense(p, {}), Js, 0, best, true); });
  EXPECT_EQ(out, refusal);
  EXPECT_TRUE(Js.empty());
  EXPECT_EQ(best, 2);
}

TEST(DecomposeHR, ColumnOutsideJThrowsBeforeAnything) {
  // J has three columns, so column 4 is out of range. The line {0} comes first and would force
  // column 0, so finding H unchanged afterwards shows that the indices are checked before any line
  // is removed.
  const ColumnSets sets = {{0}, {1, 4}};
  lineList H = lines(sets), Js;
  std::int32_t best = 9;
  const std::string out = tarvex_test::captureStdout([&] {
    // Both forms share best, and the single check for 9 at the end covers the two calls.
    EXPECT_THROW(decomposeHR(H, dense(3, {}), 0, best, false), std::out_of_range);
    EXPECT_THROW(decomposeHR(H, dense(3, {}), Js, 0, best, false), std::out_of_range);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(H, lines(sets));
  EXPECT_TRUE(Js.empty());
  EXPECT_EQ(best, 9);
}

}  // namespace

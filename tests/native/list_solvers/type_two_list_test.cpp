// Type-II must-hit detection for line lists: which columns are marked, how
// rank rises (k-1 for k indices), which lines are erased, and the one text.
#include <stdexcept>

#include "list_cases.hpp"
#include "test_support.hpp"

namespace {

using list_cases::Columns;
using list_cases::ColumnSets;
using list_cases::dense;
using list_cases::lines;

// Runs getMustHitIndexTypeII on small lists and compares what it edits in place, namely the lines,
// the 0/1 vector J and the rank, together with the text it prints. Each row gives the state before
// and after the call, with n as the length of J. A second test passes columns outside J and
// expects the throw to leave that state as it was.
struct TypeTwoCase {
  const char* name;
  int n;
  ColumnSets H;
  Columns startJ;
  int startRank;
  Columns expectedJ;
  int expectedRank;
  ColumnSets expectedH;
  const char* trace;
};

TEST(GetMustHitIndexTypeIIList, Table) {
  const char* many = "mHITypeII.size()>1.\n";
  // A lone index is marked; of several, the last is left out and the text is printed. Rank rises
  // by the number marked, and lines holding a marked column are erased. For {0, 1}, {0, 1}, {2,
  // 3}, {2, 3} the indices are 0 to 3, so 0, 1 and 2 are marked and rank becomes 3, even though
  // marking 0 already removes both lines that hold 1.
  const TypeTwoCase cases[] = {
      {"one line: no column hit twice", 2, {{0, 1}}, {}, 0, {}, 0, {{0, 1}}, ""},
      {"empty H", 3, {}, {2}, 1, {2}, 1, {}, ""},
      {"lone index erases both lines", 3, {{0, 1}, {0, 2}}, {}, 0, {0}, 1, {}, ""},
      {"shared middle column", 3, {{0, 1}, {1, 2}}, {}, 0, {1}, 1, {}, ""},
      {"pairwise strict overlaps: none",
       3,
       {{0, 1}, {0, 2}, {1, 2}},
       {},
       0,
       {},
       0,
       {{0, 1}, {0, 2}, {1, 2}},
       ""},
      {"equal lines: only the first column", 2, {{0, 1}, {0, 1}}, {}, 0, {0}, 1, {}, many},
      {"two groups: the last stays unmarked",
       7,
       {{0, 3}, {0, 4}, {1, 5}, {1, 6}},
       {},
       0,
       {0},
       1,
       {{1, 5}, {1, 6}},
       many},
      {"four indices: three marked from the first table",
       4,
       {{0, 1}, {0, 1}, {2, 3}, {2, 3}},
       {},
       0,
       {0, 1, 2},
       3,
       {},
       many},
      {"rank added to, earlier marks kept", 4, {{0, 1}, {0, 2}}, {3}, 5, {0, 3}, 6, {}, ""},
      {"empty line counts as a position and stays",
       3,
       {{0, 1}, Columns{}, {0, 2}},
       {},
       0,
       {0},
       1,
       {Columns{}},
       ""},
  };
  for (const TypeTwoCase& c : cases) {
    lineList H = lines(c.H);
    indexVector J = dense(c.n, c.startJ);
    // Filled with known values so that a write to the third argument would show.
    indexVector third{7, 8};
    std::int32_t rank = c.startRank;
    const std::string out =
        tarvex_test::captureStdout([&] { getMustHitIndexTypeII(H, J, third, rank); });
    EXPECT_EQ(out, c.trace) << c.name;
    EXPECT_EQ(J, dense(c.n, c.expectedJ)) << c.name;
    // Rank is added to, not recounted from J: the row that starts at 5 with one mark ends at 6
    // with two.
    EXPECT_EQ(rank, c.expectedRank) << c.name;
    EXPECT_EQ(H, lines(c.expectedH)) << c.name;
    EXPECT_EQ(third, (indexVector{7, 8})) << c.name << ": third argument untouched";
  }
}

TEST(GetMustHitIndexTypeIIList, ColumnOutsideJThrowsBeforeAnyChange) {
  // The bad column stands in the second line, behind a line that is in range, so marking or
  // erasing done before the whole of H is checked would show in the comparisons below.
  const ColumnSets bad[] = {{{0, 1}, {0, 3}}, {{0, 1}, {-1, 0}}};
  for (const ColumnSets& sets : bad) {
    lineList H = lines(sets);
    indexVector J = dense(3, {});
    indexVector third;
    std::int32_t rank = 0;
    EXPECT_THROW(getMustHitIndexTypeII(H, J, third, rank), std::out_of_range);
    EXPECT_EQ(H, lines(sets));
    EXPECT_EQ(J, dense(3, {}));
    EXPECT_EQ(rank, 0);
  }
}

}  // namespace

// The nice-H test and solver: which H are nice, which lines are taken, the
// warning text, and the exceptions for a negative p or an out-of-range column.
#include <limits>
#include <new>
#include <stdexcept>

#include "list_cases.hpp"
#include "test_support.hpp"

namespace {

using list_cases::Columns;
using list_cases::ColumnSets;
using list_cases::lines;

// Two tables drive most of the checks. HIsNice is asked about each H, and solveNiceH runs with its
// standard output captured, so the lines it returns and the warning it prints are compared
// separately. H is built from the column sets with lines(), and a second build serves as the
// reference for the argument being unchanged. The exception tests come last, using refusesLength
// for a negative p and EXPECT_THROW for a bad column.
const std::string warning = "Warning! The H passed to solveNiceH is not nice!\n";

struct NiceCase {
  const char* name;
  ColumnSets H;
  bool nice;
};

TEST(HIsNice, Table) {
  const Columns none;
  // The rows treat H as nice when two lines are either equal or disjoint. {0, 1}, {2}, {0, 1}
  // passes, while {0, 1}, {0, 1, 2} fails because the lines share columns without being equal. An
  // empty line shares no column, so it leaves the answer as it was.
  const NiceCase cases[] = {
      {"empty H", {}, true},
      {"one line", {{0, 1, 2}}, true},
      {"disjoint and equal", {{0, 1}, {2}, {0, 1}}, true},
      {"three equal lines", {{0, 1}, {0, 1}, {0, 1}}, true},
      {"overlap", {{0, 1}, {1, 2}}, false},
      {"subset", {{0, 1}, {0, 1, 2}}, false},
      {"overlap behind an equal pair", {{0, 1}, {0, 1}, {1, 2}}, false},
      {"overlap between later lines", {{5}, {0, 1}, {1, 2}}, false},
      {"empty line in front", {none, {0, 1}, {2}, {0, 1}}, true},
      {"empty line between", {{0, 1}, none, {2}, {0, 1}}, true},
      {"empty line behind an overlap", {{0, 1}, {1, 2}, none}, false},
      {"two empty lines", {none, none}, true},
  };
  for (const NiceCase& c : cases) {
    const lineList H = lines(c.H);
    EXPECT_EQ(HIsNice(H), c.nice) << c.name;
    EXPECT_EQ(H, lines(c.H)) << c.name << ": caller's H untouched";
  }
}

struct SolveCase {
  const char* name;
  ColumnSets H;
  int p;
  ColumnSets expected;
  // Kept apart from expected because an H that is not nice still yields a result along with the
  // warning.
  bool warns;
};

TEST(SolveNiceH, Table) {
  const Columns none;
  // A line is taken when its first column is not yet covered by the lines taken before it, so
  // order matters once lines overlap. After {0, 1}, the line {1, 2} is dropped because 1 is
  // covered. In the reverse order {0, 1} is kept, because 0 is still free although 1 is shared.
  const SolveCase cases[] = {
      {"repeat dropped", {{0, 1}, {2}, {0, 1}}, 3, {{0, 1}, {2}}, false},
      {"groups in order of first occurrence",
       {{2}, {0, 1}, {2}, {3, 4}, {0, 1}},
       5,
       {{2}, {0, 1}, {3, 4}},
       false},
      {"covered first column drops an overlap", {{0, 1}, {1, 2}}, 3, {{0, 1}}, true},
      {"uncovered first column takes an overlap", {{1, 2}, {0, 1}}, 3, {{1, 2}, {0, 1}}, true},
      {"empty line passed over", {none, {0}}, 1, {{0}}, false},
      {"empty H", {}, 0, {}, false},
  };
  for (const SolveCase& c : cases) {
    const lineList H = lines(c.H);
    lineList result;
    const std::string out = tarvex_test::captureStdout([&] { result = solveNiceH(H, c.p); });
    EXPECT_EQ(result, lines(c.expected)) << c.name;
    EXPECT_EQ(out, c.warns ? warning : "") << c.name;
    EXPECT_EQ(H, lines(c.H)) << c.name << ": caller's H untouched";
  }
}

// Runs solveNiceH and reports whether it threw the standard exception for a
// coverage array that cannot exist; the warning, if due, comes first.
bool refusesLength(const ColumnSets& sets, std::int32_t p, std::string& out) {
  bool refused = false;
  // The exception is caught inside the captured call, so the capture ends normally and out still
  // receives what was printed before the throw.
  out = tarvex_test::captureStdout([&] {
    // Either exception counts: a vector asked for more than max_size() elements throws
    // length_error, and a huge request below that limit can still fail in the allocator.
    try {
      solveNiceH(lines(sets), p);
    } catch (const std::length_error&) {
      refused = true;
    } catch (const std::bad_alloc&) {
      refused = true;
    }
  });
  return refused;
}

TEST(SolveNiceH, NegativePThrowsTheLengthException) {
  std::string out;
  EXPECT_TRUE(refusesLength({{0, 1}, {2}}, -1, out));
  EXPECT_EQ(out, "");
  // With no line to read, the refusal can only come from p itself.
  EXPECT_TRUE(refusesLength({}, std::numeric_limits<std::int32_t>::min(), out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(refusesLength({{0, 1}, {1, 2}}, -5, out));
  EXPECT_EQ(out, warning);
}

TEST(SolveNiceH, ColumnNotBelowPThrowsOutOfRange) {
  const ColumnSets firstColumn = {{3}};
  // Column 0 is valid for p = 2 and the bad 3 stands behind it, so checking just the first column
  // of a line would not be enough.
  const ColumnSets laterColumn = {{0, 3}};
  const ColumnSets negative = {{-1, 0}};
  const ColumnSets zeroP = {{0}};
  EXPECT_THROW(solveNiceH(lines(firstColumn), 2), std::out_of_range);
  EXPECT_THROW(solveNiceH(lines(laterColumn), 2), std::out_of_range);
  EXPECT_THROW(solveNiceH(lines(negative), 2), std::out_of_range);
  EXPECT_THROW(solveNiceH(lines(zeroP), 0), std::out_of_range);
}

}  // namespace

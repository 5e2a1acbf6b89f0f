// Native checks of the column-hit table and the projection of H onto its
// most-hit columns, with the console warnings for empty lines.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;

const std::string kEmptyLineWarning = "Warning! H has an all-zero line in projectH2().\n";

TEST(GetColumnHits, NumbersEveryLineIncludingEmptyOnes) {
  // One slot per column: the lines below use columns 0 and 1, so the table needs two.
  lineArray table(2);
  getColumnHits(table, lineList{{0}, {}, {0, 1}});
  EXPECT_EQ(table, (lineArray{{0, 2}, {2}}));
}

TEST(GetColumnHits, AppendsBehindWhatTheTableHeld) {
  // Column 0 already holds 7; the new line is still numbered 0, since numbering starts afresh with
  // each call rather than following the entries held.
  lineArray table{{7}, {}};
  getColumnHits(table, lineList{{1, 0}});
  EXPECT_EQ(table, (lineArray{{7, 0}, {0}}));
}

struct projectionCase {
  // Becomes the test's name suffix, so it must be unique and use only letters, digits or
  // underscores.
  const char* name;
  lineList H;
  std::int32_t p;
  lineList expected;
  // The whole expected output, with one warning per empty line; an empty string demands silence.
  std::string console;
};

class ProjectH1 : public testing::TestWithParam<projectionCase> {};

TEST_P(ProjectH1, KeepsMostHitColumnsDropsEmptyAndRepeatedLines) {
  const projectionCase& c = GetParam();
  // Copied before the call so that the last check can detect a change to the input.
  const lineList before = c.H;
  lineList projection;
  const std::string out = captureStdout([&] { projection = projectH1(c.H, c.p); });
  EXPECT_EQ(projection, c.expected);
  EXPECT_EQ(out, c.console);
  EXPECT_EQ(c.H, before);
}

// In projectionsStayInOrder, columns 0 and 2 are hit twice and column 3 once, so {0, 2} keeps both
// tied columns while {0, 3} shrinks to {0}.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectH1,
    testing::Values(
        projectionCase{"emptyH", {}, 3, {}, ""},
        projectionCase{"allLinesEmpty", {{}, {}}, 2, {}, kEmptyLineWarning + kEmptyLineWarning},
        projectionCase{"equalCountsKeepTheLine", {{0, 1}}, 2, {{0, 1}}, ""},
        projectionCase{"everyLineToSharedColumn", {{0, 1}, {1, 2}, {1, 3}}, 4, {{1}}, ""},
        projectionCase{"projectionsStayInOrder", {{0, 2}, {2}, {0, 3}}, 4, {{0, 2}, {2}, {0}}, ""},
        projectionCase{
            "emptyLineCountsForLineNumbers", {{0}, {}, {0}}, 1, {{0}}, kEmptyLineWarning},
        projectionCase{
            "greaterCountReplacesKeptColumns", {{0, 1, 2}, {2, 3}, {1, 2}}, 4, {{2}}, ""},
        projectionCase{"repeatKeepsFirstAndOrder",
                       {{0, 1}, {2}, {0, 1}, {3}, {2}},
                       4,
                       {{0, 1}, {2}, {3}},
                       ""}),
    [](const testing::TestParamInfo<projectionCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace

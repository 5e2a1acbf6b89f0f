// Native checks of the top-level solver: must-hit groups, the scenarios of
// the best rank in order, the console text of the steps, and the caller's H,
// which the solver must leave untouched. Every scenario is also checked on
// its own: with one column of each must-hit group it hits every line.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::indicator;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;

// Every non-empty line of H is hit by J or meets a must-hit group.
bool coversWithGroups(const lineList& H, const lineList& groups, const indexVector& J) {
  for (const indexVector& line : H) {
    if (line.empty() || isLineHit(line, J)) continue;
    bool meetsGroup = false;
    for (const indexVector& group : groups) {
      if (!areTwoSetsDisjoint(line, group)) meetsGroup = true;
    }
    if (!meetsGroup) return false;
  }
  return true;
}

struct solveCase {
  const char* name;
  lineList H;
  std::int32_t p;
  lineList groups;
  lineList Js;
  std::string console;
};

class SolveH2 : public testing::TestWithParam<solveCase> {};

TEST_P(SolveH2, GroupsAndBestScenarios) {
  const solveCase& c = GetParam();
  const lineList H = c.H;
  const std::string out = captureStdout([&] {
    const hittingScenarios result = solveH2(H, c.p);
    EXPECT_EQ(result.mustHitGroupIndex, c.groups);
    EXPECT_EQ(result.Js, c.Js);
  });
  EXPECT_EQ(out, c.console);
  EXPECT_EQ(H, c.H);
  for (const indexVector& J : c.Js) {
    EXPECT_TRUE(coversWithGroups(c.H, c.groups, J));
    EXPECT_EQ(getRank(J), getRank(c.Js.front()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolveH2,
    testing::Values(
        solveCase{"emptyH", {}, 3, {}, {}, ""},
        solveCase{
            "disjointLinesAreGroups", {{0, 1}, {2}, {3, 4}}, 5, {{0, 1}, {2}, {3, 4}}, {}, ""},
        solveCase{"triangleAndAGroup",
                  {{0, 1}, {1, 2}, {0, 2}, {3, 4}},
                  5,
                  {{3, 4}},
                  {indicator(5, {0, 1}), indicator(5, {0, 2}), indicator(5, {1, 2})},
                  "reorder H. oTV.\n"},
        solveCase{"forcedColumnsAlone",
                  {{0, 1}, {1, 2}, {2, 3}, {4}},
                  5,
                  {{4}},
                  {indicator(5, {1, 2})},
                  ""},
        solveCase{"emptyLineWarnedAndIgnored",
                  {{0}, {}, {0, 1}},
                  2,
                  {{0}},
                  {},
                  "Warning! H has an all-zero line in projectH2().\n"}),
    [](const testing::TestParamInfo<solveCase>& info) { return std::string(info.param.name); });

// Two blocks of 100 and 1001 columns whose links to the forced columns 0 and
// 101 go with those columns, leaving a disjoint block above the limit: the
// solve refuses it, and the result holds no scenario.
TEST(SolveH2Refusal, RefusedBlockLeavesNoScenario) {
  ScopedTempDir dir;
  indexVector first;
  indexVector second;
  for (std::int32_t c = 1; c <= 100; ++c) first.push_back(c);
  for (std::int32_t c = 102; c <= 1102; ++c) second.push_back(c);
  indexVector linkFirst{0};
  linkFirst.insert(linkFirst.end(), first.begin(), first.end());
  indexVector linkSecond{101};
  linkSecond.insert(linkSecond.end(), second.begin(), second.end());
  const lineList H{{0}, linkFirst, first, {101}, linkSecond, second};
  const std::string out = captureStdout([&] {
    const hittingScenarios result = solveH2(H, 1103);
    EXPECT_TRUE(result.mustHitGroupIndex.empty());
    EXPECT_TRUE(result.Js.empty());
  });
  EXPECT_EQ(out,
            "reorder H. oTV.\n100 1001 Total size of H larger than 100100! "
            "Aborted.\n");
  EXPECT_EQ(readFile("Js.txt"), "100100 ");
}

}  // namespace

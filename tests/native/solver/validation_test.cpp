// Native checks of the final scenario check: repeats removed in order when
// every scenario covers H, the report and an untouched list otherwise.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::indicator;

using tarvex_test::kSeparator;

// Runs checkJs on a copy of each scenario list and compares the list left behind and the captured
// output with the expected ones. The two outcomes exclude each other: either repeats go and
// nothing is printed, or a report is printed and the list keeps even its repeats.
struct checkCase {
  const char* name;
  lineList H;
  lineList Js;
  lineList expected;
  std::string console;
};

class CheckJs : public testing::TestWithParam<checkCase> {};

TEST_P(CheckJs, RemovesRepeatsOrReportsTheFirstNonCover) {
  const checkCase& c = GetParam();
  const lineList H = c.H;
  lineList Js = c.Js;
  const std::string out = captureStdout([&] { checkJs(H, Js); });
  EXPECT_EQ(Js, c.expected);
  EXPECT_EQ(out, c.console);
  EXPECT_EQ(H, c.H);
}

// As vectors these are (1, 0, 1), (0, 1, 1) and (1, 1, 1), and each covers {{0, 1}, {2}}.
const indexVector A = indicator(3, {0, 2});
const indexVector B = indicator(3, {1, 2});
const indexVector C = indicator(3, {0, 1, 2});

// In nonCoverReportedListKept the second scenario, column 0 alone, misses line {2}; the report
// shows H with line sizes in brackets, then that scenario's columns. An empty H is covered by
// anything, so only repeats matter there, and (1, 0) and (1, 0, 0) differ by length alone. No
// scenario can hit an empty line, so even C fails, and the report names just the first failure.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckJs,
    testing::Values(checkCase{"emptyJs", {{0}}, {}, {}, ""},
                    checkCase{"repeatsGoFirstStays", {{0, 1}, {2}}, {A, B, A, C, B}, {A, B, C}, ""},
                    checkCase{"singleCoverStays", {{2}}, {A}, {A}, ""},
                    checkCase{"nonCoverReportedListKept",
                              {{0, 1}, {2}},
                              {indicator(3, {0, 2}), indicator(3, {0}), indicator(3, {0, 2})},
                              {indicator(3, {0, 2}), indicator(3, {0}), indicator(3, {0, 2})},
                              "invalid cover detected!\n" + kSeparator + "[2] 0 1 \n[1] 2 \n" +
                                  kSeparator + "J 0 \n"},
                    checkCase{"emptyHOnlyRepeatsGo", {}, {A, A, B}, {A, B}, ""},
                    checkCase{"lengthsDifferNeverEqual",
                              {},
                              {indicator(2, {0}), indicator(3, {0})},
                              {indicator(2, {0}), indicator(3, {0})},
                              ""},
                    checkCase{"emptyLineFailsTheFirst",
                              {{0}, {}},
                              {C, C},
                              {C, C},
                              "invalid cover detected!\n" + kSeparator + "[1] 0 \n[0] \n" +
                                  kSeparator + "J 0 1 2 \n"}),
    [](const testing::TestParamInfo<checkCase>& info) { return std::string(info.param.name); });

}  // namespace

// Tests of scenario validation over a line array: one report per invalid
// scenario, repeats included, and a result without repeats in the order of
// first occurrence, invalid scenarios kept.
#include <string>

#include "array_test_support.hpp"

namespace {

using array_test::scenario;

// A row passes when checkJs(lines, Js) returns `expected` and prints exactly `output`.
struct CheckCase {
  const char* name;
  lineArray lines;
  lineArray Js;
  lineArray expected;
  std::string output;
};

// The text names no scenario, so a row expecting n reports joins n copies of it.
const std::string kInvalid = "invalid cover detected!\n";

// Reports count occurrences while results count distinct scenarios: with an empty line, which
// nothing can hit, three equal scenarios give three reports but one result. In the row of repeats,
// {0, 1} and {1} hit both lines through column 1, and only {2} misses a line, {0, 1}, hence one
// report.
const std::vector<CheckCase> kCheckCases = {
    {"no scenarios", {{0, 1}}, {}, {}, ""},
    {"one invalid scenario is kept", {{0, 1}}, {scenario(2, {})}, {scenario(2, {})}, kInvalid},
    {"repeats go, an invalid one is reported once",
     {{0, 1}, {1, 2}},
     {scenario(3, {0, 1}), scenario(3, {1}), scenario(3, {0, 1}), scenario(3, {0, 1}),
      scenario(3, {2}), scenario(3, {1})},
     {scenario(3, {0, 1}), scenario(3, {1}), scenario(3, {2})},
     kInvalid},
    {"an empty line fails every occurrence",
     {{0}, {}},
     {scenario(2, {0}), scenario(2, {0}), scenario(2, {0})},
     {scenario(2, {0})},
     kInvalid + kInvalid + kInvalid},
    {"no lines: only repeats go",
     {},
     {scenario(2, {1}), scenario(2, {}), scenario(2, {1})},
     {scenario(2, {1}), scenario(2, {})},
     ""},
    {"different lengths are different scenarios",
     {{0}},
     {scenario(2, {0}), scenario(3, {0}), scenario(2, {0})},
     {scenario(2, {0}), scenario(3, {0})},
     ""},
    {"the entry 2 is not membership", {{0}}, {{2, 0}}, {{2, 0}}, kInvalid},
};

TEST(ValidationArray, ReportsEveryInvalidAndRemovesRepeats) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(c.name);
    lineArray result;
    // The result is assigned inside the capture, so one call yields both the value and the text it
    // printed.
    const std::string output = tarvex_test::captureStdout([&] { result = checkJs(c.lines, c.Js); });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(output, c.output);
  }
}

TEST(ValidationArray, CallersScenariosAreUntouched) {
  // The two equal scenarios give the call a repeat to remove, so removing it in place would
  // shorten `mine`.
  const lineArray Js = {scenario(2, {0}), scenario(2, {0})};
  lineArray mine = Js;
  const lineArray result = checkJs({{0}}, mine);
  EXPECT_EQ(mine, Js);
  EXPECT_EQ(result, lineArray{scenario(2, {0})});
}

}  // namespace

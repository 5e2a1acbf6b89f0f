// Native checks of the disjoint-block enumeration: the scenarios in order,
// the limit (accepted at exactly 100000, refused above it with the console
// line and "Js.txt"), the exact size product and its saturation.
#include <cstdint>
#include <limits>
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::indicator;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

// A line of `size` consecutive columns starting at `first`.
indexVector run(std::int32_t first, std::int32_t size) {
  indexVector line;
  for (std::int32_t k = 0; k < size; ++k) line.push_back(first + k);
  return line;
}

// The field expected lists only what the call must append; the test itself puts the scenario
// already in Js in front.
struct blockCase {
  const char* name;
  lineList H;
  indexVector J;
  lineList expected;
};

class SolveDisjointH : public testing::TestWithParam<blockCase> {};

TEST_P(SolveDisjointH, AppendsEveryCombinationInOrder) {
  const blockCase& c = GetParam();
  ScopedTempDir dir;
  // Js starts with one all-zero scenario, so a call that cleared or replaced the list would fail.
  lineList Js{indicator(static_cast<int>(c.J.size()), {})};
  const std::string out = captureStdout([&] { solveDisjointH(c.H, c.J, Js); });
  lineList expected{indicator(static_cast<int>(c.J.size()), {})};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(Js, expected);
  EXPECT_EQ(out, "");
  // Only a refusal writes the file, so after a listed block it must not exist.
  EXPECT_EQ(readFile("Js.txt"), "<missing>");
}

// Three lines of sizes 2, 1 and 2 give 4 scenarios, the last line varying fastest. Columns are
// taken as stored: {3, 1} puts the scenario with 3 first. An empty H appends nothing, even though
// its size product is 1, and an empty line leaves no combination because nothing can be picked
// from it.
INSTANTIATE_TEST_SUITE_P(
    Table, SolveDisjointH,
    testing::Values(blockCase{"threeLinesLastFastest",
                              {{0, 1}, {2}, {3, 4}},
                              indicator(6, {}),
                              {indicator(6, {0, 2, 3}), indicator(6, {0, 2, 4}),
                               indicator(6, {1, 2, 3}), indicator(6, {1, 2, 4})}},
                    blockCase{"keepsTheColumnsOfJ",
                              {{5, 7}},
                              indicator(8, {1}),
                              {indicator(8, {1, 5}), indicator(8, {1, 7})}},
                    blockCase{"storedColumnOrder",
                              {{3, 1}, {0}},
                              indicator(4, {}),
                              {indicator(4, {0, 3}), indicator(4, {0, 1})}},
                    blockCase{"emptyH", {}, indicator(3, {}), {}},
                    blockCase{"emptyLineGivesNothing", {{0, 1}, {}}, indicator(3, {}), {}}),
    [](const testing::TestParamInfo<blockCase>& info) { return std::string(info.param.name); });

TEST(SolveDisjointH, EnumeratesExactlyAtTheLimit) {
  ScopedTempDir dir;
  writeFile("Js.txt", "older ");
  // 100 * 1000 * 1 = 100000 combinations, the largest product that is still listed.
  const lineList H{run(0, 100), run(100, 1000), run(1100, 1)};
  const indexVector J = indicator(1101, {});
  lineList Js;
  const std::string out = captureStdout([&] { solveDisjointH(H, J, Js); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(Js.size(), 100000u);
  EXPECT_EQ(Js.front(), indicator(1101, {0, 100, 1100}));
  // The last line has a single column, so the second scenario already moves the middle line from
  // 100 to 101.
  EXPECT_EQ(*std::next(Js.begin()), indicator(1101, {0, 101, 1100}));
  EXPECT_EQ(Js.back(), indicator(1101, {99, 1099, 1100}));
  for (const indexVector& scenario : Js) ASSERT_EQ(getRank(scenario), 3);
  EXPECT_EQ(readFile("Js.txt"), "older ");  // an enumeration leaves it alone
}

struct refusalCase {
  const char* name;
  std::int32_t lines;
  std::int32_t size;
  std::int32_t lastSize;
  // Kept as text because it is compared with the console line and the file, where a saturated
  // value appears too.
  std::string product;
};

class SolveDisjointHRefusal : public testing::TestWithParam<refusalCase> {};

TEST_P(SolveDisjointHRefusal, PrintsSizesAndWritesTheProduct) {
  const refusalCase& c = GetParam();
  ScopedTempDir dir;
  lineList H;
  std::string sizes;
  std::int32_t column = 0;
  for (std::int32_t k = 0; k < c.lines; ++k) {
    const std::int32_t size = k + 1 == c.lines ? c.lastSize : c.size;
    H.push_back(run(column, size));
    // Starting each line after the end of the previous one keeps the lines disjoint.
    column += size;
    sizes += std::to_string(size) + " ";
  }
  const indexVector J = indicator(column, {});
  // The scenario already present must survive a refusal, with nothing added.
  lineList Js{J};
  const std::string out = captureStdout([&] { solveDisjointH(H, J, Js); });
  EXPECT_EQ(out, sizes + "Total size of H larger than " + c.product + "! Aborted.\n");
  EXPECT_EQ(readFile("Js.txt"), c.product + " ");
  EXPECT_EQ(Js, lineList{J});
}

// 100 * 1001 = 100100 is just too many, and 40 pairs give 2^40. With 64 pairs the product 2^64
// would wrap to 0 in 64 bits and pass for a small block, so the largest signed value is reported
// instead.
INSTANTIATE_TEST_SUITE_P(
    Table, SolveDisjointHRefusal,
    testing::Values(refusalCase{"justAboveTheLimit", 2, 100, 1001, "100100"},
                    refusalCase{"fortyPairs", 40, 2, 2, "1099511627776"},
                    refusalCase{"beyondSixtyFourBitsSaturates", 64, 2, 2, "9223372036854775807"}),
    [](const testing::TestParamInfo<refusalCase>& info) { return std::string(info.param.name); });

TEST(DisjointSizeProduct, ExactZeroAndSaturated) {
  EXPECT_EQ(disjointSizeProduct({}), 1);
  EXPECT_EQ(disjointSizeProduct({{0, 1}, {2, 3, 4}}), 6);
  lineList huge(70, indexVector{0, 1});
  EXPECT_EQ(disjointSizeProduct(huge), std::numeric_limits<std::int64_t>::max());
  // One empty line makes the product 0 even after 70 pairs have saturated it, so saturation must
  // not end the scan early.
  huge.push_back({});
  EXPECT_EQ(disjointSizeProduct(huge), 0);  // no wrap-around hides the empty line
}

}  // namespace

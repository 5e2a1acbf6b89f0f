// Tests of type-II must-hit detection over a line array: which columns are
// marked (all but the highest of several), how the count and H change, that
// the third argument stays as it was and that nothing is printed.
#include <string>

#include "array_test_support.hpp"

namespace {

using array_test::scenario;

struct TypeTwoCase {
  const char* name;
  lineArray lines;
  int p;
  indexVector marked;  // J after the call, from all zeros
  int added;           // rise of the count
  lineArray remaining;
};

const std::vector<TypeTwoCase> kTypeTwoCases = {
    {"one type-II column is marked", {{0, 1}, {0, 2}}, 3, scenario(3, {0}), 1, {}},
    {"of two equal columns only the lower is marked", {{0, 1}, {0, 1}}, 2, scenario(2, {0}), 1, {}},
    {"strictly intersecting hit sets give none",
     {{0, 1}, {1, 2}, {0, 2}},
     3,
     scenario(3, {}),
     0,
     {{0, 1}, {1, 2}, {0, 2}}},
    {"a nested hit set", {{0}, {0, 1}, {1, 2}, {1, 2}}, 3, scenario(3, {2}), 1, {{0}, {0, 1}}},
    {"four candidates mark three",
     {{0, 1}, {0, 1}, {2, 3}, {2, 3}},
     4,
     scenario(4, {0, 1, 2}),
     3,
     {}},
    {"empty H", {}, 3, scenario(3, {}), 0, {}},
    {"no column in two lines", {{0}, {1, 2}}, 3, scenario(3, {}), 0, {{0}, {1, 2}}},
    {"one column in two lines", {{0}, {0}}, 1, scenario(1, {0}), 1, {}},
};

TEST(TypeTwoArray, MarksAllButTheHighestCandidate) {
  for (const TypeTwoCase& c : kTypeTwoCases) {
    SCOPED_TRACE(c.name);
    lineArray H = c.lines;
    indexVector J = scenario(c.p, {});
    indexVector third = {7, 8};
    std::int32_t count = 5;
    const std::string output =
        tarvex_test::captureStdout([&] { getMustHitIndexTypeII(H, J, third, count); });
    EXPECT_EQ(J, c.marked);
    EXPECT_EQ(count, 5 + c.added);
    EXPECT_EQ(H, c.remaining);
    EXPECT_EQ(third, (indexVector{7, 8}));
    EXPECT_EQ(output, "");
  }
}

// The hit table is built before marking: a candidate is marked although an
// earlier mark has already erased its lines.
TEST(TypeTwoArray, MarksFromTheTableBuiltBeforeMarking) {
  lineArray H = {{0, 1, 2}, {0, 1, 2}};
  indexVector J = scenario(3, {});
  indexVector third;
  std::int32_t count = 0;
  getMustHitIndexTypeII(H, J, third, count);
  EXPECT_EQ(J, scenario(3, {0, 1}));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(H.empty());
}

}  // namespace

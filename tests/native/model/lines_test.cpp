// Checks of the conversions between a dense matrix, a list of lines and an
// array of lines, and of the rank of an indicator.
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

// Checks getH, getRank and the two container conversions on small inputs. asArray copies a list
// into an array, so that the result of getH can be compared with the expected lines of a table
// row.
lineArray asArray(const lineList& L) { return lineArray(L.begin(), L.end()); }

struct GetHCase {
  const char* name;
  lineArray matrix;
  lineArray lines;
};

TEST(GetH, Table) {
  // Each row gives one line with the positions that hold exactly 1, so {2, 1, -1} becomes {1}. A
  // zero row gives an empty line, which keeps line k matched to row k.
  const GetHCase cases[] = {
      {"empty matrix gives an empty list", {}, {}},
      {"ascending columns in row order", {{0, 1, 1}, {1, 0, 0}}, {{1, 2}, {0}}},
      {"zero row keeps an empty line in place", {{1, 0}, {0, 0}, {0, 1}}, {{0}, {}, {1}}},
      {"only the exact value 1 counts", {{2, 1, -1}}, {{1}}},
      {"rows of different lengths", {{1}, {0, 0, 0, 1}, {}}, {{0}, {3}, {}}},
  };
  for (const GetHCase& c : cases) {
    const lineArray before = c.matrix;
    EXPECT_EQ(asArray(getH(c.matrix)), c.lines) << c.name;
    EXPECT_EQ(c.matrix, before) << c.name;
  }
}

TEST(GetRank, Table) {
  struct Case {
    const char* name;
    indexVector J;
    std::int32_t rank;
  };
  const Case cases[] = {
      {"ones counted", {1, 0, 1, 1}, 3},
      {"other values are not members", {2, 1, -1}, 1},
      {"empty vector", {}, 0},
      {"all zeros", {0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(getRank(c.J), c.rank) << c.name;
}

TEST(ListVectorConversion, RoundTripKeepsOrderAndOwnsCopies) {
  lineArray A = {{3, 1}, {}, {0, 2, 2}};
  lineList L = vectorToList(A);
  lineArray back = listToVector(L);
  EXPECT_EQ(back, A);
  // Changes one value in each converted copy. The 9 may appear only in L and A must keep its
  // values, which would fail if the containers shared storage.
  L.front().push_back(9);
  back[2][0] = 7;
  EXPECT_EQ(A, (lineArray{{3, 1}, {}, {0, 2, 2}}));
  EXPECT_EQ(L.front(), (indexVector{3, 1, 9}));
  EXPECT_EQ(listToVector(vectorToList(lineArray{})), lineArray{});
}

}  // namespace

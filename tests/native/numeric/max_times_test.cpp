// Native checks of the plain products and the max-times routines, against
// values worked out by hand and an operation-by-operation evaluation.
#include <cmath>
#include <limits>
#include <vector>

#include "test_support.hpp"

namespace {

// A count of zero or below must give an empty sum, so both calls expect 0.0 although x holds a
// value.
TEST(VectorProduct, EmptyIsZero) {
  const double x[] = {1.0};
  EXPECT_EQ(vectorProduct(x, x, 0), 0.0);
  EXPECT_EQ(vectorProduct(x, x, -3), 0.0);
}

TEST(VectorProduct, SumsProductsInOrderWithoutContraction) {
  // 0.1*0.1 rounded, then added: a fused multiply-add would differ in the
  // last bit for these values.
  const double x[] = {0.1, 1.0 / 3.0, 1e16};
  const double y[] = {0.1, 3.0, 1.0};
  // Order shows in the result: 0.01 + 1 makes about 1.01, which lifts 1e16 to the next double,
  // 1e16 + 2; added to 1e16 one at a time, the two would leave it unchanged.
  volatile double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    // The volatile store rounds the product to double before the addition, so the two cannot be
    // fused.
    volatile double p = x[k] * y[k];
    s = s + p;
  }
  EXPECT_EQ(vectorProduct(x, y, 3), s);
}

TEST(VectorProduct2, FormsBothProductsThenSums) {
  EXPECT_EQ(vectorProduct2(1, 2, 3, 4), 14.0);
  volatile double ab = 0.1 * 0.7;
  volatile double cd = 0.3 * 0.9;
  EXPECT_EQ(vectorProduct2(0.1, 0.7, 0.3, 0.9), ab + cd);
}

struct InnerCase {
  const char* name;
  std::vector<double> x, y;
  double expected;
};

TEST(TarvexInner, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const InnerCase cases[] = {
      {"empty writes zero", {}, {}, 0.0},
      {"negative products floored at zero", {-1, -2}, {1, 1}, 0.0},
      {"largest product", {2, 3}, {4, 1}, 8.0},
      {"NaN position skipped", {nan, 3}, {4, 1}, 3.0},
      {"NaN alone gives the floor", {nan}, {1}, 0.0},
  };
  for (const InnerCase& c : cases) {
    const int n = static_cast<int>(c.x.size());
    double result = -99.0;
    result = tarvex::maxTimesInner(n, c.x.data(), c.y.data());
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST(TarvexInner2, WorkedProduct) {
  const int n = 2, m = 2, q = 1;
  // A is column-major with n rows, so its columns are (1, 2) and (3, 4): C[0] = max(1*5, 2*6) = 12
  // and C[1] = max(3*5, 4*6) = 24.
  const double A[] = {1, 2, 3, 4};
  const double B[] = {5, 6};
  double C[] = {0, 0};
  tarvex::maxTimesInnerProduct(n, m, q, A, B, C);
  EXPECT_EQ(C[0], 12.0);
  EXPECT_EQ(C[1], 24.0);
}

TEST(TarvexInner2, EmptyCountsOrHighFloorLeaveCUnchanged) {
  const double A[] = {1, 2, 3, 4};
  const double B[] = {5, 6};
  const int two = 2, one = 1, zero = 0;
  double C[] = {7, 8};
  tarvex::maxTimesInnerProduct(two, two, zero, A, B, C);
  // With n = 0 there are no products, so each cell keeps the value it came with.
  tarvex::maxTimesInnerProduct(zero, two, one, A, B, C);
  EXPECT_EQ(C[0], 7.0);
  EXPECT_EQ(C[1], 8.0);
  // The incoming cells act as floors: the largest product is 24, below 100.
  double high[] = {100, 100};
  tarvex::maxTimesInnerProduct(two, two, one, A, B, high);
  EXPECT_EQ(high[0], 100.0);
  EXPECT_EQ(high[1], 100.0);
}

TEST(TarvexInner2, NaNNeverReplacesACell) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int n = 2, m = 1, q = 1;
  const double A[] = {nan, 1};
  const double B[] = {1, 2};
  // The products are NaN, then 1*2 = 2; only the second may replace the 0.
  double C[] = {0};
  tarvex::maxTimesInnerProduct(n, m, q, A, B, C);
  EXPECT_EQ(C[0], 2.0);
}

}  // namespace

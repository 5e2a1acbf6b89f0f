// Native checks of the whole-vector scans: a NaN or a decrease is found at
// every position, inside the eight-value blocks of the SSE2 loops and in
// their tail alike, for every length up to a few blocks; and the nonzero
// rows of a matrix are marked, NaN counting as nonzero and -0.0 as zero.
#include <cmath>
#include <vector>

#include "test_support.hpp"

namespace {

TEST(holdsNaN, FindsANaNAtEveryPosition) {
  for (int n = 0; n <= 27; ++n) {
    std::vector<double> x(static_cast<std::size_t>(n), 1.5);
    EXPECT_FALSE(tarvex::holdsNaN(x.data(), n)) << "n = " << n;
    for (int at = 0; at < n; ++at) {
      x[at] = std::nan("");
      EXPECT_TRUE(tarvex::holdsNaN(x.data(), n)) << "n = " << n << ", at = " << at;
      x[at] = 1.5;
    }
  }
}

TEST(isSortedNumbers, FindsADecreaseOrANaNAtEveryPosition) {
  for (int n = 1; n <= 27; ++n) {
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c[i] = i / 2;  // ties are sorted
    EXPECT_TRUE(tarvex::isSortedNumbers(c.data(), n)) << "n = " << n;
    for (int at = 0; at < n; ++at) {
      const double kept = c[at];
      c[at] = std::nan("");
      EXPECT_FALSE(tarvex::isSortedNumbers(c.data(), n)) << "NaN, n = " << n << ", at = " << at;
      c[at] = at == 0 ? 1e9 : -1.0;
      EXPECT_FALSE(tarvex::isSortedNumbers(c.data(), n) && n > 1)
          << "decrease, n = " << n << ", at = " << at;
      c[at] = kept;
    }
  }
}

TEST(markNonzeroRows, MarksTheRowsHoldingANonzeroValue) {
  // 3 x 2, column-major: row 1 holds -0.0 only, row 2 a NaN.
  const double cells[] = {0.0, -0.0, std::nan(""), 2.0, 0.0, 0.0};
  unsigned char hit[3] = {0, 0, 0};
  tarvex::markNonzeroRows(cells, 3, 2, hit);
  EXPECT_EQ(hit[0], 1);
  EXPECT_EQ(hit[1], 0);
  EXPECT_EQ(hit[2], 1);
  const int flags[] = {0, 0, 1, 0};  // 2 x 2
  unsigned char rows[2] = {0, 0};
  tarvex::markNonzeroRows(flags, 2, 2, rows);
  EXPECT_EQ(rows[0], 1);
  EXPECT_EQ(rows[1], 0);
}

}  // namespace

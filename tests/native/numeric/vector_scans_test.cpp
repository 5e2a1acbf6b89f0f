// The whole-vector scans: every kind of NaN (R's NA, a signalling NaN, a
// NaN with the sign bit) found at every position of vectors of every length
// up to five blocks of the vector loop, so both the blocks and the tail are
// covered; infinities and signed zeros never taken for NaN; and the
// sortedness test with a decrease or a NaN placed at every position.
#include "numeric/vector_scans.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

const double kInf = std::numeric_limits<double>::infinity();

double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

struct NaNKind {
  const char* name;
  double value;
};

// R's NA is the NaN with payload 1954; the others are NaNs a computation or
// a file may produce.
const NaNKind kNaNs[] = {
    {"quiet NaN", std::numeric_limits<double>::quiet_NaN()},
    {"R's NA", fromBits(0x7FF00000000007A2ULL)},
    {"signalling NaN", fromBits(0x7FF0000000000001ULL)},
    {"negative NaN", fromBits(0xFFF8000000000000ULL)},
};

// Lengths through five blocks of eight and their tails.
constexpr int kLongest = 41;

TEST(HoldsNaN, FindsEveryKindOfNaNAtEveryPosition) {
  for (const NaNKind& kind : kNaNs) {
    for (int n = 1; n <= kLongest; ++n) {
      for (int at = 0; at < n; ++at) {
        std::vector<double> x(n, 1.5);
        x[at] = kind.value;
        ASSERT_TRUE(tarvex::holdsNaN(x.data(), n)) << kind.name << " n=" << n << " at " << at;
        // The same vector cut short before the NaN holds none.
        ASSERT_FALSE(tarvex::holdsNaN(x.data(), at)) << kind.name << " n=" << at;
      }
    }
  }
}

TEST(HoldsNaN, NumbersThatAreNotNaN) {
  struct ScanCase {
    const char* name;
    std::vector<double> x;
  };
  const ScanCase cases[] = {
      {"infinities", {kInf, -kInf, kInf, -kInf, kInf, -kInf, kInf, -kInf, kInf}},
      {"signed zeros", {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0}},
      {"extremes",
       {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        -std::numeric_limits<double>::denorm_min(), 1e308, -1e-308, 3.0, -3.0}},
  };
  for (const ScanCase& c : cases) {
    EXPECT_FALSE(tarvex::holdsNaN(c.x.data(), static_cast<std::ptrdiff_t>(c.x.size()))) << c.name;
  }
  const double nan[] = {std::numeric_limits<double>::quiet_NaN()};
  EXPECT_FALSE(tarvex::holdsNaN(nan, 0));
  EXPECT_FALSE(tarvex::holdsNaN(nan, -1));
}

// An ascending vector with ties, infinities at both ends and a pair of
// signed zeros, which compare equal.
std::vector<double> ascending(int n) {
  std::vector<double> c(n);
  for (int i = 0; i < n; ++i) c[i] = static_cast<double>(i / 3) - 4.0;
  if (n > 2) c[0] = -kInf;
  if (n > 3) c[n - 1] = kInf;
  for (int i = 1; i < n; ++i) {
    if (c[i - 1] == 0.0 && c[i] == 0.0) c[i] = -0.0;
  }
  return c;
}

TEST(IsSortedNumbers, AscendingWithTiesSignedZerosAndInfinities) {
  for (int n = 1; n <= kLongest; ++n) {
    const std::vector<double> c = ascending(n);
    EXPECT_TRUE(tarvex::isSortedNumbers(c.data(), n)) << "n=" << n;
  }
  const double zeros[] = {0.0, -0.0, 0.0, -0.0};
  EXPECT_TRUE(tarvex::isSortedNumbers(zeros, 4));
  const double one[] = {7.0};
  EXPECT_TRUE(tarvex::isSortedNumbers(one, 1));
}

TEST(IsSortedNumbers, FindsADecreaseAtEveryPosition) {
  for (int n = 2; n <= kLongest; ++n) {
    for (int at = 1; at < n; ++at) {
      std::vector<double> c = ascending(n);
      // The smallest possible step down from the value before (from -Inf
      // no step is left: the value before becomes the lowest number).
      if (c[at - 1] == -kInf) c[at - 1] = std::numeric_limits<double>::lowest();
      c[at] = std::nextafter(c[at - 1], -kInf);
      ASSERT_FALSE(tarvex::isSortedNumbers(c.data(), n)) << "n=" << n << " at " << at;
      // Everything before the decrease is still sorted.
      ASSERT_TRUE(tarvex::isSortedNumbers(c.data(), at)) << "n=" << at;
    }
  }
}

TEST(IsSortedNumbers, FindsEveryKindOfNaNAtEveryPosition) {
  for (const NaNKind& kind : kNaNs) {
    for (int n = 1; n <= kLongest; ++n) {
      for (int at = 0; at < n; ++at) {
        std::vector<double> c = ascending(n);
        c[at] = kind.value;
        ASSERT_FALSE(tarvex::isSortedNumbers(c.data(), n))
            << kind.name << " n=" << n << " at " << at;
      }
    }
  }
}

}  // namespace

// Native checks of the whole-vector scans: a NaN or a decrease is found at
// every position, inside the eight-value blocks of the SSE2 loops and in
// their tail alike, for every length up to a few blocks; and the nonzero
// rows of a matrix are marked, NaN counting as nonzero and -0.0 as zero.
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

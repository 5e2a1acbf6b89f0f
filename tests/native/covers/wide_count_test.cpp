// Native checks of wideCount: within the range of normal long doubles every
// sum and product is the long double one bit for bit (named cases at the
// window's and the range's edges, then random chains); past the range a sum
// or a product of values scaled by a power of two is the long double one
// scaled, so it rounds as long double arithmetic does; logs of known
// powers; the conversions out at their edges and the cache's compact form.
#include "covers/wide_count.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using tarvex::wideCount;

constexpr int kW = tarvex::kWideCountWindow;
/// ln 2 and ln 3 to long double precision.
constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
constexpr long double kLn3 = 1.098612288668109691395245236922525704L;

long double asLong(const wideCount& w) { return static_cast<long double>(w); }

// x^n by squaring: about 2 log2(n) roundings, each to the long double's precision.
wideCount power(wideCount x, std::uint64_t n) {
  wideCount result = 1;
  for (; n > 0; n /= 2, x *= x) {
    if (n % 2 != 0) result *= x;
  }
  return result;
}

// 2^k as a wideCount, for any k, exactly: powers of 2^1024 and a rest.
wideCount power2(std::int64_t k) {
  const std::uint64_t n = static_cast<std::uint64_t>(k < 0 ? -k : k);
  const int sign = k < 0 ? -1 : 1;
  return power(std::ldexp(1.0L, sign * 1024), n / 1024) *
         std::ldexp(1.0L, sign * static_cast<int>(n % 1024));
}

bool isNormal(long double x) { return std::isnormal(x); }

struct pairCase {
  const char* name;
  long double a, b;
};

// Pairs whose sum and product (where normal and finite) the type must give
// bit for bit as long double arithmetic gives them.
std::vector<pairCase> edgePairs() {
  const long double top = std::ldexp(1.0L, kW), bottom = std::ldexp(1.0L, -kW);
  const long double eps = LDBL_EPSILON;
  return {
      {"small integers", 3, 5},
      {"counts past 2^64 that round", 18446744073709551615.0L, 3},
      {"a sum at the tie of an ulp, to even", 1, eps / 2},
      {"a sum just past the tie", 1, eps / 2 * (1 + eps)},
      {"just below the window's top and one", top * (1 - eps / 2), 1},
      {"a sum that crosses the window's top", top * 0.75L, top * 0.5L},
      {"a product that crosses the window's top", top / 3, 7},
      {"two values past the window's top", top * 5, top * 1.5L},
      {"one value past the top, one inside", top * 9, 1.25L},
      {"the window's least value and below it", bottom, bottom / 3},
      {"a product that falls below the window", bottom * 2, 0.3L},
      {"near the largest long double", LDBL_MAX / 2, LDBL_MAX / 3},
      {"a product just under the largest", LDBL_MAX / 7, 6.5L},
      {"near the smallest normal long double", LDBL_MIN * 3, LDBL_MIN * 5},
      {"a product to the smallest normal", LDBL_MIN * 1024, 1.0L / 1024},
      {"a product of far apart values", top * top, bottom * bottom * 3},
      {"the one plus the other far below", LDBL_MAX / 4, LDBL_MIN * 9},
      {"zero and a value", 0, 7},
      {"zero and a value past the window", 0, top * top},
  };
}

TEST(WideCount, SumsAndProductsAreTheLongDoubleOnesAtTheEdges) {
  for (const pairCase& c : edgePairs()) {
    const long double sum = c.a + c.b, product = c.a * c.b;
    const wideCount a = c.a, b = c.b;
    if (isNormal(sum)) {
      EXPECT_EQ(asLong(a + b), sum) << c.name;
      EXPECT_EQ(asLong(b + a), sum) << c.name;
    }
    if (isNormal(product) || product == 0) {
      EXPECT_EQ(asLong(a * b), product) << c.name;
      EXPECT_EQ(asLong(b * a), product) << c.name;
    }
    EXPECT_EQ(a < b, c.a < c.b) << c.name;
    EXPECT_EQ(a == b, c.a == c.b) << c.name;
    EXPECT_EQ(a >= b, c.a >= c.b) << c.name;
  }
}

// One value in two forms: 2^(W-10) as a long double, and 2^W (put past the
// window's top) times 2^-10, whose mantissa stays inside it; comparisons
// and sums see the values, not the forms.
TEST(WideCount, OneValueInTwoFormsComparesAndAddsAsOne) {
  const wideCount plain = std::ldexp(1.0L, kW - 10);
  const wideCount moved = wideCount(std::ldexp(1.0L, kW)) * std::ldexp(1.0L, -10);
  ASSERT_NE(plain.exponent(), moved.exponent());
  EXPECT_TRUE(plain == moved);
  EXPECT_FALSE(plain < moved || moved < plain);
  EXPECT_TRUE(moved < plain * 1.5L && plain < moved * 1.5L);
  EXPECT_TRUE(plain * (1 + LDBL_EPSILON) > moved);
  EXPECT_EQ(asLong(plain + moved), std::ldexp(1.0L, kW - 9));
  EXPECT_EQ(asLong(moved + plain * 3), std::ldexp(1.0L, kW - 8));
  EXPECT_EQ(asLong(moved + std::ldexp(LDBL_EPSILON, kW - 11)), std::ldexp(1.0L, kW - 10));
}

// Random chains of sums and products over values of every exponent of the
// long double range, each step checked while the long double stays normal:
// products, sums of values far apart and sums of values close together.
TEST(WideCount, RandomChainsMatchLongDoubles) {
  std::mt19937_64 rng(20);
  std::uniform_int_distribution<int> exponent(-16000, 16000), near(-70, 70), kind(0, 2);
  std::uniform_real_distribution<long double> mantissa(0.5L, 1.0L);
  int checked = 0;
  for (int chain = 0; chain < 2000; ++chain) {
    long double x = std::ldexp(mantissa(rng), exponent(rng));
    wideCount w = x;
    for (int step = 0; step < 20; ++step) {
      const int k = kind(rng);
      const int e = k == 0 ? exponent(rng) / 2 : k == 1 ? exponent(rng) : std::ilogb(x) + near(rng);
      const long double y = std::ldexp(mantissa(rng), e);
      const long double next = k == 0 ? x * y : x + y;
      if (!isNormal(next) || !isNormal(y)) break;
      w = k == 0 ? w * y : w + y;
      x = next;
      ASSERT_EQ(asLong(w), x) << chain << " " << step;
      ASSERT_EQ(static_cast<double>(w), static_cast<double>(x)) << chain << " " << step;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
}

// Past the range: (a 2^K) + (b 2^K) is (a + b) 2^K and (a 2^K)(b 2^J) is
// (a b) 2^(K+J), with a + b and a b rounded as long doubles, for K and J far
// past the range either way.
TEST(WideCount, PastTheRangeRoundsAsLongDoubles) {
  std::mt19937_64 rng(21);
  std::uniform_real_distribution<long double> unit(0.5L, 1.0L);
  std::uniform_int_distribution<int> shift(-80, 80);
  const std::int64_t scales[] = {20000, -20000, 1000000, -1000000};
  for (std::int64_t k : scales) {
    const wideCount scale = power2(k);
    for (int i = 0; i < 500; ++i) {
      const long double a = unit(rng), b = std::ldexp(unit(rng), shift(rng));
      EXPECT_EQ(wideCount(a) * scale + wideCount(b) * scale, wideCount(a + b) * scale) << k;
      EXPECT_EQ(wideCount(a) * scale * (wideCount(b) * scale), wideCount(a * b) * scale * scale)
          << k;
    }
    const long double eps = LDBL_EPSILON;
    // Half an ulp of the larger rounds to even; less is lost, more is kept.
    EXPECT_EQ(scale + scale * (eps / 2), scale) << k;
    EXPECT_EQ(scale * 3 + scale * 3 * (eps / 2), scale * (3 + 2 * eps)) << k;
    EXPECT_EQ(scale + scale * (eps / 4), scale) << k;
    EXPECT_GT(scale + scale * eps, scale) << k;
    EXPECT_LT(scale, scale * (1 + eps)) << k;
    EXPECT_GT(scale * 2, scale) << k;
  }
}

struct logCase {
  const char* name;
  wideCount value;
  long double want;
};

TEST(WideCount, LogsOfKnownValues) {
  const logCase cases[] = {
      {"2^20000", power2(20000), 20000 * kLn2},
      {"2^-20000", power2(-20000), -20000 * kLn2},
      {"3^12000", power(3, 12000), 12000 * kLn3},
      {"2^20000 + 2^19999", power2(20000) + power2(19999), 20000 * kLn2 + std::log(1.5L)},
      {"3^12000 + 2 3^12000", power(3, 12000) + power(3, 12000) * 2, 12001 * kLn3},
      {"2^20000 + 3^12000, the smaller 10^-295 of the larger", power2(20000) + power(3, 12000),
       20000 * kLn2},
      {"1000 times 3^12000", power(3, 12000) * 1000, 12000 * kLn3 + std::log(1000.0L)},
      {"2^2^40", power2(std::int64_t{1} << 40),
       static_cast<long double>(std::int64_t{1} << 40) * kLn2},
      {"within the range: 10^4000", power(10, 4000), 4000 * std::log(10.0L)},
      {"0", 0, -HUGE_VALL},
  };
  for (const logCase& c : cases) {
    EXPECT_DOUBLE_EQ(static_cast<double>(c.value.log()), static_cast<double>(c.want)) << c.name;
  }
  // Within the range the log is the long double's own.
  const long double inRange[] = {1, 3, 1e300L, 1e4000L, LDBL_MAX, LDBL_MIN, std::ldexp(1.0L, kW)};
  for (long double x : inRange) EXPECT_EQ(wideCount(x).log(), std::log(x)) << x;
}

TEST(WideCount, ConversionsAtTheRangeEdges) {
  const wideCount past = wideCount(LDBL_MAX) * 2;
  EXPECT_EQ(asLong(past), HUGE_VALL);
  EXPECT_EQ(static_cast<double>(past), HUGE_VAL);
  EXPECT_TRUE(std::isfinite(past.log()));
  EXPECT_EQ(static_cast<double>(wideCount(1e400L)), HUGE_VAL);
  EXPECT_EQ(static_cast<double>(wideCount(1e300L)), 1e300);
  // Below the normal numbers the long double is the subnormal, and past
  // them 0, while the value and its log go on.
  const wideCount below = wideCount(LDBL_MIN) * std::ldexp(1.0L, -10);
  EXPECT_EQ(asLong(below), std::ldexp(LDBL_MIN, -10));
  EXPECT_EQ(asLong(power2(-20000)), 0);
  EXPECT_EQ(static_cast<double>(power2(-20000)), 0);
  EXPECT_GT(power2(-20000), 0);
  EXPECT_EQ(asLong(power2(1) * power2(-20000) * power2(20000)), 2);
}

TEST(WideCount, PackedFormKeepsEveryValue) {
  const wideCount values[] = {0,
                              1,
                              3.5L,
                              std::ldexp(1.0L, kW),
                              LDBL_MAX,
                              LDBL_MIN,
                              power2(20000) * 3,
                              power2(-20000) * 5,
                              power2(std::int64_t{1} << 44)};
  for (const wideCount& w : values) {
    const wideCount back = tarvex::packedCount(w);
    EXPECT_EQ(back.mantissa(), w.mantissa());
    EXPECT_EQ(back.exponent(), w.exponent());
  }
  EXPECT_EQ(sizeof(tarvex::packedCount), sizeof(long double) == 16 && LDBL_MANT_DIG == 64
                                             ? sizeof(long double)
                                             : sizeof(wideCount));
}

}  // namespace

// The slow paths of wideCount (wide_count.hpp): putting a mantissa back
// into its window, sums and comparisons of values whose exponents differ,
// the conversions out and the compact form of the cache slots. Each keeps
// the one-rounding rule: scaling by a power of two is exact while the
// result stays a normal long double, so only the sum itself rounds.
#include "covers/wide_count.hpp"

#include <algorithm>
#include <cmath>

namespace tarvex {
namespace {

constexpr std::int64_t kWindow = kWideCountWindow;
/// ln 2 to the precision of the widest long double.
constexpr long double kLog2 = 0.693147180559945309417232121458176568075500134360255254L;
/// Past this power of two every long double is Inf, below its negative 0:
/// the exponent handed to scalbn is clamped there so that it fits a long.
constexpr std::int64_t kBeyondRange = 4 * (LDBL_MAX_EXP - LDBL_MIN_EXP + LDBL_MANT_DIG);

// The power of two of a positive finite value m * 2^e: floor(log2).
std::int64_t binaryExponent(long double m, std::int64_t e) { return std::ilogb(m) + e; }

}  // namespace

// Moves the exponent by a multiple of W so that the mantissa lands in
// [1, 2^W); 0 keeps the exponent 0, and Inf or NaN (never formed from
// finite counts) stay as they are.
void wideCount::settle() {
  if (m_ == 0) {
    e_ = 0;
    return;
  }
  if (!std::isfinite(m_)) return;
  const std::int64_t k = std::ilogb(m_);
  const std::int64_t shift = (k >= 0 ? k / kWindow : -((-k + kWindow - 1) / kWindow)) * kWindow;
  m_ = std::scalbn(m_, static_cast<int>(-shift));
  e_ += shift;
}

// The sum of two values of different exponents. Of neighbouring exponents
// (W apart) the one brought to the other's is a normal long double in
// [2^-2W, 2^2W), exact, and the one addition rounds. Further apart, the
// smaller is below half an ulp of the larger, and the sum rounds to the
// larger, or else it is at most 2^(LDBL_MANT_DIG + 1) times smaller and
// brought to the larger's exponent as exactly.
wideCount& wideCount::addApart(const wideCount& b) {
  if (b.m_ == 0) return *this;
  if (m_ == 0) return *this = b;
  const std::int64_t gap = b.e_ - e_;
  if (gap >= -kWindow && gap <= kWindow) {
    m_ += std::scalbn(b.m_, static_cast<int>(gap));
  } else {
    const std::int64_t ka = binaryExponent(m_, e_), kb = binaryExponent(b.m_, b.e_);
    const wideCount& large = ka >= kb ? *this : b;
    const wideCount& small = ka >= kb ? b : *this;
    if ((ka >= kb ? ka - kb : kb - ka) > LDBL_MANT_DIG) return *this = large;
    const long double m = large.m_ + std::scalbn(small.m_, static_cast<int>(small.e_ - large.e_));
    m_ = m;
    e_ = large.e_;
  }
  if (!inWindow(m_)) settle();
  return *this;
}

// Of neighbouring exponents b at a's is exact (as in addApart); further
// apart the powers of two decide unless they are equal, when b at a's
// exponent is exact too.
int wideCount::compareApart(const wideCount& a, const wideCount& b) {
  if (a.m_ == 0 || b.m_ == 0) return (a.m_ > b.m_) - (a.m_ < b.m_);
  const std::int64_t gap = b.e_ - a.e_;
  if (gap < -kWindow || gap > kWindow) {
    const std::int64_t ka = binaryExponent(a.m_, a.e_), kb = binaryExponent(b.m_, b.e_);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  const long double bm = std::scalbn(b.m_, static_cast<int>(gap));
  return (a.m_ > bm) - (a.m_ < bm);
}

long double wideCount::scaledOut() const {
  const std::int64_t e = std::clamp(e_, -kBeyondRange, kBeyondRange);
  return std::scalbln(m_, static_cast<long>(e));
}

long double wideCount::log() const {
  if (m_ == 0 || !std::isfinite(m_)) return std::log(m_);
  const std::int64_t k = binaryExponent(m_, e_);
  if (k >= LDBL_MIN_EXP - 1 && k < LDBL_MAX_EXP) return std::log(static_cast<long double>(*this));
  // m_ = f * 2^j with f in [1, 2): log f + (j + e) log 2.
  const int j = std::ilogb(m_);
  return std::log(std::scalbn(m_, -j)) + static_cast<long double>(j + e_) * kLog2;
}

}  // namespace tarvex

// The number type of the cover engine's counts and weights: a nonnegative
// long double mantissa with an exponent of its own, so that the number of
// minimum covers of one part, and their weighted number, go on past the
// range of a long double (about 1.19e4932) and below its smallest normal
// number instead of turning into Inf or 0.
//
// The value is m * 2^e. The mantissa is kept in a window [2^-W, 2^W) that
// lies far inside the long double range, and e is a multiple of W: a
// product or a sum of two values then never leaves the range of normal
// long doubles before it is put back into the window, so it rounds the
// exact result to the long double's precision once, as long double
// arithmetic does. The window is renormalised lazily: only a result that
// leaves it moves its exponent, so every count and weight within the window
// (up to about 1e2465 on x86-64) keeps e = 0, where a product or a sum is
// the plain long double operation and one test of the window. Within the
// range of normal long doubles every value is therefore the long double
// that the same operations in long double give, bit for bit; past it the
// value goes on where a long double would overflow to Inf or lose its
// precision below its normal numbers.
//
// Values are nonnegative and finite: the engine only adds and multiplies
// counts and weights, so no negative value is ever formed.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvex {

/// Half width W of the mantissa's window, in powers of two: a product of
/// two mantissas in it, down to 2^-2W, is still a normal long double.
constexpr int kWideCountWindow = (LDBL_MAX_EXP - 4) / 2;

/// 2^k as a long double, by squaring (k >= 0).
constexpr long double powerOfTwo(int k) {
  long double result = 1, square = 2;
  for (; k > 0; k /= 2, square *= square) {
    if (k % 2 != 0) result *= square;
  }
  return result;
}

class wideCount {
 public:
  wideCount() = default;
  /// x: nonnegative and finite. Not explicit: counts and weights mix with
  /// long doubles (a multiplicity, a column weight, a uniform) freely.
  wideCount(long double x) : m_(x) {
    if (!inWindow(m_)) settle();
  }

  wideCount& operator*=(const wideCount& b) {
    m_ *= b.m_;
    e_ += b.e_;
    if (!inWindow(m_)) settle();
    return *this;
  }
  wideCount& operator+=(const wideCount& b) {
    if (e_ != b.e_) return addApart(b);
    m_ += b.m_;
    if (!inWindow(m_)) settle();
    return *this;
  }
  friend wideCount operator*(wideCount a, const wideCount& b) { return a *= b; }
  friend wideCount operator+(wideCount a, const wideCount& b) { return a += b; }

  friend bool operator<(const wideCount& a, const wideCount& b) { return compare(a, b) < 0; }
  friend bool operator>(const wideCount& a, const wideCount& b) { return compare(a, b) > 0; }
  friend bool operator<=(const wideCount& a, const wideCount& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const wideCount& a, const wideCount& b) { return compare(a, b) >= 0; }
  friend bool operator==(const wideCount& a, const wideCount& b) { return compare(a, b) == 0; }
  friend bool operator!=(const wideCount& a, const wideCount& b) { return compare(a, b) != 0; }

  /// The nearest long double: Inf past its range, a subnormal or 0 below.
  explicit operator long double() const { return e_ == 0 ? m_ : scaledOut(); }
  /// The nearest double, through the long double (exact within its range).
  explicit operator double() const { return static_cast<double>(static_cast<long double>(*this)); }
  /// The natural log: within the range of normal long doubles the log of
  /// the long double itself, past it to long double precision; -Inf for 0.
  long double log() const;

  /// The value is mantissa() * 2^exponent().
  long double mantissa() const { return m_; }
  std::int64_t exponent() const { return e_; }

 private:
  friend class packedCount;
  static constexpr long double kHigh = powerOfTwo(kWideCountWindow);     ///< 2^W, past the window
  static constexpr long double kLow = 1 / powerOfTwo(kWideCountWindow);  ///< 2^-W, its least
  static bool inWindow(long double m) { return m >= kLow && m < kHigh; }
  static int compare(const wideCount& a, const wideCount& b) {
    if (a.e_ == b.e_) return (a.m_ > b.m_) - (a.m_ < b.m_);
    return compareApart(a, b);
  }
  void settle();
  wideCount& addApart(const wideCount& b);
  long double scaledOut() const;
  static int compareApart(const wideCount& a, const wideCount& b);

  long double m_ = 0;   ///< in [2^-W, 2^W), or 0
  std::int64_t e_ = 0;  ///< a multiple of W; 0 for the value 0
};

/// A wideCount in 16 bytes where the long double is the 80-bit format (its
/// 10 bytes, then the exponent in 6, ample for any count or weight of
/// covers), as the engine's cache slots keep their values, so a slot is no
/// larger than with long doubles; elsewhere the mantissa and the exponent.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
class packedCount {
 public:
  packedCount() = default;
  /// Not explicit, nor is the way back: a slot's fields read and write as wideCounts.
  packedCount(const wideCount& w) {
    std::memcpy(bytes_, &w.m_, kMantissaBytes);
    const auto e = static_cast<std::uint64_t>(w.e_);
    std::memcpy(bytes_ + kMantissaBytes, &e,
                kExponentBytes);  // the low bytes: x86 is little-endian
  }
  operator wideCount() const {
    wideCount w;
    std::memcpy(&w.m_, bytes_, kMantissaBytes);
    std::uint64_t e = 0;
    std::memcpy(&e, bytes_ + kMantissaBytes, kExponentBytes);
    // The 48 bits back to 64, their sign repeated.
    w.e_ = static_cast<std::int64_t>(e << kUnusedBits) >> kUnusedBits;
    return w;
  }

 private:
  static constexpr std::size_t kMantissaBytes = 10;  ///< of the 80-bit format
  static constexpr std::size_t kExponentBytes = 6;
  static constexpr int kUnusedBits = 64 - 8 * static_cast<int>(kExponentBytes);
  alignas(16) unsigned char bytes_[kMantissaBytes + kExponentBytes] = {};
};
static_assert(sizeof(packedCount) == sizeof(long double),
              "a slot's value takes a long double's room");
#else
class packedCount {
 public:
  packedCount() = default;
  packedCount(const wideCount& w) : value_(w) {}
  operator wideCount() const { return value_; }

 private:
  wideCount value_;
};
#endif

}  // namespace tarvex

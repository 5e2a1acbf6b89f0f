// Shared pieces of the fuzz targets: a reader that turns the fuzzer's bytes
// into small numbers and 0/1 matrices, a search budget that stops a solve
// after a bounded number of nodes (so no input can make one run take
// minutes), independent checks of a result (scenarios as covers, computed
// here from the lines and never by the solvers), and the abort that reports a
// broken invariant to the fuzzer.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "control/search_control.hpp"
#include "tarvex.h"

namespace tarvex_fuzz {

// Reports a broken invariant and aborts, which libFuzzer records as a crash
// and saves the input for.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) fail(what);
}

// The solvers print on standard output; at fuzzing speed that text is noise
// and costs most of the time, so it goes to the null device. libFuzzer
// reports on standard error, which stays.
inline void silenceStdout() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// Makes a fresh temporary directory the working directory of the process, so
// the driver's fixed file names never land in the source tree.
inline void enterTempDir() {
  char pattern[] = "/tmp/tarvex-fuzz-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr || chdir(made) != 0) std::abort();
}

// Hands out the fuzzer's bytes one small number at a time; past the end it
// gives zeros, so every input decodes to something.
class byteReader {
 public:
  byteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A number in 0 .. limit-1 (limit >= 1).
  std::int32_t below(std::int32_t limit) { return static_cast<std::int32_t>(next() % limit); }

  // One bit, eight per byte.
  bool bit() {
    if (bitsLeft_ == 0) {
      bits_ = next();
      bitsLeft_ = 8;
    }
    const bool value = (bits_ & 1u) != 0;
    bits_ >>= 1;
    --bitsLeft_;
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint8_t bits_ = 0;
  int bitsLeft_ = 0;
};

// A dense rows x cols 0/1 matrix from the reader's bits.
inline lineArray readBitMatrix(byteReader& in, std::int32_t rows, std::int32_t cols) {
  lineArray M(static_cast<std::size_t>(rows), indexVector(static_cast<std::size_t>(cols), 0));
  for (indexVector& row : M) {
    for (std::int32_t& cell : row) cell = in.bit() ? 1 : 0;
  }
  return M;
}

// Lines (ascending 0-based columns) of a dense 0/1 matrix, computed here so
// the checks do not rest on getH.
inline lineList linesOf(const lineArray& M) {
  lineList lines;
  for (const indexVector& row : M) {
    indexVector line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] == 1) line.push_back(static_cast<std::int32_t>(c));
    }
    lines.push_back(line);
  }
  return lines;
}

// Number of entries equal to 1.
inline std::int32_t ones(const indexVector& J) {
  std::int32_t count = 0;
  for (std::int32_t v : J) count += v == 1 ? 1 : 0;
  return count;
}

// True when J (an indicator) holds a column of the line.
inline bool hits(const indexVector& J, const indexVector& line) {
  for (std::int32_t c : line) {
    if (c >= 0 && static_cast<std::size_t>(c) < J.size() && J[static_cast<std::size_t>(c)] == 1) {
      return true;
    }
  }
  return false;
}

// True when J hits every line, empty lines included (which it never can).
template <typename Lines>
bool covers(const indexVector& J, const Lines& lines) {
  for (const indexVector& line : lines) {
    if (!hits(J, line)) return false;
  }
  return true;
}

// True when no scenario occurs twice.
template <typename Scenarios>
bool allDistinct(const Scenarios& Js) {
  std::set<indexVector> seen;
  for (const indexVector& J : Js) {
    if (!seen.insert(J).second) return false;
  }
  return true;
}

// Every entry of every scenario is 0 or 1 and every scenario has length p.
template <typename Scenarios>
bool allIndicators(const Scenarios& Js, std::size_t p) {
  for (const indexVector& J : Js) {
    if (J.size() != p) return false;
    for (std::int32_t v : J) {
      if (v != 0 && v != 1) return false;
    }
  }
  return true;
}

// A search budget: installed for one solve, it stops the search after about
// polls * kSearchPollInterval nodes. Results of a stopped search are partial
// by design, so the targets check invariants only of searches that ran to
// the end.
class searchBudget {
 public:
  explicit searchBudget(std::uint32_t polls) : left_(polls), poll_(&searchBudget::spend, this) {}
  bool stopped() const { return tarvex::searchWasStopped(); }

 private:
  static bool spend(void* self) {
    auto* budget = static_cast<searchBudget*>(self);
    if (budget->left_ == 0) return true;
    --budget->left_;
    return false;
  }
  std::uint32_t left_;
  tarvex::scopedSearchPoll poll_;
};

}  // namespace tarvex_fuzz

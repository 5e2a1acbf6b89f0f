// The matrix reader as the C library's formatted input reads the layout:
// "%d %d " for the header and "%d " for each cell, a failed conversion
// printing "errors during reading matrix.txt." and leaving the previous value
// in place. Kept as the reference that the hand-written reader is compared
// with on fuzzed text: wherever no number exceeds 32 bits, the two must give
// the same counts, cells and console text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tarvex_test {

/// What the reference reader gives: the counts as read and the cells.
struct referenceMatrix {
  /// Row count.
  int rows = 0;
  /// Column count.
  int cols = 0;
  /// rows * cols cells, row-major; empty when the size is not usable.
  std::vector<std::int32_t> cells;
  /// False for a size the reader refuses.
  bool usable = true;
};

inline referenceMatrix referenceReadMatrix(std::FILE* in) {
  const char* const kReadError = "errors during reading matrix.txt.";
  referenceMatrix out;
  if (std::fscanf(in, "%d %d ", &out.rows, &out.cols) == 0) std::puts(kReadError);
  // Negative counts and matrices above the cap are refused before any cell.
  const long long cells = std::max(out.rows, 1) * static_cast<long long>(std::max(out.cols, 1));
  out.usable = out.rows >= 0 && out.cols >= 0 && cells <= (1LL << 24);
  if (!out.usable) return out;
  int value = 0;
  for (int i = 0; i < out.rows; ++i) {
    for (int j = 0; j < out.cols; ++j) {
      if (std::fscanf(in, "%d ", &value) == 0) std::puts(kReadError);
      out.cells.push_back(value);
    }
  }
  return out;
}

}  // namespace tarvex_test

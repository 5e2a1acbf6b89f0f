// Range checks of the columns of H against an indicator length. They let the
// array solvers treat a column outside the indicator as one that no scenario
// holds, instead of reading or writing past the end of the indicator.
#include "array_solvers/column_range.hpp"

#include <algorithm>

namespace tarvex {

namespace {

bool outside(std::int32_t c, std::int64_t limit) { return c < 0 || c >= limit; }

}  // namespace

bool columnsWithin(const lineArray& H, std::int64_t limit) {
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      if (outside(c, limit)) return false;
    }
  }
  return true;
}

lineArray dropColumnsOutside(lineArray H, std::int64_t limit) {
  for (indexVector& line : H) {
    line.erase(std::remove_if(line.begin(), line.end(),
                              [limit](std::int32_t c) { return outside(c, limit); }),
               line.end());
  }
  return H;
}

}  // namespace tarvex

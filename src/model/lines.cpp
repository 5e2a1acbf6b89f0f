// Conversions between the three containers of the hitting-scenario machinery
// and the rank of an indicator. A dense 0/1 matrix becomes a list of lines by
// keeping, row by row, the columns whose entry is exactly 1; the list and array
// forms are converted by plain element copies, so the result never shares
// storage with its argument.
#include "model/lines.hpp"

#include <cstddef>

lineList getH(const lineArray& M) {
  lineList H;
  for (const indexVector& row : M) {
    indexVector line;
    const std::int32_t n = static_cast<std::int32_t>(row.size());
    for (std::int32_t j = 0; j < n; ++j) {
      if (row[static_cast<std::size_t>(j)] == 1) line.push_back(j);
    }
    H.push_back(line);
  }
  return H;
}

lineList vectorToList(const lineArray& A) {
  lineList L;
  for (const indexVector& v : A) L.push_back(v);
  return L;
}

lineArray listToVector(const lineList& L) {
  lineArray A;
  for (const indexVector& v : L) A.push_back(v);
  return A;
}

std::int32_t getRank(const indexVector& J) {
  std::int32_t rank = 0;
  for (std::int32_t entry : J) {
    if (entry == 1) ++rank;
  }
  return rank;
}

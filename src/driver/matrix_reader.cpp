// Matrix file reader. The layout is read with the C library's formatted input,
// whose rules fix the behaviour on bad input: a token that is not a number is
// never consumed, so every later read fails at the same place and reports
// again, and a failed read leaves the previous value in place. The file is
// held by a guard that closes it on every way out, an out-of-memory exception
// included, and the header is checked before anything is allocated.
#include "driver/matrix_reader.hpp"

#include <algorithm>
#include <memory>

namespace {

const char* const kReadError = "errors during reading matrix.txt.";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Rows and columns each count as at least one: the solve sizes its column
// tables and scenarios by nc even when there are no rows.
bool sizeIsUsable(std::int32_t nr, std::int32_t nc) {
  if (nr < 0 || nc < 0) return false;
  const std::int64_t rows = std::max<std::int64_t>(nr, 1);
  const std::int64_t perRow = std::max<std::int64_t>(nc, 1);
  return rows * perRow <= kMaxMatrixCells;
}

void readHeader(std::FILE* in, std::int32_t& nr, std::int32_t& nc) {
  int rows = nr;
  int cols = nc;
  if (std::fscanf(in, "%d %d ", &rows, &cols) == 0) std::puts(kReadError);
  nr = rows;
  nc = cols;
}

}  // namespace

lineArray readMatrix(std::FILE* in, std::int32_t& nr, std::int32_t& nc) {
  readHeader(in, nr, nc);
  if (!sizeIsUsable(nr, nc)) {
    std::printf(
        "matrix.txt: %d,%d is not a size that can be read (negative, "
        "or more than %lld cells): solving an empty matrix.\n",
        nr, nc, static_cast<long long>(kMaxMatrixCells));
    nr = 0;
    nc = 0;
    return {};
  }
  lineArray matrix;
  int value = 0;
  for (std::int32_t i = 0; i < nr; ++i) {
    indexVector row;
    for (std::int32_t j = 0; j < nc; ++j) {
      if (std::fscanf(in, "%d ", &value) == 0) std::puts(kReadError);
      row.push_back(value);
    }
    matrix.push_back(row);
  }
  return matrix;
}

lineArray readMatrix(std::int32_t& nr, std::int32_t& nc) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen("matrix.txt", "r"));
  if (!file) {
    std::puts("cannot open matrix.txt: solving an empty matrix.");
    nr = 0;
    nc = 0;
    return {};
  }
  return readMatrix(file.get(), nr, nc);
}

// Fuzz target of the file driver: the fuzzer's bytes become "matrix.txt" in a
// private temporary directory and the whole run behind the `tests` entry
// point reads, solves, prints and writes it. Any crash, leak, undefined
// behaviour or uncaught exception is a finding.
//
// Two bounds keep each run short without hiding a path: a header announcing
// more cells than kFuzzCells but no more than the reader accepts is skipped
// (missing cells repeat the last number, so a few bytes can announce a
// matrix of millions of cells whose solve is merely slow; the resource tests
// cover that range), while headers above the reader's limit and negative
// ones still run, since their refusal is cheap; and the search is stopped
// after a fixed budget of nodes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.hpp"

namespace {

// Cells of the largest matrix solved per input.
constexpr long long kFuzzCells = 4096;
// Search polls per input (each kSearchPollInterval nodes).
constexpr std::uint32_t kFuzzPolls = 64;

// False for a header the reader would accept but whose matrix is too large
// to solve at fuzzing speed.
bool headerIsCheap(const std::string& text) {
  // The reader's own pattern, so that overlong numbers and a lone row count
  // decode as they will there (the column count then stays 0).
  int rows = 0;
  int cols = 0;
  if (std::sscanf(text.c_str(), "%d %d", &rows, &cols) < 1) return true;
  if (rows < 0 || cols < 0) return true;
  // Counted as the reader counts them: a matrix of no rows or no columns
  // still sizes its tables by the other count.
  const long long cells = std::max(rows, 1) * static_cast<long long>(std::max(cols, 1));
  return cells <= kFuzzCells || cells > kMaxMatrixCells;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvex_fuzz::silenceStdout();
  tarvex_fuzz::enterTempDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!headerIsCheap(text)) return 0;
  std::FILE* file = std::fopen("matrix.txt", "wb");
  if (file == nullptr) tarvex_fuzz::fail("cannot write matrix.txt");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  const tarvex_fuzz::searchBudget budget(kFuzzPolls);
  runFileDriver();
  return 0;
}

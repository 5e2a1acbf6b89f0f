// Fuzz target of the matrix reader against the C library's formatted input:
// the fuzzer's bytes are read by both, and wherever the hand-written reader
// does not refuse a number beyond 32 bits, both must give the same counts,
// the same cells and the same console text. Headers of more than kFuzzCells
// cells are skipped, since the formatted input reads them cell by cell.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../native/driver/reference_reader.hpp"
#include "fuzz_support.hpp"

namespace {

constexpr long long kFuzzCells = 4096;

// Runs read with standard output sent to a memory buffer; gives that text.
template <typename Read>
std::string consoleOf(Read read) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* buffer = open_memstream(&text, &size);
  if (buffer == nullptr) tarvex_fuzz::fail("no memory stream");
  std::FILE* saved = stdout;
  stdout = buffer;
  read();
  stdout = saved;
  std::fclose(buffer);
  std::string out(text, size);
  std::free(text);
  return out;
}

std::FILE* streamOf(const std::uint8_t* data, std::size_t size) {
  std::FILE* in = std::tmpfile();
  if (in == nullptr) tarvex_fuzz::fail("no temporary file");
  std::fwrite(data, 1, size, in);
  std::rewind(in);
  return in;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvex_fuzz::silenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int rows = 0;
  int cols = 0;
  if (std::sscanf(text.c_str(), "%d %d", &rows, &cols) >= 1 &&
      std::max(rows, 1) * static_cast<long long>(std::max(cols, 1)) > kFuzzCells) {
    return 0;
  }
  std::FILE* in = streamOf(data, size);
  tarvex_test::referenceMatrix want;
  const std::string wantOut = consoleOf([&] { want = tarvex_test::referenceReadMatrix(in); });
  std::fclose(in);
  in = streamOf(data, size);
  matrixCells got;
  const std::string gotOut = consoleOf([&] { got = readMatrixCells(in); });
  std::fclose(in);
  if (got.refusal.find("outside the 32-bit range") != std::string::npos) return 0;
  if (!got.refusal.empty()) {
    tarvex_fuzz::require(!want.usable, "a size refused that the reference reads");
    tarvex_fuzz::require(gotOut == wantOut + got.refusal + "\n", "refusal text");
    return 0;
  }
  tarvex_fuzz::require(got.rows == want.rows && got.cols == want.cols, "counts differ");
  tarvex_fuzz::require(got.cells == want.cells, "cells differ");
  tarvex_fuzz::require(gotOut == wantOut, "console text differs");
  return 0;
}

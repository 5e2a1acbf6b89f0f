// Console and text dumps of lines, lists and matrices, for the driver, the
// result files and the solvers' diagnostics. Every layout is fixed character
// by character: each number is written as "%d " (so a blank follows the last
// one too), console text goes through printf/puts/putchar, and files are
// opened by name with mode "w". A file that cannot be opened is left alone and
// nothing is written, so a dump never writes through a null stream.
#include "model/dumps.hpp"

#include <cstddef>
#include <cstdio>

namespace {

void printSeparator() { std::puts("===================================="); }

void printEntries(const indexVector& v) {
  for (std::int32_t entry : v) std::printf("%d ", entry);
}

// The 0-based positions k with v[k] == 1, for the console.
void printMembers(const indexVector& v) {
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (v[k] == 1) std::printf("%d ", static_cast<int>(k));
  }
}

// The 1-based positions k+1 with v[k] == 1, for the files.
void writeMembers(std::FILE* out, const indexVector& v) {
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (v[k] == 1) std::fprintf(out, "%d ", static_cast<int>(k) + 1);
  }
}

// The named file emptied for writing, or null when it cannot be opened (a
// null path included); callers then write nothing.
std::FILE* openForWriting(const char* path) {
  return path != nullptr ? std::fopen(path, "w") : nullptr;
}

}  // namespace

void showList(const lineList& L) {
  printSeparator();
  for (const indexVector& v : L) {
    std::printf("[%d] ", static_cast<int>(v.size()));
    printEntries(v);
    std::putchar('\n');
  }
  printSeparator();
}

void showListCompact(const lineList& L) {
  printSeparator();
  for (const indexVector& v : L) {
    printMembers(v);
    std::putchar('\n');
  }
  printSeparator();
}

void showSet(indexVector v) {
  printEntries(v);
  std::putchar('\n');
}

void showSetCompact(indexVector v, const char* label) {
  std::printf("%s ", label != nullptr ? label : "J");
  printMembers(v);
  std::putchar('\n');
}

void showH(lineArray A) {
  for (const indexVector& v : A) showSet(v);
}

void showJs(lineArray A) {
  for (const indexVector& v : A) {
    for (std::int32_t entry : v) std::printf("%d", entry);
    std::putchar('\n');
  }
}

void saveMatrix(const lineArray& M, std::int32_t rows, std::int32_t cols) {
  std::FILE* out = openForWriting("matrix1.txt");
  if (out == nullptr) return;
  std::fprintf(out, "%d %d ", rows, cols);
  for (std::int32_t i = 0; i < rows; ++i) {
    const indexVector& row = M[static_cast<std::size_t>(i)];
    for (std::int32_t j = 0; j < cols; ++j) {
      std::fprintf(out, "%d ", row[static_cast<std::size_t>(j)]);
    }
  }
  std::fclose(out);
}

void saveList(const lineList& L, const char* path) {
  std::FILE* out = openForWriting(path);
  if (out == nullptr) return;
  for (const indexVector& v : L) {
    for (std::int32_t entry : v) std::fprintf(out, "%d ", entry);
  }
  std::fputc('\n', out);
  std::fclose(out);
}

void saveListCompact(const lineList& L, const char* path) {
  std::FILE* out = openForWriting(path);
  if (out == nullptr) return;
  std::fprintf(out, "%d ", static_cast<int>(L.size()));
  for (const indexVector& v : L) writeMembers(out, v);
  std::fputc('\n', out);
  std::fclose(out);
}

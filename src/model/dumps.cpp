// Console and text dumps of lines, lists and matrices, for the driver, the
// result files and the solvers' diagnostics. Every layout is fixed character
// by character: each number is written as "%d " (so a blank follows the last
// one too) and console text goes through the library's console writer
// (model/console.hpp). Files are written whole through textFileWriter: a file
// that cannot be written completely leaves the previous file of that name as
// it was.
#include "model/dumps.hpp"

#include <cstddef>
#include <cstdio>
#include <string>

#include "model/console.hpp"
#include "model/text_file.hpp"

namespace {

void printSeparator() { tarvex::consolePuts("===================================="); }

void printEntries(const indexVector& v) {
  for (std::int32_t entry : v) tarvex::consolePrintf("%d ", entry);
}

// The 0-based positions k with v[k] == 1, for the console.
void printMembers(const indexVector& v) {
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (v[k] == 1) tarvex::consolePrintf("%d ", static_cast<int>(k));
  }
}

}  // namespace

void showList(const lineList& L) {
  printSeparator();
  for (const indexVector& v : L) {
    tarvex::consolePrintf("[%d] ", static_cast<int>(v.size()));
    printEntries(v);
    tarvex::consolePutchar('\n');
  }
  printSeparator();
}

void showListCompact(const lineList& L) {
  printSeparator();
  for (const indexVector& v : L) {
    printMembers(v);
    tarvex::consolePutchar('\n');
  }
  printSeparator();
}

void showSet(indexVector v) {
  printEntries(v);
  tarvex::consolePutchar('\n');
}

void showSetCompact(indexVector v, const char* label) {
  tarvex::consolePrintf("%s ", label != nullptr ? label : "J");
  printMembers(v);
  tarvex::consolePutchar('\n');
}

void showH(lineArray A) {
  for (const indexVector& v : A) showSet(v);
}

void showJs(lineArray A) {
  for (const indexVector& v : A) {
    for (std::int32_t entry : v) tarvex::consolePrintf("%d", entry);
    tarvex::consolePutchar('\n');
  }
}

void saveMatrix(const lineArray& M, std::int32_t rows, std::int32_t cols) {
  textFileWriter out("matrix1.txt");
  out.number(rows);
  out.number(cols);
  for (std::int32_t i = 0; i < rows; ++i) {
    const indexVector& row = M[static_cast<std::size_t>(i)];
    for (std::int32_t j = 0; j < cols; ++j) out.number(row[static_cast<std::size_t>(j)]);
  }
  out.commit();
}

void saveList(const lineList& L, const char* path) {
  textFileWriter out(path);
  for (const indexVector& v : L) {
    for (std::int32_t entry : v) out.number(entry);
  }
  out.character('\n');
  out.commit();
}

void saveListCompact(const lineList& L, const char* path) {
  std::string failure;
  writeListCompact(L, path, failure);
}

bool writeListCompact(const lineList& L, const char* path, std::string& failure) {
  textFileWriter out(path);
  out.number(static_cast<int>(L.size()));
  for (const indexVector& v : L) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (v[k] == 1) out.number(static_cast<int>(k) + 1);
    }
  }
  out.character('\n');
  if (out.commit()) return true;
  failure = out.failureText();
  return false;
}

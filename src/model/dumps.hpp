// Console and text dumps of lines, lists and matrices. Console output goes to
// the process's standard output through the C standard output functions;
// every number is written as "%d " so a blank follows the last one too. Files
// are opened by name with mode "w"; when one cannot be opened (or the path is
// null) nothing is written and the dump returns.
#pragma once

#include "model/lines.hpp"

// Separator, one row "[size] entries" per element, separator.
void showList(const lineList& L);

// Separator, one row of 0-based member positions per indicator, separator.
void showListCompact(const lineList& L);

// The entries of v on one row.
void showSet(indexVector v);

// The label, a blank and the 0-based member positions of v on one row. A
// null label prints "J".
void showSetCompact(indexVector v, const char* label = nullptr);

// One row of entries per element of A; nothing for an empty A.
void showH(lineArray A);

// One row per indicator, digits run together (for example 01101).
void showJs(lineArray A);

// Writes rows, cols and the first rows x cols entries of M, row-major, to
// "matrix1.txt" in the working directory, with no newline anywhere. M must
// hold at least rows rows of at least cols entries; this is not checked.
void saveMatrix(const lineArray& M, std::int32_t rows, std::int32_t cols);

// Every entry of every element, one run, then a newline.
void saveList(const lineList& L, const char* path);

// The element count, then the 1-based member positions of every indicator,
// one run, then a newline.
void saveListCompact(const lineList& L, const char* path);

// The logical matrix of lines as an R vector of its own class (R's
// alternative representations). A result of the exact method with the
// projection keeps H as a logical matrix; built from a list or sparse H, its
// n * p cells would cost more than the whole solve on a wide matrix, while
// most results never read them. The matrix holds the lines and builds its
// cells the first time R wants them in place; an element or a region is
// read from the lines directly before that. It is not serialised as a class
// of its own: saveRDS() and the workers of parallel write its cells, so
// what they read back is an ordinary logical matrix. The methods run R's
// allocation only, never a C++ object with a destructor, so an R error in
// them unwinds nothing.
#include "r/lines_matrix.hpp"

#include <R_ext/Altrep.h>

#include <algorithm>
#include <cstring>

namespace {

R_altrep_class_t linesMatrixClass;

/// The lines of one matrix as its methods read them.
struct linesView {
  const int* columns;
  const double* starts;
  R_xlen_t rows;
  R_xlen_t length;
};

// data1 of the matrix: list(columns, starts, c(n, p)).
linesView viewOf(SEXP x) {
  SEXP lines = R_altrep_data1(x);
  const double* shape = REAL(VECTOR_ELT(lines, 2));
  const R_xlen_t rows = static_cast<R_xlen_t>(shape[0]);
  return linesView{INTEGER(VECTOR_ELT(lines, 0)), REAL(VECTOR_ELT(lines, 1)), rows,
                   rows * static_cast<R_xlen_t>(shape[1])};
}

// The cell at position i (column-major) from the lines.
int cellOf(const linesView& v, R_xlen_t i) {
  const R_xlen_t row = i % v.rows;
  const int column = static_cast<int>(i / v.rows) + 1;
  const int* first = v.columns + static_cast<R_xlen_t>(v.starts[row]);
  const int* last = v.columns + static_cast<R_xlen_t>(v.starts[row + 1]);
  return std::binary_search(first, last, column) ? TRUE : FALSE;
}

// The cells in memory, built on the first call.
SEXP cellsOf(SEXP x) {
  SEXP cells = R_altrep_data2(x);
  if (cells != R_NilValue) return cells;
  const linesView v = viewOf(x);
  cells = PROTECT(Rf_allocVector(LGLSXP, v.length));
  int* out = LOGICAL(cells);
  std::memset(out, 0, static_cast<std::size_t>(v.length) * sizeof(int));
  for (R_xlen_t row = 0; row < v.rows; ++row) {
    const R_xlen_t end = static_cast<R_xlen_t>(v.starts[row + 1]);
    for (R_xlen_t k = static_cast<R_xlen_t>(v.starts[row]); k < end; ++k) {
      out[row + static_cast<R_xlen_t>(v.columns[k] - 1) * v.rows] = TRUE;
    }
  }
  R_set_altrep_data2(x, cells);
  UNPROTECT(1);
  return cells;
}

R_xlen_t lengthMethod(SEXP x) { return viewOf(x).length; }

void* dataptrMethod(SEXP x, Rboolean) { return LOGICAL(cellsOf(x)); }

const void* dataptrOrNullMethod(SEXP x) {
  SEXP cells = R_altrep_data2(x);
  return cells == R_NilValue ? nullptr : LOGICAL(cells);
}

int eltMethod(SEXP x, R_xlen_t i) {
  SEXP cells = R_altrep_data2(x);
  if (cells != R_NilValue) return LOGICAL(cells)[i];
  return cellOf(viewOf(x), i);
}

R_xlen_t getRegionMethod(SEXP x, R_xlen_t start, R_xlen_t size, int* buffer) {
  const linesView v = viewOf(x);
  const R_xlen_t count = std::max<R_xlen_t>(0, std::min(size, v.length - start));
  SEXP cells = R_altrep_data2(x);
  if (cells != R_NilValue) {
    std::memcpy(buffer, LOGICAL(cells) + start, static_cast<std::size_t>(count) * sizeof(int));
  } else {
    for (R_xlen_t k = 0; k < count; ++k) buffer[k] = cellOf(v, start + k);
  }
  return count;
}

int noNaMethod(SEXP) { return 1; }

// A copy (as R makes before it sets an attribute such as the dimnames of a
// result's H) shares the lines, which are never changed, and stays lazy.
// Once the cells are built they may be changed in place, so the copy is
// then R's own copy of them.
SEXP duplicateMethod(SEXP x, Rboolean) {
  if (R_altrep_data2(x) != R_NilValue) return nullptr;
  return R_new_altrep(linesMatrixClass, R_altrep_data1(x), R_NilValue);
}

Rboolean inspectMethod(SEXP x, int, int, int, void (*)(SEXP, int, int, int)) {
  Rprintf(" tarvex lines matrix (%s)\n",
          R_altrep_data2(x) == R_NilValue ? "cells not built" : "cells built");
  return TRUE;
}

}  // namespace

namespace tarvex {

void registerLinesMatrix(DllInfo* dll) {
  linesMatrixClass = R_make_altlogical_class("linesMatrix", "tarvex", dll);
  R_set_altrep_Length_method(linesMatrixClass, lengthMethod);
  R_set_altrep_Inspect_method(linesMatrixClass, inspectMethod);
  R_set_altrep_Duplicate_method(linesMatrixClass, duplicateMethod);
  R_set_altvec_Dataptr_method(linesMatrixClass, dataptrMethod);
  R_set_altvec_Dataptr_or_null_method(linesMatrixClass, dataptrOrNullMethod);
  R_set_altlogical_Elt_method(linesMatrixClass, eltMethod);
  R_set_altlogical_Get_region_method(linesMatrixClass, getRegionMethod);
  R_set_altlogical_No_NA_method(linesMatrixClass, noNaMethod);
}

SEXP newLinesMatrix(SEXP columns, SEXP starts, int p) {
  const R_xlen_t rows = Rf_xlength(starts) - 1;
  MARK_NOT_MUTABLE(columns);
  MARK_NOT_MUTABLE(starts);
  SEXP lines = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(lines, 0, columns);
  SET_VECTOR_ELT(lines, 1, starts);
  SEXP shape = Rf_allocVector(REALSXP, 2);
  SET_VECTOR_ELT(lines, 2, shape);
  REAL(shape)[0] = static_cast<double>(rows);
  REAL(shape)[1] = p;
  SEXP out = PROTECT(R_new_altrep(linesMatrixClass, lines, R_NilValue));
  SEXP dims = PROTECT(Rf_allocVector(INTSXP, 2));
  INTEGER(dims)[0] = static_cast<int>(rows);
  INTEGER(dims)[1] = p;
  Rf_setAttrib(out, R_DimSymbol, dims);
  UNPROTECT(3);
  return out;
}

}  // namespace tarvex

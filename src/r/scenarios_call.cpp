// The .Call entries that solve a hitting matrix held in R, without files. R
// passes its matrix as it holds it (logical, integer or double); one native
// pass checks that every cell is 0 or 1 (TRUE or FALSE) and builds the lines
// of H, the columns holding 1 of every row, as getH does from a dense copy.
// The exact method also takes a list or sparse H as its lines, packed into
// two integer vectors, and hands back the logical matrix of those lines
// (r/lines_matrix.hpp) without building its cells. The solve runs with the
// same pipeline as the file driver, and the must-hit groups and scenarios
// (each its ascending columns) come back as plain R vectors. Long searches
// poll for a stop request without running R code and unwind through
// ordinary returns; R's own condition (interrupt, time limit) is raised only
// after every C++ object is gone.
#include "r/scenarios_call.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "control/search_control.hpp"
#include "r/boundary.hpp"
#include "r/console_relay.hpp"
#include "r/entry_checks.hpp"
#include "r/lines_matrix.hpp"
#include "solver/exact_projection.hpp"
#include "solver/solve.hpp"

namespace {

// Largest column count of a hitting matrix, as the file reader's cap: the
// solve sizes its tables and scenarios by it.
constexpr R_xlen_t kMaxColumns = R_xlen_t{1} << 24;

const char* const kNotZeroOne =
    "Argument 'H' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA";

/// A hitting matrix of R, checked: its cells in place and its counts.
struct hittingMatrix {
  /// The cells, column-major, as R holds them.
  SEXP cells = R_NilValue;
  /// Their data, taken before the C++ scope: an ALTREP vector may allocate
  /// (an R error could long-jump) the first time its data is asked for.
  const void* data = nullptr;
  /// Row count.
  int nr = 0;
  /// Column count.
  int nc = 0;
};

// Counts the ones of every row and tells whether every cell is 0 or 1; one
// pass over the cells in their column-major order.
template <typename Cell, typename IsOne, typename IsZero>
bool countOnes(const Cell* cells, const hittingMatrix& H, std::vector<std::size_t>& ones,
               IsOne isOne, IsZero isZero) {
  for (R_xlen_t j = 0; j < H.nc; ++j) {
    const Cell* column = cells + j * static_cast<R_xlen_t>(H.nr);
    for (int i = 0; i < H.nr; ++i) {
      if (isOne(column[i])) {
        ++ones[static_cast<std::size_t>(i)];
      } else if (!isZero(column[i])) {
        return false;
      }
    }
  }
  return true;
}

template <typename Cell, typename IsOne>
lineList linesOf(const Cell* cells, const hittingMatrix& H, const std::vector<std::size_t>& ones,
                 IsOne isOne) {
  std::vector<indexVector> rows(static_cast<std::size_t>(H.nr));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].reserve(ones[i]);
  for (R_xlen_t j = 0; j < H.nc; ++j) {
    const Cell* column = cells + j * static_cast<R_xlen_t>(H.nr);
    for (int i = 0; i < H.nr; ++i) {
      if (isOne(column[i]))
        rows[static_cast<std::size_t>(i)].push_back(static_cast<std::int32_t>(j));
    }
  }
  lineList lines;
  for (indexVector& row : rows) lines.push_back(std::move(row));
  return lines;
}

// The lines of H (the columns holding 1 of each row, ascending); throws
// std::invalid_argument when a cell is neither 0 nor 1.
template <typename Cell, typename IsOne, typename IsZero>
lineList checkedLines(const Cell* cells, const hittingMatrix& H, IsOne isOne, IsZero isZero) {
  std::vector<std::size_t> ones(static_cast<std::size_t>(H.nr), 0);
  if (!countOnes(cells, H, ones, isOne, isZero)) throw std::invalid_argument(kNotZeroOne);
  return linesOf(cells, H, ones, isOne);
}

lineList linesOf(const hittingMatrix& H) {
  switch (TYPEOF(H.cells)) {
    case LGLSXP:
      return checkedLines(
          static_cast<const int*>(H.data), H, [](int v) { return v == 1; },
          [](int v) { return v == 0; });
    case INTSXP:
      return checkedLines(
          static_cast<const int*>(H.data), H, [](int v) { return v == 1; },
          [](int v) { return v == 0; });
    default:
      return checkedLines(
          static_cast<const double*>(H.data), H, [](double v) { return v == 1.0; },
          [](double v) { return v == 0.0; });
  }
}

// The matrix H as R holds it, or an R error naming the argument. Runs before
// any C++ object exists.
hittingMatrix checkedMatrix(SEXP H) {
  const int type = TYPEOF(H);
  if ((type != LGLSXP && type != INTSXP && type != REALSXP) || !Rf_isMatrix(H)) {
    Rf_error("%s", kNotZeroOne);
  }
  tarvex::requireCells(H, "H");
  hittingMatrix out;
  out.cells = H;
  out.data = type == LGLSXP   ? static_cast<const void*>(LOGICAL(H))
             : type == INTSXP ? static_cast<const void*>(INTEGER(H))
                              : static_cast<const void*>(REAL(H));
  out.nr = Rf_nrows(H);
  out.nc = Rf_ncols(H);
  if (out.nc > kMaxColumns) tarvex::refuseArgument("H", "must have at most 16777216 columns");
  return out;
}

/// What goes back to R from one solve: the groups and the scenarios, the
/// latter as indicators (the library's search) or as column sets (the exact
/// solve), exactly one of the two.
struct solveOutcome {
  const lineList* groups;
  const lineList* indicators;
  const std::vector<std::vector<std::int32_t>>* covers;
  /// Largest combination count of a refused disjoint block; 0 when none.
  double refused;
  /// The lines of H as R gave them packed (columns, lengths, p), whose
  /// logical matrix goes back with the result; NULL when R has H already.
  const SEXP* packed = nullptr;
  int p = 0;
};

// The logical matrix of the packed lines (lines_matrix.hpp).
SEXP linesMatrixOf(SEXP columns, SEXP lengths, int p) {
  const R_xlen_t rows = Rf_xlength(lengths);
  SEXP starts = PROTECT(Rf_allocVector(REALSXP, rows + 1));
  double* offsets = REAL(starts);
  const int* sizes = INTEGER(lengths);
  offsets[0] = 0;
  for (R_xlen_t r = 0; r < rows; ++r) offsets[r + 1] = offsets[r] + sizes[r];
  SEXP out = tarvex::newLinesMatrix(columns, starts, p);
  UNPROTECT(1);
  return out;
}

// The 1-based integer vector of 0-based columns.
template <typename Columns>
SEXP oneBased(const Columns& columns) {
  SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(columns.size()));
  int* cells = INTEGER(out);
  for (std::int32_t c : columns) *cells++ = c + 1;
  return out;
}

// The ascending 1-based columns whose entry of the indicator is 1.
SEXP membersOf(const indexVector& J) {
  const R_xlen_t size = std::count(J.begin(), J.end(), 1);
  SEXP out = Rf_allocVector(INTSXP, size);
  int* cells = INTEGER(out);
  for (std::size_t c = 0; c < J.size(); ++c) {
    if (J[c] == 1) *cells++ = static_cast<int>(c) + 1;
  }
  return out;
}

// list(groups = list of 1-based integer vectors, scenarios = list of
// ascending 1-based integer vectors, refused = the largest refused block or
// 0, and for packed lines H = their logical matrix); runs under
// R_ToplevelExec. Each vector is built straight from the native lists, so a
// result costs no R call per scenario.
SEXP buildResult(void* data) {
  const auto& outcome = *static_cast<const solveOutcome*>(data);
  SEXP out = PROTECT(Rf_allocVector(VECSXP, outcome.packed != nullptr ? 4 : 3));
  SET_VECTOR_ELT(out, 2, Rf_ScalarReal(outcome.refused));
  if (outcome.packed != nullptr) {
    SET_VECTOR_ELT(out, 3, linesMatrixOf(outcome.packed[0], outcome.packed[1], outcome.p));
  }
  SEXP groups = Rf_allocVector(VECSXP, static_cast<R_xlen_t>(outcome.groups->size()));
  SET_VECTOR_ELT(out, 0, groups);
  R_xlen_t g = 0;
  for (const indexVector& group : *outcome.groups) SET_VECTOR_ELT(groups, g++, oneBased(group));
  const std::size_t count =
      outcome.covers != nullptr ? outcome.covers->size() : outcome.indicators->size();
  SEXP scenarios = Rf_allocVector(VECSXP, static_cast<R_xlen_t>(count));
  SET_VECTOR_ELT(out, 1, scenarios);
  R_xlen_t s = 0;
  if (outcome.covers != nullptr) {
    for (const auto& cover : *outcome.covers) SET_VECTOR_ELT(scenarios, s++, oneBased(cover));
  } else {
    for (const indexVector& J : *outcome.indicators) SET_VECTOR_ELT(scenarios, s++, membersOf(J));
  }
  UNPROTECT(1);
  return out;
}

// Copies the message of a refused argument out of the C++ scope.
// The lines of H in lines, or false with the refusal's message in buffer
// (a cell that is not 0 or 1), raised as an R error after the C++ scope.
bool linesOrRefusal(const hittingMatrix& H, lineList& lines,
                    char (&buffer)[tarvex::kErrorBufferSize]) {
  try {
    lines = linesOf(H);
    return true;
  } catch (const std::invalid_argument& e) {
    std::snprintf(buffer, sizeof buffer, "%s", e.what());
    return false;
  }
}

}  // namespace

extern "C" SEXP tarvex_findScenarios(SEXP matrix, SEXP quiet) {
  const bool silent = tarvex::requireFlag(quiet, "quiet");
  const hittingMatrix H = checkedMatrix(matrix);
  SEXP built = R_NilValue;
  bool stopped = false;
  char refusal[tarvex::kErrorBufferSize] = "";
  const int nc = H.nc;
  tarvex::callGuarded("findScenarios", [&] {
    lineList lines;
    if (!linesOrRefusal(H, lines, refusal)) return;
    const tarvex::scopedConsoleRelay relay(!silent);
    const tarvex::scopedStopPoll poll;
    const tarvex::scopedRefusalRecord refusals;
    const hittingScenarios record = solveH2(std::move(lines), nc);
    stopped = tarvex::searchWasStopped();
    solveOutcome outcome{&record.mustHitGroupIndex, &record.Js, nullptr,
                         static_cast<double>(refusals.largest())};
    if (!stopped) built = tarvex::buildProtected(buildResult, &outcome);
  });
  if (refusal[0] != '\0') Rf_error("%s", refusal);
  tarvex::raisePendingCondition();
  if (stopped) Rf_error("interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

namespace {

// Why an exact solve came back without its scenarios.
enum class exactStop { none, interrupted, tooMany };

// Largest maxScenarios: every count up to it is exact in a double.
constexpr double kMaxScenarioLimit = 9007199254740992.0;  // 2^53

double checkedLimit(SEXP maxScenarios) {
  const double limit = tarvex::requireNumberIn(maxScenarios, "maxScenarios", 1.0, kMaxScenarioLimit,
                                               true, "[1, 2^53]");
  return std::floor(limit);
}

// The exact solve for R under the limits: solve(limits, result, refusal)
// fills result from the lines, or returns false with the message of a
// refused argument in refusal. Too many scenarios or a stop is an R error,
// raised after the C++ scope.
template <typename Solve>
SEXP solvedExact(double limit, std::size_t memory, const SEXP* packed, int p, Solve&& solve) {
  SEXP built = R_NilValue;
  exactStop stop = exactStop::none;
  char refusal[tarvex::kErrorBufferSize] = "";
  tarvex::callGuarded("findScenarios", [&] {
    const tarvex::scopedStopPoll poll;
    exactCoverLimits limits;
    limits.coverLimit = static_cast<std::uint64_t>(limit);
    limits.maxMemoryBytes = memory;
    exactProjectedCovers result;
    if (!solve(limits, result, refusal)) return;
    if (result.interrupted) {
      stop = result.coverCount > limits.coverLimit && !tarvex::searchWasStopped()
                 ? exactStop::tooMany
                 : exactStop::interrupted;
      return;
    }
    solveOutcome outcome{&result.groups, nullptr, &result.covers, 0.0, packed, p};
    built = tarvex::buildProtected(buildResult, &outcome);
  });
  if (refusal[0] != '\0') Rf_error("%s", refusal);
  if (stop == exactStop::interrupted) {
    tarvex::raisePendingCondition();
    Rf_error("interrupted");
  }
  if (stop == exactStop::tooMany) {
    Rf_error("more than %.0f scenarios of minimum rank: raise 'maxScenarios'", limit);
  }
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

// The lines given packed as all their 1-based columns (an integer vector of
// values in 1..p) and the length of each line (an integer vector of values
// >= 0 that add up to the count of columns), or an R error naming the
// argument. Runs before any C++ object exists.
void checkPackedLines(SEXP columns, SEXP lengths, int p) {
  if (TYPEOF(columns) != INTSXP) {
    tarvex::refuseArgument("columns", "must be an integer vector");
  }
  const int* cells = INTEGER(columns);
  const R_xlen_t count = Rf_xlength(columns);
  for (R_xlen_t k = 0; k < count; ++k) {
    if (cells[k] == NA_INTEGER || cells[k] < 1 || cells[k] > p) {
      tarvex::refuseArgument("columns", "must hold column numbers between 1 and 'p'");
    }
  }
  if (TYPEOF(lengths) != INTSXP) {
    tarvex::refuseArgument("lengths", "must be an integer vector");
  }
  const int* sizes = INTEGER(lengths);
  const R_xlen_t lines = Rf_xlength(lengths);
  double total = 0;
  for (R_xlen_t r = 0; r < lines; ++r) {
    if (sizes[r] == NA_INTEGER || sizes[r] < 0) {
      tarvex::refuseArgument("lengths", "must hold line lengths >= 0");
    }
    total += sizes[r];
  }
  if (total != static_cast<double>(count)) {
    tarvex::refuseArgument("lengths", "must add up to length(columns)");
  }
  R_xlen_t start = 0;
  for (R_xlen_t r = 0; r < lines; ++r) {
    const R_xlen_t end = start + sizes[r];
    for (R_xlen_t k = start + 1; k < end; ++k) {
      if (cells[k] <= cells[k - 1]) {
        tarvex::refuseArgument("columns", "must be ascending within each line");
      }
    }
    start = end;
  }
}

packedLines packedOf(const int* cells, const int* sizes, R_xlen_t lines) {
  packedLines packed;
  packed.starts.reserve(static_cast<std::size_t>(lines) + 1);
  std::size_t end = 0;
  for (R_xlen_t r = 0; r < lines; ++r) {
    end += static_cast<std::size_t>(sizes[r]);
    packed.starts.push_back(end);
  }
  packed.columns.resize(end);
  for (std::size_t k = 0; k < end; ++k) packed.columns[k] = cells[k] - 1;
  return packed;
}

}  // namespace

extern "C" SEXP tarvex_findScenariosExact(SEXP matrix, SEXP maxScenarios, SEXP maxMemoryMB) {
  const hittingMatrix H = checkedMatrix(matrix);
  const double limit = checkedLimit(maxScenarios);
  const std::size_t memory = tarvex::requireMemoryBytes(maxMemoryMB);
  const int nc = H.nc;
  using refusalText = char[tarvex::kErrorBufferSize];
  return solvedExact(
      limit, memory, nullptr, nc,
      [&](const exactCoverLimits& limits, exactProjectedCovers& result, refusalText& refusal) {
        lineList lines;
        if (!linesOrRefusal(H, lines, refusal)) return false;
        result = solveExactCovers(std::move(lines), nc, limits);
        return true;
      });
}

extern "C" SEXP tarvex_findScenariosExactLines(SEXP columns, SEXP lengths, SEXP p,
                                               SEXP maxScenarios, SEXP maxMemoryMB) {
  const double count = tarvex::requireCount(p, "p");
  if (count > static_cast<double>(kMaxColumns)) {
    tarvex::refuseArgument("p", "must be at most 16777216");
  }
  const int nc = static_cast<int>(count);
  checkPackedLines(columns, lengths, nc);
  const double limit = checkedLimit(maxScenarios);
  const std::size_t memory = tarvex::requireMemoryBytes(maxMemoryMB);
  const int* cells = INTEGER(columns);
  const int* sizes = INTEGER(lengths);
  const R_xlen_t lines = Rf_xlength(lengths);
  const SEXP packed[] = {columns, lengths};
  using refusalText = char[tarvex::kErrorBufferSize];
  return solvedExact(
      limit, memory, packed, nc,
      [&](const exactCoverLimits& limits, exactProjectedCovers& result, refusalText&) {
        result = solveExactPackedCovers(packedOf(cells, sizes, lines), nc, limits);
        return true;
      });
}

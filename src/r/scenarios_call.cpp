// The .Call entry that solves a hitting matrix held in R, without files. R
// passes an integer 0/1 matrix (checked by the R wrapper); the rows become
// the lines of H, the solve runs with the same pipeline as the file driver,
// and the must-hit groups and scenarios come back as plain R vectors. Long
// searches poll for a user interrupt and unwind through ordinary returns; the
// R error "interrupted" is raised only after every C++ object is gone.
#include "r/scenarios_call.hpp"

#include <cstdio>
#include <stdexcept>

#include "r/boundary.hpp"
#include "r/console_relay.hpp"
#include "solver/exact_covers.hpp"
#include "solver/search_control.hpp"
#include "solver/solve.hpp"

namespace {

// Rows of the column-major nr x nc matrix, one indexVector per row.
lineArray rowsOf(const int* cells, int nr, int nc) {
  lineArray rows(static_cast<std::size_t>(nr), indexVector(static_cast<std::size_t>(nc)));
  for (int j = 0; j < nc; ++j) {
    for (int i = 0; i < nr; ++i) {
      rows[i][j] = cells[i + static_cast<std::size_t>(j) * nr];
    }
  }
  return rows;
}

bool pollInterrupt(void*) { return tarvex::userInterruptPending(); }

/// What goes back to R from one solve.
struct solveOutcome {
  /// The groups and scenarios.
  const hittingScenarios* record;
  /// Largest combination count of a refused disjoint block; 0 when none.
  double refused;
};

// list(groups = list of 1-based integer vectors, scenarios = p x n integer
// 0/1 matrix, refused = the largest refused block or 0); runs under
// R_ToplevelExec.
SEXP buildResult(void* data) {
  const auto& outcome = *static_cast<const solveOutcome*>(data);
  const hittingScenarios& record = *outcome.record;
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(out, 2, Rf_ScalarReal(outcome.refused));
  SEXP groups = Rf_allocVector(VECSXP, static_cast<R_xlen_t>(record.mustHitGroupIndex.size()));
  SET_VECTOR_ELT(out, 0, groups);
  R_xlen_t g = 0;
  for (const indexVector& group : record.mustHitGroupIndex) {
    SEXP columns = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(group.size()));
    SET_VECTOR_ELT(groups, g++, columns);
    for (std::size_t k = 0; k < group.size(); ++k) INTEGER(columns)[k] = group[k] + 1;
  }
  const int count = static_cast<int>(record.Js.size());
  const int p = count == 0 ? 0 : static_cast<int>(record.Js.front().size());
  SEXP scenarios = Rf_allocMatrix(INTSXP, p, count);
  SET_VECTOR_ELT(out, 1, scenarios);
  int* cells = INTEGER(scenarios);
  for (const indexVector& J : record.Js) {
    for (int c = 0; c < p; ++c) *cells++ = J[c] == 1 ? 1 : 0;
  }
  UNPROTECT(1);
  return out;
}

}  // namespace

extern "C" SEXP tarvex_findScenarios(SEXP matrix, SEXP quiet) {
  SEXP built = R_NilValue;
  bool interrupted = false;
  const int* cells = INTEGER(matrix);
  const int nr = Rf_nrows(matrix);
  const int nc = Rf_ncols(matrix);
  const bool silent = Rf_asLogical(quiet) == TRUE;
  tarvex::callGuarded("findScenarios", [&] {
    const tarvex::scopedConsoleRelay relay(!silent);
    tarvex::scopedSearchPoll poll(pollInterrupt, nullptr);
    const tarvex::scopedRefusalRecord refusals;
    const hittingScenarios record = solveH2(getH(rowsOf(cells, nr, nc)), nc);
    std::fflush(stdout);
    interrupted = tarvex::searchWasStopped();
    solveOutcome outcome{&record, static_cast<double>(refusals.largest())};
    if (!interrupted) built = tarvex::buildProtected(buildResult, &outcome);
  });
  if (interrupted) Rf_error("interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

namespace {

// Why an exact solve came back without its scenarios.
enum class exactStop { none, interrupted, tooMany };

}  // namespace

extern "C" SEXP tarvex_findScenariosExact(SEXP matrix, SEXP maxScenarios) {
  SEXP built = R_NilValue;
  exactStop stop = exactStop::none;
  const int* cells = INTEGER(matrix);
  const int nr = Rf_nrows(matrix);
  const int nc = Rf_ncols(matrix);
  const double limit = Rf_asReal(maxScenarios);
  tarvex::callGuarded("findScenarios", [&] {
    exactCoverLimits limits;
    limits.coverLimit = static_cast<std::uint64_t>(limit);
    limits.interrupt = [] { return tarvex::userInterruptPending(); };
    const exactSolveResult result = solveExactBounded(getH(rowsOf(cells, nr, nc)), nc, limits);
    if (result.interrupted) {
      stop = result.coverCount > limits.coverLimit ? exactStop::tooMany : exactStop::interrupted;
      return;
    }
    solveOutcome outcome{&result.scenarios, 0.0};
    built = tarvex::buildProtected(buildResult, &outcome);
  });
  if (stop == exactStop::interrupted) Rf_error("interrupted");
  if (stop == exactStop::tooMany) {
    Rf_error("more than %.0f scenarios of minimum rank: raise 'maxScenarios'", limit);
  }
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

// The R boundary of the conditional sampler (sampler/conditional_sampler):
// each entry checks what it reads, calls one native function and builds the
// R result. Every argument is checked for type, length and range before any
// C++ object exists. The draws read R's uniform generator between
// GetRNGstate and PutRNGstate, outside the lifetime of every C++ object, so
// set.seed() reproduces them. The result matrices are allocated under
// buildProtected when the sampler asks for room, and the draws are written
// straight into them.
#include "r/conditional_draws_call.hpp"

#include <R_ext/Random.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numeric/hitting_matrix.hpp"
#include "r/boundary.hpp"
#include "r/entry_checks.hpp"
#include "sampler/conditional_sampler.hpp"

namespace {

// An R error unless A is a double matrix with at least one row and one
// column, every entry finite and >= 0.
void checkModel(SEXP A) {
  static const char* const kBad =
      "must be a nonnegative numeric matrix without NA or infinite entries";
  if (TYPEOF(A) != REALSXP || !Rf_isMatrix(A)) tarvex::refuseArgument("A", kBad);
  tarvex::requireCells(A, "A");
  if (Rf_nrows(A) < 1 || Rf_ncols(A) < 1) {
    tarvex::refuseArgument("A", "must have at least one row and one column");
  }
  const double* cells = REAL(A);
  const R_xlen_t size = Rf_xlength(A);
  for (R_xlen_t k = 0; k < size; ++k) {
    if (!std::isfinite(cells[k]) || cells[k] < 0.0) tarvex::refuseArgument("A", kBad);
  }
}

// An R error unless x is a double vector of size positive finite entries.
void checkObservations(SEXP x, R_xlen_t size) {
  if (TYPEOF(x) != REALSXP || Rf_xlength(x) != size) {
    tarvex::refuseArgument("x", "must have one entry per row of 'A'");
  }
  const double* cells = REAL(x);
  for (R_xlen_t k = 0; k < size; ++k) {
    if (!std::isfinite(cells[k]) || cells[k] <= 0.0) {
      tarvex::refuseArgument("x", "must hold positive finite numbers without NA");
    }
  }
}

double checkedTolerance(SEXP tol) {
  return tarvex::requireNumberIn(tol, "tol", 0.0, 1.0, false, "[0, 1)");
}

// The law's code: one integer 0, 1 or 2.
tarvex::latentFamily checkedFamily(SEXP family) {
  if (TYPEOF(family) != INTSXP || Rf_xlength(family) != 1 || INTEGER(family)[0] < 0 ||
      INTEGER(family)[0] > 2) {
    tarvex::refuseArgument("family", "must be 0, 1 or 2");
  }
  return static_cast<tarvex::latentFamily>(INTEGER(family)[0]);
}

// An R error unless parameter is p positive finite doubles.
void checkParameter(SEXP parameter, int p, const char* arg) {
  bool good = TYPEOF(parameter) == REALSXP && Rf_xlength(parameter) == p;
  for (int j = 0; good && j < p; ++j) {
    good = std::isfinite(REAL(parameter)[j]) && REAL(parameter)[j] > 0.0;
  }
  if (!good) tarvex::refuseArgument(arg, "must be positive numbers");
}

void raiseProblem(const tarvex::observationProblem& problem) {
  if (problem.kind == 1) {
    Rf_error("Argument 'x' holds an observation that no factor attains: x[%d]", problem.index + 1);
  }
  if (problem.kind == 2) {
    Rf_error("Argument 'x' gives zHat <= 1 for column %d, outside the support of the Pareto law",
             problem.index + 1);
  }
}

/// The hitting matrix handed to R.
struct hittingResult {
  /// Rows and columns.
  int d, p;
  /// The fit of the observation.
  const tarvex::maxLinearFit* fit;
};

// list(H, zHat); runs under R_ToplevelExec.
SEXP buildHitting(void* data) {
  const auto& result = *static_cast<const hittingResult*>(data);
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
  SEXP names = Rf_allocVector(STRSXP, 2);
  Rf_setAttrib(out, R_NamesSymbol, names);
  SET_STRING_ELT(names, 0, Rf_mkChar("H"));
  SET_STRING_ELT(names, 1, Rf_mkChar("zHat"));
  SEXP H = Rf_allocMatrix(LGLSXP, result.d, result.p);
  SET_VECTOR_ELT(out, 0, H);
  int* cells = LOGICAL(H);
  std::fill(cells, cells + static_cast<std::size_t>(result.d) * result.p, 0);
  for (int i = 0; i < result.d; ++i) {
    for (std::int32_t j : result.fit->lines[static_cast<std::size_t>(i)]) {
      cells[i + static_cast<std::size_t>(j) * result.d] = 1;
    }
  }
  SEXP zHat = Rf_allocVector(REALSXP, result.p);
  SET_VECTOR_ELT(out, 1, zHat);
  std::copy(result.fit->zHat.begin(), result.fit->zHat.end(), REAL(zHat));
  UNPROTECT(1);
  return out;
}

}  // namespace

extern "C" SEXP tarvex_hittingMatrix(SEXP A, SEXP x, SEXP tol) {
  checkModel(A);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  checkObservations(x, d);
  const double tolerance = checkedTolerance(tol);
  SEXP built = R_NilValue;
  bool stopped = false;
  tarvex::callGuarded("hittingMatrix", [&] {
    const tarvex::scopedStopPoll poll;
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(REAL(A), d, p, REAL(x), tolerance);
    stopped = fit.stopped;
    if (stopped) return;
    hittingResult result{d, p, &fit};
    built = tarvex::buildProtected(buildHitting, &result);
  });
  tarvex::raisePendingCondition();
  if (stopped) Rf_errorcall(R_NilValue, "interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

extern "C" SEXP tarvex_checkObservations(SEXP A, SEXP X, SEXP tol, SEXP family) {
  checkModel(A);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  if (TYPEOF(X) != REALSXP || Rf_xlength(X) % d != 0) {
    tarvex::refuseArgument("x", "must have one row per row of 'A'");
  }
  const R_xlen_t m = Rf_xlength(X) / d;
  checkObservations(X, Rf_xlength(X));
  const double tolerance = checkedTolerance(tol);
  const tarvex::conditionalModel model{REAL(A), d, p, nullptr, tolerance, checkedFamily(family),
                                       nullptr};
  tarvex::observationProblem found;
  tarvex::callGuarded("checkObservations", [&] {
    const tarvex::scopedStopPoll poll;
    found = tarvex::firstObservationProblem(model, REAL(X), static_cast<std::size_t>(m));
  });
  tarvex::raisePendingCondition();
  SEXP out = PROTECT(Rf_allocVector(INTSXP, 3));
  INTEGER(out)[0] = found.kind;
  INTEGER(out)[1] = found.kind == 0 ? 0 : found.observation + 1;
  INTEGER(out)[2] = found.kind == 0 ? 0 : found.index + 1;
  UNPROTECT(1);
  return out;
}

namespace {

/// The draws of one observation, as the sampler fills them.
struct sampleResult {
  /// Columns of A and draws.
  int p, n;
  /// Common rank of the scenarios.
  int rank;
  /// Names of the p rows, or R_NilValue.
  SEXP labels = R_NilValue;
  /// The p x n draws and the rank x n scenarios, allocated for R.
  double* draws = nullptr;
  int* scenarios = nullptr;
};

double unitUniform() { return unif_rand(); }

// The p x n draws matrix with its rank x n "scenarios" attribute, unfilled;
// runs under R_ToplevelExec.
SEXP buildSample(void* data) {
  auto& result = *static_cast<sampleResult*>(data);
  SEXP draws = PROTECT(Rf_allocMatrix(REALSXP, result.p, result.n));
  SEXP scenarios = PROTECT(Rf_allocMatrix(INTSXP, result.rank, result.n));
  Rf_setAttrib(draws, Rf_install("scenarios"), scenarios);
  if (result.labels != R_NilValue) {
    SEXP names = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(names, 0, result.labels);
    Rf_setAttrib(draws, R_DimNamesSymbol, names);
    UNPROTECT(1);
  }
  result.draws = REAL(draws);
  result.scenarios = INTEGER(scenarios);
  UNPROTECT(2);
  return draws;
}

}  // namespace

extern "C" SEXP tarvex_conditionalSample(SEXP A, SEXP x, SEXP n, SEXP family, SEXP rate, SEXP shape,
                                         SEXP tol, SEXP listLimit, SEXP labels) {
  checkModel(A);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  checkObservations(x, d);
  const int draws = static_cast<int>(tarvex::requireCount(n, "n", false));
  const tarvex::latentFamily law = checkedFamily(family);
  checkParameter(rate, p, "rate");
  checkParameter(shape, p, "shape");
  const double tolerance = checkedTolerance(tol);
  const std::size_t limit =
      static_cast<std::size_t>(tarvex::requireCount(listLimit, "listLimit", false));
  if (labels != R_NilValue && (TYPEOF(labels) != STRSXP || Rf_xlength(labels) != p)) {
    tarvex::refuseArgument("labels", "must be NULL or one name per column of 'A'");
  }
  const double* parameter = law == tarvex::latentFamily::pareto ? REAL(shape) : REAL(rate);
  const tarvex::conditionalModel model{REAL(A), d, p, REAL(x), tolerance, law, parameter};
  tarvex::sampleOutcome outcome;
  SEXP built = R_NilValue;
  const auto room = [&](int rank) {
    sampleResult result{p, draws, rank, labels};
    built = tarvex::buildProtected(buildSample, &result);
    return tarvex::sampleBuffers{result.draws, result.scenarios};
  };
  GetRNGstate();
  tarvex::callGuarded("conditionalSample", [&] {
    const tarvex::scopedStopPoll poll;
    // Many observations are many short calls: each looks at R's time limit
    // as it starts once a probe is due, and raises it below.
    tarvex::probeTimeLimitIfDue();
    if (tarvex::stopPending()) return;
    outcome = tarvex::drawConditional(model, static_cast<std::size_t>(draws), limit, unitUniform,
                                      room, [] { return tarvex::stopRequested(); });
  });
  PutRNGstate();
  if (outcome.problem.kind != 0) raiseProblem(outcome.problem);
  if (outcome.stopped || tarvex::stopPending()) {
    // A result allocated before the stop is preserved; let it go.
    if (built != R_NilValue) R_ReleaseObject(built);
    tarvex::raisePendingCondition();
    Rf_error("interrupted");
  }
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

// The R boundary of the conditional sampler. One draw of Z given X = x
// takes three steps: the hitting lines and bounds zHat of the observation
// (numeric/hitting_matrix), a minimum-rank hitting set J of those lines
// chosen with probability proportional to the product over J of the
// scenario factors zHat_j f_j(zHat_j) / F_j(zHat_j)
// (covers/minimum_covers, which splits the lines into independent parts
// and never lists their product), and the remaining factors drawn from
// their laws restricted below zHat_j (numeric/truncated_draws). The factors
// are handed to the engine divided by the largest one, computed from their
// logarithms: every cover has the same rank, so a common scale leaves the
// probabilities unchanged and keeps the products clear of overflow.
//
// Every argument is checked for type and length before any C++ object
// exists. The draws read R's uniform generator between GetRNGstate and
// PutRNGstate, outside the lifetime of every C++ object, so set.seed()
// reproduces them. The result matrices are allocated under buildProtected
// before the draws are written straight into them, so memory is the output
// plus the model's size.
#include "r/sampling_call.hpp"

#include <R_ext/Random.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "covers/minimum_covers.hpp"
#include "numeric/hitting_matrix.hpp"
#include "numeric/truncated_draws.hpp"
#include "r/boundary.hpp"
#include "solver/search_control.hpp"

namespace {

constexpr double kIntegerMax = 2147483647.0;

// nullptr when A is a double matrix with at least one row and column, every
// entry finite and >= 0; otherwise the error text.
const char* checkModel(SEXP A) {
  static const char* const kBad =
      "Argument 'A' must be a nonnegative numeric matrix without NA or infinite entries";
  if (TYPEOF(A) != REALSXP || !Rf_isMatrix(A)) return kBad;
  if (Rf_nrows(A) < 1 || Rf_ncols(A) < 1)
    return "Argument 'A' must have at least one row and column";
  const double* cells = REAL(A);
  const R_xlen_t size = Rf_xlength(A);
  for (R_xlen_t k = 0; k < size; ++k) {
    if (!std::isfinite(cells[k]) || cells[k] < 0.0) return kBad;
  }
  return nullptr;
}

// nullptr when x is a double vector of d * m positive finite entries.
const char* checkObservations(SEXP x, R_xlen_t size) {
  if (TYPEOF(x) != REALSXP || Rf_xlength(x) != size) {
    return "Argument 'x' must have one entry per row of 'A'";
  }
  const double* cells = REAL(x);
  for (R_xlen_t k = 0; k < size; ++k) {
    if (!std::isfinite(cells[k]) || cells[k] <= 0.0) {
      return "Argument 'x' must hold positive finite numbers without NA";
    }
  }
  return nullptr;
}

bool isTolerance(SEXP tol) {
  return TYPEOF(tol) == REALSXP && Rf_xlength(tol) == 1 && REAL(tol)[0] >= 0.0 &&
         REAL(tol)[0] < 1.0;
}

bool isFamily(SEXP family) {
  return TYPEOF(family) == INTSXP && Rf_xlength(family) == 1 && INTEGER(family)[0] >= 0 &&
         INTEGER(family)[0] <= 2;
}

// nullptr when parameter is p positive finite doubles.
const char* checkParameter(SEXP parameter, int p, const char* message) {
  if (TYPEOF(parameter) != REALSXP || Rf_xlength(parameter) != p) return message;
  const double* cells = REAL(parameter);
  for (int j = 0; j < p; ++j) {
    if (!std::isfinite(cells[j]) || cells[j] <= 0.0) return message;
  }
  return nullptr;
}

/// Why an observation cannot be conditioned on.
struct observationProblem {
  /// 0 none, 1 a line no column attains, 2 a Pareto zHat <= 1.
  int kind = 0;
  /// 0-based observation.
  int observation = 0;
  /// 0-based line (kind 1) or column (kind 2).
  int index = 0;
};

// The first problem of observation x, numbered `observation`; kind 0 when
// there is none.
observationProblem problemOf(const tarvex::maxLinearFit& fit, bool pareto, int observation) {
  observationProblem problem;
  problem.observation = observation;
  if (fit.emptyLine >= 0) {
    problem.kind = 1;
    problem.index = fit.emptyLine;
    return problem;
  }
  if (!pareto) return problem;
  for (std::size_t j = 0; j < fit.zHat.size(); ++j) {
    if (!(fit.zHat[j] > 1.0)) {
      problem.kind = 2;
      problem.index = static_cast<int>(j);
      return problem;
    }
  }
  return problem;
}

void raiseProblem(const observationProblem& problem) {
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
  if (const char* problem = checkModel(A)) Rf_error("%s", problem);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  if (const char* problem = checkObservations(x, d)) Rf_error("%s", problem);
  if (!isTolerance(tol)) Rf_error("Argument 'tol' must be a single number in [0, 1)");
  SEXP built = R_NilValue;
  tarvex::callGuarded("hittingMatrix", [&] {
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(REAL(A), d, p, REAL(x), REAL(tol)[0]);
    hittingResult result{d, p, &fit};
    built = tarvex::buildProtected(buildHitting, &result);
  });
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

extern "C" SEXP tarvex_checkObservations(SEXP A, SEXP X, SEXP tol, SEXP family) {
  if (const char* problem = checkModel(A)) Rf_error("%s", problem);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  if (TYPEOF(X) != REALSXP || Rf_xlength(X) % d != 0) {
    Rf_error("Argument 'x' must have one row per row of 'A'");
  }
  const R_xlen_t m = Rf_xlength(X) / d;
  if (const char* problem = checkObservations(X, Rf_xlength(X))) Rf_error("%s", problem);
  if (!isTolerance(tol)) Rf_error("Argument 'tol' must be a single number in [0, 1)");
  if (!isFamily(family)) Rf_error("Argument 'family' must be 0, 1 or 2");
  const bool pareto = INTEGER(family)[0] == 2;
  observationProblem found;
  tarvex::callGuarded("checkObservations", [&] {
    for (R_xlen_t k = 0; k < m && found.kind == 0; ++k) {
      const double* x = REAL(X) + k * d;
      found = problemOf(tarvex::fitMaxLinear(REAL(A), d, p, x, REAL(tol)[0]), pareto,
                        static_cast<int>(k));
    }
  });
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
  /// The p x n draws and the rank x n scenarios, allocated for R.
  double* draws = nullptr;
  int* scenarios = nullptr;
};

// list(draws = p x n double matrix, scenarios = rank x n integer matrix),
// unfilled; runs under R_ToplevelExec.
SEXP buildSample(void* data) {
  auto& result = *static_cast<sampleResult*>(data);
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
  SEXP names = Rf_allocVector(STRSXP, 2);
  Rf_setAttrib(out, R_NamesSymbol, names);
  SET_STRING_ELT(names, 0, Rf_mkChar("draws"));
  SET_STRING_ELT(names, 1, Rf_mkChar("scenarios"));
  SEXP draws = Rf_allocMatrix(REALSXP, result.p, result.n);
  SET_VECTOR_ELT(out, 0, draws);
  SEXP scenarios = Rf_allocMatrix(INTSXP, result.rank, result.n);
  SET_VECTOR_ELT(out, 1, scenarios);
  result.draws = REAL(draws);
  result.scenarios = INTEGER(scenarios);
  UNPROTECT(1);
  return out;
}

// Representative of column j in the union-find forest parent, with path
// halving.
std::int32_t partOf(std::vector<std::int32_t>& parent, std::int32_t j) {
  while (parent[static_cast<std::size_t>(j)] != j) {
    std::int32_t& up = parent[static_cast<std::size_t>(j)];
    up = parent[static_cast<std::size_t>(up)];
    j = up;
  }
  return j;
}

// The engine's weights: each column's scenario factor divided by the
// largest factor of its part (the columns linked through shared lines),
// and at least the smallest normal double, since the engine takes only
// positive weights. Every cover holds the same number of columns of a part,
// so a scale per part leaves the probabilities unchanged; the floor only
// matters for factors more than 10^307 times smaller than the largest of
// their part. Columns in no line, which no cover holds, weigh 1.
std::vector<double> coverWeights(const tarvex::maxLinearFit& fit, tarvex::latentFamily family,
                                 const double* parameter) {
  const std::size_t p = fit.zHat.size();
  std::vector<std::int32_t> parent(p);
  for (std::size_t j = 0; j < p; ++j) parent[j] = static_cast<std::int32_t>(j);
  std::vector<char> used(p, 0);
  for (const std::vector<std::int32_t>& line : fit.lines) {
    for (std::int32_t j : line) {
      used[static_cast<std::size_t>(j)] = 1;
      parent[static_cast<std::size_t>(partOf(parent, j))] = partOf(parent, line.front());
    }
  }
  std::vector<double> logs(p, 0.0);
  std::vector<double> largest(p, -std::numeric_limits<double>::infinity());
  for (std::size_t j = 0; j < p; ++j) {
    if (!used[j]) continue;
    logs[j] = tarvex::logScenarioFactor(family, parameter[j], fit.zHat[j]);
    double& top = largest[static_cast<std::size_t>(partOf(parent, static_cast<std::int32_t>(j)))];
    top = std::max(top, logs[j]);
  }
  std::vector<double> weights(p, 1.0);
  for (std::size_t j = 0; j < p; ++j) {
    if (!used[j]) continue;
    const double top =
        largest[static_cast<std::size_t>(partOf(parent, static_cast<std::int32_t>(j)))];
    weights[j] = std::max(std::exp(logs[j] - top), std::numeric_limits<double>::min());
  }
  return weights;
}

bool pollInterrupt(void*) { return tarvex::userInterruptPending(); }

double unitUniform() { return unif_rand(); }

// Writes draw k: zHat_j on the ascending cover, a restricted draw elsewhere.
void fillDraw(const std::vector<tarvex::truncatedLaw>& laws, const std::vector<double>& zHat,
              const std::vector<std::int32_t>& cover, double* out, int* scenario) {
  std::size_t next = 0;
  const std::size_t p = laws.size();
  for (std::size_t j = 0; j < p; ++j) {
    if (next < cover.size() && static_cast<std::size_t>(cover[next]) == j) {
      out[j] = zHat[j];
      scenario[next++] = static_cast<int>(j) + 1;
    } else {
      out[j] = tarvex::truncatedQuantile(laws[j], unif_rand());
    }
  }
}

}  // namespace

extern "C" SEXP tarvex_conditionalSample(SEXP A, SEXP x, SEXP n, SEXP family, SEXP rate, SEXP shape,
                                         SEXP tol) {
  if (const char* problem = checkModel(A)) Rf_error("%s", problem);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  if (const char* problem = checkObservations(x, d)) Rf_error("%s", problem);
  if (TYPEOF(n) != REALSXP || Rf_xlength(n) != 1 || !(REAL(n)[0] >= 0.0) ||
      REAL(n)[0] > kIntegerMax || REAL(n)[0] != std::floor(REAL(n)[0])) {
    Rf_error("Argument 'n' must be a single whole number >= 0");
  }
  if (!isFamily(family)) Rf_error("Argument 'family' must be 0, 1 or 2");
  if (const char* problem = checkParameter(rate, p, "Argument 'rate' must be positive numbers"))
    Rf_error("%s", problem);
  if (const char* problem = checkParameter(shape, p, "Argument 'shape' must be positive numbers"))
    Rf_error("%s", problem);
  if (!isTolerance(tol)) Rf_error("Argument 'tol' must be a single number in [0, 1)");
  const auto law = static_cast<tarvex::latentFamily>(INTEGER(family)[0]);
  const double* parameter = law == tarvex::latentFamily::pareto ? REAL(shape) : REAL(rate);
  const int draws = static_cast<int>(REAL(n)[0]);
  observationProblem problem;
  bool interrupted = false;
  SEXP built = R_NilValue;
  GetRNGstate();
  tarvex::callGuarded("conditionalSample", [&] {
    tarvex::scopedSearchPoll poll(pollInterrupt, nullptr);
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(REAL(A), d, p, REAL(x), REAL(tol)[0]);
    problem = problemOf(fit, law == tarvex::latentFamily::pareto, 0);
    if (problem.kind != 0) return;
    tarvex::coverProblem lines;
    lines.columns = p;
    lines.lines = fit.lines;
    const std::vector<std::vector<std::int32_t>> covers = tarvex::drawMinimumCovers(
        lines, coverWeights(fit, law, parameter), static_cast<std::size_t>(draws), unitUniform);
    if (covers.size() < static_cast<std::size_t>(draws)) {
      interrupted = true;
      return;
    }
    sampleResult result{p, draws, 0};
    if (!covers.empty()) {
      result.rank = static_cast<int>(covers.front().size());
    } else {
      result.rank = tarvex::findMinimumCovers(lines, tarvex::coverLimits{0}).rank;
    }
    std::vector<tarvex::truncatedLaw> laws;
    laws.reserve(static_cast<std::size_t>(p));
    for (int j = 0; j < p; ++j) {
      laws.push_back(
          tarvex::makeTruncatedLaw(law, parameter[j], fit.zHat[static_cast<std::size_t>(j)]));
    }
    built = tarvex::buildProtected(buildSample, &result);
    for (int k = 0; k < draws; ++k) {
      fillDraw(laws, fit.zHat, covers[static_cast<std::size_t>(k)],
               result.draws + static_cast<std::size_t>(k) * p,
               result.scenarios + static_cast<std::size_t>(k) * result.rank);
    }
  });
  PutRNGstate();
  if (problem.kind != 0) raiseProblem(problem);
  if (interrupted) Rf_error("interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

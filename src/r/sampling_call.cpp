// The R boundary of the conditional sampler. One draw of Z given X = x
// takes three steps: the hitting lines and bounds zHat of the observation
// (numeric/hitting_matrix); a minimum-rank hitting set J of those lines,
// chosen with probability proportional to the product over J of the
// scenario factors zHat_j f_j(zHat_j) / F_j(zHat_j); and the other factors
// drawn from their laws restricted below zHat_j (numeric/truncated_draws).
//
// The scenario weights factorise over the independent parts of the lines
// (must-hit groups, blocks of shared lines), so J is drawn part by part and
// the product of the parts is never listed. The engine
// (covers/minimum_covers) solves the parts once per observation. A part
// with few covers, the common case, is listed once and then drawn by a
// binary search in its cumulative weights, one uniform per draw; a part
// with more covers than the list limit is drawn by the engine itself, which
// never lists it. Weights are handled as logarithms and scaled per part, so
// products of many small factors neither underflow nor overflow.
//
// Every argument is checked for type and length before any C++ object
// exists. The draws read R's uniform generator between GetRNGstate and
// PutRNGstate, outside the lifetime of every C++ object, so set.seed()
// reproduces them. The result matrices are allocated under buildProtected
// before the draws are written straight into them, so memory is the output
// plus the model's size and the listed covers.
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
#include "r/entry_checks.hpp"
#include "solver/search_control.hpp"

namespace {

// Draws between two checks for a user interrupt while the result is filled:
// a draw of p = 500 factors takes about 10 us, so a check every 0.01 s or
// so, at a cost that does not show.
constexpr std::size_t kDrawsPerPoll = 1024;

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
  checkModel(A);
  const int d = Rf_nrows(A);
  const int p = Rf_ncols(A);
  checkObservations(x, d);
  const double tolerance = checkedTolerance(tol);
  SEXP built = R_NilValue;
  tarvex::callGuarded("hittingMatrix", [&] {
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(REAL(A), d, p, REAL(x), tolerance);
    hittingResult result{d, p, &fit};
    built = tarvex::buildProtected(buildHitting, &result);
  });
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
  const bool pareto = checkedFamily(family) == tarvex::latentFamily::pareto;
  observationProblem found;
  tarvex::callGuarded("checkObservations", [&] {
    for (R_xlen_t k = 0; k < m && found.kind == 0; ++k) {
      const double* x = REAL(X) + k * d;
      found =
          problemOf(tarvex::fitMaxLinear(REAL(A), d, p, x, tolerance), pareto, static_cast<int>(k));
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

// The natural logarithm of each column's scenario factor; 0 for the columns
// in no line, which no cover holds.
std::vector<double> logFactors(const tarvex::maxLinearFit& fit, tarvex::latentFamily family,
                               const double* parameter) {
  std::vector<double> logs(fit.zHat.size(), 0.0);
  for (const std::vector<std::int32_t>& line : fit.lines) {
    for (std::int32_t j : line) {
      const std::size_t column = static_cast<std::size_t>(j);
      logs[column] = tarvex::logScenarioFactor(family, parameter[column], fit.zHat[column]);
    }
  }
  return logs;
}

/// How one independent part of the hitting lines contributes its columns
/// to a draw: from its listed covers and their cumulative weights, or, when
/// its covers were too many to list, from the engine's draws.
struct partDraw {
  /// Columns of one cover of the part.
  std::size_t rank = 0;
  /// The listed covers, rank columns each, one after the other.
  std::vector<std::int32_t> listed;
  /// Cumulative weights of the listed covers; empty when drawn.
  std::vector<double> cumulative;
  /// The engine's n draws, rank columns each, when not listed.
  std::vector<std::int32_t> drawn;
};

// A part whose covers are all listed: each cover's weight is the product of
// its columns' factors, summed in logarithms and scaled by the largest, so
// that neither overflows.
partDraw listedPart(const tarvex::coverPart& part, const std::vector<double>& logs) {
  partDraw out;
  out.rank = static_cast<std::size_t>(part.rank);
  std::vector<double> weights;
  weights.reserve(part.covers.size());
  double largest = -std::numeric_limits<double>::infinity();
  for (const std::vector<std::int32_t>& cover : part.covers) {
    double sum = 0.0;
    for (std::int32_t j : cover) sum += logs[static_cast<std::size_t>(j)];
    weights.push_back(sum);
    largest = std::max(largest, sum);
    out.listed.insert(out.listed.end(), cover.begin(), cover.end());
  }
  double total = 0.0;
  for (double w : weights) {
    total += std::exp(w - largest);
    out.cumulative.push_back(total);
  }
  return out;
}

// The parts with too many covers to list, drawn together: the engine draws
// n covers of their lines in one call (one solve), which never lists them.
// Each part's weights are its factors divided by the largest of the part,
// at least the smallest normal double (the engine takes only positive
// weights): every cover holds the same number of columns of a part, so a
// scale per part leaves the probabilities unchanged, and the floor only
// matters for factors 10^307 times smaller than the largest of their part.
partDraw drawnParts(const std::vector<const tarvex::coverPart*>& parts,
                    const tarvex::maxLinearFit& fit, const std::vector<double>& logs,
                    std::size_t n) {
  partDraw out;
  const std::size_t p = fit.zHat.size();
  std::vector<char> inParts(p, 0);
  std::vector<double> weights(p, 1.0);
  for (const tarvex::coverPart* part : parts) {
    out.rank += static_cast<std::size_t>(part->rank);
    double largest = -std::numeric_limits<double>::infinity();
    for (std::int32_t j : part->columns) {
      largest = std::max(largest, logs[static_cast<std::size_t>(j)]);
    }
    for (std::int32_t j : part->columns) {
      const std::size_t column = static_cast<std::size_t>(j);
      inParts[column] = 1;
      weights[column] =
          std::max(std::exp(logs[column] - largest), std::numeric_limits<double>::min());
    }
  }
  tarvex::coverProblem problem;
  problem.columns = static_cast<std::int32_t>(p);
  for (const std::vector<std::int32_t>& line : fit.lines) {
    if (inParts[static_cast<std::size_t>(line.front())]) problem.lines.push_back(line);
  }
  const std::vector<std::vector<std::int32_t>> covers =
      tarvex::drawMinimumCovers(problem, weights, n, unitUniform);
  out.drawn.reserve(covers.size() * out.rank);
  for (const std::vector<std::int32_t>& cover : covers) {
    out.drawn.insert(out.drawn.end(), cover.begin(), cover.end());
  }
  return out;
}

// Marks in chosen the columns that part contributes to draw k; a listed part
// reads one uniform.
void markPart(const partDraw& part, std::size_t k, std::vector<char>& chosen) {
  const std::int32_t* columns = nullptr;
  if (part.cumulative.empty()) {
    columns = part.drawn.data() + k * part.rank;
  } else {
    const double target = unif_rand() * part.cumulative.back();
    std::size_t pick = static_cast<std::size_t>(
        std::upper_bound(part.cumulative.begin(), part.cumulative.end(), target) -
        part.cumulative.begin());
    pick = std::min(pick, part.cumulative.size() - 1);
    columns = part.listed.data() + pick * part.rank;
  }
  for (std::size_t c = 0; c < part.rank; ++c) chosen[static_cast<std::size_t>(columns[c])] = 1;
}

// Writes one draw: zHat_j on the chosen columns, which it also lists
// (1-based, ascending) in scenario and unmarks, and a restricted draw
// elsewhere.
void fillDraw(const std::vector<tarvex::truncatedLaw>& laws, const std::vector<double>& zHat,
              std::vector<char>& chosen, double* out, int* scenario) {
  const std::size_t p = laws.size();
  for (std::size_t j = 0; j < p; ++j) {
    if (chosen[j]) {
      out[j] = zHat[j];
      *scenario++ = static_cast<int>(j) + 1;
      chosen[j] = 0;
    } else {
      out[j] = tarvex::truncatedQuantile(laws[j], unif_rand());
    }
  }
}

/// Everything one observation's draws need besides the output.
struct observationPlan {
  /// Common rank of the covers.
  int rank = 0;
  /// Each part's way to draw.
  std::vector<partDraw> parts;
  /// The laws restricted below zHat, per column.
  std::vector<tarvex::truncatedLaw> laws;
};

// The parts of fit's hitting lines, each listed when it has at most
// listLimit covers, the others drawn together by the engine; false when
// stopped.
bool planScenarios(const tarvex::maxLinearFit& fit, const std::vector<double>& logs, std::size_t n,
                   std::size_t listLimit, observationPlan& plan) {
  tarvex::coverProblem problem;
  problem.columns = static_cast<std::int32_t>(fit.zHat.size());
  problem.lines = fit.lines;
  tarvex::coverLimits limits;
  limits.maxListed = listLimit;
  const tarvex::minimumCovers covers = tarvex::findMinimumCovers(problem, limits);
  if (covers.stopped) return false;
  plan.rank = covers.rank;
  std::vector<const tarvex::coverPart*> unlisted;
  for (const tarvex::coverPart& part : covers.parts) {
    if (part.complete && !part.covers.empty()) {
      plan.parts.push_back(listedPart(part, logs));
    } else {
      unlisted.push_back(&part);
    }
  }
  if (unlisted.empty()) return true;
  plan.parts.push_back(drawnParts(unlisted, fit, logs, n));
  return plan.parts.back().drawn.size() == n * plan.parts.back().rank;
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
  observationProblem problem;
  bool interrupted = false;
  SEXP built = R_NilValue;
  GetRNGstate();
  tarvex::callGuarded("conditionalSample", [&] {
    const tarvex::scopedStopPoll poll;
    const tarvex::maxLinearFit fit = tarvex::fitMaxLinear(REAL(A), d, p, REAL(x), tolerance);
    problem = problemOf(fit, law == tarvex::latentFamily::pareto, 0);
    if (problem.kind != 0) return;
    observationPlan plan;
    if (!planScenarios(fit, logFactors(fit, law, parameter), static_cast<std::size_t>(draws), limit,
                       plan)) {
      interrupted = true;
      return;
    }
    plan.laws.reserve(static_cast<std::size_t>(p));
    for (int j = 0; j < p; ++j) {
      plan.laws.push_back(
          tarvex::makeTruncatedLaw(law, parameter[j], fit.zHat[static_cast<std::size_t>(j)]));
    }
    sampleResult result{p, draws, plan.rank, labels};
    built = tarvex::buildProtected(buildSample, &result);
    std::vector<char> chosen(static_cast<std::size_t>(p), 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(draws); ++k) {
      if (k % kDrawsPerPoll == kDrawsPerPoll - 1 && tarvex::stopRequested()) {
        interrupted = true;
        return;
      }
      for (const partDraw& part : plan.parts) markPart(part, k, chosen);
      fillDraw(plan.laws, fit.zHat, chosen, result.draws + k * static_cast<std::size_t>(p),
               result.scenarios + k * static_cast<std::size_t>(plan.rank));
    }
  });
  PutRNGstate();
  if (problem.kind != 0) raiseProblem(problem);
  if (interrupted) {
    // A result allocated before the interrupt is preserved; let it go.
    if (built != R_NilValue) R_ReleaseObject(built);
    tarvex::raisePendingCondition();
    Rf_error("interrupted");
  }
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

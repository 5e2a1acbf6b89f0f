// The R boundary of the minimum-cover engine (covers/minimum_covers.hpp).
// R hands over a hitting matrix as its lines, each a vector of 1-based
// column numbers, which keeps memory proportional to the number of 1s. Every
// argument is checked here for type, length and range before any C++ object
// exists, so a bad call is an R error that unwinds nothing; the engine then
// runs inside callGuarded, its result is turned into R objects under
// buildProtected, and R errors are raised only after the C++ scope closed.
// The draws read R's own uniform generator between GetRNGstate and
// PutRNGstate, which run outside the lifetime of every C++ object, so
// set.seed() reproduces them. A long solve or draw stops on a user interrupt
// or a time limit of setTimeLimit(), raised as R's own condition once the
// C++ scope has closed (r/boundary.hpp).
#include "r/covers_call.hpp"

#include <R_ext/Random.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "control/search_control.hpp"
#include "covers/minimum_covers.hpp"
#include "r/boundary.hpp"
#include "r/entry_checks.hpp"

namespace {

// An R error unless lines is a list of integer vectors whose entries lie in
// 1 .. p.
void checkLines(SEXP lines, int p) {
  static const char* const kNotLines = "must be a list of integer vectors";
  if (TYPEOF(lines) != VECSXP) tarvex::refuseArgument("lines", kNotLines);
  const R_xlen_t count = Rf_xlength(lines);
  for (R_xlen_t i = 0; i < count; ++i) {
    SEXP line = VECTOR_ELT(lines, i);
    if (TYPEOF(line) != INTSXP) tarvex::refuseArgument("lines", kNotLines);
    const int* columns = INTEGER(line);
    const R_xlen_t size = Rf_xlength(line);
    for (R_xlen_t k = 0; k < size; ++k) {
      if (columns[k] == NA_INTEGER || columns[k] < 1 || columns[k] > p) {
        tarvex::refuseArgument("lines", "must hold column numbers between 1 and 'p'");
      }
    }
  }
}

std::size_t sizeFromDouble(double value) {
  const double top = static_cast<double>(std::numeric_limits<std::size_t>::max());
  return value >= top ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(value);
}

// The lines as 0-based ascending column sets without repeats, which the
// engine reads as sets.
tarvex::coverProblem problemOf(SEXP lines, int p) {
  tarvex::coverProblem problem;
  problem.columns = p;
  const R_xlen_t count = Rf_xlength(lines);
  problem.lines.resize(static_cast<std::size_t>(count));
  for (R_xlen_t i = 0; i < count; ++i) {
    SEXP line = VECTOR_ELT(lines, i);
    const int* columns = INTEGER(line);
    std::vector<std::int32_t>& target = problem.lines[static_cast<std::size_t>(i)];
    target.assign(columns, columns + Rf_xlength(line));
    for (std::int32_t& column : target) --column;
    std::sort(target.begin(), target.end());
    target.erase(std::unique(target.begin(), target.end()), target.end());
  }
  return problem;
}

SEXP oneBasedVector(const std::vector<std::int32_t>& columns) {
  SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(columns.size()));
  int* cells = INTEGER(out);
  for (std::size_t k = 0; k < columns.size(); ++k) cells[k] = columns[k] + 1;
  return out;
}

SEXP namedList(const char* const* names, int size) {
  SEXP out = PROTECT(Rf_allocVector(VECSXP, size));
  SEXP labels = Rf_allocVector(STRSXP, size);
  Rf_setAttrib(out, R_NamesSymbol, labels);
  for (int k = 0; k < size; ++k) SET_STRING_ELT(labels, k, Rf_mkChar(names[k]));
  UNPROTECT(1);
  return out;
}

// A count of the engine for R: NA where it was not counted.
double countForR(double count) { return std::isnan(count) ? NA_REAL : count; }

SEXP partList(const tarvex::coverPart& part) {
  static const char* const names[] = {"columns", "rank", "count"};
  SEXP out = PROTECT(namedList(names, 3));
  SET_VECTOR_ELT(out, 0, oneBasedVector(part.columns));
  SET_VECTOR_ELT(out, 1, Rf_ScalarInteger(part.rank));
  SET_VECTOR_ELT(out, 2, Rf_ScalarReal(countForR(part.count)));
  UNPROTECT(1);
  return out;
}

// list(feasible, rank, count, scenarios, complete, parts, logCount); runs
// under R_ToplevelExec.
SEXP buildCovers(void* data) {
  const auto& covers = *static_cast<const tarvex::minimumCovers*>(data);
  static const char* const names[] = {"feasible", "rank",  "count",   "scenarios",
                                      "complete", "parts", "logCount"};
  SEXP out = PROTECT(namedList(names, 7));
  SET_VECTOR_ELT(out, 0, Rf_ScalarLogical(covers.feasible ? TRUE : FALSE));
  SET_VECTOR_ELT(out, 1, Rf_ScalarInteger(covers.feasible ? covers.rank : NA_INTEGER));
  SET_VECTOR_ELT(out, 2, Rf_ScalarReal(covers.feasible ? countForR(covers.count) : 0.0));
  SET_VECTOR_ELT(out, 6, Rf_ScalarReal(countForR(covers.logCount)));
  const R_xlen_t listed = covers.feasible ? static_cast<R_xlen_t>(covers.listed.size()) : 0;
  SEXP scenarios = Rf_allocVector(VECSXP, listed);
  SET_VECTOR_ELT(out, 3, scenarios);
  for (R_xlen_t k = 0; k < listed; ++k) {
    SET_VECTOR_ELT(scenarios, k, oneBasedVector(covers.listed[static_cast<std::size_t>(k)]));
  }
  const bool complete = covers.feasible && covers.complete && !covers.stopped;
  SET_VECTOR_ELT(out, 4, Rf_ScalarLogical(complete ? TRUE : FALSE));
  const R_xlen_t partCount = covers.feasible ? static_cast<R_xlen_t>(covers.parts.size()) : 0;
  SEXP parts = Rf_allocVector(VECSXP, partCount);
  SET_VECTOR_ELT(out, 5, parts);
  for (R_xlen_t k = 0; k < partCount; ++k) {
    SET_VECTOR_ELT(parts, k, partList(covers.parts[static_cast<std::size_t>(k)]));
  }
  UNPROTECT(1);
  return out;
}

/// The draws handed to R.
struct drawnCovers {
  /// Common rank of the draws.
  std::int32_t rank;
  /// Each draw's ascending 0-based columns.
  const std::vector<std::vector<std::int32_t>>* covers;
};

// The rank x n integer matrix of 1-based columns; runs under R_ToplevelExec.
SEXP buildDraws(void* data) {
  const auto& drawn = *static_cast<const drawnCovers*>(data);
  const int n = static_cast<int>(drawn.covers->size());
  SEXP out = Rf_allocMatrix(INTSXP, drawn.rank, n);
  int* cells = INTEGER(out);
  for (const std::vector<std::int32_t>& cover : *drawn.covers) {
    for (std::int32_t column : cover) *cells++ = column + 1;
  }
  return out;
}

tarvex::coverLimits limitsOf(double maxListed, std::size_t memoryBytes) {
  tarvex::coverLimits limits;
  limits.maxListed = sizeFromDouble(maxListed);
  limits.maxMemoryBytes = memoryBytes;
  return limits;
}

// The minimum covers of the lines under the limits, built for R; the lines
// and p are checked already.
SEXP solvedCovers(SEXP lines, int columns, const tarvex::coverLimits& limits) {
  SEXP built = R_NilValue;
  bool interrupted = false;
  tarvex::callGuarded("findMinimumCovers", [&] {
    const tarvex::scopedStopPoll poll;
    const tarvex::minimumCovers covers =
        tarvex::findMinimumCovers(problemOf(lines, columns), limits);
    interrupted = covers.stopped;
    if (!interrupted) {
      built = tarvex::buildProtected(buildCovers, const_cast<tarvex::minimumCovers*>(&covers));
    }
  });
  tarvex::raisePendingCondition();
  if (interrupted) Rf_error("interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

}  // namespace

extern "C" SEXP tarvex_findMinimumCovers(SEXP lines, SEXP p, SEXP maxScenarios, SEXP maxMemoryMB) {
  const int columns = static_cast<int>(tarvex::requireCount(p, "p"));
  checkLines(lines, columns);
  const double maxListed = tarvex::requireNumberAbove(maxScenarios, "maxScenarios", 0.0, false);
  const std::size_t memory = tarvex::requireMemoryBytes(maxMemoryMB);
  return solvedCovers(lines, columns, limitsOf(maxListed, memory));
}

extern "C" SEXP tarvex_minimumCoverRank(SEXP lines, SEXP p, SEXP maxMemoryMB) {
  const int columns = static_cast<int>(tarvex::requireCount(p, "p"));
  checkLines(lines, columns);
  const std::size_t memory = tarvex::requireMemoryBytes(maxMemoryMB);
  tarvex::coverLimits limits = limitsOf(0.0, memory);
  limits.countCovers = false;
  return solvedCovers(lines, columns, limits);
}

namespace {

// An R error unless weights is p positive finite doubles.
void checkWeights(SEXP weights, int p) {
  if (TYPEOF(weights) != REALSXP || Rf_xlength(weights) != p) {
    tarvex::refuseArgument("weights", "must be a double vector with one weight per column");
  }
  const double* values = REAL(weights);
  for (int j = 0; j < p; ++j) {
    if (!std::isfinite(values[j]) || values[j] <= 0.0) {
      tarvex::refuseArgument("weights", "must hold positive finite numbers");
    }
  }
}

double unitUniform() { return unif_rand(); }

// The least memory one draw takes while the draws are held: the cover's
// vector and its heap block (as a listed cover is charged), and its column in
// the result, which has at least one row when there is a line.
double drawBytes(SEXP lines) {
  const bool ranked = Rf_xlength(lines) > 0;
  return static_cast<double>(sizeof(std::vector<std::int32_t>) + 16) +
         (ranked ? 2.0 * sizeof(std::int32_t) : 0.0);
}

}  // namespace

extern "C" SEXP tarvex_drawMinimumCovers(SEXP lines, SEXP p, SEXP weights, SEXP n,
                                         SEXP maxMemoryMB) {
  const int columns = static_cast<int>(tarvex::requireCount(p, "p"));
  checkLines(lines, columns);
  checkWeights(weights, columns);
  const std::size_t draws = static_cast<std::size_t>(tarvex::requireCount(n, "n"));
  const std::size_t memory = tarvex::requireMemoryBytes(maxMemoryMB);
  if (static_cast<double>(draws) * drawBytes(lines) > static_cast<double>(memory)) {
    Rf_error(
        "Argument 'n' asks for more draws than 'maxMemoryMB' holds: each takes at least %.0f "
        "bytes",
        drawBytes(lines));
  }
  const double* weightCells = REAL(weights);
  SEXP built = R_NilValue;
  bool interrupted = false;
  GetRNGstate();
  tarvex::callGuarded("drawMinimumCovers", [&] {
    const tarvex::scopedStopPoll poll;
    const tarvex::coverProblem problem = problemOf(lines, columns);
    const tarvex::coverLimits limits = limitsOf(0.0, memory);
    const std::vector<double> columnWeights(weightCells, weightCells + columns);
    const std::vector<std::vector<std::int32_t>> covers =
        tarvex::drawMinimumCovers(problem, columnWeights, draws, unitUniform, limits);
    if (covers.size() < draws) {
      interrupted = true;
      return;
    }
    std::int32_t rank = 0;
    if (covers.empty()) {
      const tarvex::minimumCovers solved = tarvex::findMinimumCovers(problem, limits);
      if (!solved.feasible) throw std::invalid_argument("a line has no column");
      rank = solved.rank;
    } else {
      rank = static_cast<std::int32_t>(covers.front().size());
    }
    drawnCovers drawn{rank, &covers};
    built = tarvex::buildProtected(buildDraws, &drawn);
  });
  PutRNGstate();
  tarvex::raisePendingCondition();
  if (interrupted) Rf_error("interrupted");
  SEXP out = tarvex::releaseBuilt(built);
  UNPROTECT(1);
  return out;
}

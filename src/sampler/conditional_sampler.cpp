// The part-wise conditional sampler. One draw of Z given X = x takes three
// steps: the hitting lines and bounds zHat of the observation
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
// products of many small factors neither underflow nor overflow. The draws
// are written straight into the caller's room, so memory is the output plus
// the model's size and the listed covers.
#include "sampler/conditional_sampler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "covers/minimum_covers.hpp"
#include "numeric/hitting_matrix.hpp"

namespace tarvex {
namespace {

// The first problem of observation x, numbered `observation`; kind 0 when
// there is none.
observationProblem problemOf(const maxLinearFit& fit, bool pareto, int observation) {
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

// The natural logarithm of each column's scenario factor; 0 for the columns
// in no line, which no cover holds.
std::vector<double> logFactors(const maxLinearFit& fit, latentFamily family,
                               const double* parameter) {
  std::vector<double> logs(fit.zHat.size(), 0.0);
  for (const std::vector<std::int32_t>& line : fit.lines) {
    for (std::int32_t j : line) {
      const std::size_t column = static_cast<std::size_t>(j);
      logs[column] = logScenarioFactor(family, parameter[column], fit.zHat[column]);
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
partDraw listedPart(const coverPart& part, const std::vector<double>& logs) {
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

// The column weights of the unlisted parts for the engine: each part's
// factors divided by the largest of the part, at least the smallest normal
// double (the engine takes only positive weights). Every cover holds the
// same number of columns of a part, so a scale per part leaves the
// probabilities unchanged, and the floor only matters for factors 10^307
// times smaller than the largest of their part. Marks the parts' columns in
// inParts and adds their ranks to rank.
std::vector<double> scaledWeights(const std::vector<const coverPart*>& parts,
                                  const std::vector<double>& logs, std::vector<char>& inParts,
                                  std::size_t& rank) {
  std::vector<double> weights(logs.size(), 1.0);
  for (const coverPart* part : parts) {
    rank += static_cast<std::size_t>(part->rank);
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
  return weights;
}

// The parts with too many covers to list, drawn together: the engine draws
// n covers of their lines in one call (one solve), which never lists them.
partDraw drawnParts(const std::vector<const coverPart*>& parts, const maxLinearFit& fit,
                    const std::vector<double>& logs, std::size_t n,
                    const std::function<double()>& uniform) {
  partDraw out;
  std::vector<char> inParts(fit.zHat.size(), 0);
  const std::vector<double> weights = scaledWeights(parts, logs, inParts, out.rank);
  coverProblem problem;
  problem.columns = static_cast<std::int32_t>(fit.zHat.size());
  for (const std::vector<std::int32_t>& line : fit.lines) {
    if (inParts[static_cast<std::size_t>(line.front())]) problem.lines.push_back(line);
  }
  const std::vector<std::vector<std::int32_t>> covers =
      drawMinimumCovers(problem, weights, n, uniform);
  out.drawn.reserve(covers.size() * out.rank);
  for (const std::vector<std::int32_t>& cover : covers) {
    out.drawn.insert(out.drawn.end(), cover.begin(), cover.end());
  }
  return out;
}

// Marks in chosen the columns that part contributes to draw k; a listed part
// reads one uniform.
void markPart(const partDraw& part, std::size_t k, const std::function<double()>& uniform,
              std::vector<char>& chosen) {
  const std::int32_t* columns = nullptr;
  if (part.cumulative.empty()) {
    columns = part.drawn.data() + k * part.rank;
  } else {
    const double target = uniform() * part.cumulative.back();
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
void fillDraw(const std::vector<truncatedLaw>& laws, const std::vector<double>& zHat,
              const std::function<double()>& uniform, std::vector<char>& chosen, double* out,
              int* scenario) {
  const std::size_t p = laws.size();
  for (std::size_t j = 0; j < p; ++j) {
    if (chosen[j]) {
      out[j] = zHat[j];
      *scenario++ = static_cast<int>(j) + 1;
      chosen[j] = 0;
    } else {
      out[j] = truncatedQuantile(laws[j], uniform());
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
  std::vector<truncatedLaw> laws;
};

// The parts of fit's hitting lines, each listed when it has at most
// listLimit covers, the others drawn together by the engine; false when
// stopped.
bool planScenarios(const maxLinearFit& fit, const std::vector<double>& logs, std::size_t n,
                   std::size_t listLimit, const std::function<double()>& uniform,
                   observationPlan& plan) {
  coverProblem problem;
  problem.columns = static_cast<std::int32_t>(fit.zHat.size());
  problem.lines = fit.lines;
  coverLimits limits;
  limits.maxListed = listLimit;
  const minimumCovers covers = findMinimumCovers(problem, limits);
  if (covers.stopped) return false;
  plan.rank = covers.rank;
  std::vector<const coverPart*> unlisted;
  for (const coverPart& part : covers.parts) {
    if (part.complete && !part.covers.empty()) {
      plan.parts.push_back(listedPart(part, logs));
    } else {
      unlisted.push_back(&part);
    }
  }
  if (unlisted.empty()) return true;
  plan.parts.push_back(drawnParts(unlisted, fit, logs, n, uniform));
  return plan.parts.back().drawn.size() == n * plan.parts.back().rank;
}

// The laws of the p factors restricted below their zHat.
std::vector<truncatedLaw> restrictedLaws(const conditionalModel& model,
                                         const std::vector<double>& zHat) {
  std::vector<truncatedLaw> laws;
  laws.reserve(static_cast<std::size_t>(model.p));
  for (int j = 0; j < model.p; ++j) {
    const std::size_t column = static_cast<std::size_t>(j);
    laws.push_back(makeTruncatedLaw(model.family, model.parameter[column], zHat[column]));
  }
  return laws;
}

// Writes the n draws of plan into room; false when stop() answered true.
bool writeDraws(const observationPlan& plan, const std::vector<double>& zHat, std::size_t n,
                const std::function<double()>& uniform, const std::function<bool()>& stop,
                const sampleBuffers& room) {
  const std::size_t p = zHat.size();
  const std::size_t rank = static_cast<std::size_t>(plan.rank);
  std::vector<char> chosen(p, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (k % kDrawsPerPoll == kDrawsPerPoll - 1 && stop()) return false;
    for (const partDraw& part : plan.parts) markPart(part, k, uniform, chosen);
    fillDraw(plan.laws, zHat, uniform, chosen, room.draws + k * p, room.scenarios + k * rank);
  }
  return true;
}

}  // namespace

observationProblem firstObservationProblem(const conditionalModel& model, const double* X,
                                           std::size_t m) {
  const bool pareto = model.family == latentFamily::pareto;
  observationProblem found;
  for (std::size_t k = 0; k < m && found.kind == 0; ++k) {
    const double* x = X + k * static_cast<std::size_t>(model.d);
    const maxLinearFit fit = fitMaxLinear(model.A, model.d, model.p, x, model.tol);
    if (fit.stopped) break;  // the caller raises the stop
    found = problemOf(fit, pareto, static_cast<int>(k));
  }
  return found;
}

sampleOutcome drawConditional(const conditionalModel& model, std::size_t n, std::size_t listLimit,
                              const std::function<double()>& uniform,
                              const std::function<sampleBuffers(int rank)>& allocate,
                              const std::function<bool()>& stop) {
  sampleOutcome outcome;
  const maxLinearFit fit = fitMaxLinear(model.A, model.d, model.p, model.x, model.tol);
  if (fit.stopped) {
    outcome.stopped = true;
    return outcome;
  }
  outcome.problem = problemOf(fit, model.family == latentFamily::pareto, 0);
  if (outcome.problem.kind != 0) return outcome;
  observationPlan plan;
  if (!planScenarios(fit, logFactors(fit, model.family, model.parameter), n, listLimit, uniform,
                     plan)) {
    outcome.stopped = true;
    return outcome;
  }
  outcome.rank = plan.rank;
  plan.laws = restrictedLaws(model, fit.zHat);
  const sampleBuffers room = allocate(plan.rank);
  outcome.stopped = !writeDraws(plan, fit.zHat, n, uniform, stop, room);
  return outcome;
}

}  // namespace tarvex

// The conditional sampler of max-linear models X_i = max_j A[i, j] Z_j: draws
// of the latent factors Z given one observation X = x. It joins two layers,
// the minimum covers of the hitting lines (covers/minimum_covers) and the
// latent laws restricted below a bound (numeric/truncated_draws), and so
// sits in a folder above both. Knows nothing of R: the caller supplies the
// uniforms, the room for the draws and the stop poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "numeric/truncated_draws.hpp"

namespace tarvex {

/// Why an observation cannot be conditioned on.
struct observationProblem {
  /// 0 none, 1 a line no column attains, 2 a Pareto zHat <= 1.
  int kind = 0;
  /// 0-based observation.
  int observation = 0;
  /// 0-based line (kind 1) or column (kind 2).
  int index = 0;
};

/// A max-linear model, one observation of it and the law of its factors.
struct conditionalModel {
  /// The d x p column-major coefficients, finite and >= 0.
  const double* A = nullptr;
  /// Rows and columns of A.
  int d = 0, p = 0;
  /// The observation, d positive finite values.
  const double* x = nullptr;
  /// Relative tolerance of the hitting lines (fitMaxLinear).
  double tol = 0.0;
  /// The law of every factor.
  latentFamily family = latentFamily::frechet;
  /// p positive parameters of the law (rates or shapes; unread for Frechet).
  const double* parameter = nullptr;
};

/// Where the draws go: room for the n draws of one call.
struct sampleBuffers {
  /// p values per draw, draw after draw.
  double* draws = nullptr;
  /// rank 1-based ascending columns per draw, draw after draw.
  int* scenarios = nullptr;
};

/// How a call of drawConditional ended.
struct sampleOutcome {
  /// The observation's problem; kind != 0 means nothing was drawn.
  observationProblem problem;
  /// True when stop() answered true, or a stop ended the cover search.
  bool stopped = false;
  /// Common rank of the scenarios.
  int rank = 0;
};

// Draws between two calls of the stop poll while the draws are written: a
// draw of p = 500 factors takes about 10 us, so the poll runs every 0.01 s or
// so, at a cost that does not show.
constexpr std::size_t kDrawsPerPoll = 1024;

// The first problem of the m observations X (d values each, one after the
// other) under model's A, d, p, tol and family; kind 0 when every one can
// be conditioned on. model.x is not read.
observationProblem firstObservationProblem(const conditionalModel& model, const double* X,
                                           std::size_t m);

// n draws of Z given X = x. Each draw is a minimum-rank hitting set J of the
// hitting lines, chosen with probability proportional to the product of the
// scenario factors of its columns, with Z_j = zHat_j on J and a draw of the
// law restricted below zHat_j elsewhere. The weights factorise over the
// independent parts of the lines: a part with at most listLimit covers is
// listed once and drawn from its cumulative weights, the others are drawn by
// drawMinimumCovers together, without listing.
//
// allocate(rank) is called once, when the covers are known and before any
// draw is written; it returns room for the n draws. uniform() gives numbers
// in [0, 1), read in a fixed order for a given model, n and listLimit (the
// engine's draws first, then per draw one for each listed part and one for
// each factor off J), so the same uniforms give the same draws bit for bit.
// stop() is asked every kDrawsPerPoll draws. Nothing is drawn when the
// observation has a problem; allocate is not called then, nor when the
// cover search stopped. Throws what allocate and the cover engine throw.
sampleOutcome drawConditional(const conditionalModel& model, std::size_t n, std::size_t listLimit,
                              const std::function<double()>& uniform,
                              const std::function<sampleBuffers(int rank)>& allocate,
                              const std::function<bool()>& stop);

}  // namespace tarvex

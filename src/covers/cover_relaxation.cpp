// The Lagrangian bound of the cover engine (cover_engine.hpp) on the rank of
// a residual component. Every line l of the component gets a multiplier
// u_l >= 0, and the cover constraints are moved into the objective: for any
// such u, every cover x of the component has
//   |x| >= sum_l u_l + sum_c x_c (1 - sum_{l through c} u_l)
//       >= sum_l u_l + sum_c min(0, 1 - sum_{l through c} u_l),
// since each line holds a column of x. The right side is a lower bound on
// the rank whatever u is, so the multipliers are free to be tuned: a few
// subgradient steps push them towards the linear relaxation of the
// covering problem, whose value beats a packing of lines by a few columns
// on closed neighbourhoods of planar graphs and on random lines of several
// columns. The multipliers of the lines persist from one component to the
// next, so each component starts from the values its parent or a sibling
// left, a warm start that needs few steps; any values are valid, so
// nothing is undone on return. The bound only reads the search state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Subgradient steps per component at most (twice as many cut twice the
/// nodes of a dominating set by a tenth at twice the cost a node), and the
/// steps without a gain after which the step length halves.
constexpr int kRelaxationSteps = 24;
constexpr int kPatience = 3;
/// A margin far above the rounding of the sums (of at most a few million
/// terms of magnitude at most 1) and far below one column.
constexpr double kMargin = 1e-6;

}  // namespace

// The value of the Lagrangian at the current multipliers of k's lines, with
// the reduced cost of each undecided column of k left in reduced_.
double coverEngine::relaxedValue(const component& k) {
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) reduced_[colStack_[i]] = 1;
  double value = 0;
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
    const std::int32_t l = lineStack_[i];
    const double u = multiplier_[l];
    value += u;
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      if (decided_[lineCols_[j]] == 0) reduced_[lineCols_[j]] -= u;
    }
  }
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i)
    value += std::min(0.0, reduced_[colStack_[i]]);
  return value;
}

// A lower bound on the rank of k from the Lagrangian above, tuned by
// subgradient steps of Polyak's length towards budget + 1 (the value that
// cuts): the columns of negative reduced cost form the relaxed cover, a
// line it misses gains, a line it hits twice or more loses. Stops once the
// bound passes the budget, once the relaxed cover hits every line exactly
// once (then it is a minimum cover and the value its size), or after
// kRelaxationSteps.
std::int32_t coverEngine::relaxedBound(const component& k, std::int32_t budget) {
  const double target = static_cast<double>(budget) + 1;
  double best = 0, scale = 1;
  int idle = 0;
  for (int step = 0; step < kRelaxationSteps; ++step) {
    const double value = relaxedValue(k);
    if (value > best + kMargin) {
      best = value;
      idle = 0;
    } else if (++idle >= kPatience) {
      scale /= 2;
      idle = 0;
    }
    if (best > target - 1 + kMargin) break;
    lineGradients(k);
    double norm = 0;
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
      const std::int32_t l = lineStack_[i];
      const double g = gradient_[l];
      if (g > 0 || multiplier_[l] > 0) norm += g * g;
    }
    if (norm == 0) break;
    const double length = scale * (target - value) / norm;
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
      const std::int32_t l = lineStack_[i];
      multiplier_[l] = std::max(0.0, multiplier_[l] + length * gradient_[l]);
    }
  }
  return static_cast<std::int32_t>(std::ceil(best - kMargin));
}

// The subgradient of each line of k: one less the columns of the line in
// the relaxed cover (those of negative reduced cost), into gradient_.
void coverEngine::lineGradients(const component& k) {
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) gradient_[lineStack_[i]] = 1;
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
    const std::int32_t c = colStack_[i];
    if (reduced_[c] >= 0) continue;
    for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) gradient_[colLines_[t]] -= 1;
  }
}

}  // namespace tarvex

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

// Lays out the undecided columns of k's lines by their position among k's
// columns (relaxStart_, relaxCols_) and copies the lines' multipliers
// (relaxMultiplier_), so that each step of the relaxation reads two
// contiguous arrays rather than the whole lines and the decisions.
void coverEngine::relaxationLayout(const component& k) {
  relaxLocal_.resize(static_cast<std::size_t>(columns_));
  for (std::size_t i = k.colBegin; i < k.colEnd; ++i)
    relaxLocal_[colStack_[i]] = static_cast<std::int32_t>(i - k.colBegin);
  relaxStart_.clear();
  relaxCols_.clear();
  relaxMultiplier_.clear();
  relaxStart_.push_back(0);
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i) {
    const std::int32_t l = lineStack_[i];
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      if (decided_[lineCols_[j]] == 0) relaxCols_.push_back(relaxLocal_[lineCols_[j]]);
    }
    relaxStart_.push_back(static_cast<std::int32_t>(relaxCols_.size()));
    relaxMultiplier_.push_back(multiplier_[l]);
  }
}

// The value of the Lagrangian at the multipliers in relaxMultiplier_, with
// the reduced cost of each column of the layout left in reduced_.
double coverEngine::relaxedValue(std::size_t columns) {
  std::fill(reduced_.begin(), reduced_.begin() + static_cast<std::ptrdiff_t>(columns), 1.0);
  double value = 0;
  const std::size_t lines = relaxMultiplier_.size();
  for (std::size_t i = 0; i < lines; ++i) {
    const double u = relaxMultiplier_[i];
    value += u;
    for (std::int32_t j = relaxStart_[i]; j < relaxStart_[i + 1]; ++j) reduced_[relaxCols_[j]] -= u;
  }
  return plusNegativeCosts(value, columns);
}

// value plus the negative reduced costs of the first `columns` columns, in
// their order.
double coverEngine::plusNegativeCosts(double value, std::size_t columns) const {
  for (std::size_t c = 0; c < columns; ++c) value += std::min(0.0, reduced_[c]);
  return value;
}

// A lower bound on the rank of k from the Lagrangian above, tuned by
// subgradient steps of Polyak's length towards budget + 1 (the value that
// cuts): the columns of negative reduced cost form the relaxed cover, a
// line it misses gains, a line it hits twice or more loses. Stops once the
// bound passes the budget, once the relaxed cover hits every line exactly
// once (then it is a minimum cover and the value its size), or after
// kRelaxationSteps. The tuned multipliers go back to the lines. A step
// reads the lines' columns twice: once for the gradients and their norm,
// once for the next value.
std::int32_t coverEngine::relaxedBound(const component& k, std::int32_t budget) {
  relaxationLayout(k);
  const std::size_t columns = k.colEnd - k.colBegin, lines = relaxMultiplier_.size();
  const double target = static_cast<double>(budget) + 1;
  double best = 0, scale = 1;
  int idle = 0;
  const std::int32_t* const start = relaxStart_.data();
  const std::int32_t* const cols = relaxCols_.data();
  double* const reduced = reduced_.data();
  double* const gradient = gradient_.data();
  double* const w = relaxMultiplier_.data();
  double value = relaxedValue(columns);
  for (int step = 0; step < kRelaxationSteps; ++step) {
    if (value > best + kMargin) {
      best = value;
      idle = 0;
    } else if (++idle >= kPatience) {
      scale /= 2;
      idle = 0;
    }
    if (best > target - 1 + kMargin) break;
    // The subgradient of each line: one less the columns of the line in
    // the relaxed cover (those of negative reduced cost).
    double norm = 0;
    for (std::size_t i = 0; i < lines; ++i) {
      std::int32_t in = 0;
      for (std::int32_t j = start[i]; j < start[i + 1]; ++j) in += reduced[cols[j]] < 0;
      const double g = 1 - in;
      gradient[i] = g;
      const double gg = g * g;
      norm += ((g > 0) | (w[i] > 0)) ? gg : 0.0;
    }
    if (norm == 0) break;
    const double length = scale * (target - value) / norm;
    for (std::size_t i = 0; i < lines; ++i) {
      const double x = w[i] + length * gradient[i];
      w[i] = x > 0 ? x : 0.0;
    }
    // The last step: no value is read after it.
    if (step + 1 < kRelaxationSteps) value = relaxedValue(columns);
  }
  for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
    multiplier_[lineStack_[i]] = relaxMultiplier_[i - k.lineBegin];
  return static_cast<std::int32_t>(std::ceil(best - kMargin));
}

}  // namespace tarvex

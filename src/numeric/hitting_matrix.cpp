// zHat and the hitting lines of one observation, in two passes over A
// column by column (A is column-major, so each pass reads memory in order):
// the first takes each column's smallest ratio x_i / A[i, j], the second
// marks the cells whose product A[i, j] zHat_j comes back to x_i within the
// relative tolerance. A plain equality test would miss most ties, since
// the ratio and the product are each rounded once.
#include "numeric/hitting_matrix.hpp"

#include <cstddef>
#include <limits>

#include "control/search_control.hpp"
#include "numeric/fp_contract.hpp"  // for every function defined below

namespace tarvex {

bool boundsOfMaxLinear(const double* A, int d, int p, const double* x, double* zHat) {
  workPoll poll;
  for (int j = 0; j < p; ++j) {
    if (poll.shouldStop(d)) return false;
    const double* column = A + static_cast<std::size_t>(j) * static_cast<std::size_t>(d);
    double bound = std::numeric_limits<double>::infinity();
    for (int i = 0; i < d; ++i) {
      if (column[i] > 0.0) {
        const double ratio = x[i] / column[i];
        if (ratio < bound) bound = ratio;
      }
    }
    zHat[j] = bound;
  }
  return true;
}

maxLinearFit fitMaxLinear(const double* A, int d, int p, const double* x, double tol) {
  maxLinearFit fit;
  fit.zHat.resize(static_cast<std::size_t>(p));
  fit.lines.resize(static_cast<std::size_t>(d));
  if (!boundsOfMaxLinear(A, d, p, x, fit.zHat.data())) {
    fit.stopped = true;
    return fit;
  }
  workPoll poll;
  for (int j = 0; j < p; ++j) {
    if (poll.shouldStop(d)) {
      fit.stopped = true;
      return fit;
    }
    const double* column = A + static_cast<std::size_t>(j) * static_cast<std::size_t>(d);
    const double bound = fit.zHat[static_cast<std::size_t>(j)];
    for (int i = 0; i < d; ++i) {
      if (attains(column[i], bound, x[i], tol)) fit.lines[static_cast<std::size_t>(i)].push_back(j);
    }
  }
  for (int i = 0; i < d; ++i) {
    if (fit.lines[static_cast<std::size_t>(i)].empty()) {
      fit.emptyLine = i;
      break;
    }
  }
  return fit;
}

}  // namespace tarvex

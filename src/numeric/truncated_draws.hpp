// Draws of the latent laws of a max-linear model restricted to values below
// a bound, and the scenario factors those laws give. Three laws, numbered as
// the distribution codes of getWeights: 0 the unit Frechet law
// F(z) = exp(-1/z) on z > 0, 1 the exponential law with rate lambda,
// F(z) = 1 - exp(-lambda z) on z > 0, and 2 the Pareto law with shape alpha,
// F(z) = 1 - z^(-alpha) on z >= 1. A draw inverts the restricted
// distribution function at a uniform number u; the constants of the
// restriction are computed once per law, so a draw costs one logarithm
// (and one exponential for the Pareto law). Knows nothing of R: the caller
// supplies the uniforms.
#pragma once

#include <cstddef>
#include <functional>

namespace tarvex {

/// The latent laws, numbered as the distribution codes of getWeights.
enum class latentFamily : int { frechet = 0, exponential = 1, pareto = 2 };

/// One latent law restricted to values below upper, ready to draw.
struct truncatedLaw {
  /// The law.
  latentFamily family = latentFamily::frechet;
  /// lambda of the exponential law, alpha of the Pareto law; unread for Frechet.
  double parameter = 1.0;
  /// The bound; +Inf leaves the law unrestricted.
  double upper = 0.0;
  /// Frechet: 1 / upper; exponential: expm1(-lambda upper); Pareto:
  /// expm1(-alpha log(upper)). Each lies on the side of the law's support
  /// that makes the restricted quantile free of cancellation.
  double shift = 0.0;
  /// 1 / lambda or 1 / alpha; unread for Frechet.
  double scale = 1.0;
};

// The law of family with its parameter (lambda or alpha, > 0) restricted to
// values below upper (> 0, and > 1 for the Pareto law; +Inf for none).
// Leaves invalid parameters unchecked: the caller validates them.
truncatedLaw makeTruncatedLaw(latentFamily family, double parameter, double upper);

// The quantile of the restricted law at u in (0, 1): the value z with
// F(z) = u F(upper), never above upper (nor below 1 for the Pareto law).
// u = 0 gives the bottom of the support.
double truncatedQuantile(const truncatedLaw& law, double u);

// Fills out[0 .. count) with independent draws of law, one uniform each, in
// order.
void drawTruncated(const truncatedLaw& law, std::size_t count,
                   const std::function<double()>& uniform, double* out);

// The natural logarithm of the scenario factor z f(z) / F(z) of family at
// z (f the density): -log z for Frechet, log(lambda z / expm1(lambda z)) for
// the exponential law, log(alpha / expm1(alpha log z)) for the Pareto law.
// These are the factors getWeights multiplies, in a form that neither
// overflows nor cancels for large or small arguments. -Inf when the factor
// is 0 (an unrestricted column, z = +Inf).
double logScenarioFactor(latentFamily family, double parameter, double z);

}  // namespace tarvex

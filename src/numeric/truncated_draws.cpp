// Restricted quantiles of the latent laws and their scenario factors.
//
// Restricting F below a bound t and inverting u F(t) = F(z) gives, with
// every term of one sign so that nothing cancels:
//   Frechet      z = 1 / (1/t - log u)
//   exponential  z = -log1p(u expm1(-lambda t)) / lambda
//   Pareto       z = exp(-log1p(u expm1(-alpha log t)) / alpha)
// expm1 and log1p keep full relative accuracy where F(t) is tiny (small t,
// or t close to 1 for the Pareto law) and where u expm1(.) is tiny (u near
// 0), which a plain 1 - exp(.) and log(1 - .) lose. The result is clamped to
// the support [bottom, t]: rounding may otherwise place a quantile at u near
// 1 one unit in the last place above t, and a draw above its bound would no
// longer reproduce the observation.
#include "numeric/truncated_draws.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/fp_contract.hpp"  // for every function defined below

namespace tarvex {

namespace {

// log(expm1(y)) for y > 0 without overflow: for large y it is
// y + log1p(-exp(-y)).
double logExpm1(double y) {
  // Above this, expm1(y) and exp(y) agree to the last bit of the logarithm's
  // argument, and the direct form would overflow from y = 709.8 on.
  constexpr double kLargeArgument = 40.0;
  if (y > kLargeArgument) return y + std::log1p(-std::exp(-y));
  return std::log(std::expm1(y));
}

}  // namespace

truncatedLaw makeTruncatedLaw(latentFamily family, double parameter, double upper) {
  truncatedLaw law;
  law.family = family;
  law.parameter = parameter;
  law.upper = upper;
  switch (family) {
    case latentFamily::frechet:
      law.shift = 1.0 / upper;
      break;
    case latentFamily::exponential:
      law.shift = std::expm1(-parameter * upper);
      law.scale = 1.0 / parameter;
      break;
    case latentFamily::pareto:
      law.shift = std::expm1(-parameter * std::log(upper));
      law.scale = 1.0 / parameter;
      break;
  }
  return law;
}

double truncatedQuantile(const truncatedLaw& law, double u) {
  switch (law.family) {
    case latentFamily::frechet:
      return std::min(1.0 / (law.shift - std::log(u)), law.upper);
    case latentFamily::exponential:
      return std::min(-std::log1p(u * law.shift) * law.scale, law.upper);
    case latentFamily::pareto: {
      const double z = std::exp(-std::log1p(u * law.shift) * law.scale);
      return std::max(1.0, std::min(z, law.upper));
    }
  }
  return law.upper;
}

void drawTruncated(const truncatedLaw& law, std::size_t count,
                   const std::function<double()>& uniform, double* out) {
  for (std::size_t k = 0; k < count; ++k) out[k] = truncatedQuantile(law, uniform());
}

double logScenarioFactor(latentFamily family, double parameter, double z) {
  if (z == std::numeric_limits<double>::infinity()) {
    return -std::numeric_limits<double>::infinity();
  }
  switch (family) {
    case latentFamily::frechet:
      return -std::log(z);
    case latentFamily::exponential: {
      const double y = parameter * z;
      return std::log(y) - logExpm1(y);
    }
    case latentFamily::pareto:
      return std::log(parameter) - logExpm1(parameter * std::log(z));
  }
  return 0.0;
}

}  // namespace tarvex

#' tarvex: hitting scenarios and max-times algebra
#'
#' tarvex finds the hitting scenarios of smallest rank of a 0/1 hitting matrix
#' and offers the numeric routines that go with them. The core is a C++
#' library that R loads into its own process.
#'
#' @section Hitting scenarios:
#' \describe{
#'   \item{[findScenarios()]}{must-hit groups and hitting scenarios of a
#'     hitting matrix held in R: the library's projection search, the exact
#'     minimum of the shared lines, or every minimum cover of `H` itself;
#'     dense, sparse (Matrix) or list input.}
#'   \item{[compareMethods()]}{what the projection search misses.}
#'   \item{[readHittingSets()]}{hitting sets from a text file.}
#'   \item{[runDriver()]}{the file driver: "matrix.txt" in, result files out.}
#' }
#'
#' @section Max-linear models:
#' \describe{
#'   \item{[hittingMatrix()]}{the hitting matrix of an observation of a
#'     max-linear model.}
#'   \item{[conditionalSample()]}{draws of the factors given an observation,
#'     under a Frechet, exponential or Pareto law.}
#'   \item{[drawScenarios()]}{weighted draws among the minimum covers of a
#'     hitting matrix, without listing them.}
#' }
#'
#' @section Models, margins and prediction:
#' \describe{
#'   \item{[maxLinearModel()], [spatialMaxLinear()]}{a max-linear model as
#'     one object; the discretised Gaussian-kernel model over knots with a
#'     nugget factor per site.}
#'   \item{[fitSpatialMaxLinear()], [extremalCoefficients()]}{bandwidths and
#'     nugget by least squares on F-madogram extremal coefficients.}
#'   \item{[toFrechet()], [fromFrechet()]}{GEV or empirical margins to unit
#'     Frechet and back.}
#'   \item{[simulate.tarvexModel()], [predict.tarvexModel()], [feasible()]}{
#'     unconditional draws, predictions at new sites given an observation
#'     with NA, and the observations a model attains.}
#' }
#'
#' @section Numeric routines:
#' \describe{
#'   \item{[maxTimesInner()], [maxTimesProduct()]}{max-times products.}
#'   \item{[cumulativeWeights()], [pickScenario()]}{scenario weights under a
#'     Frechet, exponential or Pareto law, and weighted draws.}
#'   \item{[gaussianKernel2d()], [gridPoints()]}{a bivariate Gaussian kernel
#'     and rectangular grids.}
#'   \item{[sampleMedians()], [bandExceedance()]}{per-sample summaries.}
#' }
#' The wrappers check their arguments and read R's vectors in place. The raw
#' `.C` routines stay callable by name for code written against them:
#' `tarvexInner` and `tarvexInner2` (max-times products; `tarvexInner2`
#' computes the product of `t(A)` and `B`), `getWeights` and `pickWeight`
#' (weights by code 0, 1 or 2, and one draw), `HP2dC`, `getGridC`,
#' `getMedianC`, `getMDPC`, and the driver `tests`, as in
#' `.C("tarvexInner", n, x, y, result = 0, PACKAGE = "tarvex")`.
#'
#' @section Conditions:
#' Warnings and errors of the package carry classes that a caller can catch
#' with [tryCatch()] or [withCallingHandlers()]; each inherits from
#' `"tarvexCondition"`, then from `"warning"` or `"error"`:
#' \describe{
#'   \item{`tarvexEmptyLineWarning`}{`H` has lines with no 1, which no
#'     scenario can hit; the projection drops them.}
#'   \item{`tarvexRefusedBlockWarning`}{the projection search left out a
#'     block of pairwise disjoint lines beyond its enumeration limit of
#'     100000 combinations; that block's scenarios are missing.}
#'   \item{`tarvexInfeasibleError`}{no scenario hits every line of `H`
#'     (minimum covers of `H` itself, `project = FALSE`), or an observation
#'     of a max-linear model that no factor attains ([hittingMatrix()],
#'     [conditionalSample()]).}
#'   \item{`tarvexNegativeZHatWarning`}{[cumulativeWeights()] met negative
#'     fitted values.}
#' }
#' Argument errors are plain errors whose message names the argument.
#'
#' @seealso `vignette("getting-started", package = "tarvex")` and
#'   `vignette("conditional-draws", package = "tarvex")`.
#' @keywords internal
#' @useDynLib tarvex, .registration = TRUE
"_PACKAGE"

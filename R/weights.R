#' Scenario weights and a weighted draw of one scenario
#'
#' `cumulativeWeights()` weights each of N scenarios by a product of one
#' factor per index of the scenario and returns the weights normalised and
#' accumulated, a cumulative distribution over the scenarios. The factor of an
#' index with fitted value z depends on `code`: 0 gives 1 / z; 1 gives
#' `lambda * z * e / (1 - e)` with `e = exp(-lambda * z)`; 2 gives
#' `alpha / (z^alpha - 1)`; any other code gives 1. Every negative zHat met
#' prints "warning! zHat < 0!" on the console, once per table entry, and the
#' computation goes on with it; zero or negative values give the IEEE results
#' of the divisions (infinities or NaN). `pickScenario()` returns the
#' 1-based number of the first scenario whose cumulative weight is strictly
#' greater than `u`, or the last one when none is; for `u` uniform on [0, 1)
#' each scenario is drawn with its normalised weight.
#'
#' @param index A K x N matrix of whole numbers: column j holds the 1-based
#'   index numbers of scenario j, each between 1 and `length(zHat)`.
#' @param zHat Numeric vector of fitted values, one per index (NaN allowed, NA
#'   not).
#' @param code Distribution code, a single whole number.
#' @param lambda Numeric vector as long as `zHat`, the parameters of code 1.
#' @param alpha Numeric vector as long as `zHat`, the parameters of code 2.
#' @param cumulative Cumulative weights, as returned by `cumulativeWeights()`.
#' @param u The number to place; a uniform draw from R's generator by default.
#' @return `cumulativeWeights()`: a numeric vector of length N (empty when N is
#'   0). `pickScenario()`: a single integer, the chosen scenario (0 when
#'   `cumulative` is empty).
#' @examples
#' w <- cumulativeWeights(matrix(1:2, 1), zHat = c(1, 3), code = 0)
#' w
#' pickScenario(w, u = 0.8)
#' set.seed(1)
#' pickScenario(w)
#' @export
cumulativeWeights <- function(index, zHat, code, lambda = NULL, alpha = NULL) {
  checkDouble(zHat, "zHat", allowNaN = TRUE)
  checkIndexTable(index, length(zHat))
  code <- checkCount(code, "code", lower = -.Machine$integer.max)
  lambda <- weightParameters(lambda, "lambda", code == 1L, length(zHat))
  alpha <- weightParameters(alpha, "alpha", code == 2L, length(zHat))
  .C("getWeights", 0L, as.double(zHat), lambda, alpha, ncol(index),
     nrow(index), as.integer(index), code, w = double(ncol(index)),
     NAOK = TRUE, PACKAGE = "tarvex")$w
}

#' @rdname cumulativeWeights
#' @export
pickScenario <- function(cumulative, u = stats::runif(1)) {
  checkDouble(cumulative, "cumulative", allowNaN = TRUE)
  checkDouble(u, "u", allowNaN = TRUE)
  if (length(u) != 1L) stopArg("u", "must be a single number")
  .C("pickWeight", length(cumulative), as.double(cumulative), as.double(u),
     pick = integer(1), NAOK = TRUE, PACKAGE = "tarvex")$pick
}

# The index table: a matrix of whole numbers within 1 .. size, so that the
# routine never reads outside zHat, lambda or alpha.
checkIndexTable <- function(index, size) {
  if (!is.matrix(index) || !is.numeric(index)) stopArg("index", "must be a numeric matrix")
  if (anyNA(index)) stopArg("index", "must not contain NA")
  if (any(index != round(index))) stopArg("index", "must hold whole numbers")
  if (any(index < 1 | index > size)) {
    stopArg("index", "must hold index numbers between 1 and length(zHat)")
  }
  invisible(index)
}

# The parameter vector of a code as doubles: required, as long as zHat, when
# the code uses it; otherwise unread, and zeros are passed in its place.
weightParameters <- function(x, arg, used, size) {
  if (!used) return(double(size))
  if (is.null(x)) stopArg(arg, sprintf("is required for code %d", if (arg == "lambda") 1L else 2L))
  checkDouble(x, arg, allowNaN = TRUE)
  if (length(x) != size) stopArg(arg, "must have the same length as 'zHat'")
  as.double(x)
}

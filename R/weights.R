#' Scenario weights and weighted draws of scenarios
#'
#' `cumulativeWeights()` weights each of N scenarios by a product of one
#' factor per index of the scenario and returns the weights normalised and
#' accumulated: a cumulative distribution over the scenarios.
#' `pickScenario()` draws scenarios from that distribution.
#'
#' The factor of an index with fitted value z depends on the law of the
#' family:
#' \describe{
#'   \item{`"frechet"` (code 0)}{`1 / z`;}
#'   \item{`"exponential"` (code 1)}{`lambda * z * e / (1 - e)` with
#'     `e = exp(-lambda * z)`;}
#'   \item{`"pareto"` (code 2)}{`alpha / (z^alpha - 1)`.}
#' }
#' A negative zHat gives an R warning of class `"tarvexNegativeZHatWarning"`
#' and the computation goes on with it. A zHat of 0, an infinite one or NaN
#' is refused: it would make every weight infinite or NaN. The values are
#' those of the `.C` routine `getWeights`, bit for bit (which prints its own
#' console line for each negative zHat instead, and takes any zHat).
#'
#' `pickScenario()` returns, for each `u`, the 1-based number of the first
#' scenario whose cumulative weight is strictly greater than `u`, or the last
#' one when none is, as the `.C` routine `pickWeight` does; for `u` uniform
#' on \[0, 1) each scenario is drawn with its normalised weight. `u` must lie
#' in \[0, 1\] and the cumulative weights must be a nondecreasing vector of at
#' least one number, as `cumulativeWeights()` gives them. It searches the
#' weights by bisection, so drawing many scenarios in one call costs little
#' more than placing them.
#'
#' @param x The scenarios: a K x N matrix of whole numbers, column j holding
#'   the 1-based index numbers of scenario j, each between 1 and
#'   `length(zHat)`; or a result of [findScenarios()] or its `scenarios` (a
#'   list of column vectors of one length); or a logical scenario
#'   matrix like its `scenarios` (one row per index, one column per
#'   scenario, the same number of `TRUE` in every column).
#' @param zHat Numeric vector of fitted values, one per index, each finite and
#'   other than 0.
#' @param family The law of the factors: `"frechet"`, `"exponential"` or
#'   `"pareto"`. A code number of the routine (0, 1 or 2) may stand here too.
#' @param lambda Numeric vector as long as `zHat`, the parameters of the
#'   exponential law.
#' @param alpha Numeric vector as long as `zHat`, the parameters of the Pareto
#'   law, each above 0 (at 0 every factor is 0 / 0).
#' @param code The law as the routine's code, 0, 1 or 2, instead of `family`.
#' @param cumulative Cumulative weights, as returned by `cumulativeWeights()`:
#'   at least one, nondecreasing, without NaN.
#' @param u The numbers to place, in \[0, 1\]; `n` uniform draws from R's
#'   generator by default.
#' @param n The number of draws when `u` is left out.
#' @return `cumulativeWeights()`: a numeric vector of length N (empty when N is
#'   0). `pickScenario()`: an integer vector as long as `u`, the chosen
#'   scenarios.
#' @seealso [findScenarios()] for the scenarios; [maxTimesInner()] and
#'   [sampleMedians()] for the other numeric routines.
#' @examples
#' w <- cumulativeWeights(matrix(1:2, 1), zHat = c(1, 3), family = "frechet")
#' w
#' pickScenario(w, u = 0.8)
#' set.seed(1)
#' table(pickScenario(w, n = 1000))
#' @export
cumulativeWeights <- function(x, zHat, family, lambda = NULL, alpha = NULL, code = NULL) {
  checkWeightBase(zHat, "zHat")
  index <- indexTable(x)
  code <- weightCode(family, code)
  lambda <- weightParameters(lambda, "lambda", code == 1L, length(zHat))
  alpha <- weightParameters(alpha, "alpha", code == 2L, length(zHat))
  checkIndexValues(index, length(zHat))
  out <- .Call(tarvex_cumulativeWeights, index, doubleData(zHat), code, lambda, alpha)
  if (out[[2L]] > 0) {
    warnCondition(sprintf("zHat is negative in %.0f entr%s of the index table", out[[2L]],
                          if (out[[2L]] == 1) "y" else "ies"),
                  "tarvexNegativeZHatWarning")
  }
  out[[1L]]
}

#' @rdname cumulativeWeights
#' @export
pickScenario <- function(cumulative, u = stats::runif(n), n = 1L) {
  checkCumulative(cumulative, "cumulative")
  # n is read only by the default of u, which runif() would take as a length
  # when it is a vector, or refuse with its own text.
  if (missing(u)) n <- checkCount(n, "n", lower = 0)
  checkNumbersIn(u, "u", 0, 1)
  .Call(tarvex_pickScenarios, doubleData(cumulative), doubleData(u))
}

weightFamilies <- c(frechet = 0L, exponential = 1L, pareto = 2L)

# The routine's code from a family name or a code number.
weightCode <- function(family, code) {
  if (is.null(code)) {
    if (missing(family)) {
      stopArg("family", "is required: \"frechet\", \"exponential\" or \"pareto\"")
    }
    if (is.numeric(family) || is.logical(family)) {
      code <- family
    } else {
      if (!is.character(family) || length(family) != 1L || !family %in% names(weightFamilies)) {
        stopArg("family", "must be \"frechet\", \"exponential\" or \"pareto\"")
      }
      return(weightFamilies[[family]])
    }
  }
  code <- checkCount(code, "code", lower = -.Machine$integer.max)
  if (!code %in% weightFamilies) {
    stopArg("code", "must be 0 (frechet), 1 (exponential) or 2 (pareto)")
  }
  code
}

# The index table of the scenarios, as a matrix the native call reads in
# place: an index matrix goes as it is; a scenario result or a logical
# scenario matrix becomes the table of its columns.
indexTable <- function(x) {
  if (inherits(x, "tarvexScenarios")) {
    checkResult(x)
    return(columnTable(scenarioList(x)))
  }
  if (is.list(x) && !is.object(x)) {
    if (!all(vapply(x, is.numeric, logical(1)))) {
      stopArg("x", "must be a list of column-number vectors")
    }
    if (length(unique(lengths(x))) > 1L) stopArg("x", "must hold scenarios of one rank")
    return(columnTable(x))
  }
  checkCells(x, "x")
  if (is.matrix(x) && is.logical(x)) {
    if (anyNA(x)) stopArg("x", "must not contain NA")
    sizes <- colSums(x)
    if (length(sizes) && any(sizes != sizes[1L])) {
      stopArg("x", "must have the same number of TRUE in every column")
    }
    rows <- row(x)[x]
    return(matrix(rows, nrow = if (length(sizes)) sizes[1L] else 0L, ncol = ncol(x)))
  }
  if (!is.matrix(x) || !is.numeric(x)) stopArg("x", "must be a numeric matrix")
  x
}

# The index numbers of the table, checked here so that the refusals name the
# argument the caller passed; the first faulty entry in storage order decides
# the text, as in the native entry, which checks them again.
checkIndexValues <- function(index, size) {
  missing <- is.na(index)
  outside <- !missing & (index < 1 | index > size)
  fractional <- !missing & !outside & index != trunc(index)
  faulty <- missing | outside | fractional
  if (!any(faulty)) return(invisible())
  first <- which.max(faulty)
  if (missing[first]) stopArg("x", "must not contain NA")
  if (outside[first]) stopArg("x", "must hold index numbers between 1 and length(zHat)")
  stopArg("x", "must hold whole numbers")
}

# Scenarios given as column vectors of one length, as the columns of a
# matrix.
columnTable <- function(columns) {
  if (!length(columns)) return(matrix(integer(), 0L, 0L))
  matrix(unlist(columns, use.names = FALSE), ncol = length(columns))
}

# The parameter vector of a law as doubles when the law uses it, NULL
# otherwise (the routine then never reads it).
weightParameters <- function(x, arg, used, size) {
  if (!used) return(NULL)
  if (is.null(x)) {
    stopArg(arg, sprintf("is required for code %d", if (arg == "lambda") 1L else 2L))
  }
  checkDouble(x, arg, allowNaN = TRUE)
  if (length(x) != size) stopArg(arg, "must have the same length as 'zHat'")
  if (arg == "alpha") checkNumbersIn(x, arg, 0, Inf, open = c(TRUE, TRUE))
  doubleData(x)
}

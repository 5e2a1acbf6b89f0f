#' Hitting matrix of an observation of a max-linear model
#'
#' In the max-linear model `X[i] = max_j A[i, j] * Z[j]`, with `A` a d x p
#' nonnegative matrix and independent latent factors `Z[j]`, an observation
#' `X = x` bounds every factor: `Z[j] <= zHat[j]`, where
#' `zHat[j] = min(x[i] / A[i, j])` over the rows with `A[i, j] > 0`. A column
#' of `A` that is all zero leaves its factor unrestricted (`zHat` is `Inf`).
#' The hitting matrix `H` marks the factors that can produce each
#' observation: `H[i, j]` is `TRUE` when `A[i, j] * zHat[j]` attains `x[i]`,
#' tested as `abs(A[i, j] * zHat[j] - x[i]) <= tol * x[i]`. Given `X = x`,
#' the set of factors at their bounds is a hitting scenario of `H` of
#' minimum rank.
#'
#' The tolerance absorbs the rounding of the ratio and of the product, a few
#' units in the last place, which a plain `==` misses. The default `1e-12`
#' leaves room for an `x` computed from the model in double precision
#' through thousands of operations, and is far too small to turn two
#' distinct continuous values into a tie by chance. An `x` known to fewer
#' digits (read from a file with 6 significant digits, say) needs a `tol`
#' of that relative precision. Every draw of [conditionalSample()]
#' reproduces `x` to within `tol` relative, plus rounding.
#'
#' @param A The d x p coefficient matrix: nonnegative, finite, no NA.
#' @param x The observation: d positive finite numbers.
#' @param tol Relative tolerance of the attainment test, a single number in
#'   \[0, 1).
#' @return A list with `H`, a d x p logical matrix (with the dimnames of
#'   `A`), and `zHat`, a numeric vector of length p (named by the column
#'   names of `A`). An observation that no factor attains (a row of `H`
#'   without `TRUE`) is an error that names it.
#' @examples
#' A <- rbind(c(1, 2, 0), c(0, 1, 1))
#' hittingMatrix(A, x = c(2, 1))
#' @seealso [conditionalSample()], [findScenarios()]
#' @export
hittingMatrix <- function(A, x, tol = 1e-12) {
  A <- checkModelMatrix(A)
  x <- checkObservations(x, nrow(A), allowMatrix = FALSE)
  tol <- checkTolerance(tol)
  reportProblem(.Call(tarvex_checkObservations, A, x, tol, 0L), matrixInput = FALSE)
  out <- .Call(tarvex_hittingMatrix, A, x, tol)
  dimnames(out$H) <- dimnames(A)
  names(out$zHat) <- colnames(A)
  out
}

#' Conditional draws of the latent factors of a max-linear model
#'
#' Draws the latent factors `Z` of the max-linear model
#' `X[i] = max_j A[i, j] * Z[j]` given an observation `X = x`. The factors
#' are independent, all of one law: the unit Frechet law
#' `F(z) = exp(-1/z)`, the exponential law with rate `rate[j]`, or the
#' Pareto law `F(z) = 1 - z^(-shape[j])` on `z >= 1`.
#'
#' Each draw first chooses the set `J` of factors that sit at their bounds
#' `zHat` (see [hittingMatrix()]): a hitting scenario of minimum rank of the
#' hitting matrix `H`, all of them considered (not only those of the
#' projection of [findScenarios()]), each with probability proportional to
#' `prod(zHat[j] * f[j](zHat[j]) / F[j](zHat[j]))` over `j` in `J` (`f` the
#' density). These are the factors of [cumulativeWeights()] with codes 0, 1
#' and 2. The scenarios are drawn by the independent parts of `H` (must-hit
#' groups, shared lines), so their product is never listed. Then
#' `Z[j] = zHat[j]` on `J`, and every other factor is drawn from its law
#' restricted to values below `zHat[j]` (for the Pareto law, between 1 and
#' `zHat[j]`) by inverting its distribution function, in a form that keeps
#' full accuracy in the tails. Every draw reproduces `x`:
#' `max_j A[i, j] * Z[j]` equals `x[i]` to within `tol` relative, plus
#' rounding.
#'
#' The draws use R's own generator, so `set.seed()` reproduces them.
#'
#' With several observations (`x` a matrix), each is sampled on its own
#' through `future.apply::future_lapply()` when the package future.apply is
#' installed, so the draws run in parallel under the user's
#' `future::plan()` (sequential by default). Each observation then gets its
#' own parallel-safe random stream (`future.seed = TRUE`), so the result
#' after `set.seed()` is the same under every plan and number of workers.
#' Without future.apply the observations are sampled in turn from R's
#' generator, which is also reproducible but gives other draws. Progress is
#' reported through progressr, when installed, one step per observation; it
#' is silent unless asked for, as with `progressr::with_progress()` or
#' `progressr::handlers(global = TRUE)`.
#'
#' @param A The d x p coefficient matrix: nonnegative, finite, no NA.
#' @param x The observation, d positive finite numbers, or a d x m matrix of
#'   m observations, one per column.
#' @param n Number of draws per observation, a whole number of at least 0.
#' @param family Law of the latent factors: `"frechet"` (the default),
#'   `"exponential"` or `"pareto"`.
#' @param rate Rates of the exponential law: a positive number, or one per
#'   column of `A`.
#' @param shape Shapes of the Pareto law: a positive number, or one per
#'   column of `A`.
#' @param tol Relative tolerance of the hitting matrix; see
#'   [hittingMatrix()].
#' @return For a vector `x`, a p x n numeric matrix whose column k is draw k
#'   of `Z` (row names the column names of `A`). Its attribute
#'   `"scenarios"` is a rank x n integer matrix: column k holds the 1-based
#'   factors of the scenario `J` of draw k, ascending. For a matrix `x`, a
#'   list of m such matrices, one per observation.
#'
#'   Errors name the argument: entries of `A` that are negative, NA or
#'   infinite; entries of `x` that are not positive or NA; dimensions that do
#'   not match; an observation that no factor attains; a `zHat` at or below
#'   1 under the Pareto law; a `rate` or `shape` that is not positive.
#' @examples
#' A <- rbind(c(1, 0.5, 0), c(0, 1, 2))
#' set.seed(1)
#' z <- c(2, 1, 0.5)
#' x <- apply(A * rep(z, each = 2), 1, max)
#' draws <- conditionalSample(A, x, n = 5)
#' draws
#' # Every draw reproduces the observation.
#' apply(draws, 2, function(zk) apply(A * rep(zk, each = 2), 1, max))
#' @seealso [hittingMatrix()], [drawScenarios()]
#' @export
conditionalSample <- function(A, x, n = 1, family = c("frechet", "exponential", "pareto"),
                              rate = 1, shape = 1, tol = 1e-12) {
  A <- checkModelMatrix(A)
  X <- checkObservations(x, nrow(A), allowMatrix = TRUE)
  n <- as.double(checkCount(n, "n", lower = 0))
  code <- familyCode(family)
  rate <- checkLawParameter(rate, "rate", ncol(A))
  shape <- checkLawParameter(shape, "shape", ncol(A))
  tol <- checkTolerance(tol)
  reportProblem(.Call(tarvex_checkObservations, A, X, tol, code), matrixInput = is.matrix(x))
  sampler <- observationSampler(A, n, code, rate, shape, tol)
  if (!is.matrix(x)) return(sampler(X))
  eachObservation(lapply(seq_len(ncol(X)), function(k) X[, k]), sampler)
}

# Parts of the hitting matrix with at most this many minimum covers are
# listed once per observation and drawn from their cumulative weights; larger
# parts are drawn by the cover engine without listing. Listing costs about
# one engine draw per cover, so it pays off once the draws outnumber the
# covers: the limit follows n between these bounds.
kListLimitLow <- 16
kListLimitHigh <- 4096

# The sampler of one observation, in an environment that holds the model and
# nothing else, so that a future ships only what a draw needs.
observationSampler <- function(A, n, code, rate, shape, tol,
                               listLimit = min(kListLimitHigh, max(kListLimitLow, n))) {
  force(A)
  force(listLimit)
  labels <- if (is.null(colnames(A))) NULL else as.character(colnames(A))
  function(x) {
    # The names are set natively: naming the result in R would copy it.
    .Call(tarvex_conditionalSample, A, x, n, code, rate, shape, tol, as.double(listLimit),
          labels)
  }
}

# sampler applied to every observation: through future.apply when installed
# (parallel under the user's plan, one reproducible stream per observation),
# otherwise in turn; one progress step per observation.
eachObservation <- function(observations, sampler,
                            useFuture = requireNamespace("future.apply", quietly = TRUE)) {
  progress <- observationProgress(length(observations))
  step <- function(x) {
    out <- sampler(x)
    progress()
    out
  }
  if (useFuture) {
    future.apply::future_lapply(observations, step, future.seed = TRUE)
  } else {
    lapply(observations, step)
  }
}

# A progressr progressor of steps steps that finishes when the caller's
# frame exits, or a function doing nothing when progressr is not installed.
observationProgress <- function(steps, envir = parent.frame()) {
  if (requireNamespace("progressr", quietly = TRUE)) {
    progressr::progressor(steps = steps, envir = envir)
  } else {
    function(...) invisible(NULL)
  }
}

kFamilies <- c("frechet", "exponential", "pareto")

# The distribution code of a family name: 0, 1 or 2, as getWeights numbers
# them.
familyCode <- function(family) {
  if (identical(family, kFamilies)) family <- kFamilies[1L]
  if (!is.character(family) || length(family) != 1L || is.na(family) ||
      !(family %in% kFamilies)) {
    stopArg("family", "must be one of \"frechet\", \"exponential\", \"pareto\"")
  }
  match(family, kFamilies) - 1L
}

checkModelMatrix <- function(A) {
  checkCells(A, "A")
  if (!is.matrix(A) || !(is.numeric(A) || is.logical(A)) || anyNA(A) ||
      any(!is.finite(A)) || any(A < 0)) {
    stopArg("A", "must be a nonnegative numeric matrix without NA or infinite entries")
  }
  if (nrow(A) < 1L || ncol(A) < 1L) stopArg("A", "must have at least one row and one column")
  if (is.double(A)) {
    A
  } else {
    out <- matrix(as.double(A), nrow(A), ncol(A))
    dimnames(out) <- dimnames(A)
    out
  }
}

# x as a d x m double matrix (d x 1 for a vector), after checking it.
checkObservations <- function(x, d, allowMatrix) {
  if (!is.numeric(x) || anyNA(x) || any(!is.finite(x)) || any(x <= 0)) {
    stopArg("x", "must hold positive finite numbers without NA")
  }
  if (is.matrix(x)) {
    if (!allowMatrix) stopArg("x", "must be a vector")
    if (nrow(x) != d) stopArg("x", "must have one row per row of 'A'")
    return(matrix(as.double(x), nrow(x), ncol(x)))
  }
  if (length(x) != d) stopArg("x", "must have one entry per row of 'A'")
  as.double(x)
}

checkLawParameter <- function(value, arg, p) {
  if (!is.numeric(value) || anyNA(value) || any(!is.finite(value)) || any(value <= 0) ||
      !(length(value) %in% c(1L, p))) {
    stopArg(arg, "must be positive finite numbers, one or one per column of 'A'")
  }
  rep_len(as.double(value), p)
}

checkTolerance <- function(tol) {
  if (!is.numeric(tol) || length(tol) != 1L || is.na(tol) || tol < 0 || tol >= 1) {
    stopArg("tol", "must be a single number in [0, 1)")
  }
  as.double(tol)
}

# Stops on the first observation that cannot be conditioned on, as
# reported by tarvex_checkObservations: c(kind, observation, index).
reportProblem <- function(problem, matrixInput) {
  if (problem[1L] == 0L) return(invisible(NULL))
  where <- if (matrixInput) {
    sprintf("x[%d, %d]", problem[3L], problem[2L])
  } else {
    sprintf("x[%d]", problem[3L])
  }
  if (problem[1L] == 1L) {
    stopArg("x", sprintf("holds an observation that no factor attains: %s", where))
  }
  column <- problem[3L]
  observation <- if (matrixInput) sprintf(" of observation %d", problem[2L]) else ""
  stopArg("x", sprintf(paste("gives zHat <= 1 for column %d%s, outside the support",
                             "of the Pareto law"), column, observation))
}

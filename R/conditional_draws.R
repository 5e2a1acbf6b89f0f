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
#' @param A The d x p coefficient matrix: nonnegative, finite, no NA; or a
#'   model of [maxLinearModel()].
#' @param x The observation: d positive finite numbers. A data frame of one
#'   row of numeric columns (one year of a data frame of station maxima) is
#'   read as its vector.
#' @param tol Relative tolerance of the attainment test, a single number in
#'   \[0, 1).
#' @return A list with `H`, a d x p logical matrix (with the dimnames of
#'   `A`), and `zHat`, a numeric vector of length p (named by the column
#'   names of `A`). An observation that no factor attains (a row of `H`
#'   without `TRUE`) is an error of class `"tarvexInfeasibleError"` whose
#'   message names the first such row, counts them all and lists them, with
#'   the remedies; its fields `rows` (every such row), `observed` (the
#'   number of rows observed) and `observation` (the column of a matrix `x`,
#'   or NA) give them to a handler. [feasible()] tells the rows apart
#'   without an error.
#' @examples
#' A <- rbind(c(1, 2, 0), c(0, 1, 1))
#' hittingMatrix(A, x = c(2, 1))
#' @seealso [conditionalSample()], [findScenarios()]
#' @export
hittingMatrix <- function(A, x, tol = 1e-12) {
  if (inherits(A, "tarvexModel")) A <- A$A
  A <- checkModelMatrix(A)
  x <- checkObservations(observationVector(x), nrow(A), allowMatrix = FALSE)
  tol <- checkTolerance(tol)
  reportProblem(.Call(tarvex_checkObservations, A, x, tol, 0L), matrixInput = FALSE, A, x, tol)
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
#' The model form `conditionalSample(model, x, n)` takes a model of
#' [maxLinearModel()] or [spatialMaxLinear()], which holds the law (so
#' `family`, `rate` and `shape` are not given). There `x` may hold NA: the
#' rows not observed drop out of the conditioning, and the factors that
#' reach no observed row are drawn from their law. In a d x m matrix `x`
#' each column may have its own NA pattern, and the list of results is
#' named by the columns of `x`. Each result is of class [tarvexDraws],
#' still the same matrix with its `"scenarios"` attribute, printed and
#' summarised without dumping it.
#'
#' @param A The d x p coefficient matrix: nonnegative, finite, no NA; or a
#'   model (class `"tarvexModel"`).
#' @param x The observation, d positive finite numbers, or a d x m matrix of
#'   m observations, one per column. With a model, NA marks a row not
#'   observed. A data frame of one row of numeric columns (one year of a data
#'   frame of station maxima) is read as its vector.
#' @param n Number of draws per observation, a whole number of at least 0.
#' @param family Law of the latent factors: `"frechet"` (the default),
#'   `"exponential"` or `"pareto"`, or a unique abbreviation (`"exp"`).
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
#'   list of m such matrices, one per observation, named by the columns of
#'   `x`.
#'
#'   With a model, the draws are of class [tarvexDraws], and a matrix `x`
#'   gives a list named by its columns.
#'
#'   Errors name the argument: entries of `A` that are negative, NA or
#'   infinite; entries of `x` that are not positive or NA (NA is allowed
#'   with a model); dimensions that do not match; an observation that no
#'   factor attains (an error of class `"tarvexInfeasibleError"`, see
#'   [hittingMatrix()]; [feasible()] finds such rows); a `zHat` at or below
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
#' # The model form: the second site not observed.
#' model <- maxLinearModel(A)
#' conditionalSample(model, c(x[1], NA), n = 5)
#' @seealso [hittingMatrix()], [drawScenarios()], [feasible()] for the
#'   observations a model attains, [predict.tarvexModel()]
#' @export
conditionalSample <- function(A, x, n = 1, family = c("frechet", "exponential", "pareto"),
                              rate = 1, shape = 1, tol = 1e-12) {
  if (inherits(A, "tarvexModel")) {
    for (arg in c("family", "rate", "shape")) {
      if (eval(call("missing", as.name(arg)))) next
      stopArg(arg, "must not be given with a model, which holds its own law")
    }
    return(modelConditionalSample(A, x, n, tol))
  }
  A <- checkModelMatrix(A)
  x <- observationVector(x)
  X <- checkObservations(x, nrow(A), allowMatrix = TRUE)
  n <- as.double(checkCount(n, "n", lower = 0))
  code <- familyCode(family)
  rate <- checkLawParameter(rate, "rate", ncol(A))
  shape <- checkLawParameter(shape, "shape", ncol(A))
  tol <- checkTolerance(tol)
  reportProblem(.Call(tarvex_checkObservations, A, X, tol, code), matrixInput = is.matrix(x),
                A, X, tol)
  sampler <- observationSampler(A, n, code, rate, shape, tol)
  if (!is.matrix(x)) return(sampler(X))
  out <- eachObservation(lapply(seq_len(ncol(X)), function(k) X[, k]), sampler)
  names(out) <- colnames(x)
  out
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
familyCode <- function(family) match(familyName(family), kFamilies) - 1L

# The full name of a family given by a unique abbreviation ("exp", "fr").
familyName <- function(family) {
  if (identical(family, kFamilies)) return(kFamilies[1L])
  found <- if (is.character(family) && length(family) == 1L && !is.na(family)) {
    pmatch(family, kFamilies)
  } else {
    NA_integer_
  }
  if (is.na(found)) {
    stopArg("family", "must be one of \"frechet\", \"exponential\", \"pareto\"")
  }
  kFamilies[found]
}

# arg is the name the caller gave the matrix (feasible() takes it as
# 'model', predict() as 'newA').
checkModelMatrix <- function(A, arg = "A") {
  checkCells(A, arg)
  if (!is.matrix(A) || !(is.numeric(A) || is.logical(A)) || anyNA(A) ||
      any(!is.finite(A)) || any(A < 0)) {
    stopArg(arg, "must be a nonnegative numeric matrix without NA or infinite entries")
  }
  if (nrow(A) < 1L || ncol(A) < 1L) stopArg(arg, "must have at least one row and one column")
  if (is.double(A)) {
    A
  } else {
    out <- matrix(as.double(A), nrow(A), ncol(A))
    dimnames(out) <- dimnames(A)
    out
  }
}

# One year of a data frame of station maxima (a data frame of one row of
# numeric columns) as its named vector. A data frame of several rows holds
# its years as rows, the transpose of the sites x observations matrix that x
# may be, and is refused rather than read across.
observationVector <- function(x) {
  if (!is.data.frame(x)) return(x)
  if (nrow(x) != 1L) {
    stopArg("x", paste("must be a vector or a sites x observations matrix: a data frame of",
                       "years x sites holds them as rows (t(as.matrix(x)) turns it)"))
  }
  stats::setNames(as.vector(frameMatrix(x, "x", "must hold positive finite numbers or NA")),
                  names(x))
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

# The length is tested first: a long vector (1:1e9) of the wrong length is
# refused before a scan of its values allocates.
checkLawParameter <- function(value, arg, p) {
  if (!is.numeric(value) || !(length(value) %in% c(1L, p)) || anyNA(value) ||
      any(!is.finite(value)) || any(value <= 0)) {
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
# reported by tarvex_checkObservations: c(kind, observation, index). A, X
# and tol are the model and observations checked, for the rows that no
# factor attains.
reportProblem <- function(problem, matrixInput, A, X, tol, rows = seq_len(nrow(A))) {
  if (problem[1L] == 0L) return(invisible(NULL))
  where <- if (matrixInput) {
    sprintf("x[%d, %d]", rows[problem[3L]], problem[2L])
  } else {
    sprintf("x[%d]", rows[problem[3L]])
  }
  if (problem[1L] == 1L) {
    x <- if (is.matrix(X)) X[, problem[2L]] else X
    stopInfeasible(where, rows[unattainedRows(A, x, tol)], length(rows),
                   if (matrixInput) problem[2L] else NA_integer_)
  }
  column <- problem[3L]
  observation <- if (matrixInput) sprintf(" of observation %d", problem[2L]) else ""
  stopArg("x", sprintf(paste("gives zHat <= 1 for column %d%s, outside the support",
                             "of the Pareto law"), column, observation))
}

# The rows of an observation x of A (no NA) that no factor attains.
unattainedRows <- function(A, x, tol) {
  which(rowSums(.Call(tarvex_hittingMatrix, A, x, tol)$H) == 0)
}

# The error of an observation that no factor attains: its first such row
# (where), every such row of the observation, how many rows were observed.
stopInfeasible <- function(where, unattained, observed, observation) {
  ofWhich <- if (is.na(observation)) "" else sprintf(" of observation %d", observation)
  message <- sprintf(paste("Argument 'x' holds an observation that no factor attains: %s;",
                           "%d of the %d observed rows%s are attained by no factor",
                           "(row %s). A nugget factor per site (spatialMaxLinear(nugget = )),",
                           "finer knots or, for an 'x' known to few digits, a larger 'tol'",
                           "can make them attainable"),
                     where, length(unattained), observed, ofWhich, lineList(unattained))
  stopCondition(message, "tarvexInfeasibleError",
                list(rows = unattained, observed = observed, observation = observation))
}

# The model form of conditionalSample(): x may hold NA, each observation
# conditioned on its observed rows alone; draws of class "tarvexDraws"
# unless classed is FALSE.
modelConditionalSample <- function(model, x, n, tol, classed = TRUE) {
  A <- model$A
  x <- observationVector(x)
  X <- checkPartialObservations(x, nrow(A))
  n <- as.double(checkCount(n, "n", lower = 0))
  code <- familyCode(model$family)
  tol <- checkTolerance(tol)
  for (k in seq_len(ncol(X))) checkPartialObservation(A, X[, k], k, is.matrix(x), tol, code)
  sampler <- partialSampler(model, n, tol, classed)
  if (!is.matrix(x)) return(sampler(X[, 1L]))
  out <- eachObservation(lapply(seq_len(ncol(X)), function(k) X[, k]), sampler)
  names(out) <- colnames(x)
  out
}

# Refuses observation k of X when its observed rows cannot be conditioned on,
# naming rows of the whole x.
checkPartialObservation <- function(A, x, k, matrixInput, tol, code) {
  rows <- which(!is.na(x))
  if (!length(rows)) return(invisible(NULL))
  sub <- if (length(rows) == nrow(A)) A else A[rows, , drop = FALSE]
  problem <- .Call(tarvex_checkObservations, sub, x[rows], tol, code)
  problem[2L] <- k
  reportProblem(problem, matrixInput, sub, x[rows], tol, rows)
}

# The sampler of one observation with NA rows: the observed rows' part of
# A, the factors on no observed row drawn from their law. Classed, the
# draws are of class "tarvexDraws"; setting the class on the sampler's
# result makes R wrap it, and the first native routine that reads the
# wrapper copies the draws, so predict() takes them unclassed.
partialSampler <- function(model, n, tol, classed = TRUE) {
  A <- model$A
  code <- familyCode(model$family)
  full <- observationSampler(A, n, code, model$rate, model$shape, tol)
  force(model)
  given <- function(x, keep) {
    if (all(keep)) return(full(x))
    if (!any(keep)) return(priorDraws(model, n))
    observationSampler(A[keep, , drop = FALSE], n, code, model$rate, model$shape, tol)(x[keep])
  }
  if (!classed) return(function(x) given(x, !is.na(x)))
  function(x) structure(given(x, !is.na(x)), class = "tarvexDraws")
}

# n draws of every factor from its law, as draws given nothing observed:
# empty scenarios.
priorDraws <- function(model, n) {
  p <- ncol(model$A)
  out <- matrix(latentDraws(model, p * n), p, n, dimnames = list(colnames(model$A), NULL))
  attr(out, "scenarios") <- matrix(integer(), 0L, n)
  out
}

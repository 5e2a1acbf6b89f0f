# The max-linear model as one validated object: its coefficient matrix, the
# law of its latent factors and, when it has them, the coordinates of its
# sites and the kernel it was built from. Every modelling function takes it,
# so the law is stated once and checked once.

#' A max-linear model
#'
#' The max-linear model `X[i] = max_j A[i, j] * Z[j]`: a d x p nonnegative
#' coefficient matrix `A` and independent latent factors `Z[j]` of one law,
#' unit Frechet (`F(z) = exp(-1/z)`), exponential with rate `rate[j]`, or
#' Pareto (`F(z) = 1 - z^(-shape[j])` on `z >= 1`). With unit Frechet
#' factors, `X[i]` is Frechet with scale `sum(A[i, ])`, so rows summing to 1
#' give unit Frechet margins.
#'
#' The model is what [conditionalSample()], [predict.tarvexModel()],
#' [simulate.tarvexModel()], [feasible()] and [extremalCoefficients()]
#' take; [spatialMaxLinear()] builds one from a kernel over knots.
#'
#' @param A The d x p coefficient matrix: nonnegative, finite, no NA, no
#'   row that is all zero.
#' @param family Law of the latent factors: `"frechet"` (the default),
#'   `"exponential"` or `"pareto"`, or a unique abbreviation of one.
#' @param rate Rates of the exponential law: a positive number, or one per
#'   column of `A`.
#' @param shape Shapes of the Pareto law: a positive number, or one per
#'   column of `A`.
#' @param sites Coordinates of the d sites, one row each (an n x 2 matrix or
#'   a data frame of two numeric columns), or `NULL`.
#' @return An object of class `"tarvexModel"`: a list with `A` (a double
#'   matrix), `family` (the full name), `rate` and `shape` (one per column),
#'   `sites` (a d x 2 matrix or `NULL`) and `kernel` (`NULL` here; the kernel
#'   of [spatialMaxLinear()]). `print()` and `summary()` describe it.
#' @examples
#' A <- rbind(c(0.5, 0.5, 0), c(0, 0.4, 0.6))
#' model <- maxLinearModel(A)
#' model
#' summary(model)
#' maxLinearModel(A, family = "exp", rate = 2)
#' @seealso [spatialMaxLinear()], [conditionalSample()]
#' @export
maxLinearModel <- function(A, family = c("frechet", "exponential", "pareto"), rate = 1,
                           shape = 1, sites = NULL) {
  newModel(A, family, rate, shape, sites, kernel = NULL)
}

# The one constructor of the class: every field checked, one type each.
newModel <- function(A, family, rate, shape, sites, kernel) {
  A <- checkModelMatrix(A)
  if (any(rowSums(A) == 0)) {
    stopArg("A", sprintf("has rows that are all zero, which no factor attains (row %s)",
                         lineList(which(rowSums(A) == 0))))
  }
  family <- familyName(family)
  rate <- checkLawParameter(rate, "rate", ncol(A))
  shape <- checkLawParameter(shape, "shape", ncol(A))
  if (!is.null(sites)) {
    sites <- checkSites(sites, "sites")
    if (nrow(sites) != nrow(A)) stopArg("sites", "must have one row per row of 'A'")
  }
  structure(list(A = A, family = family, rate = rate, shape = shape, sites = sites,
                 kernel = kernel),
            class = "tarvexModel")
}

# Coordinates as an n x 2 double matrix: from a matrix or a data frame of
# two numeric columns, finite.
checkSites <- function(sites, arg) {
  if (is.data.frame(sites)) {
    if (ncol(sites) != 2L || !all(vapply(sites, is.numeric, logical(1)))) {
      stopArg(arg, "must be an n x 2 numeric matrix or a data frame of two numeric columns")
    }
    names <- if (.row_names_info(sites) > 0) row.names(sites) else NULL
    sites <- matrix(as.double(unlist(sites, use.names = FALSE)), ncol = 2L,
                    dimnames = list(names, names(sites)))
  }
  checkCells(sites, arg)
  if (!is.matrix(sites) || !is.numeric(sites) || ncol(sites) != 2L || nrow(sites) < 1L) {
    stopArg(arg, "must be an n x 2 numeric matrix or a data frame of two numeric columns")
  }
  if (anyNA(sites) || any(!is.finite(sites))) stopArg(arg, "must hold finite coordinates")
  doubleMatrix(sites)
}

checkModel <- function(model) {
  if (!inherits(model, "tarvexModel")) {
    stopArg("model", "must be a max-linear model (see maxLinearModel())")
  }
  invisible(model)
}

familyLabel <- function(model) {
  law <- switch(model$family, frechet = "unit Frechet", exponential = "exponential",
                pareto = "Pareto")
  parameter <- switch(model$family, frechet = NULL, exponential = model$rate,
                      pareto = model$shape)
  if (is.null(parameter)) return(law)
  values <- unique(parameter)
  sprintf("%s (%s %s)", law, if (model$family == "pareto") "shape" else "rate",
          if (length(values) == 1L) format(values) else "per factor")
}

#' @export
print.tarvexModel <- function(x, ...) {
  cat(sprintf("Max-linear model: %d sites x %d factors, %s factors\n", nrow(x$A), ncol(x$A),
              familyLabel(x)))
  if (!is.null(x$kernel)) cat(kernelLabel(x$kernel), "\n", sep = "")
  if (!is.null(x$sites)) {
    ranges <- apply(x$sites, 2L, range)
    cat(sprintf("Sites in [%s, %s] x [%s, %s]\n", format(ranges[1, 1]), format(ranges[2, 1]),
                format(ranges[1, 2]), format(ranges[2, 2])))
  }
  invisible(x)
}

#' @export
summary.tarvexModel <- function(object, ...) {
  A <- object$A
  scales <- rowSums(A)
  theta <- if (object$family == "frechet" && nrow(A) > 1L) {
    e <- extremalCoefficients(object)
    e[upper.tri(e)]
  } else {
    NULL
  }
  structure(list(sites = nrow(A), factors = ncol(A), family = familyLabel(object),
                 kernel = object$kernel, rowScale = range(scales),
                 factorsPerSite = range(rowSums(A > 0)), unused = sum(colSums(A) == 0),
                 extremal = if (is.null(theta)) NULL else range(theta)),
            class = "summary.tarvexModel")
}

#' @export
print.summary.tarvexModel <- function(x, ...) {
  cat(sprintf("Max-linear model: %d sites x %d factors, %s factors\n", x$sites, x$factors,
              x$family))
  if (!is.null(x$kernel)) cat(kernelLabel(x$kernel), "\n", sep = "")
  cat(sprintf("Row sums (Frechet scales of the sites): %s to %s\n", format(x$rowScale[1]),
              format(x$rowScale[2])))
  cat(sprintf("Factors per site: %d to %d; factors on no site: %d\n", x$factorsPerSite[1],
              x$factorsPerSite[2], x$unused))
  if (!is.null(x$extremal)) {
    cat(sprintf("Pairwise extremal coefficients: %s to %s\n", format(x$extremal[1]),
                format(x$extremal[2])))
  }
  invisible(x)
}

#' Pairwise extremal coefficients of a max-linear model
#'
#' For unit Frechet factors, the pair of sites `(i, k)` has
#' `P(X[i] <= u, X[k] <= u) = P(X[i] <= u)^theta[i, k]` on the scale where
#' both margins are unit Frechet, with
#' `theta[i, k] = sum_j max(A[i, j] / s[i], A[k, j] / s[k])` and `s` the
#' row sums of `A`. It runs from 1 (complete dependence) to 2
#' (independence).
#'
#' @param model A model of [maxLinearModel()] with unit Frechet factors.
#' @return The symmetric d x d matrix of extremal coefficients, 1 on the
#'   diagonal, named by the row names of `A`.
#' @examples
#' A <- rbind(c(1, 0, 0), c(0.5, 0.5, 0), c(0, 0, 1))
#' extremalCoefficients(maxLinearModel(A))
#' @seealso [fitSpatialMaxLinear()], which matches them to data.
#' @export
extremalCoefficients <- function(model) {
  checkModel(model)
  if (model$family != "frechet") {
    stopArg("model", "must have unit Frechet factors for its extremal coefficients")
  }
  pairwiseMaxSums(model$A / rowSums(model$A))
}

# sum_j max(W[i, j], W[k, j]) for every pair of rows of W (rows summing to
# 1), from max(a, b) = (a + b + |a - b|) / 2, one row against all at a
# time; the diagonal is 1 exactly.
pairwiseMaxSums <- function(W) {
  d <- nrow(W)
  tW <- t(W)
  sums <- rowSums(W)
  out <- matrix(0, d, d, dimnames = list(rownames(W), rownames(W)))
  for (i in seq_len(d)) {
    out[, i] <- (sums + sums[i] + colSums(abs(tW - tW[, i]))) / 2
  }
  diag(out) <- 1
  out
}

#' Unconditional draws of a max-linear model
#'
#' Draws the latent factors `Z` from their law and returns
#' `X[i] = max_j A[i, j] * Z[j]` ([maxTimesProduct()]).
#'
#' @param object A model of [maxLinearModel()] or [spatialMaxLinear()].
#' @param nsim Number of draws, a whole number of at least 0.
#' @param seed `NULL` (the current stream), or a number for [set.seed()];
#'   the generator's state is restored afterwards, as
#'   [stats::simulate()] does.
#' @param ... Unused.
#' @return A d x nsim matrix, one draw of X per column, with the row names
#'   of `A`.
#' @examples
#' model <- maxLinearModel(rbind(c(0.5, 0.5), c(0.2, 0.8)))
#' simulate(model, nsim = 3, seed = 1)
#' @importFrom stats simulate
#' @export
simulate.tarvexModel <- function(object, nsim = 1, seed = NULL, ...) {
  checkModel(object)
  nsim <- checkCount(nsim, "nsim", lower = 0)
  state <- streamState(seed)
  on.exit(restoreStream(state))
  # In doubles: factors times draws may pass the integer range.
  Z <- latentDraws(object, as.double(ncol(object$A)) * nsim)
  dim(Z) <- c(ncol(object$A), nsim)
  X <- maxTimesProduct(object$A, Z)
  dimnames(X) <- list(rownames(object$A), NULL)
  X
}

# The random stream of simulate(): the state before seeding, restored on
# exit when a seed was given.
streamState <- function(seed) {
  if (is.null(seed)) return(list(saved = NULL))
  if (!is.numeric(seed) || length(seed) != 1L || is.na(seed)) {
    stopArg("seed", "must be NULL or a single number")
  }
  # set.seed() takes integers: a number past their range would reach it as NA.
  if (abs(seed) > .Machine$integer.max) {
    stopArg("seed", "must lie in [-2147483647, 2147483647], the seeds of set.seed()")
  }
  if (!exists(".Random.seed", envir = globalenv(), inherits = FALSE)) stats::runif(1L)
  saved <- get(".Random.seed", envir = globalenv())
  set.seed(seed)
  list(saved = saved)
}

restoreStream <- function(state) {
  if (!is.null(state$saved)) assign(".Random.seed", state$saved, envir = globalenv())
}

# count draws of the model's latent law, column after column of factors:
# by inversion of R's uniforms, as the conditional sampler inverts its
# restricted laws.
latentDraws <- function(model, count, columns = seq_len(ncol(model$A))) {
  u <- stats::runif(count)
  reps <- rep_len(columns, count)
  switch(model$family,
         frechet = -1 / log(u),
         exponential = -log1p(-u) / model$rate[reps],
         pareto = (1 - u)^(-1 / model$shape[reps]))
}

#' Which observations a max-linear model can produce
#'
#' An observation `x[i]` is attained when some factor at its bound
#' `zHat[j]` gives it (see [hittingMatrix()]); [conditionalSample()] needs
#' every observed row attained. Without a nugget, a smooth kernel model
#' attains only a few sites of a real observation: the fix is a nugget
#' factor per site ([spatialMaxLinear()]), finer knots, or a larger `tol`
#' for values known to few digits.
#'
#' @param model A model of [maxLinearModel()], or a coefficient matrix.
#' @param x An observation, d positive numbers or NA (not observed), or a
#'   d x m matrix of them, one observation per column. A data frame of
#'   one row of numeric columns (one year of a data frame of station maxima)
#'   is read as its vector.
#' @param tol Relative tolerance; see [hittingMatrix()].
#' @return One logical per row of `x` (a vector, or a d x m matrix): `TRUE`
#'   when a factor attains it given the other observed rows, `NA` where `x`
#'   is NA.
#' @examples
#' model <- maxLinearModel(rbind(c(1, 1), c(1, 1)))
#' feasible(model, c(1, 2))
#' feasible(model, c(NA, 2))
#' @export
feasible <- function(model, x, tol = 1e-12) {
  A <- if (inherits(model, "tarvexModel")) model$A else checkModelMatrix(model, "model")
  x <- observationVector(x)
  X <- checkPartialObservations(x, nrow(A))
  tol <- checkTolerance(tol)
  out <- matrix(NA, nrow(X), ncol(X), dimnames = dimnames(X))
  for (k in seq_len(ncol(X))) {
    keep <- !is.na(X[, k])
    if (!any(keep)) next
    attained <- rep(TRUE, sum(keep))
    attained[unattainedRows(A[keep, , drop = FALSE], X[keep, k], tol)] <- FALSE
    out[keep, k] <- attained
  }
  if (is.matrix(x)) out else stats::setNames(out[, 1L], names(x))
}

# x as a d x m double matrix whose entries are positive finite numbers or NA.
checkPartialObservations <- function(x, d) {
  if (!(is.numeric(x) || (is.logical(x) && all(is.na(x))))) {
    stopArg("x", "must hold positive finite numbers or NA")
  }
  observed <- x[!is.na(x)]
  if (any(!is.finite(observed)) || any(observed <= 0)) {
    stopArg("x", "must hold positive finite numbers or NA")
  }
  if (is.matrix(x)) {
    if (nrow(x) != d) stopArg("x", "must have one row per row of 'A'")
    return(matrix(as.double(x), nrow(x), ncol(x), dimnames = dimnames(x)))
  }
  if (length(x) != d) stopArg("x", "must have one entry per row of 'A'")
  matrix(as.double(x), ncol = 1L, dimnames = list(names(x), NULL))
}

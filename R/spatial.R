# Spatial max-linear models: the discretised Smith model, whose factors
# sit on knots and reach each site through the package's bivariate Gaussian
# kernel, plus one nugget factor per site; and its fit to data by least
# squares on pairwise extremal coefficients, estimated by the F-madogram.
# The model's extremal coefficients are linear in the kernel weights and
# the nugget for fixed bandwidths, so the fit solves that part exactly and
# searches over the bandwidths alone.

#' A spatial max-linear model from a Gaussian kernel over knots
#'
#' The discretised Smith model: site `s` has
#' `X(s) = max(max_b max_k (1 - nugget) w[b] K_b(s, k) Z[b, k], nugget Z[s])`,
#' where `K_b(s, .)` is the bivariate Gaussian kernel of
#' [gaussianKernel2d()] with bandwidth `bandwidth[b]` (scale factors
#' `1 / bandwidth[b]`) and correlation `rho`, normalised over the knots so
#' that each row of `A` sums to 1; with unit Frechet factors every margin is
#' then unit Frechet. Each site has its own nugget factor `Z[s]` (a column
#' of `A` that only its row uses) when `nugget > 0`: it lets every
#' observation be attained, which a smooth kernel alone attains at few
#' sites.
#'
#' @param sites,knots Coordinates, one row per site or knot: n x 2 numeric
#'   matrices or data frames of two numeric columns.
#' @param bandwidth Kernel bandwidths, one per kernel scale, positive, in
#'   the units of the coordinates, and such that the kernel's peak
#'   `(1 / bandwidth)^2 / (2 pi sqrt(1 - rho^2))` is a normal double (from
#'   about 7.5e-155 to 2.6e153 at `rho = 0`).
#' @param rho Correlation of the kernel, in (-1, 1).
#' @param weights Weights of the kernel scales, nonnegative, one per
#'   bandwidth; normalised to sum 1. `NULL` gives equal weights.
#' @param nugget Weight of the nugget factors, in \[0, 1).
#' @param family,rate,shape The law of the factors, as in
#'   [maxLinearModel()]; `rate` and `shape` single numbers here, as the
#'   fresh nugget factors of new sites share them.
#' @return A model (class `"tarvexModel"`) with `sites` and a `kernel`
#'   (`knots`, `bandwidth`, `rho`, `weights`, `nugget` and `columns`, the
#'   number of kernel factors before the nugget factors), which
#'   [predict.tarvexModel()] evaluates at new sites.
#' @examples
#' sites <- cbind(x = c(0, 1, 2), y = c(0, 0, 1))
#' knots <- expand.grid(x = seq(-1, 3, 0.5), y = seq(-1, 2, 0.5))
#' model <- spatialMaxLinear(sites, knots, bandwidth = 1, nugget = 0.1)
#' model
#' rowSums(model$A)
#' extremalCoefficients(model)
#' @seealso [fitSpatialMaxLinear()] to fit the bandwidths and nugget.
#' @export
spatialMaxLinear <- function(sites, knots, bandwidth, rho = 0, weights = NULL, nugget = 0,
                             family = "frechet", rate = 1, shape = 1) {
  sites <- checkSites(sites, "sites")
  kernel <- newKernel(checkSites(knots, "knots"), bandwidth, rho, weights, nugget)
  A <- kernelRows(kernel, sites, "sites")
  if (kernel$nugget > 0) {
    nuggets <- diag(kernel$nugget, nrow(sites))
    colnames(nuggets) <- paste0("nugget", if (is.null(rownames(sites))) seq_len(nrow(sites))
                                else paste0(".", rownames(sites)))
    A <- cbind(A, nuggets)
  }
  newModel(A, family, checkLawParameter(rate, "rate", 1L),
           checkLawParameter(shape, "shape", 1L), sites, kernel)
}

newKernel <- function(knots, bandwidth, rho, weights, nugget) {
  if (!is.numeric(bandwidth) || !length(bandwidth) || anyNA(bandwidth) ||
      any(!is.finite(bandwidth)) || any(bandwidth <= 0)) {
    stopArg("bandwidth", "must be positive finite numbers, one per kernel scale")
  }
  if (!is.numeric(rho) || length(rho) != 1L || is.na(rho) || abs(rho) >= 1) {
    stopArg("rho", "must be a single number in (-1, 1)")
  }
  checkKernelPeak(bandwidth, rho, "bandwidth")
  if (is.null(weights)) weights <- rep(1, length(bandwidth))
  if (!is.numeric(weights) || length(weights) != length(bandwidth) || anyNA(weights) ||
      any(!is.finite(weights)) || any(weights < 0) || sum(weights) <= 0) {
    stopArg("weights", "must be nonnegative numbers, one per bandwidth, not all 0")
  }
  if (!is.numeric(nugget) || length(nugget) != 1L || is.na(nugget) || nugget < 0 ||
      nugget >= 1) {
    stopArg("nugget", "must be a single number in [0, 1)")
  }
  list(knots = knots, bandwidth = as.double(bandwidth), rho = as.double(rho),
       weights = as.double(weights) / sum(weights), nugget = as.double(nugget),
       columns = nrow(knots) * length(bandwidth))
}

kernelLabel <- function(kernel) {
  sprintf("Gaussian kernel on %d knots: bandwidth %s, weights %s, rho %s, nugget %s",
          nrow(kernel$knots), paste(format(kernel$bandwidth, digits = 4), collapse = " "),
          paste(format(kernel$weights, digits = 3), collapse = " "), format(kernel$rho),
          format(kernel$nugget, digits = 4))
}

# The kernel columns of A at the given points: per bandwidth the kernel
# normalised over the knots, weighted, times 1 - nugget.
kernelRows <- function(kernel, points, arg) {
  blocks <- lapply(seq_along(kernel$bandwidth), function(b) {
    normalisedKernel(kernel, b, points, arg) * ((1 - kernel$nugget) * kernel$weights[b])
  })
  A <- do.call(cbind, blocks)
  knotNames <- if (is.null(rownames(kernel$knots))) seq_len(nrow(kernel$knots)) else
    rownames(kernel$knots)
  colnames(A) <- if (length(blocks) == 1L) paste0("knot", knotNames) else
    paste0("scale", rep(seq_along(blocks), each = nrow(kernel$knots)), ".knot", knotNames)
  rownames(A) <- rownames(points)
  A
}

normalisedKernel <- function(kernel, b, points, arg) {
  s <- 1 / kernel$bandwidth[b]
  K <- gaussianKernel2d(t(kernel$knots), t(points), kernel$rho, s, s)
  total <- rowSums(K)
  if (any(!(total > 0))) {
    stopArg(arg, sprintf(paste("has points with no kernel weight on any knot at bandwidth %s",
                               "(row %s): knots nearer them or a larger bandwidth"),
                         format(kernel$bandwidth[b]), lineList(which(!(total > 0)))))
  }
  K / total
}

#' Fit a spatial max-linear model to data
#'
#' Fits the bandwidths, kernel weights and nugget of [spatialMaxLinear()]
#' by least squares between the model's pairwise extremal coefficients
#' ([extremalCoefficients()]) and those of the data, estimated by the
#' F-madogram: per pair of sites, over the years both observe,
#' `nu = mean(abs(F_i - F_k)) / 2` with `F` the empirical distribution of
#' each site (its ranks over its own years, divided by their number plus
#' 1), and `theta = (1 + 2 nu) / (1 - 2 nu)`, kept in \[1, 2\]. The
#' estimate uses ranks only, so the data may be on any scale.
#'
#' For fixed bandwidths the model's coefficients are linear in the kernel
#' weights and the nugget, `theta = sum_b c_b theta_b + 2 c_0` with the
#' `c` nonnegative and summing to 1, so that part is solved exactly; the
#' bandwidths are searched on the log scale ([stats::optimize()] for one,
#' [stats::optim()] for several).
#'
#' @param data Years x sites numeric matrix, or a data frame of one numeric
#'   column per site; NA where a site has no value.
#' @param sites,knots As for [spatialMaxLinear()].
#' @param bandwidth Starting bandwidths, one per kernel scale. For one
#'   scale it only sets the number of scales: the whole of
#'   `bandwidthRange` is searched.
#' @param rho Correlation of the kernel, fixed.
#' @param nugget `NULL` to fit it, or a fixed value in \[0, 1).
#' @param bandwidthRange The bandwidths searched, two positive numbers;
#'   by default from half the median spacing of the knots to twice the
#'   largest distance between sites.
#' @param minYears Pairs of sites with fewer years in common are left out.
#' @param ... Passed to [spatialMaxLinear()] (`family`, `rate`, `shape`).
#' @return The fitted model of [spatialMaxLinear()]; its `kernel$fit` holds
#'   `extremal` (the d x d estimated coefficients, NA for pairs left out),
#'   `years` (the years each pair has in common), `pairs` (the number of
#'   pairs used) and `rss` (the residual sum of squares).
#' @examples
#' set.seed(1)
#' sites <- cbind(runif(12), runif(12))
#' knots <- as.matrix(expand.grid(seq(-0.2, 1.2, 0.2), seq(-0.2, 1.2, 0.2)))
#' truth <- spatialMaxLinear(sites, knots, bandwidth = 0.3, nugget = 0.2)
#' data <- t(simulate(truth, nsim = 200))
#' fit <- fitSpatialMaxLinear(data, sites, knots)
#' fit$kernel[c("bandwidth", "nugget")]
#' @export
fitSpatialMaxLinear <- function(data, sites, knots, bandwidth = 1, rho = 0, nugget = NULL,
                                bandwidthRange = NULL, minYears = 10, ...) {
  sites <- checkSites(sites, "sites")
  knots <- checkSites(knots, "knots")
  if (is.data.frame(data)) {
    data <- frameMatrix(data, "data", "must be a numeric matrix or a data frame of numeric columns")
  }
  checkNumericMatrix(data, "data")
  if (any(is.infinite(data))) stopArg("data", "must hold finite numbers or NA")
  if (ncol(data) != nrow(sites)) stopArg("data", "must have one column per row of 'sites'")
  newKernel(knots, bandwidth, rho, NULL, if (is.null(nugget)) 0 else nugget)
  minYears <- checkCount(minYears, "minYears", lower = 1)
  range <- if (is.null(bandwidthRange)) defaultBandwidths(sites, knots) else
    checkBandwidthRange(bandwidthRange, rho)
  empirical <- madogramCoefficients(data)
  use <- upper.tri(empirical$theta) & empirical$years >= minYears
  if (sum(use) < 2L) stopArg("data", "must give at least 2 pairs of sites with enough years")
  target <- empirical$theta[use]
  profile <- function(logBandwidth) {
    M <- vapply(exp(logBandwidth), function(b) {
      kernel <- newKernel(knots, b, rho, NULL, 0)
      pairwiseMaxSums(normalisedKernel(kernel, 1L, sites, "sites"))[use]
    }, numeric(length(target)))
    mixtureFit(matrix(M, length(target)), target, nugget)
  }
  best <- searchBandwidths(profile, log(bandwidth), log(range))
  fitted <- profile(best)
  scales <- fitted$coefficients[seq_along(best)]
  model <- spatialMaxLinear(sites, knots, exp(best), rho,
                            weights = if (sum(scales) > 0) scales else NULL,
                            nugget = fitted$nugget, ...)
  model$kernel$fit <- list(extremal = ifelse(use | t(use), empirical$theta, NA_real_),
                           years = empirical$years, pairs = sum(use), rss = fitted$rss)
  diag(model$kernel$fit$extremal) <- 1
  model
}

checkBandwidthRange <- function(range, rho) {
  if (!is.numeric(range) || length(range) != 2L || anyNA(range) || any(range <= 0) ||
      any(!is.finite(range)) || range[1] >= range[2]) {
    stopArg("bandwidthRange", "must be two increasing positive numbers")
  }
  checkKernelPeak(range, rho, "bandwidthRange")
  as.double(range)
}

# The kernel's value at its centre, (1 / bandwidth)^2 / (2 pi sqrt(1 - rho^2)),
# must be a normal double. Past a huge bandwidth it underflows, and every
# kernel value with it, so that no point seems to reach any knot; below a
# tiny one it overflows and the normalised values become NaN. Either way
# the kernel's rows would be wrong, whatever the knots.
checkKernelPeak <- function(bandwidth, rho, arg) {
  denominator <- 2 * pi * sqrt(1 - rho^2)
  s <- 1 / as.double(bandwidth)
  if (all(is.finite(s * s) & (s * s) / denominator >= .Machine$double.xmin)) return(invisible())
  lower <- 1 / sqrt(.Machine$double.xmax)
  upper <- 1 / sqrt(.Machine$double.xmin * denominator)
  stopArg(arg, sprintf(paste("must lie between %s and %s (with rho = %s): beyond them the",
                             "kernel's peak (1 / bandwidth)^2 / (2 pi sqrt(1 - rho^2)) leaves",
                             "the range of double precision"),
                       format(signif(lower, 3) * 1.01, digits = 3),
                       format(signif(upper, 3) * 0.99, digits = 3), format(rho)))
}

defaultBandwidths <- function(sites, knots) {
  spacing <- stats::median(apply(as.matrix(stats::dist(knots)) + diag(Inf, nrow(knots)), 1L,
                                 min))
  if (!is.finite(spacing)) spacing <- 1
  diameter <- max(stats::dist(rbind(sites, knots)))
  c(spacing / 2, max(2 * diameter, spacing))
}

# The best log bandwidths for the profiled residual sum of squares.
searchBandwidths <- function(profile, start, limits) {
  objective <- function(logBandwidth) profile(logBandwidth)$rss
  if (length(start) == 1L) {
    return(stats::optimize(objective, limits)$minimum)
  }
  bounded <- function(logBandwidth) {
    objective(pmin(pmax(logBandwidth, limits[1]), limits[2]))
  }
  found <- stats::optim(pmin(pmax(start, limits[1]), limits[2]), bounded)$par
  pmin(pmax(found, limits[1]), limits[2])
}

# Least squares of target on the columns of M (one per kernel scale) and,
# when nugget is NULL, the constant 2 of the nugget: coefficients
# nonnegative and summing to 1 (to 1 - nugget beside a fixed nugget).
mixtureFit <- function(M, target, nugget) {
  if (is.null(nugget)) {
    solved <- simplexLeastSquares(cbind(M, 2), target, 1)
    k <- ncol(M)
    return(list(coefficients = solved$c[seq_len(k)], nugget = min(solved$c[k + 1L], 0.999),
                rss = solved$rss))
  }
  solved <- simplexLeastSquares(M, target - 2 * nugget, 1 - nugget)
  list(coefficients = solved$c, nugget = nugget, rss = solved$rss)
}

# min ||y - M c||^2 over c >= 0 with sum(c) = total, by trying every
# support: a few columns only. On a support S, c[last] = total - sum of the
# others turns the constraint into ordinary least squares.
simplexLeastSquares <- function(M, y, total) {
  k <- ncol(M)
  best <- list(c = c(total, rep(0, k - 1L)), rss = Inf)
  for (mask in seq_len(2^k - 1)) {
    S <- which(bitwAnd(mask, 2^(seq_len(k) - 1)) > 0)
    last <- S[length(S)]
    c <- numeric(k)
    c[last] <- total
    if (length(S) > 1L) {
      others <- S[-length(S)]
      X <- M[, others, drop = FALSE] - M[, last]
      coef <- qr.coef(qr(X), y - total * M[, last])
      if (anyNA(coef) || any(coef < 0) || sum(coef) > total) next
      c[others] <- coef
      c[last] <- total - sum(coef)
    }
    rss <- sum((y - M %*% c)^2)
    if (rss < best$rss) best <- list(c = c, rss = rss)
  }
  best
}

# The F-madogram estimates of the pairwise extremal coefficients of the
# columns of data, over the years both columns observe.
madogramCoefficients <- function(data) {
  ranks <- apply(data, 2L, function(v) {
    seen <- !is.na(v)
    out <- rep(NA_real_, length(v))
    out[seen] <- rank(v[seen]) / (sum(seen) + 1)
    out
  })
  ranks <- matrix(ranks, nrow(data))
  seen <- !is.na(ranks)
  years <- crossprod(seen * 1)
  zeroed <- ranks
  zeroed[!seen] <- 0
  d <- ncol(ranks)
  theta <- matrix(NA_real_, d, d)
  for (i in seq_len(d)) {
    both <- seen & seen[, i]
    gaps <- abs(zeroed - zeroed[, i]) * both
    nu <- colSums(gaps) / (2 * years[, i])
    theta[, i] <- pmin(2, pmax(1, (1 + 2 * nu) / (1 - 2 * nu)))
  }
  theta[years == 0] <- NA_real_
  list(theta = theta, years = years)
}

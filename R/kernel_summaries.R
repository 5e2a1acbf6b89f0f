#' Bivariate Gaussian kernel between two point sets
#'
#' For every point p of `P` and q of `Q`, the density of a bivariate normal
#' distribution with unit variances and correlation `rho`, evaluated at the
#' scaled differences `d1 = (p[1] - q[1]) * s1` and `d2 = (p[2] - q[2]) * s2`
#' and multiplied by `s1 * s2`. The normalising constant 2 pi is taken as
#' 6.28318530717958. A long call stops on an interrupt or a time limit of
#' [setTimeLimit()], with R's own condition.
#'
#' @param P A 2 x nP numeric matrix, one point per column.
#' @param Q A 2 x nQ numeric matrix, one point per column.
#' @param rho Correlation, a single number strictly between -1 and 1 (at -1
#'   and 1 the density does not exist).
#' @param s1,s2 Scale factors of the first and second coordinate, each a
#'   single positive finite number.
#' @return An nQ x nP matrix: column i holds the values of point i of `P`
#'   against every point of `Q`.
#' @seealso [gridPoints()] for points to evaluate it on; [tarvex-package]
#'   for the other numeric routines.
#' @examples
#' gaussianKernel2d(matrix(0, 2, 1), cbind(c(0, 0), c(1, 0)))
#' @export
gaussianKernel2d <- function(P, Q, rho = 0, s1 = 1, s2 = 1) {
  checkPoints(P, "P")
  checkPoints(Q, "Q")
  checkNumberIn(rho, "rho", -1, 1, open = c(TRUE, TRUE))
  for (arg in c("s1", "s2")) checkNumberIn(get(arg), arg, 0, Inf, open = c(TRUE, TRUE))
  # The .C routine indexes the result with 32-bit integers.
  if (as.double(ncol(P)) * ncol(Q) > .Machine$integer.max) {
    stopArg("Q", "must give at most 2^31 - 1 kernel values with 'P' (ncol(P) * ncol(Q))")
  }
  # The values of .C("HP2dC"), computed where a stop request is seen.
  .Call(tarvex_gaussianKernel2d, doubleMatrix(P), doubleMatrix(Q), as.double(rho),
        as.double(s1), as.double(s2))
}

#' Rectangular grid of points
#'
#' The `counts[1] * counts[2]` points from the lower corner `lower` in steps
#' of `extent / counts`, the x coordinate running fastest. The step is the
#' extent divided by the number of points, so the grid covers the right-open
#' ranges `[lower, lower + extent)`.
#'
#' @param lower Lower corner (x0, y0).
#' @param extent Extent (wx, wy).
#' @param counts Numbers of points (nx, ny), whole numbers of at least 0.
#' @return A 2 x (nx * ny) matrix, one point per column.
#' @seealso [gaussianKernel2d()] for a kernel over the grid's points.
#' @examples
#' gridPoints(c(0, 0), c(1, 2), c(2, 2))
#' @export
gridPoints <- function(lower, extent, counts) {
  checkPair(lower, "lower")
  checkPair(extent, "extent")
  if (!is.numeric(counts) || length(counts) != 2L || anyNA(counts) ||
      any(counts != round(counts)) || any(counts < 0) ||
      any(counts > .Machine$integer.max)) {
    stopArg("counts", "must be two whole numbers of at least 0")
  }
  total <- 2 * counts[1] * counts[2]
  if (total > .Machine$integer.max) stopArg("counts", "gives too many points")
  # The points of .C("getGridC"), computed where a stop request is seen.
  .Call(tarvex_gridPoints, as.double(lower), as.double(extent), as.integer(counts))
}

#' Per-sample medians and band-exceedance proportions
#'
#' `sampleMedians()` gives the median of each column of `x`.
#' `bandExceedance()` gives, for each column, the proportion of its values
#' lying strictly outside the band `centre +/- d` (values on the band's edges
#' are inside; NaN values are never outside).
#'
#' The median is the middle value of the sorted column, or the mean of the
#' middle pair, where the order of 0 and -0 is that of the exchange sort the
#' `.C` routine `getMedianC` defines (a sign that only `1 / x` shows). It
#' takes O(m) time per column, whatever the ties, and a long call stops on an
#' interrupt or a time limit of [setTimeLimit()], with R's own condition.
#'
#' @param x An m x n numeric matrix, one sample per column. For
#'   `sampleMedians()` m must be at least 1 and NaN is refused.
#' @param centre The band's centre per sample: a numeric vector of length
#'   `ncol(x)`, or one number for all.
#' @param d Half-width of the band, a single number of at least 0 (`Inf`
#'   puts every number inside).
#' @return A numeric vector of length n, named by the columns of `x`.
#' @seealso [maxTimesInner()] and [cumulativeWeights()] for the other
#'   numeric routines.
#' @examples
#' x <- cbind(c(3, 1, 2, 5), c(4, 1, 3, 2))
#' sampleMedians(x)
#' bandExceedance(x, centre = c(2, 2.5), d = 1)
#' @export
sampleMedians <- function(x) {
  # A double matrix of one or more rows goes straight to the entry, which
  # checks its cell count, NA and NaN with the texts of the checks below
  # (a small call costs more in R's checks than in the medians themselves);
  # anything else is checked here first.
  d <- dim(x)
  if (!is.double(x) || length(d) != 2L || d[1L] < 1L) {
    checkNumericMatrix(x, "x")
    if (nrow(x) < 1L) stopArg("x", "must have at least one row")
    x <- doubleMatrix(x)
  }
  # NA and NaN are refused natively: the exchange sort has no order for NaN,
  # and a median that depends on where the NaN stands is no median.
  out <- .Call(tarvex_sampleMedians, x)
  names(out) <- dimnames(x)[[2L]]
  out
}

#' @rdname sampleMedians
#' @export
bandExceedance <- function(x, centre, d) {
  checkMatrix(x, "x", allowNaN = TRUE)
  checkDouble(centre, "centre", allowNaN = TRUE)
  if (length(centre) == 1L) centre <- rep(centre, ncol(x))
  if (length(centre) != ncol(x)) stopArg("centre", "must have length 1 or ncol(x)")
  checkNumberIn(d, "d", 0, Inf)
  # Same routine as .C("getMDPC"), reading x in place instead of copying it.
  out <- .Call(tarvex_bandExceedance, doubleData(x), nrow(x), ncol(x), as.double(centre),
               as.double(d))
  stats::setNames(out, colnames(x))
}

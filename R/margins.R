# Margins: the move between data on their own scale and the unit Frechet
# scale of the max-linear model, through the generalised extreme-value
# (GEV) law with per-site parameters or through the ranks of each site.

#' Unit Frechet margins from GEV or empirical margins, and back
#'
#' With GEV margins `F(x) = exp(-(1 + shape * (x - loc) / scale)^(-1 / shape))`
#' (`exp(-exp(-(x - loc) / scale))` for `shape = 0`), `toFrechet()` gives
#' `z = -1 / log(F(x))`, that is `(1 + shape * (x - loc) / scale)^(1 / shape)`,
#' unit Frechet when `x` follows the GEV law; `fromFrechet()` is its
#' inverse, `loc + scale * (z^shape - 1) / shape`. Both are written with
#' `log1p()` and `expm1()`, so a shape near 0 loses no accuracy, and shape
#' 0 is the Gumbel limit. Below the lower end of the GEV support (for a
#' positive shape) `z` is 0, above the upper end (negative shape) `Inf`.
#'
#' `toFrechet(x, method = "rank")` uses empirical margins instead: per
#' column, `z = -1 / log(r / (n + 1))` with `r` the rank of the value among
#' the column's `n` values that are not NA (ties averaged).
#'
#' NA stays NA. For a matrix `x` (years x sites) the parameters are one
#' number, one per column (site) or a matrix of the size of `x`; for a
#' vector they are one number or one per element.
#'
#' @param x Data on their own scale: a numeric vector, a matrix or a data
#'   frame of numeric columns, one column per site (a data frame is read as
#'   its matrix).
#' @param z Values on the unit Frechet scale, of the same forms.
#' @param loc,scale,shape GEV location, scale (positive) and shape.
#' @param method `"gev"` (the default) or `"rank"`, or a unique
#'   abbreviation.
#' @return A vector, matrix or data frame like `x` (or `z`), with its names.
#' @examples
#' x <- c(10, 20, 35)
#' z <- toFrechet(x, loc = 15, scale = 5, shape = 0.1)
#' z
#' fromFrechet(z, loc = 15, scale = 5, shape = 0.1)
#' # Per-site parameters for a years x sites matrix, shape 0 at one site.
#' X <- matrix(c(1, 2, 3, 4, 5, 6), 3)
#' toFrechet(X, loc = c(2, 5), scale = 1, shape = c(0, 0.2))
#' toFrechet(X, method = "rank")
#' @export
toFrechet <- function(x, loc = 0, scale = 1, shape = 0, method = c("gev", "rank")) {
  method <- checkChoice(method, c("gev", "rank"), "method")
  if (is.data.frame(x)) {
    return(byFrameMatrix(x, "x", function(M) toFrechet(M, loc, scale, shape, method)))
  }
  checkMarginValues(x, "x")
  if (method == "rank") return(rankFrechet(x))
  parameters <- gevParameters(x, loc, scale, shape)
  t <- (x - parameters$loc) / parameters$scale
  xi <- parameters$shape
  # log(z) = log1p(xi * t) / xi, which tends to t as xi goes to 0; outside
  # the support (xi * t <= -1) z is 0 below the lower end, Inf above the
  # upper one.
  logZ <- as.vector(t)
  curved <- !is.na(logZ) & xi != 0
  inside <- curved & xi * logZ > -1
  logZ[inside] <- log1p(xi[inside] * logZ[inside]) / xi[inside]
  outside <- curved & !inside
  logZ[outside] <- ifelse(xi[outside] > 0, -Inf, Inf)
  out <- exp(logZ)
  attributes(out) <- attributes(x)
  out
}

#' @rdname toFrechet
#' @export
fromFrechet <- function(z, loc = 0, scale = 1, shape = 0) {
  if (is.data.frame(z)) return(byFrameMatrix(z, "z", function(M) fromFrechet(M, loc, scale, shape)))
  checkMarginValues(z, "z")
  if (any(z[!is.na(z)] < 0)) stopArg("z", "must hold values of at least 0 or NA")
  parameters <- gevParameters(z, loc, scale, shape)
  xi <- parameters$shape
  # (z^xi - 1) / xi = expm1(xi * log(z)) / xi, log(z) in the limit.
  t <- log(as.vector(z))
  curved <- !is.na(t) & xi != 0
  t[curved] <- expm1(xi[curved] * t[curved]) / xi[curved]
  out <- parameters$loc + parameters$scale * t
  attributes(out) <- attributes(z)
  out
}

# f applied to the matrix of the data frame x, its columns written back into
# x, so the result keeps the frame's names and row names.
byFrameMatrix <- function(x, arg, f) {
  out <- f(frameMatrix(x, arg, paste("must be a numeric vector or matrix, or a data frame of",
                                     "numeric columns")))
  x[] <- lapply(seq_len(ncol(out)), function(k) out[, k])
  x
}

checkMarginValues <- function(x, arg) {
  checkCells(x, arg)
  if (!is.numeric(x)) stopArg(arg, "must be a numeric vector or matrix")
  invisible(x)
}

# The GEV parameters recycled to the cells of x: one number, one per
# column of a matrix (or per element of a vector), or one per cell.
gevParameters <- function(x, loc, scale, shape) {
  values <- list(loc = loc, scale = scale, shape = shape)
  for (arg in names(values)) {
    v <- values[[arg]]
    if (!is.numeric(v) || anyNA(v) || any(!is.finite(v))) {
      stopArg(arg, "must hold finite numbers")
    }
    if (arg == "scale" && any(v <= 0)) stopArg(arg, "must hold positive numbers")
    storage.mode(v) <- "double"
    values[[arg]] <- spreadParameter(v, x, arg)
  }
  values
}

spreadParameter <- function(v, x, arg) {
  if (length(v) == 1L) return(rep_len(v, length(x)))
  if (is.matrix(x)) {
    if (identical(dim(v), dim(x))) return(as.vector(v))
    if (is.null(dim(v)) && length(v) == ncol(x)) return(rep(v, each = nrow(x)))
    stopArg(arg, "must be one number, one per column of the data or one per cell")
  }
  if (is.null(dim(v)) && length(v) == length(x)) return(v)
  stopArg(arg, "must be one number or one per element of the data")
}

# Empirical unit Frechet margins, column by column.
rankFrechet <- function(x) {
  columns <- if (is.matrix(x)) ncol(x) else 1L
  out <- x
  storage.mode(out) <- "double"
  for (k in seq_len(columns)) {
    values <- if (is.matrix(x)) x[, k] else x
    seen <- !is.na(values)
    r <- rank(values[seen]) / (sum(seen) + 1)
    z <- rep(NA_real_, length(values))
    z[seen] <- -1 / log(r)
    if (is.matrix(x)) out[, k] <- z else out[] <- z
  }
  out
}

# Prediction at new sites: conditional draws of the factors given what was
# observed, carried to the new sites by one max-times product, with fresh
# nugget factors there, and quantile bands of the result.

# Most quantiles predict() computes per new site.
kMaxProbabilities <- 10000L

#' Predict a max-linear model at new sites given an observation
#'
#' Draws the factors given `x` ([conditionalSample()], model form, so `x`
#' may hold NA) and takes each draw to the new sites:
#' `Y = maxTimesProduct(newA, Z)`. For a model of [spatialMaxLinear()],
#' `newsites` gives the new sites, whose rows of `newA` come from the
#' model's kernel; each new site has its own nugget factor, drawn afresh
#' from the factors' law for every draw, since nothing observed bounds it.
#'
#' @param object A model of [maxLinearModel()] or [spatialMaxLinear()].
#' @param x The observation at the model's sites: d positive numbers or NA,
#'   or a d x m matrix of m observations. A data frame of one row of numeric
#'   columns (one year of a data frame of station maxima) is read as its
#'   vector.
#' @param newsites Coordinates of the new sites (n x 2 matrix or data
#'   frame), for a model of [spatialMaxLinear()].
#' @param newA Instead of `newsites`: the coefficients of the new sites on
#'   the model's factors, a nonnegative matrix with one column per factor
#'   (no fresh factors are added).
#' @param n Number of draws.
#' @param probs Probabilities of the quantiles: a vector of at most 10000
#'   numbers in \[0, 1\].
#' @param tol Relative tolerance; see [hittingMatrix()].
#' @param ... Unused.
#' @return An object of class `"tarvexPrediction"`: a list with `draws`
#'   (new sites x n), `quantiles` (new sites x `probs`), `probs`,
#'   `newsites` (or `NULL`), `sites` (the model's, or `NULL`) and `x`. For
#'   a matrix `x`, a list of them named by the columns of `x`; the factors
#'   are drawn as [conditionalSample()] draws them, so the result is the
#'   same under every `future::plan()`. `plot()` draws the bands along the
#'   new sites, or a map of the median for new sites in two dimensions.
#' @examples
#' sites <- cbind(c(0, 1, 2, 3), 0)
#' knots <- cbind(seq(-1, 4, 0.25), 0)
#' model <- spatialMaxLinear(sites, knots, bandwidth = 0.8, nugget = 0.1)
#' set.seed(2)
#' x <- simulate(model, 1)[, 1]
#' new <- cbind(seq(0, 3, 0.25), 0)
#' prediction <- predict(model, x, newsites = new, n = 200)
#' prediction
#' plot(prediction)
#' @importFrom stats predict
#' @export
predict.tarvexModel <- function(object, x, newsites = NULL, newA = NULL, n = 1000,
                                probs = c(0.05, 0.5, 0.95), tol = 1e-12, ...) {
  target <- predictionTarget(object, newsites, newA)
  x <- observationVector(x)
  # The quantiles take memory in the number of probabilities per new site, a
  # few times over: a cap keeps a stray matrix from exhausting it.
  if (!is.numeric(probs) || !is.null(dim(probs)) || !length(probs) ||
      length(probs) > kMaxProbabilities || anyNA(probs) || any(probs < 0 | probs > 1)) {
    stopArg("probs", sprintf("must be a vector of at most %d probabilities in [0, 1]",
                             kMaxProbabilities))
  }
  draws <- modelConditionalSample(object, x, n, tol, classed = FALSE)
  one <- function(Z, observed) {
    Y <- maxTimesProduct(target$A, Z)
    if (target$nugget > 0) {
      fresh <- latentDraws(object, length(Y), columns = 1L)
      Y <- pmax(Y, target$nugget * fresh)
    }
    if (!is.null(rownames(target$A))) dimnames(Y) <- list(rownames(target$A), NULL)
    newPrediction(Y, probs, target$sites, object$sites, observed)
  }
  if (!is.matrix(x)) return(one(draws, x))
  out <- lapply(seq_along(draws), function(k) one(draws[[k]], x[, k]))
  names(out) <- names(draws)
  out
}

# The rows of the new sites: A (new sites x every factor of the model), the
# weight of the fresh nugget factors and the coordinates. The observed
# sites' nugget factors get zero columns: a product over them costs less
# than copying the draws without them.
predictionTarget <- function(model, newsites, newA) {
  checkModel(model)
  if (is.null(newsites) == is.null(newA)) stopArg("newsites", "or 'newA' must be given, not both")
  if (!is.null(newA)) {
    A <- checkModelMatrix(newA, "newA")
    if (ncol(A) != ncol(model$A)) stopArg("newA", "must have one column per factor of the model")
    return(list(A = A, nugget = 0, sites = NULL))
  }
  if (is.null(model$kernel)) stopArg("newsites", "needs a model of spatialMaxLinear()")
  newsites <- checkSites(newsites, "newsites")
  A <- kernelRows(model$kernel, newsites, "newsites")
  A <- cbind(A, matrix(0, nrow(A), ncol(model$A) - ncol(A)))
  list(A = A, nugget = model$kernel$nugget, sites = newsites)
}

newPrediction <- function(draws, probs, newsites, sites, x) {
  quantiles <- if (ncol(draws)) {
    t(apply(draws, 1L, stats::quantile, probs = probs, names = FALSE))
  } else {
    matrix(NA_real_, nrow(draws), length(probs))
  }
  if (length(probs) == 1L || nrow(draws) == 1L) quantiles <- matrix(quantiles, nrow(draws))
  dimnames(quantiles) <- list(rownames(draws), paste0(format(100 * probs, trim = TRUE), "%"))
  structure(list(draws = draws, quantiles = quantiles, probs = probs, newsites = newsites,
                 sites = sites, x = x),
            class = "tarvexPrediction")
}

#' @export
print.tarvexPrediction <- function(x, ...) {
  cat(sprintf("Prediction at %d new sites from %d conditional draws\n", nrow(x$draws),
              ncol(x$draws)))
  cat("Quantiles:\n")
  print(utils::head(x$quantiles, 10L))
  if (nrow(x$quantiles) > 10L) cat(sprintf("... %d more sites\n", nrow(x$quantiles) - 10L))
  invisible(x)
}

#' Plot a prediction
#'
#' Bands: the quantiles of each new site against its distance along the
#' new sites (or its number), the outer quantiles shaded and the others as
#' lines. Map: the new sites in the plane, coloured by the median (the
#' middle quantile), the observed sites as crosses.
#'
#' @param x A `"tarvexPrediction"` of [predict.tarvexModel()].
#' @param type `"auto"` (a map for new sites that span two dimensions,
#'   bands otherwise), `"bands"` or `"map"`.
#' @param log Whether the values are drawn on the log scale.
#' @param ... Passed to [plot()].
#' @return `x`, invisibly.
#' @examples
#' model <- maxLinearModel(rbind(c(0.6, 0.4), c(0.3, 0.7)))
#' p <- predict(model, c(1, NA), newA = rbind(c(0.5, 0.5), c(0.1, 0.9)), n = 100)
#' plot(p)
#' @export
plot.tarvexPrediction <- function(x, type = c("auto", "bands", "map"), log = TRUE, ...) {
  type <- checkChoice(type, c("auto", "bands", "map"), "type")
  checkFlag(log, "log")
  if (!ncol(x$draws)) stopArg("x", "holds no draws to plot (n = 0)")
  planar <- !is.null(x$newsites) && nrow(x$newsites) > 2L &&
    qr(scale(x$newsites, scale = FALSE))$rank == 2L
  if (type == "auto") type <- if (planar) "map" else "bands"
  if (type == "map" && is.null(x$newsites)) stopArg("type", "\"map\" needs new sites")
  if (type == "map") predictionMap(x, log, ...) else predictionBands(x, log, ...)
  invisible(x)
}

predictionBands <- function(x, log, ...) {
  q <- x$quantiles
  along <- if (is.null(x$newsites)) seq_len(nrow(q)) else
    c(0, cumsum(sqrt(rowSums(diff(x$newsites)^2))))
  graphics::plot(range(along), range(q[is.finite(q) & q > 0]), type = "n",
                 log = if (log) "y" else "", xlab = if (is.null(x$newsites)) "new site" else
                   "distance along the new sites", ylab = "prediction", ...)
  k <- ncol(q)
  graphics::polygon(c(along, rev(along)), c(q[, 1L], rev(q[, k])), col = "grey85",
                    border = NA)
  for (j in seq_len(k)) graphics::lines(along, q[, j], lty = if (j %in% c(1L, k)) 2 else 1)
  graphics::legend("topright", legend = colnames(q), lty = ifelse(seq_len(k) %in% c(1L, k), 2, 1),
                   bty = "n")
}

predictionMap <- function(x, log, ...) {
  middle <- x$quantiles[, ceiling(ncol(x$quantiles) / 2)]
  value <- if (log) base::log(middle) else middle
  colours <- grDevices::hcl.colors(32L, "YlGnBu", rev = TRUE)
  breaks <- seq(min(value), max(value) + 1e-12 * (1 + abs(max(value))), length.out = 33L)
  everything <- rbind(x$newsites, x$sites)
  title <- sprintf("%s prediction: %s (light) to %s (dark)%s",
                   colnames(x$quantiles)[ceiling(ncol(x$quantiles) / 2)],
                   format(min(middle), digits = 3), format(max(middle), digits = 3),
                   if (is.null(x$sites)) "" else "; +: observed sites")
  graphics::plot(everything, type = "n", asp = 1, xlab = colnames(everything)[1L],
                 ylab = colnames(everything)[2L], main = title, cex.main = 0.9, ...)
  cells <- gridCells(x$newsites, value)
  if (is.null(cells)) {
    shade <- colours[findInterval(value, breaks, all.inside = TRUE)]
    graphics::points(x$newsites, pch = 19, col = shade, cex = 1.4)
  } else {
    graphics::image(cells$x, cells$y, cells$z, col = colours, breaks = breaks, add = TRUE)
  }
  if (!is.null(x$sites)) graphics::points(x$sites, pch = 3, cex = 0.6)
}

# The values at points that fill a regular grid (every pair of their
# distinct x and y) as the x, y and z of image(); NULL for other points.
gridCells <- function(points, value) {
  xs <- sort(unique(points[, 1L]))
  ys <- sort(unique(points[, 2L]))
  if (length(xs) < 2L || length(ys) < 2L || length(xs) * length(ys) != nrow(points)) {
    return(NULL)
  }
  z <- matrix(NA_real_, length(xs), length(ys))
  z[cbind(match(points[, 1L], xs), match(points[, 2L], ys))] <- value
  if (anyNA(z)) return(NULL)
  list(x = xs, y = ys, z = z)
}

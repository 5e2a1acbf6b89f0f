# Conditional draws of the latent factors as an object: still the p x n
# matrix that conditionalSample() fills natively, with its "scenarios"
# attribute, but printed without the attribute, summarised by its
# scenarios, turned into a long data frame and plotted.

#' Conditional draws of the factors of a max-linear model
#'
#' The model form of [conditionalSample()] returns its draws as an object
#' of class `"tarvexDraws"`: the p x n matrix of draws (column k is draw k
#' of the factors `Z`), with the attribute `"scenarios"`, the rank x n
#' integer matrix of the factors at their bounds in each draw. It is still
#' a matrix: `apply()`, `maxTimesProduct()` and subscripts work as on the
#' plain result, and [unclass()] gives that result.
#'
#' `print()` shows its size and its first rows and columns without the
#' attribute. `summary()` gives how often each scenario was drawn and how
#' often each factor sits at its bound. `as.data.frame()` gives one row
#' per factor and draw. `plot()` shows the spread of each factor's draws
#' and, marked, the share of draws in which it sits at its bound.
#'
#' @param x,object Draws of class `"tarvexDraws"`.
#' @param rows,columns How many factors and draws to print.
#' @param top How many of the most frequent scenarios to keep.
#' @param row.names,optional Unused, for the generic.
#' @param ... Passed to [plot()] for `plot()`; unused otherwise.
#' @return `summary()`: an object of class `"summary.tarvexDraws"` with
#'   `factors`, `draws`, `rank`, `scenarios` (a data frame of the `top`
#'   most frequent scenarios, as factor lists, `"(none)"` when nothing was
#'   observed, with their counts and shares, most frequent first),
#'   `distinct` (the number of distinct scenarios) and `atBound` (the share
#'   of draws in which each factor sits at its bound). `as.data.frame()`:
#'   columns `factor` (a factor of the factor names, or of their numbers),
#'   `draw`, `value` and `atBound`.
#' @examples
#' model <- maxLinearModel(rbind(c(1, 0.5, 0), c(0, 1, 2)))
#' set.seed(1)
#' draws <- conditionalSample(model, x = c(2, 2), n = 50)
#' draws
#' summary(draws)
#' head(as.data.frame(draws))
#' plot(draws)
#' @name tarvexDraws
NULL

#' @rdname tarvexDraws
#' @export
print.tarvexDraws <- function(x, rows = 6L, columns = 6L, ...) {
  rows <- checkShown(rows, "rows")
  columns <- checkShown(columns, "columns")
  J <- attr(x, "scenarios")
  cat(sprintf("Conditional draws: %d factors x %d draws, scenarios of rank %d (%d distinct)\n",
              nrow(x), ncol(x), nrow(J), distinctScenarios(J)))
  shown <- unclass(x)[seq_len(min(rows, nrow(x))), seq_len(min(columns, ncol(x))), drop = FALSE]
  if (is.null(rownames(shown))) rownames(shown) <- sprintf("Z[%d]", seq_len(nrow(shown)))
  colnames(shown) <- sprintf("[,%d]", seq_len(ncol(shown)))
  if (length(shown)) print(shown)
  more <- c(factors = nrow(x) - rows, draws = ncol(x) - columns)
  more <- more[more > 0]
  if (length(more)) cat(sprintf("... %s\n", paste(more, "more", names(more), collapse = ", ")))
  invisible(x)
}

distinctScenarios <- function(J) {
  if (!ncol(J)) return(0L)
  if (!nrow(J)) return(1L)
  nrow(unique(t(J)))
}

#' @rdname tarvexDraws
#' @export
summary.tarvexDraws <- function(object, top = 10L, ...) {
  top <- checkShown(top, "top")
  J <- attr(object, "scenarios")
  labels <- if (!nrow(J)) {
    rep("(none)", ncol(J))
  } else if (ncol(J)) {
    apply(J, 2L, paste, collapse = " ")
  } else {
    character()
  }
  counts <- sort(table(labels), decreasing = TRUE)
  kept <- utils::head(counts, top)
  atBound <- tabulate(J, nbins = nrow(object)) / max(1L, ncol(object))
  names(atBound) <- rownames(object)
  structure(list(factors = nrow(object), draws = ncol(object), rank = nrow(J),
                 scenarios = data.frame(scenario = names(kept), count = as.integer(kept),
                                        share = as.double(kept) / max(1L, ncol(object)),
                                        stringsAsFactors = FALSE),
                 distinct = length(counts), atBound = atBound),
            class = "summary.tarvexDraws")
}

#' @export
print.summary.tarvexDraws <- function(x, ...) {
  cat(sprintf("Conditional draws: %d factors x %d draws, scenarios of rank %d (%d distinct)\n",
              x$factors, x$draws, x$rank, x$distinct))
  if (nrow(x$scenarios)) {
    cat("Most frequent scenarios (factors at their bounds):\n")
    print(x$scenarios, row.names = FALSE)
  }
  bound <- x$atBound[x$atBound > 0]
  if (length(bound)) {
    order <- order(bound, decreasing = TRUE)
    cat(sprintf("Factors ever at their bounds: %d of %d; share of draws:\n", length(bound),
                x$factors))
    which <- utils::head(order, 10L)
    shares <- bound[which]
    if (is.null(names(shares))) names(shares) <- which(x$atBound > 0)[which]
    print(round(shares, 3))
  }
  invisible(x)
}

#' @rdname tarvexDraws
#' @export
as.data.frame.tarvexDraws <- function(x, row.names = NULL, optional = FALSE, ...) {
  p <- nrow(x)
  n <- ncol(x)
  J <- attr(x, "scenarios")
  bound <- matrix(FALSE, p, n)
  bound[cbind(as.vector(J), rep(seq_len(n), each = nrow(J)))] <- TRUE
  labels <- if (is.null(rownames(x))) as.character(seq_len(p)) else rownames(x)
  data.frame(factor = factor(rep(labels, n), levels = unique(labels)),
             draw = rep(seq_len(n), each = p), value = as.vector(unclass(x)),
             atBound = as.vector(bound))
}

#' @rdname tarvexDraws
#' @export
plot.tarvexDraws <- function(x, ...) {
  if (!ncol(x)) stopArg("x", "holds no draws to plot (n = 0)")
  values <- unclass(x)
  attr(values, "scenarios") <- NULL
  p <- nrow(values)
  spread <- apply(values, 1L, stats::quantile, probs = c(0.05, 0.5, 0.95), names = FALSE)
  if (p == 1L) spread <- matrix(spread, 3L)
  share <- summary(x)$atBound
  positive <- spread[spread > 0]
  limits <- if (length(positive)) range(positive) else c(1, 10)
  graphics::plot(seq_len(p), pmax(spread[2L, ], limits[1]), log = "y", ylim = limits,
                 xlab = "factor", ylab = "draws (median, 5% to 95%)", pch = 20, ...)
  graphics::segments(seq_len(p), pmax(spread[1L, ], limits[1]), seq_len(p),
                     pmax(spread[3L, ], limits[1]))
  bound <- share > 0
  graphics::points(which(bound), pmax(spread[2L, bound], limits[1]), pch = 1,
                   cex = 1 + 2 * share[bound], col = "red")
  invisible(x)
}

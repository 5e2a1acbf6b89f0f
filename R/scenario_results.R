# The result record of findScenarios(): one class, "tarvexScenarios", with
# one representation for every method. Its scenarios are always a list of
# integer vectors of ascending 1-based columns; scenarioMatrix() gives the
# logical matrix on demand. newScenarioResult() is the one constructor, and
# checkResult() the validator that every method runs before it reads a
# result (a result may have been edited or read back from a file).

columnNamesOf <- function(H) {
  if (is.matrix(H) || is.data.frame(H) || isMatrixClass(H)) colnames(H) else NULL
}

# The one constructor: every field of the record, in one order. scenarios
# is a list of integer vectors of ascending 1-based columns; H (a logical
# matrix) comes with project = TRUE, lines and parts with project = FALSE.
newScenarioResult <- function(groups, scenarios, rank, count, logCount = log(count), complete,
                              method, project, refused, p, H = NULL, lines = NULL,
                              parts = NULL, columnNames = NULL) {
  x <- list(groups = groups, scenarios = scenarios, rank = rank, count = count,
            logCount = logCount, complete = complete, method = method, project = project,
            refused = refused,
            H = H, p = p, lines = lines, parts = parts, columnNames = columnNames)
  structure(x[!vapply(x, is.null, logical(1))], class = "tarvexScenarios")
}

# The result of a solve with the projection of the matrix H: raw holds the
# groups, the scenarios (each its ascending 1-based columns) and the refused
# combination count.
newScenarios <- function(raw, H, method) {
  p <- ncol(H)
  scenarios <- raw[[2L]]
  groups <- raw[[1L]]
  if (!is.null(colnames(H))) {
    groups <- lapply(groups, function(g) stats::setNames(g, colnames(H)[g]))
  }
  newScenarioResult(groups = groups, scenarios = scenarios,
                    rank = if (length(scenarios)) length(scenarios[[1L]]) else NA_integer_,
                    count = as.double(length(scenarios)), complete = TRUE, method = method,
                    project = TRUE, refused = if (length(raw) >= 3L) raw[[3L]] else 0,
                    p = p, H = logicalMatrix(H), columnNames = colnames(H))
}

# H as a logical matrix with its dimensions and their names only. One copy at
# most (storage.mode keeps the dimensions and their names), none when H is
# such a matrix already.
logicalMatrix <- function(H) {
  own <- names(attributes(H))
  if (is.logical(H) && (identical(own, "dim") || identical(own, c("dim", "dimnames")))) return(H)
  logicalH <- H
  attributes(logicalH) <- list(dim = dim(H), dimnames = dimnames(H))
  storage.mode(logicalH) <- "logical"
  logicalH
}

# Stops unless x is a list whose fields are plain R values and whose
# matrices hold their cells: the methods subscript them as they are, and an
# S4 object there would bring its own methods (a Matrix object with edited
# slots is read out of bounds by them).
checkResult <- function(x, arg = "x", maker = "findScenarios()") {
  y <- unclass(x)
  if (!is.list(y)) stopArg(arg, sprintf("must be a result of %s", maker))
  for (k in seq_along(y)) {
    field <- names(y)[k]
    if (isS4(y[[k]])) {
      stopArg(arg, sprintf("must be a result of %s: its field '%s' is an S4 object", maker,
                           field))
    }
    if (!holdsCells(y[[k]])) {
      stopArg(arg, sprintf("must be a result of %s: its field '%s' must be a matrix of %s",
                           maker, field, "nrow * ncol values"))
    }
  }
  if (inherits(x, "tarvexScenarios")) checkScenarioField(y$scenarios, arg)
  invisible(y)
}

# A result's scenarios must be a list of column vectors (a logical matrix,
# as results of earlier versions held, is read as one column per scenario).
checkScenarioField <- function(S, arg) {
  if (is.matrix(S) && is.logical(S) && !anyNA(S)) return(invisible())
  ok <- is.list(S) && all(vapply(S, function(s) {
    is.numeric(s) && !anyNA(s) && all(s >= 1)
  }, logical(1)))
  if (!ok) {
    stopArg(arg, paste("must be a result of findScenarios(): its field 'scenarios' must be a",
                       "list of column-number vectors"))
  }
}

# The scenarios of a result as a list of integer vectors of 1-based columns.
scenarioList <- function(x) {
  S <- x$scenarios
  if (!is.matrix(S)) return(S)
  lapply(seq_len(ncol(S)), function(s) which(S[, s]))
}

#' The scenarios of a result as a logical matrix
#'
#' A result of [findScenarios()] holds its scenarios as a list of integer
#' vectors of 1-based columns, for every method. `scenarioMatrix()` gives them
#' as a logical matrix with one row per column of `H` (named by the column
#' names of `H`, when it has them) and one column per scenario.
#'
#' @param x A result of [findScenarios()].
#' @param maxMemoryMB The largest matrix to build, in megabytes: with
#'   `project = FALSE` the column count of `H` times the number of scenarios
#'   may be far larger than the list.
#' @return A logical matrix, `x$p` rows by `length(x)` columns.
#' @examples
#' H <- rbind(c(1, 1, 0), c(0, 1, 1), c(1, 0, 1))
#' res <- findScenarios(H)
#' res$scenarios
#' scenarioMatrix(res)
#' @export
scenarioMatrix <- function(x, maxMemoryMB = 1024) {
  if (!inherits(x, "tarvexScenarios")) stopArg("x", "must be a result of findScenarios()")
  y <- checkResult(x)
  checkMemoryLimit(maxMemoryMB)
  columns <- scenarioList(y)
  p <- as.integer(y$p)
  if (as.double(p) * length(columns) * 4 > maxMemoryMB * 2^20) {
    stopArg("x", sprintf("has %d scenarios of %d columns: more than 'maxMemoryMB' as a matrix",
                         length(columns), p))
  }
  cells <- matrix(FALSE, p, length(columns))
  cells[cbind(unlist(columns, use.names = FALSE), rep(seq_along(columns), lengths(columns)))] <-
    TRUE
  rownames(cells) <- y$columnNames
  cells
}

columnLabels <- function(x, columns) {
  labels <- if (is.matrix(x$scenarios)) rownames(x$scenarios) else x$columnNames
  if (is.null(labels)) as.character(columns) else labels[columns]
}

# The lines of a result's H as 1-based column vectors: stored with
# project = FALSE, taken from the logical H otherwise.
resultLines <- function(x) {
  if (!is.null(x$lines)) return(x$lines)
  cells <- which(x$H, arr.ind = TRUE)
  lapply(splitByLine(unname(cells[, 2L]), cells[, 1L], nrow(x$H)), sort.int)
}

hittingDims <- function(x) {
  if (!is.null(x$H)) dim(x$H) else c(length(x$lines), x$p)
}

methodLabel <- function(x) {
  if (isFALSE(x$project)) "exact method, minimum covers of H" else paste(x$method, "method")
}

#' @rdname findScenarios
#' @param x,object A `"tarvexScenarios"` result.
#' @param ... Ignored.
#' @export
length.tarvexScenarios <- function(x) {
  length(scenarioList(checkResult(x)))
}

#' @rdname findScenarios
#' @param i Which scenarios to keep: positive or negative numbers, or a
#'   logical vector, as for a vector.
#' @export
`[.tarvexScenarios` <- function(x, i) {
  y <- checkResult(x)
  if (missing(i)) return(x)
  keep <- seq_len(length(x))[i]
  if (anyNA(keep)) stop("subscript out of bounds", call. = FALSE)
  y$scenarios <- scenarioList(y)[keep]
  y$count <- as.double(length(keep))
  y$logCount <- log(y$count)
  y$complete <- isTRUE(y$complete) && length(keep) == length(x) && !anyDuplicated(keep)
  structure(y, class = class(x))
}

#' @rdname findScenarios
#' @export
format.tarvexScenarios <- function(x, ...) {
  checkResult(x)
  vapply(scenarioList(x), function(s) paste(columnLabels(x, s), collapse = " "), character(1))
}

#' @rdname findScenarios
#' @param row.names,optional Ignored; the rows are numbered by scenario.
#' @export
as.data.frame.tarvexScenarios <- function(x, row.names = NULL, optional = FALSE, ...) {
  checkResult(x)
  columns <- scenarioList(x)
  if (!is.null(x$columnNames)) {
    columns <- lapply(columns, function(s) stats::setNames(s, x$columnNames[s]))
  }
  data.frame(scenario = seq_along(columns), rank = lengths(columns),
             columns = I(columns), text = format(x), stringsAsFactors = FALSE)
}

#' @rdname findScenarios
#' @param max The largest number of scenarios (and of groups) printed.
#' @export
print.tarvexScenarios <- function(x, max = 5L, ...) {
  checkResult(x)
  max <- checkShown(max, "max")
  dims <- hittingDims(x)
  cat(sprintf("Hitting scenarios (%s) of a %d x %d hitting matrix\n", methodLabel(x),
              dims[1L], dims[2L]))
  if (!isFALSE(x$project)) {
    cat(sprintf("%d must-hit group(s)\n", length(x$groups)))
    printSome(vapply(x$groups, function(g) paste(columnLabels(x, g), collapse = " "), ""),
              "group", max)
  }
  n <- length(x)
  if (isFALSE(x$project)) {
    if (is.na(x$count)) {
      cat(sprintf("rank %s in %d independent part(s), not counted\n", format(x$rank),
                  length(x$parts)))
    } else {
      cat(sprintf("%s scenario(s) of rank %s in %d independent part(s)%s\n", format(x$count),
                  format(x$rank), length(x$parts),
                  if (isTRUE(x$complete)) "" else sprintf(", %d listed", n)))
    }
  } else {
    cat(sprintf("%d scenario(s) of rank %s\n", n, format(x$rank)))
    if (n == 0L && length(x$groups) && !isTRUE(x$refused > 0)) {
      cat("  no line is shared: a minimum scenario of H takes one column of each group\n")
    }
  }
  printSome(format(x), "scenario", max)
  invisible(x)
}

printSome <- function(texts, what, max) {
  shown <- min(length(texts), max)
  for (k in seq_len(shown)) cat(sprintf("  %s %d: %s\n", what, k, texts[k]))
  if (length(texts) > shown) cat(sprintf("  ... and %d more\n", length(texts) - shown))
}

#' @rdname findScenarios
#' @export
summary.tarvexScenarios <- function(object, ...) {
  checkResult(object, "object")
  dims <- hittingDims(object)
  structure(list(method = object$method, project = !isFALSE(object$project),
                 lines = dims[1L], columns = dims[2L],
                 groupSizes = lengths(object$groups),
                 scenarios = length(object), count = object$count, rank = object$rank,
                 columnFrequency = columnFrequency(object, dims[2L])),
            class = "summary.tarvexScenarios")
}

#' @rdname findScenarios
#' @export
print.summary.tarvexScenarios <- function(x, ...) {
  cat(sprintf("%s method%s: %d lines, %d columns\n", x$method,
              if (x$project) "" else " (minimum covers of H)", x$lines, x$columns))
  if (x$project) {
    cat(sprintf("must-hit groups: %d (sizes %s)\n", length(x$groupSizes),
                if (length(x$groupSizes)) paste(x$groupSizes, collapse = " ") else "-"))
  }
  cat(sprintf("scenarios: %d of rank %s\n", x$scenarios, format(x$rank)))
  if (x$scenarios > 0) {
    cat("scenarios holding each column:\n")
    print(x$columnFrequency)
  }
  invisible(x)
}

columnFrequency <- function(x, p) {
  # as.integer(): a result without scenarios unlists to NULL, which tabulate() refuses.
  frequency <- as.double(tabulate(as.integer(unlist(scenarioList(x))), p))
  names(frequency) <- x$columnNames
  frequency
}

#' @rdname findScenarios
#' @param scenario The number of the scenario whose columns are marked.
#' @param col Colours of an empty cell, a 1 of the matrix, a 1 in a must-hit
#'   group's column and a 1 in a column of the chosen scenario.
#' @param byGroup If `TRUE`, the columns of each must-hit group are drawn
#'   side by side, groups first, and the lines hitting a group beside each
#'   other; otherwise lines and columns keep the order of `H`.
#' @param legend Whether to draw a legend of the colours.
#' @return `plot()`: invisibly, the order of the lines and of the columns
#'   drawn (top to bottom, left to right) and the legend's labels.
#' @export
plot.tarvexScenarios <- function(x, scenario = 1,
                                 col = c("white", "grey70", "steelblue", "firebrick"),
                                 byGroup = FALSE, legend = TRUE, ...) {
  checkResult(x)
  n <- length(x)
  if (n > 0) scenario <- checkCount(scenario, "scenario", lower = 1, upper = n)
  checkFlag(byGroup, "byGroup")
  checkFlag(legend, "legend")
  dims <- hittingDims(x)
  if (as.double(dims[1L]) * dims[2L] > 1e7) {
    stop("H is too large to draw: at most 1e7 cells", call. = FALSE)
  }
  lines <- resultLines(x)
  codes <- linesToMatrix(lines, dims[2L])
  groupColumns <- unique(unlist(x$groups, use.names = FALSE))
  codes[, groupColumns] <- codes[, groupColumns] * 2L
  if (n > 0) {
    chosen <- scenarioList(x)[[scenario]]
    codes[, chosen] <- codes[, chosen] * 3L
  }
  codes[codes == 6L] <- 3L
  order <- drawingOrder(x, lines, dims, byGroup)
  codes <- codes[order$lines, order$columns, drop = FALSE]
  lineLabels <- if (!is.null(x$H) && !is.null(rownames(x$H))) rownames(x$H) else seq_len(dims[1L])
  labels <- c("0", "1", "1 in a must-hit group", "1 in the scenario")
  if (legend) {
    old <- graphics::par(mar = graphics::par("mar") + c(0, 0, 0, 9))
    on.exit(graphics::par(old))
  }
  drawn <- t(codes[rev(seq_len(dims[1L])), , drop = FALSE])
  graphics::image(seq_len(dims[2L]), seq_len(dims[1L]), drawn,
                  col = col, breaks = c(-0.5, 0.5, 1.5, 2.5, 3.5), axes = FALSE,
                  xlab = "column", ylab = "line",
                  main = if (n > 0) sprintf("scenario %d of %d (rank %d)", scenario, n, x$rank)
                         else "no scenario")
  graphics::axis(1, at = seq_len(dims[2L]), labels = columnLabels(x, order$columns))
  graphics::axis(2, at = seq_len(dims[1L]), labels = rev(lineLabels[order$lines]), las = 1)
  graphics::box()
  if (legend) {
    usr <- graphics::par("usr")
    graphics::legend(usr[2L], usr[4L], legend = labels, fill = col, bty = "n", xpd = NA,
                     cex = 0.8)
  }
  invisible(list(lines = order$lines, columns = order$columns, legend = if (legend) labels))
}

# Lines and columns in drawing order: as in H, or grouped. Grouped, the
# columns of each must-hit group come first, group after group, then the
# other columns; a line comes with the first group whose columns it holds,
# lines of no group last, each keeping its order in H.
drawingOrder <- function(x, lines, dims, byGroup) {
  if (!byGroup) return(list(lines = seq_len(dims[1L]), columns = seq_len(dims[2L])))
  groupColumns <- unique(unlist(x$groups, use.names = FALSE))
  columns <- c(groupColumns, setdiff(seq_len(dims[2L]), groupColumns))
  groupOf <- integer(dims[2L])
  for (g in rev(seq_along(x$groups))) groupOf[x$groups[[g]]] <- g
  key <- vapply(lines, function(l) {
    g <- groupOf[l][groupOf[l] > 0L]
    if (length(g)) min(g) else .Machine$integer.max
  }, integer(1))
  list(lines = order(key, seq_along(key)), columns = columns)
}

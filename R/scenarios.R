#' Hitting scenarios of a hitting matrix held in R
#'
#' `findScenarios()` takes a hitting matrix whose rows are lines and whose
#' columns are the p columns, and returns hitting scenarios of smallest rank,
#' without writing any file. A set of columns hits a line when the line has a
#' 1 in one of them; a hitting scenario hits every line, and its rank is its
#' number of columns.
#'
#' With `project = TRUE` (the default) the solve projects each line onto its
#' most-hit columns; projected lines that share no column with any other line
#' become the must-hit groups, and the scenarios are those of the remaining
#' (shared) lines. Two methods solve the shared lines:
#' \describe{
#'   \item{`"projection"`}{the library's own search, whose result equals,
#'     scenario for scenario and in order, what [runDriver()] writes to
#'     "MHGI.txt" and "HHJs.txt" for the same matrix. It fixes a lone type-II
#'     must-hit index before branching, which on some matrices gives a rank
#'     above the smallest or only part of the scenarios of smallest rank. When
#'     it meets a block of pairwise disjoint lines with more than 100000
#'     combinations, it leaves that block's scenarios out (the result may then
#'     hold no scenario) and warns with class `"tarvexRefusedBlockWarning"`.}
#'   \item{`"exact"`}{every hitting scenario of the smallest rank of the
#'     shared lines, each once, ordered by their column sets (ascending, as
#'     sorted vectors of column numbers); the must-hit groups are the same.
#'     The shared lines are solved by the engine of `project = FALSE`, and
#'     the scenarios come in the same order there.}
#' }
#' When no line is shared (every projected line is a must-hit group, or `H`
#' has no line with a 1), both methods return no scenario and rank `NA`: the
#' groups are then the whole answer, and a minimum hitting scenario of `H`
#' takes one column of each group.
#'
#' With `method = "exact", project = FALSE` the result is every hitting
#' scenario of minimum rank of `H` itself: there are no groups, and each
#' scenario hits every line of `H`. The lines are split into independent parts
#' (connected through shared columns), each solved on its own; `count` is the
#' product of the parts' counts, exact as a double up to 2^53, and is given
#' even when the listing stops at `maxScenarios`; `logCount`, its natural
#' log, stays exact to double precision where `count` passes the range of a
#' double. With `count = FALSE` and `maxScenarios = 0` only the rank is
#' proven, which is faster (ties are cut); `count` and `logCount` are then
#' `NA`. Sparse input stays sparse on
#' this path: memory scales with the number of 1s. A line with no 1 cannot be
#' hit, and is an error of class `"tarvexInfeasibleError"`. The library's own
#' search has no such mode: `project = FALSE` with `method = "projection"` is
#' an error.
#'
#' A line with no 1 is dropped by the projection, with a warning of class
#' `"tarvexEmptyLineWarning"`. The solve keeps no state and writes no file, so
#' it can run in parallel workers (for example with `parallel::mclapply()` or
#' a cluster from `parallel::makeCluster()`).
#'
#' @param H The hitting matrix, one row per line and one column per column:
#'   a logical matrix or a numeric matrix of 0 and 1; a data frame of 0/1 or
#'   logical columns; a sparse matrix of the Matrix package (`dgCMatrix`,
#'   `lgCMatrix`, `ngCMatrix` or any class Matrix turns into one); or a list
#'   of lines, each an integer vector of its 1-based columns, with the column
#'   count as attribute `"p"` (the largest column number when it has none),
#'   as [readHittingSets()] returns. The projection needs a dense matrix: a
#'   sparse `H` is made dense for it, within `maxMemoryMB`.
#' @param method `"projection"` (the default) or `"exact"`; see Details.
#' @param project `TRUE` (the default) to solve the shared lines of the
#'   projection; `FALSE` for the minimum hitting scenarios of `H` itself (with
#'   `method = "exact"` only).
#' @param maxScenarios For `method = "exact"`: the largest number of
#'   scenarios to return. With `project = TRUE` a matrix with more scenarios
#'   of smallest rank is an error rather than an exhausted memory; with
#'   `project = FALSE` the listing stops there (`complete` is then `FALSE`)
#'   and `count` still counts them all; 0 counts without listing.
#' @param maxMemoryMB Memory limit in megabytes: of the dense copy that the
#'   projection needs of a sparse or list `H`, and of the tables of the exact
#'   engine with `project = FALSE` (with `project = TRUE` they take at most
#'   1024 MB).
#' @param verbose If `TRUE`, the library's search prints its trace (such as
#'   "reorder H. oTV.") on R's console, where [capture.output()] and [sink()]
#'   see it. The exact method prints nothing.
#' @param quiet The negation of `verbose`.
#' @param count `TRUE` (the default) to count the scenarios; `FALSE` (with
#'   `method = "exact"`, `project = FALSE` and `maxScenarios = 0` only) for the
#'   proven minimum rank alone.
#' @return An object of class `"tarvexScenarios"`: a list with
#'   \describe{
#'   \item{groups}{the must-hit groups, a list of integer vectors of 1-based
#'     column numbers (empty with `project = FALSE`);}
#'   \item{scenarios}{the scenarios: with `project = TRUE` a logical matrix
#'     with one row per column of `H` and one column per scenario; with
#'     `project = FALSE` a list of integer vectors of ascending 1-based
#'     columns, in lexicographic order (a matrix of p rows could be far larger
#'     than a sparse `H`);}
#'   \item{rank}{the common rank of the scenarios (`NA` when there are none);}
#'   \item{count}{the number of scenarios of that rank, as a double: with
#'     `project = FALSE` all of them, listed or not (`NA` with
#'     `count = FALSE`); otherwise those listed;}
#'   \item{logCount}{the natural log of `count`, exact to double precision
#'     also for counts past the range of a double;}
#'   \item{complete}{whether every scenario of that rank is listed;}
#'   \item{method, project}{the method that produced the result;}
#'   \item{refused}{the combination count of the largest block the library's
#'     search refused, 0 when none;}
#'   \item{H}{with `project = TRUE`, the hitting matrix as a logical matrix;}
#'   \item{p}{the column count of `H`;}
#'   \item{lines}{with `project = FALSE`, the lines of `H` as a list of
#'     integer vectors of 1-based columns (with the projection `H` holds
#'     them);}
#'   \item{parts}{with `project = FALSE`, the independent parts: a list of
#'     `list(columns, rank, count)`.}
#'   }
#'   `length()` is the number of scenarios listed, `x[i]` keeps the scenarios
#'   `i`, `format()` gives one text per scenario and `as.data.frame()` one row
#'   per scenario.
#' @seealso [compareMethods()] to see what the projection method misses;
#'   [readHittingSets()] for hitting sets in a file; [cumulativeWeights()] to
#'   weigh the scenarios; [runDriver()] for the file driver; [tarvex-package]
#'   for the conditions.
#' @examples
#' H <- rbind(c(1, 1, 0, 0, 0),
#'            c(0, 1, 1, 0, 0),
#'            c(1, 0, 1, 0, 0),
#'            c(0, 0, 0, 1, 1))
#' res <- findScenarios(H)
#' res
#' summary(res)
#' as.data.frame(res)
#' plot(res, scenario = 2, byGroup = TRUE)
#' # The trace of the search, as R output:
#' trace <- capture.output(findScenarios(H, verbose = TRUE))
#' trace[1]
#' @export
findScenarios <- function(H, method = c("projection", "exact"), project = TRUE,
                          maxScenarios = 1e5, maxMemoryMB = 1024, verbose = FALSE,
                          quiet = !verbose, count = TRUE) {
  method <- match.arg(method)
  checkFlag(project, "project")
  checkFlag(count, "count")
  if (!count && (project || method != "exact" || !identical(as.double(maxScenarios), 0))) {
    stopArg("count", paste("can be FALSE only with method = \"exact\", project = FALSE and",
                           "maxScenarios = 0"))
  }
  # quiet defaults to !verbose: verbose is checked before that runs on it.
  if (missing(quiet)) checkFlag(verbose, "verbose")
  checkFlag(quiet, "quiet")
  checkMemoryLimit(maxMemoryMB)
  if (!project) {
    if (method != "exact") {
      stopArg("project", "must be TRUE for method = \"projection\": use method = \"exact\"")
    }
    return(findMinimumCovers(H, maxScenarios, maxMemoryMB, count))
  }
  M <- denseHittingMatrix(H, "H", maxMemoryMB)
  if (method == "exact") {
    checkScenarioLimit(maxScenarios, lower = 1)
    raw <- .Call(tarvex_findScenariosExact, M, floor(as.double(maxScenarios)))
  } else {
    raw <- .Call(tarvex_findScenarios, M, quiet)
    if (raw[[3L]] > 0) {
      warnCondition(sprintf(paste("a block of pairwise disjoint lines with %.0f combinations",
                                  "exceeded the enumeration limit of 100000: its scenarios",
                                  "are missing"), raw[[3L]]),
                    "tarvexRefusedBlockWarning")
    }
  }
  warnEmptyLines(.Call(tarvex_emptyRows, M))
  newScenarios(raw, M, method)
}

checkFlag <- function(x, arg) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) stopArg(arg, "must be TRUE or FALSE")
}

checkMemoryLimit <- function(x) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x <= 0) {
    stopArg("maxMemoryMB", "must be a single positive number")
  }
}

checkScenarioLimit <- function(x, lower) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x < lower || x > 2^53) {
    stopArg("maxScenarios", sprintf("must be a single number in [%d, 2^53]", lower))
  }
}

warnEmptyLines <- function(empty) {
  if (!length(empty)) return(invisible())
  warnCondition(sprintf(paste("H has %d line(s) with no 1 (line %s): no scenario can hit them,",
                              "and the projection drops them"),
                        length(empty), lineList(empty)),
                "tarvexEmptyLineWarning")
}

# Every minimum hitting scenario of H itself, through the exact engine.
findMinimumCovers <- function(H, maxScenarios, maxMemoryMB, count = TRUE) {
  checkScenarioLimit(maxScenarios, lower = 0)
  lines <- hittingLines(H, "H")
  empty <- which(lengths(lines) == 0L)
  if (length(empty)) {
    stopCondition(sprintf("H has %d line(s) with no 1 (line %s): no scenario hits every line",
                          length(empty), lineList(empty)),
                  "tarvexInfeasibleError")
  }
  p <- lineColumns(lines)
  attr(lines, "p") <- NULL
  raw <- if (count) {
    .Call(tarvex_findMinimumCovers, lines, p, floor(as.double(maxScenarios)),
          as.double(maxMemoryMB), PACKAGE = "tarvex")
  } else {
    .Call(tarvex_minimumCoverRank, lines, p, as.double(maxMemoryMB), PACKAGE = "tarvex")
  }
  if (!isTRUE(raw$feasible)) {
    stopCondition("H has a line that no scenario can hit", "tarvexInfeasibleError")
  }
  structure(list(groups = list(), scenarios = raw$scenarios, rank = raw$rank,
                 count = raw$count, logCount = raw$logCount, complete = raw$complete,
                 method = "exact",
                 project = FALSE, refused = 0, lines = lines, p = p,
                 parts = raw$parts, columnNames = columnNamesOf(H)),
            class = "tarvexScenarios")
}

columnNamesOf <- function(H) {
  if (is.matrix(H) || is.data.frame(H) || isMatrixClass(H)) colnames(H) else NULL
}

newScenarios <- function(raw, H, method) {
  p <- ncol(H)
  scenarios <- matrix(raw[[2L]] == 1L, p, ncol(raw[[2L]]))
  rownames(scenarios) <- colnames(H)
  groups <- raw[[1L]]
  if (!is.null(colnames(H))) {
    groups <- lapply(groups, function(g) stats::setNames(g, colnames(H)[g]))
  }
  # One copy at most: storage.mode keeps the dimensions and their names.
  logicalH <- H
  attributes(logicalH) <- list(dim = dim(H), dimnames = dimnames(H))
  storage.mode(logicalH) <- "logical"
  structure(list(groups = groups, scenarios = scenarios,
                 rank = if (ncol(scenarios)) sum(scenarios[, 1L]) else NA_integer_,
                 count = as.double(ncol(scenarios)), logCount = log(ncol(scenarios)),
                 complete = TRUE, method = method,
                 project = TRUE, refused = if (length(raw) >= 3L) raw[[3L]] else 0,
                 H = logicalH, p = p),
            class = "tarvexScenarios")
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
  invisible(y)
}

# The scenarios of a result as a list of integer vectors of 1-based columns.
scenarioList <- function(x) {
  S <- x$scenarios
  if (!is.matrix(S)) return(S)
  lapply(seq_len(ncol(S)), function(s) which(S[, s]))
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
  lines <- split.default(unname(cells[, 2L]), factor(cells[, 1L], levels = seq_len(nrow(x$H))))
  lapply(unname(lines), sort.int)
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
  S <- checkResult(x)$scenarios
  if (is.matrix(S)) ncol(S) else length(S)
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
  y$scenarios <- if (is.matrix(y$scenarios)) {
    y$scenarios[, keep, drop = FALSE]
  } else {
    y$scenarios[keep]
  }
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
  data.frame(scenario = seq_along(columns), rank = lengths(columns),
             columns = I(columns), text = format(x), stringsAsFactors = FALSE)
}

#' @rdname findScenarios
#' @param max The largest number of scenarios (and of groups) printed.
#' @export
print.tarvexScenarios <- function(x, max = 5L, ...) {
  checkResult(x)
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
  if (is.matrix(x$scenarios)) return(rowSums(x$scenarios))
  frequency <- as.double(tabulate(unlist(x$scenarios), p))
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

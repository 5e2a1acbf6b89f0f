#' Weighted draws of minimum-rank hitting scenarios
#'
#' Draws `n` hitting scenarios of minimum rank of a hitting matrix `H`
#' (every minimum cover of `H` itself, without projection or must-hit
#' groups), each independently with probability proportional to the product
#' of the weights of its columns. The set is never listed: the draw works
#' part by part over the independent parts of `H` and within a part from
#' the counts of its covers, so it also serves matrices whose covers number
#' in the millions. Those weighted counts keep an exponent of their own, so
#' they neither overflow nor underflow, however many covers a part has and
#' however large or small the products of its weights. The draws use R's own
#' generator, so `set.seed()` reproduces them.
#'
#' @param res The hitting matrix: a result of
#'   `findScenarios(H, method = "exact", project = FALSE)` (its `lines` and
#'   `p` are used), a list of lines (integer vectors of 1-based column
#'   numbers; the column count is then its attribute `"p"` when it has one,
#'   as [findScenarios()] reads it, else `length(weights)`, or the largest
#'   column number when `weights` is `NULL`), or a logical or 0/1 matrix with
#'   one row per line: a dense matrix, a sparse matrix of the Matrix package
#'   or a data frame of 0/1 or logical columns.
#' @param n Number of draws, a whole number of at least 0.
#' @param weights One positive finite weight per column; `NULL` (the
#'   default) weighs every column 1, which draws uniformly among the minimum
#'   covers.
#' @param maxMemoryMB Memory bound of the draw, in megabytes; beyond it the
#'   draw stops with an error. The column weights count toward it (16 bytes a
#'   column), and the column count is at most 16777216.
#' @return An integer matrix with one row per column of a minimum cover (the
#'   rank) and `n` columns: column k holds the ascending 1-based columns of
#'   draw k. A matrix without lines gives a 0 x n matrix. A line without
#'   columns is an error: no cover exists.
#' @examples
#' # Three minimum covers: {1, 2}, {1, 3}, {2, 3}.
#' lines <- list(c(1, 2), c(1, 2), c(2, 3), c(1, 3))
#' set.seed(1)
#' draws <- drawScenarios(lines, n = 1000, weights = c(1, 2, 3))
#' table(apply(draws, 2, paste, collapse = " ")) / 1000
#' # Weights of the covers, normalised: 2, 3 and 6 over 11.
#' c(2, 3, 6) / 11
#' @seealso [findScenarios()], [conditionalSample()]
#' @export
drawScenarios <- function(res, n = 1, weights = NULL, maxMemoryMB = 1024) {
  checkMemoryLimit(maxMemoryMB)
  problem <- coverLines(res, weights)
  checkWeightMemory(problem$p, maxMemoryMB)
  if (any(lengths(problem$lines) == 0L)) {
    stopArg("res", "has a line without columns: no hitting scenario exists")
  }
  n <- checkCount(n, "n", lower = 0)
  if (is.null(weights)) {
    weights <- rep(1, problem$p)
  } else if (!is.numeric(weights) || length(weights) != problem$p || anyNA(weights) ||
             any(!is.finite(weights)) || any(weights <= 0)) {
    stopArg("weights", "must hold one positive finite weight per column")
  }
  .Call(tarvex_drawMinimumCovers, problem$lines, problem$p, as.double(weights),
        as.double(n), as.double(maxMemoryMB))
}

# The lines (1-based integer vectors) and the column count p of the
# hitting matrix given to drawScenarios().
coverLines <- function(res, weights) {
  if (is.matrix(res)) {
    cells <- checkHittingMatrix(res, "res")
    ones <- which(cells == 1L, arr.ind = TRUE)
    lines <- split(as.integer(ones[, 2L]), factor(ones[, 1L], levels = seq_len(nrow(cells))))
    return(list(lines = unname(lines), p = ncol(cells)))
  }
  if (isMatrixClass(res) || (is.data.frame(res) && !hasLinesMethod(res))) {
    # A sparse matrix or a data frame, read as findScenarios() reads it.
    lines <- hittingLines(res, "res")
    p <- lineColumns(lines)
    attributes(lines) <- NULL
    return(list(lines = lines, p = p))
  }
  if (is.list(res) && !is.null(res$lines) && !is.null(res$p)) {
    p <- checkColumnCount(res$p, "res$p")
    return(list(lines = checkLineList(res$lines, p), p = p))
  }
  if (inherits(res, "tarvexScenarios") && isTRUE(unclass(res)$project)) {
    stopArg("res", paste("must be a result of findScenarios(H, method = \"exact\",",
                         "project = FALSE), which keeps the lines of H, or H itself: a",
                         "result with project = TRUE holds the projected lines only"))
  }
  if (is.list(res) && !is.object(res) && !is.null(attr(res, "p"))) {
    # The column count as findScenarios() reads it: the weights must then
    # hold one entry per column of it.
    lines <- hittingLines(res, "res")
    p <- lineColumns(lines)
    attributes(lines) <- NULL
    return(list(lines = lines, p = p))
  }
  if (is.list(res) && !is.object(res)) {
    # Without weights the largest column number is the column count.
    p <- if (!is.null(weights)) length(weights) else max(0L, unlist(checkLineList(res, maxColumns)))
    return(list(lines = checkLineList(res, p), p = as.integer(p)))
  }
  stopArg("res", paste("must be a result of findScenarios(), a list of lines or a hitting",
                       "matrix"))
}

# The weight vector of p columns must fit in maxMemoryMB (a draw keeps it
# and the native copy beside it).
checkWeightMemory <- function(p, maxMemoryMB) {
  megabytes <- 16 * as.double(p) / 2^20
  if (megabytes > maxMemoryMB) {
    stopArg("res", sprintf(paste("has %d columns, whose weights need about %.0f MB, above",
                                 "maxMemoryMB = %s"), p, megabytes, format(maxMemoryMB)))
  }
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
  newScenarioResult(groups = list(), scenarios = raw$scenarios, rank = raw$rank,
                    count = raw$count, logCount = raw$logCount, complete = raw$complete,
                    method = "exact", project = FALSE, refused = 0, p = p, lines = lines,
                    parts = raw$parts, columnNames = columnNamesOf(H))
}

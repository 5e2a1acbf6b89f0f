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
#' log, stays finite and exact to double precision where `count` passes the
#' range of a double (`Inf`), also when a single part has more scenarios
#' than a long double holds (about 1e4932): the engine counts with an
#' exponent of its own. With `count = FALSE` and `maxScenarios = 0` only
#' the rank is proven, which is faster (ties are cut); `count` and
#' `logCount` are then `NA`. Sparse input stays sparse on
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
#'   as [readHittingSets()] returns. The projection method needs a dense
#'   matrix: a sparse or list `H` is made dense for it, within `maxMemoryMB`.
#'   The exact method reads such an `H` as its lines, and the logical `H` of
#'   its result fills its cells when they are first read (the dense size
#'   must still lie within `maxMemoryMB`).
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
#'   engine with either value of `project`.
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
#'   \item{scenarios}{the scenarios, for every method a list of integer
#'     vectors of ascending 1-based columns (for `method = "exact"` in
#'     lexicographic order); [scenarioMatrix()] gives them as a logical matrix
#'     with one row per column of `H` and one column per scenario;}
#'   \item{rank}{the common rank of the scenarios (`NA` when there are none);}
#'   \item{count}{the number of scenarios of that rank, as a double: with
#'     `project = FALSE` all of them, listed or not (`NA` with
#'     `count = FALSE`); otherwise those listed;}
#'   \item{logCount}{the natural log of `count`, finite and exact to double
#'     precision also for counts past the range of a double, however many
#'     scenarios one independent part has;}
#'   \item{complete}{whether every scenario of that rank is listed;}
#'   \item{method, project}{the method that produced the result;}
#'   \item{refused}{the combination count of the largest block the library's
#'     search refused, 0 when none;}
#'   \item{H}{with `project = TRUE`, the hitting matrix as a logical matrix;}
#'   \item{p}{the column count of `H`;}
#'   \item{columnNames}{the column names of `H`, when it has them;}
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
  method <- checkChoice(method, c("projection", "exact"), "method")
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
  if (method == "exact") return(findProjectedCovers(H, maxScenarios, maxMemoryMB))
  M <- denseHittingMatrix(H, "H", maxMemoryMB)
  raw <- .Call(tarvex_findScenarios, M, quiet)
  if (raw[[3L]] > 0) {
    warnCondition(sprintf(paste("a block of pairwise disjoint lines with %.0f combinations",
                                "exceeded the enumeration limit of 100000: its scenarios",
                                "are missing"), raw[[3L]]),
                  "tarvexRefusedBlockWarning")
  }
  warnEmptyLines(.Call(tarvex_emptyRows, M))
  newScenarios(raw, M, method)
}

# The exact method with the projection. A sparse or list H reaches the solve
# as its lines, packed into two vectors, so no dense copy is built for the
# solve to scan; the logical H of the result comes back from the solve as a
# matrix that holds the lines and fills its cells when they are first read
# (src/r/lines_matrix.hpp). The refusals and their order are those of the
# dense path: the dense copy's size (the limit a list or sparse H has always
# had here) before maxScenarios, the solve's errors before the warning of
# empty lines.
findProjectedCovers <- function(H, maxScenarios, maxMemoryMB) {
  if (!hasPlainLines(H)) {
    M <- denseHittingMatrix(H, "H", maxMemoryMB)
    checkScenarioLimit(maxScenarios, lower = 1)
    raw <- .Call(tarvex_findScenariosExact, M, floor(as.double(maxScenarios)),
                 as.double(maxMemoryMB))
    warnEmptyLines(.Call(tarvex_emptyRows, M))
    return(newScenarios(raw, M, "exact"))
  }
  checkCells(H, "H")
  lines <- hittingLines(H, "H")
  p <- lineColumns(lines)
  checkDenseSize(length(lines), p, "H", maxMemoryMB)
  checkScenarioLimit(maxScenarios, lower = 1)
  sizes <- lengths(lines, use.names = FALSE)
  columns <- unlist(lines, use.names = FALSE)
  if (is.null(columns)) columns <- integer(0)
  raw <- .Call(tarvex_findScenariosExactLines, columns, sizes, p,
               floor(as.double(maxScenarios)), as.double(maxMemoryMB))
  warnEmptyLines(which(sizes == 0L))
  # The copy that setting them makes shares the lines: the cells stay unbuilt.
  dimnames(raw[[4L]]) <- lineDimnames(H)
  newScenarios(raw, raw[[4L]], "exact")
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

#' Hitting scenarios of a hitting matrix held in R
#'
#' `findScenarios()` takes a 0/1 hitting matrix whose rows are lines and whose
#' columns are the p columns, and returns its must-hit groups and all its
#' hitting scenarios of the smallest rank found, without writing any file.
#' A set of columns hits a line when the line has a 1 in one of them; a hitting
#' scenario hits every line, and its rank is its number of columns.
#'
#' The solve projects each line onto its most-hit columns; projected lines
#' that share no column with any other line become the must-hit groups, and
#' the scenarios are those of the remaining (shared) lines. The result equals,
#' scenario for scenario and in order, what [runDriver()] writes to
#' "MHGI.txt" and "HHJs.txt" for the same matrix.
#'
#' When the specified search meets a block of pairwise disjoint lines with
#' more than 100000 combinations, it leaves that block's scenarios out (the
#' result may then hold no scenario) and `findScenarios()` warns; the file
#' driver records the same refusal in "Js.txt".
#'
#' The solve keeps no state and writes no file, so it can run in parallel
#' workers (for example with `parallel::mclapply()` or a cluster from
#' `parallel::makeCluster()`). A long solve can be interrupted; it then
#' stops with the error "interrupted".
#'
#' @param H A logical matrix, or a numeric matrix of 0 and 1, with one row per
#'   line and one column per column.
#' @param quiet If `TRUE`, the solver's console text is kept off standard
#'   output; by default it is printed there as the solver writes it. The
#'   exact method prints nothing.
#' @param method `"specified"` (the default) runs the library's own search,
#'   whose result equals the file driver's. It fixes a lone type-II must-hit
#'   index before branching, which on some matrices gives a rank above the
#'   smallest or only part of the scenarios of smallest rank. `"exact"`
#'   returns every hitting scenario of the smallest rank of the shared lines,
#'   each once, ordered by their column sets (ascending, as sorted vectors of
#'   column numbers); the must-hit groups are the same. See
#'   [compareMethods()].
#' @param maxScenarios For `method = "exact"`: the largest number of
#'   scenarios to return. A matrix with more scenarios of smallest rank is an
#'   error rather than an exhausted memory.
#' @return An object of class `"tarvexScenarios"`: a list with
#'   \describe{
#'   \item{groups}{the must-hit groups, a list of integer vectors of 1-based
#'     column numbers;}
#'   \item{scenarios}{a logical matrix with one row per column of `H` and one
#'     column per scenario;}
#'   \item{rank}{the common rank of the scenarios (`NA` when there are none);}
#'   \item{method}{the method that produced the result;}
#'   \item{H}{the hitting matrix as a logical matrix.}
#'   }
#' @examples
#' H <- rbind(c(1, 1, 0, 0, 0),
#'            c(0, 1, 1, 0, 0),
#'            c(1, 0, 1, 0, 0),
#'            c(0, 0, 0, 1, 1))
#' res <- findScenarios(H, quiet = TRUE)
#' res
#' summary(res)
#' plot(res, scenario = 2)
#' @export
findScenarios <- function(H, quiet = FALSE, method = c("specified", "exact"),
                          maxScenarios = 1e5) {
  if (!is.logical(quiet) || length(quiet) != 1L || is.na(quiet)) {
    stopArg("quiet", "must be TRUE or FALSE")
  }
  method <- match.arg(method)
  if (method == "exact") {
    if (!is.numeric(maxScenarios) || length(maxScenarios) != 1L || is.na(maxScenarios) ||
        maxScenarios < 1 || maxScenarios > 2^53) {
      stopArg("maxScenarios", "must be a single number in [1, 2^53]")
    }
    raw <- .Call(tarvex_findScenariosExact, H, floor(as.double(maxScenarios)))
  } else {
    raw <- .Call(tarvex_findScenarios, H, quiet)
    if (raw[[3L]] > 0) {
      warning(sprintf(paste("a block of pairwise disjoint lines with %.0f combinations exceeded",
                            "the enumeration limit of 100000: its scenarios are missing"),
                      raw[[3L]]), call. = FALSE)
    }
  }
  newScenarios(raw, H, method)
}

#' Compare the specified and the exact method on a hitting matrix
#'
#' Solves `H` with both methods of [findScenarios()] and reports whether the
#' specified method missed the smallest rank, or scenarios of the smallest
#' rank.
#'
#' @param H A hitting matrix, as for [findScenarios()].
#' @param maxScenarios Passed to the exact method.
#' @return An object of class `"tarvexComparison"`: a list with the two
#'   results (`specified`, `exact`), `rankMissed` (`TRUE` when the specified
#'   rank is above the smallest), `missed` (the exact scenarios that the
#'   specified method did not return, a logical matrix like `scenarios`) and
#'   `agree` (`TRUE` when both returned the same set of scenarios).
#' @examples
#' # Seven lines over six columns; the specified search returns 5 of the
#' # 7 scenarios of rank 3.
#' lines <- list(c(2, 4), c(1, 3), c(4, 5, 6), c(1, 3, 5), c(1, 2, 6),
#'               c(5, 6), c(2, 3, 4))
#' H <- t(sapply(lines, function(l) as.numeric(1:6 %in% l)))
#' compareMethods(H)
#' @export
compareMethods <- function(H, maxScenarios = 1e5) {
  specified <- findScenarios(H, quiet = TRUE)
  exact <- findScenarios(H, quiet = TRUE, method = "exact", maxScenarios = maxScenarios)
  key <- function(S) apply(S, 2L, function(s) paste(which(s), collapse = " "))
  specifiedKeys <- key(specified$scenarios)
  exactKeys <- key(exact$scenarios)
  missed <- exact$scenarios[, !(exactKeys %in% specifiedKeys), drop = FALSE]
  structure(list(specified = specified, exact = exact,
                 rankMissed = !identical(specified$rank, exact$rank),
                 missed = missed,
                 agree = setequal(specifiedKeys, exactKeys)),
            class = "tarvexComparison")
}

#' @rdname compareMethods
#' @param x A `"tarvexComparison"`.
#' @param ... Ignored.
#' @export
print.tarvexComparison <- function(x, ...) {
  cat(sprintf("specified method: %d scenario(s) of rank %s\n",
              ncol(x$specified$scenarios), format(x$specified$rank)))
  cat(sprintf("exact method:     %d scenario(s) of rank %s\n",
              ncol(x$exact$scenarios), format(x$exact$rank)))
  if (x$agree) {
    cat("the two methods agree\n")
  } else {
    if (x$rankMissed) cat("the specified method missed the smallest rank\n")
    cat(sprintf("scenarios of smallest rank missed by the specified method: %d\n",
                ncol(x$missed)))
    for (s in seq_len(ncol(x$missed))) {
      cat(sprintf("  %s\n", paste(columnLabels(x$exact, which(x$missed[, s])), collapse = " ")))
    }
  }
  invisible(x)
}

# Largest column count of a hitting matrix (2^24, as the file reader).
maxColumns <- 16777216L

# The integer 0/1 form of a hitting matrix, after checking it.
checkHittingMatrix <- function(H, arg) {
  if (!is.matrix(H)) stopArg(arg, "must be a matrix")
  if (!is.logical(H) && !is.numeric(H)) stopArg(arg, "must be a logical or numeric matrix")
  if (anyNA(H)) stopArg(arg, "must not contain NA")
  if (is.numeric(H) && !all(H == 0 | H == 1)) stopArg(arg, "must hold only 0 and 1")
  # The solve sizes its tables and scenarios by the column count, also when
  # there are no rows; the file reader refuses the same sizes.
  if (ncol(H) > maxColumns) stopArg(arg, sprintf("must have at most %d columns", maxColumns))
  cells <- matrix(as.integer(H), nrow(H), ncol(H))
  cells
}

newScenarios <- function(raw, H, method) {
  p <- ncol(H)
  scenarios <- matrix(raw[[2L]] == 1L, p, ncol(raw[[2L]]))
  rownames(scenarios) <- colnames(H)
  groups <- raw[[1L]]
  if (!is.null(colnames(H))) {
    groups <- lapply(groups, function(g) stats::setNames(g, colnames(H)[g]))
  }
  logicalH <- matrix(as.logical(H), nrow(H), p, dimnames = dimnames(H))
  structure(list(groups = groups, scenarios = scenarios,
                 rank = if (ncol(scenarios)) sum(scenarios[, 1L]) else NA_integer_,
                 method = method, H = logicalH),
            class = "tarvexScenarios")
}

columnLabels <- function(x, columns) {
  labels <- rownames(x$scenarios)
  if (is.null(labels)) as.character(columns) else labels[columns]
}

#' @rdname findScenarios
#' @param x,object A `"tarvexScenarios"` result.
#' @param ... Ignored.
#' @export
print.tarvexScenarios <- function(x, ...) {
  cat(sprintf("Hitting scenarios (%s method) of a %d x %d hitting matrix\n",
              x$method, nrow(x$H), ncol(x$H)))
  cat(sprintf("%d must-hit group(s)\n", length(x$groups)))
  for (g in seq_along(x$groups)) {
    cat(sprintf("  group %d: %s\n", g,
                paste(columnLabels(x, x$groups[[g]]), collapse = " ")))
  }
  n <- ncol(x$scenarios)
  cat(sprintf("%d scenario(s) of rank %s\n", n, format(x$rank)))
  for (s in seq_len(n)) {
    cat(sprintf("  scenario %d: %s\n", s,
                paste(columnLabels(x, which(x$scenarios[, s])), collapse = " ")))
  }
  invisible(x)
}

#' @rdname findScenarios
#' @export
summary.tarvexScenarios <- function(object, ...) {
  structure(list(method = object$method, lines = nrow(object$H),
                 columns = ncol(object$H),
                 groupSizes = lengths(object$groups),
                 scenarios = ncol(object$scenarios), rank = object$rank,
                 columnFrequency = rowSums(object$scenarios)),
            class = "summary.tarvexScenarios")
}

#' @rdname findScenarios
#' @export
print.summary.tarvexScenarios <- function(x, ...) {
  cat(sprintf("%s method: %d lines, %d columns\n", x$method, x$lines, x$columns))
  cat(sprintf("must-hit groups: %d (sizes %s)\n", length(x$groupSizes),
              if (length(x$groupSizes)) paste(x$groupSizes, collapse = " ") else "-"))
  cat(sprintf("scenarios: %d of rank %s\n", x$scenarios, format(x$rank)))
  if (x$scenarios > 0) {
    cat("scenarios holding each column:\n")
    print(x$columnFrequency)
  }
  invisible(x)
}

#' @rdname findScenarios
#' @param scenario The number of the scenario whose columns are marked.
#' @param col Colours of an empty cell, a 1 of the matrix, a 1 in a must-hit
#'   group's column and a 1 in a column of the chosen scenario.
#' @export
plot.tarvexScenarios <- function(x, scenario = 1, col = c("white", "grey70", "steelblue", "firebrick"), ...) {
  n <- ncol(x$scenarios)
  if (n > 0) scenario <- checkCount(scenario, "scenario", lower = 1, upper = n)
  H <- x$H
  codes <- matrix(as.integer(H), nrow(H), ncol(H))
  groupColumns <- unique(unlist(x$groups))
  codes[, groupColumns] <- codes[, groupColumns] * 2L
  if (n > 0) {
    chosen <- which(x$scenarios[, scenario])
    codes[, chosen] <- codes[, chosen] * 3L
  }
  codes[codes == 6L] <- 3L
  graphics::image(seq_len(ncol(H)), seq_len(nrow(H)), t(codes[rev(seq_len(nrow(H))), , drop = FALSE]),
        col = col, breaks = c(-0.5, 0.5, 1.5, 2.5, 3.5), axes = FALSE,
        xlab = "column", ylab = "line",
        main = if (n > 0) sprintf("scenario %d of %d (rank %d)", scenario, n, x$rank)
               else "no scenario")
  graphics::axis(1, at = seq_len(ncol(H)), labels = columnLabels(x, seq_len(ncol(H))))
  graphics::axis(2, at = seq_len(nrow(H)), labels = rev(if (is.null(rownames(H))) seq_len(nrow(H)) else rownames(H)), las = 1)
  graphics::box()
  invisible(x)
}

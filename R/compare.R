#' Compare the projection and the exact method on a hitting matrix
#'
#' Solves `H` with both methods of [findScenarios()] (with the projection,
#' `project = TRUE`) and reports whether the projection method missed the
#' smallest rank, or scenarios of the smallest rank, of the shared lines.
#'
#' Three outcomes are told apart from a missed rank:
#' \describe{
#'   \item{a refusal}{the projection method left out a block of pairwise
#'     disjoint lines beyond its enumeration limit; its result then lacks
#'     that block's scenarios, and no rank is compared;}
#'   \item{a listing beyond `maxScenarios`}{the exact method has more
#'     scenarios of smallest rank than it may list; the comparison then
#'     counts them (with the minimum-cover engine on the shared lines) and
#'     compares the counts and ranks instead of the sets;}
#'   \item{no shared lines}{every projected line is a must-hit group: by the
#'     convention of [findScenarios()] both methods return no scenario, of
#'     rank `NA`, and agree; the groups are the whole answer.}
#' }
#'
#' @param H A hitting matrix, as for [findScenarios()].
#' @param maxScenarios Passed to the exact method.
#' @return An object of class `"tarvexComparison"`: a list with the two
#'   results (`projection`, `exact`; `exact` is `NULL` when its listing
#'   exceeded `maxScenarios`), `refused` (`TRUE` when the projection method
#'   refused a block), `overflow` (`TRUE` when the exact listing exceeded
#'   `maxScenarios`), `exactRank` and `exactCount` (the smallest rank and the
#'   number of scenarios of that rank of the shared lines), `rankMissed`
#'   (`TRUE` when the projection rank is above the smallest, `NA` when a
#'   refusal leaves no rank to compare), `missed` (the exact scenarios that
#'   the projection method did not return, a list of column vectors like
#'   `scenarios`;
#'   `NULL` after an overflow), `noSharedLines` and `agree` (`TRUE` when both
#'   returned the same set of scenarios, or the same count and rank after an
#'   overflow).
#' @seealso [findScenarios()].
#' @examples
#' # Seven lines over six columns; the projection search returns 5 of the
#' # 7 scenarios of rank 3.
#' lines <- list(c(2, 4), c(1, 3), c(4, 5, 6), c(1, 3, 5), c(1, 2, 6),
#'               c(5, 6), c(2, 3, 4))
#' compareMethods(lines)
#' @export
compareMethods <- function(H, maxScenarios = 1e5) {
  refused <- FALSE
  projection <- withCallingHandlers(
    findScenarios(H, quiet = TRUE),
    tarvexRefusedBlockWarning = function(w) {
      refused <<- TRUE
      invokeRestart("muffleWarning")
    },
    tarvexEmptyLineWarning = function(w) invokeRestart("muffleWarning"))
  exact <- tryCatch(
    suppressWarnings(findScenarios(H, method = "exact", maxScenarios = maxScenarios),
                     classes = "tarvexEmptyLineWarning"),
    error = function(e) {
      if (grepl("scenarios of minimum rank: raise 'maxScenarios'", conditionMessage(e),
                fixed = TRUE)) NULL else stop(e)
    })
  overflow <- is.null(exact)
  noShared <- !overflow && length(exact) == 0L && length(projection) == 0L &&
    !refused
  if (overflow) {
    counted <- countSharedCovers(projection)
    exactRank <- counted$rank
    exactCount <- counted$count
    missed <- NULL
    agree <- !refused && identical(as.integer(projection$rank), exactRank) &&
      identical(projection$count, exactCount)
  } else {
    exactRank <- exact$rank
    exactCount <- exact$count
    projectionKeys <- format(projection)
    exactKeys <- format(exact)
    missed <- scenarioList(exact)[!(exactKeys %in% projectionKeys)]
    agree <- setequal(projectionKeys, exactKeys)
  }
  rankMissed <- if (refused && length(projection) == 0L) NA else
    !identical(as.integer(projection$rank), as.integer(exactRank))
  structure(list(projection = projection, exact = exact, refused = refused, overflow = overflow,
                 exactRank = exactRank, exactCount = exactCount, rankMissed = rankMissed,
                 missed = missed, noSharedLines = noShared, agree = agree),
            class = "tarvexComparison")
}

# The smallest rank and the number of minimum covers of the shared lines of
# a projection result, counted by the minimum-cover engine without listing.
countSharedCovers <- function(projection) {
  shared <- sharedLines(resultLines(projection), projection$p)
  if (!length(shared)) return(list(rank = NA_integer_, count = 0))
  covers <- findScenarios(structure(shared, p = projection$p), method = "exact",
                          project = FALSE, maxScenarios = 0)
  list(rank = as.integer(covers$rank), count = covers$count)
}

# The shared lines of the projection: each line keeps its most-hit columns,
# lines with no 1 and repeats go, and the lines whose columns no other
# projected line holds (the must-hit groups) are left out.
sharedLines <- function(lines, p) {
  lines <- lines[lengths(lines) > 0L]
  hits <- tabulate(unlist(lines, use.names = FALSE), p)
  projected <- unique(lapply(lines, function(l) l[hits[l] == max(hits[l])]))
  projectedHits <- tabulate(unlist(projected, use.names = FALSE), p)
  Filter(function(l) any(projectedHits[l] >= 2L), projected)
}

#' @rdname compareMethods
#' @param x A `"tarvexComparison"`.
#' @param ... Ignored.
#' @export
print.tarvexComparison <- function(x, ...) {
  checkResult(x, maker = "compareMethods()")
  cat(sprintf("projection method: %d scenario(s) of rank %s\n",
              length(x$projection), format(x$projection$rank)))
  if (x$overflow) {
    cat(sprintf("exact method:      %s scenario(s) of rank %s, more than it may list\n",
                format(x$exactCount), format(x$exactRank)))
  } else {
    cat(sprintf("exact method:      %d scenario(s) of rank %s\n",
                length(x$exact), format(x$exact$rank)))
  }
  if (x$refused) {
    cat("the projection method refused a block beyond its enumeration limit:",
        "that block's scenarios are missing\n")
  }
  if (x$noSharedLines) {
    cat("no shared lines: every line is a must-hit group, and by convention",
        "both methods return no scenario\n")
  }
  if (x$agree) {
    cat("the two methods agree\n")
    return(invisible(x))
  }
  if (isTRUE(x$rankMissed)) cat("the projection method missed the smallest rank\n")
  if (x$overflow) {
    found <- if (isTRUE(x$rankMissed) || x$refused) 0 else x$projection$count
    cat(sprintf("scenarios of smallest rank missed by the projection method: %s (by count)\n",
                format(x$exactCount - found)))
    return(invisible(x))
  }
  cat(sprintf("scenarios of smallest rank missed by the projection method: %d\n",
              length(x$missed)))
  texts <- vapply(scenarioList(list(scenarios = x$missed)), function(s) {
    paste(columnLabels(x$exact, s), collapse = " ")
  }, character(1))
  printSome(texts, "missed", 5L)
  invisible(x)
}

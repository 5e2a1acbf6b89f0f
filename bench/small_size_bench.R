# The cost of a wrapper call at small sizes, where the work itself is a few
# nanoseconds and everything else is the call: sampleMedians() on one sample
# of 10 values against matrixStats::colMedians(), and maxTimesInner() at
# n = 10 against max(x * y). Each wrapper is then taken apart: the R-level
# checks alone, the .Call entry alone (its own checks, the native work and
# the result), and an empty closure and an empty .Call for the floor of any
# call. Medians of bench::mark over many iterations, in microseconds.
#
#   R_LIBS=<library with tarvex> Rscript bench/small_size_bench.R
suppressPackageStartupMessages({
  library(tarvex)
  library(bench)
  library(matrixStats)
})

ns <- asNamespace("tarvex")

# Median time of each expression in microseconds, after checking that the
# expressions of one group give the same value.
timed <- function(..., check = TRUE) {
  marks <- bench::mark(..., min_iterations = 20000, iterations = 200000, check = check,
                       filter_gc = TRUE, time_unit = "us")
  stats::setNames(as.numeric(marks$median), names(list(...)))
}

set.seed(1)
x10 <- matrix(rnorm(10), 10, 1)
a <- runif(10)
b <- runif(10)

callMedians <- function(x) .Call(ns$tarvex_sampleMedians, x)
callInner <- function(x, y) .Call(ns$tarvex_maxTimesInner, x, y)
medianChecks <- function(x) {
  ns$checkNumericMatrix(x, "x")
  if (nrow(x) < 1L) ns$stopArg("x", "must have at least one row")
  ns$doubleMatrix(x)
  colnames(x)
  NULL
}
innerChecks <- function(x, y) {
  if (!is.numeric(x)) ns$stopArg("x", "must be a numeric vector")
  if (!is.numeric(y)) ns$stopArg("y", "must be a numeric vector")
  if (length(x) != length(y)) ns$stopArg("y", "must have the same length as 'x'")
  ns$doubleData(x)
  ns$doubleData(y)
  NULL
}
empty <- function(x) NULL
# What the R side of sampleMedians() could do at the least, with the cell
# count and NaN left to the entry (which checks both again today): the
# matrix test, the type, the conversion and the column names read from
# dimnames() rather than through colnames().
leanMedianChecks <- function(x) {
  if (!is.matrix(x) || !is.numeric(x)) ns$stopArg("x", "must be a numeric matrix")
  if (!is.double(x)) storage.mode(x) <- "double"
  dimnames(x)[[2L]]
  NULL
}
# maxTimesInner() with a fast path for two double vectors, which the entry
# checks in full (type, length, NA) as it reads them; other types go the
# checked way.
leanInner <- function(x, y) {
  if (is.double(x) && is.double(y)) return(.Call(ns$tarvex_maxTimesInner, x, y))
  maxTimesInner(x, y)
}

# The same value from each way of taking the median.
stopifnot(identical(sampleMedians(x10), colMedians(x10)),
          identical(callMedians(x10), colMedians(x10)),
          identical(maxTimesInner(a, b), max(a * b)),
          identical(callInner(a, b), max(a * b)),
          identical(leanInner(a, b), max(a * b)))

medians <- timed(
  `sampleMedians(x)` = sampleMedians(x10),
  `matrixStats::colMedians(x)` = colMedians(x10),
  `.Call entry alone` = callMedians(x10))
medianParts <- timed(
  `R checks alone` = medianChecks(x10),
  `leaner R checks` = leanMedianChecks(x10),
  `empty closure` = empty(x10), check = FALSE)
inner <- timed(
  `maxTimesInner(x, y)` = maxTimesInner(a, b),
  `max(x * y)` = max(a * b),
  `.Call entry alone` = callInner(a, b))
innerParts <- timed(
  `R checks alone` = innerChecks(a, b),
  `double fast path` = leanInner(a, b),
  `empty closure` = empty(a), check = FALSE)

# Each piece of the R checks of sampleMedians(), alone.
pieces <- timed(
  `is.matrix(x)` = is.matrix(x10),
  `holdsCells(x)` = ns$holdsCells(x10),
  `checkNumericMatrix(x, "x")` = ns$checkNumericMatrix(x10, "x"),
  `nrow(x)` = nrow(x10),
  `doubleMatrix(x)` = ns$doubleMatrix(x10),
  `colnames(x)` = colnames(x10), check = FALSE)

show <- function(title, values, peer) {
  cat(sprintf("\n%s\n", title))
  for (k in seq_along(values)) {
    cat(sprintf("  %-32s %8.3f us  %5.2fx the peer\n", names(values)[k], values[k],
                values[k] / peer))
  }
}
show("sampleMedians() on 10 values", c(medians, medianParts), medians[[2L]])
show("maxTimesInner() at n = 10", c(inner, innerParts), inner[[2L]])
show("pieces of sampleMedians()'s R checks", pieces, medians[[2L]])

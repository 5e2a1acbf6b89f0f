# The shared argument checkers, called directly: for each a table of inputs
# with the exact error text or, for an accepted input, the value handed back.
# Errors carry no call, so the user sees the check and not its place.

ns <- asNamespace("tarvex")

# Each case: a call of a checker (evaluated in the package) and either the
# error text it stops with or, with error = NA, the value it gives.
checkCases <- function(cases) {
  for (case in cases) {
    label <- paste(deparse(case$call), collapse = " ")
    if (is.na(case$error)) {
      value <- eval(case$call, ns)
      if (!is.null(case$value)) expect_identical(value, case$value, label = label)
    } else {
      caught <- tryCatch(eval(case$call, ns), error = function(e) e)
      expect_s3_class(caught, "error")
      expect_identical(conditionMessage(caught), case$error, label = label)
      expect_null(conditionCall(caught), label = label)
    }
  }
}

ok <- function(call, value = NULL) list(call = call, error = NA, value = value)
fails <- function(call, error) list(call = call, error = error)

test_that("checkDouble takes numbers, refuses other types and NA, and NaN when asked to", {
  checkCases(list(
    ok(quote(checkDouble(c(1.5, -2), "x")), c(1.5, -2)),
    ok(quote(checkDouble(1:3, "x")), 1:3),
    ok(quote(checkDouble(numeric(0), "x")), numeric(0)),
    ok(quote(checkDouble(c(1, NaN), "x", allowNaN = TRUE)), c(1, NaN)),
    fails(quote(checkDouble("1", "x")), "Argument 'x' must be a numeric vector"),
    fails(quote(checkDouble(TRUE, "flag")), "Argument 'flag' must be a numeric vector"),
    fails(quote(checkDouble(list(1), "x")), "Argument 'x' must be a numeric vector"),
    fails(quote(checkDouble(c(1, NA), "x")), "Argument 'x' must not contain NA"),
    fails(quote(checkDouble(NA_integer_, "x")), "Argument 'x' must not contain NA"),
    fails(quote(checkDouble(c(1, NaN), "x")), "Argument 'x' must not contain NA"),
    fails(quote(checkDouble(c(NaN, NA), "x", allowNaN = TRUE)), "Argument 'x' must not contain NA")
  ))
})

test_that("checkMatrix wants a numeric matrix free of NA", {
  checkCases(list(
    ok(quote(checkMatrix(diag(2), "H")), diag(2)),
    ok(quote(checkMatrix(matrix(c(NaN, 1), 1), "x", allowNaN = TRUE)), matrix(c(NaN, 1), 1)),
    ok(quote(checkMatrix(matrix(0, 0, 3), "H")), matrix(0, 0, 3)),
    fails(quote(checkMatrix(1:4, "H")), "Argument 'H' must be a matrix"),
    fails(quote(checkMatrix(data.frame(a = 1), "H")), "Argument 'H' must be a matrix"),
    fails(quote(checkMatrix(matrix("1"), "H")), "Argument 'H' must be a numeric matrix"),
    fails(quote(checkMatrix(matrix(TRUE), "H")), "Argument 'H' must be a numeric matrix"),
    fails(quote(checkMatrix(matrix(c(1, NA), 1), "H")), "Argument 'H' must not contain NA"),
    fails(quote(checkMatrix(matrix(NaN), "H")), "Argument 'H' must not contain NA")
  ))
  # Objects whose dimensions match their values; those that do not are made
  # and refused only in a child process, below.
  expect_true(ns$holdsCells(matrix(1:6, 2)))
  expect_true(ns$holdsCells(1:3))
  expect_true(ns$holdsCells(list(1, 2)))
  expect_true(ns$holdsCells(array(0, c(2, 0, 3))))
})

# Every function that takes a matrix refuses one whose dim claims more values
# than it holds (each family's bad-input rows show its own); here the shared
# check itself, in a child R, on every atomic type and on a negative dim.
test_that("the cell check refuses a dim that its values do not fill, in any type", {
  expectCasesInChild(list(
    valueCase("holdsCells: double dim beyond its values",
              "tarvex:::holdsCells(lyingMatrix(1, c(100L, 100L)))", "FALSE"),
    valueCase("holdsCells: integer dim beyond its values",
              "tarvex:::holdsCells(lyingMatrix(1:3, c(2L, 2L)))", "FALSE"),
    valueCase("holdsCells: logical dim beyond its values",
              "tarvex:::holdsCells(lyingMatrix(TRUE, c(3L, 3L)))", "FALSE"),
    valueCase("holdsCells: character dim beyond its values",
              'tarvex:::holdsCells(lyingMatrix("a", c(1L, 2L)))', "FALSE"),
    valueCase("holdsCells: negative dim of one value",
              "tarvex:::holdsCells(lyingMatrix(1, c(-1L, -1L)))", "FALSE"),
    valueCase("holdsCells: dim of fewer cells than values",
              "tarvex:::holdsCells(lyingMatrix(1:6, c(2L, 2L)))", "FALSE"),
    errorCase("checkCells: names the argument",
              'tarvex:::checkCells(lyingMatrix(TRUE, c(3L, 3L)), "H")', cellsError("H")),
    errorCase("checkMatrix: the cells before the type",
              'tarvex:::checkMatrix(lyingMatrix("a", c(3L, 3L)), "A")', cellsError("A"))
  ))
})

test_that("checkCount wants one whole number in its range and gives it as an integer", {
  whole <- "must be a single whole number in [0, 2147483647]"
  checkCases(list(
    ok(quote(checkCount(3, "n")), 3L),
    ok(quote(checkCount(0L, "n")), 0L),
    ok(quote(checkCount(-0, "n")), 0L),
    ok(quote(checkCount(.Machine$integer.max, "n")), .Machine$integer.max),
    ok(quote(checkCount(5, "n", lower = 1, upper = 5)), 5L),
    ok(quote(checkCount(-7, "code", lower = -.Machine$integer.max)), -7L),
    fails(quote(checkCount(2.5, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(-1, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(NA, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(NA_real_, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(NaN, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(Inf, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(2^31, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(c(1, 2), "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(integer(0), "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount("1", "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(TRUE, "n")), paste("Argument 'n'", whole)),
    fails(quote(checkCount(0, "scenario", lower = 1, upper = 4)),
          "Argument 'scenario' must be a single whole number in [1, 4]"),
    fails(quote(checkCount(6, "scenario", lower = 1, upper = 5)),
          "Argument 'scenario' must be a single whole number in [1, 5]"),
    fails(quote(checkCount(-2147483648, "code", lower = -.Machine$integer.max)),
          "Argument 'code' must be a single whole number in [-2147483647, 2147483647]"),
    fails(quote(checkColumnCount(16777217, "res$p")),
          "Argument 'res$p' must be a single whole number in [0, 16777216]")
  ))
})

test_that("points, pairs and single numbers: shape first, then NA", {
  checkCases(list(
    ok(quote(checkPoints(matrix(c(0, NaN, 1, 2), 2), "P"))),
    fails(quote(checkPoints(matrix(1:6, 3), "P")), "Argument 'P' must have 2 rows (x and y)"),
    fails(quote(checkPoints(c(1, 2), "Q")), "Argument 'Q' must be a matrix"),
    fails(quote(checkPoints(matrix(c(1, NA), 2), "P")), "Argument 'P' must not contain NA"),
    ok(quote(checkPair(c(NaN, 1), "lower"))),
    fails(quote(checkPair(1, "lower")), "Argument 'lower' must have length 2"),
    fails(quote(checkPair(1:3, "extent")), "Argument 'extent' must have length 2"),
    fails(quote(checkPair(c(NA, 1), "extent")), "Argument 'extent' must not contain NA"),
    fails(quote(checkPair("a", "extent")), "Argument 'extent' must be a numeric vector"),
    ok(quote(checkNumber(NaN, "d"))),
    fails(quote(checkNumber(numeric(0), "d")), "Argument 'd' must be a single number"),
    fails(quote(checkNumber(c(1, 2), "d")), "Argument 'd' must be a single number")
  ))
})

test_that("numbers in an interval: open and closed ends, and NaN never inside", {
  inUnit <- "Argument 'u' must hold numbers in [0, 1]"
  checkCases(list(
    ok(quote(checkNumberIn(0.5, "rho", -1, 1, open = c(TRUE, TRUE)))),
    ok(quote(checkNumberIn(Inf, "d", 0, Inf))),
    ok(quote(checkNumberIn(-0, "d", 0, Inf))),
    ok(quote(checkNumberIn(0, "u", 0, 1, open = c(FALSE, TRUE)))),
    fails(quote(checkNumberIn(1, "rho", -1, 1, open = c(TRUE, TRUE))),
          "Argument 'rho' must be a single number in (-1, 1)"),
    fails(quote(checkNumberIn(-1, "rho", -1, 1, open = c(TRUE, TRUE))),
          "Argument 'rho' must be a single number in (-1, 1)"),
    fails(quote(checkNumberIn(NaN, "rho", -1, 1, open = c(TRUE, TRUE))),
          "Argument 'rho' must be a single number in (-1, 1)"),
    fails(quote(checkNumberIn(Inf, "s1", 0, Inf, open = c(TRUE, TRUE))),
          "Argument 's1' must be a single number in (0, Inf)"),
    fails(quote(checkNumberIn(-1e-300, "d", 0, Inf)),
          "Argument 'd' must be a single number in [0, Inf]"),
    fails(quote(checkNumberIn(1, "u", 0, 1, open = c(FALSE, TRUE))),
          "Argument 'u' must be a single number in [0, 1)"),
    fails(quote(checkNumberIn(c(0, 1), "d", 0, Inf)), "Argument 'd' must be a single number"),
    ok(quote(checkNumbersIn(c(0, 0.5, 1), "u", 0, 1))),
    ok(quote(checkNumbersIn(numeric(0), "u", 0, 1))),
    fails(quote(checkNumbersIn(c(0.5, 1.5), "u", 0, 1)), inUnit),
    fails(quote(checkNumbersIn(c(-0.5, 0.5), "u", 0, 1)), inUnit),
    fails(quote(checkNumbersIn(c(0.5, NaN), "u", 0, 1)), inUnit),
    fails(quote(checkNumbersIn(c(1, 0), "alpha", 0, Inf, open = c(TRUE, TRUE))),
          "Argument 'alpha' must hold numbers in (0, Inf)")
  ))
})

test_that("weight bases and cumulative weights", {
  base <- "Argument 'zHat' must hold finite numbers other than 0"
  sorted <- "Argument 'cumulative' must be nondecreasing and free of NaN"
  checkCases(list(
    ok(quote(checkWeightBase(c(2, -3, 0.5), "zHat"))),
    ok(quote(checkWeightBase(numeric(0), "zHat"))),
    fails(quote(checkWeightBase(c(1, 0), "zHat")), base),
    fails(quote(checkWeightBase(-0, "zHat")), base),
    fails(quote(checkWeightBase(c(1, Inf), "zHat")), base),
    fails(quote(checkWeightBase(-Inf, "zHat")), base),
    fails(quote(checkWeightBase(NaN, "zHat")), base),
    fails(quote(checkWeightBase(NA_real_, "zHat")), "Argument 'zHat' must not contain NA"),
    ok(quote(checkCumulative(c(0.2, 0.2, 1), "cumulative"))),
    ok(quote(checkCumulative(-Inf, "cumulative"))),
    fails(quote(checkCumulative(numeric(0), "cumulative")),
          "Argument 'cumulative' must hold at least one cumulative weight"),
    fails(quote(checkCumulative(c(0.5, 0.2), "cumulative")), sorted),
    fails(quote(checkCumulative(c(0.1, NaN, 1), "cumulative")), sorted),
    fails(quote(checkCumulative(NaN, "cumulative")), sorted)
  ))
})

test_that("checkLineList wants whole column numbers from 1 to p and gives integer lines", {
  lines <- "Argument 'res' must hold lines of whole column numbers between 1 and the column count"
  checkCases(list(
    ok(quote(checkLineList(list(c(1, 3), 2L), 3L)), list(c(1L, 3L), 2L)),
    ok(quote(checkLineList(list(), 0L)), list()),
    ok(quote(checkLineList(list(integer(0)), 2L)), list(integer(0))),
    fails(quote(checkLineList(list(c(1, 4)), 3L)), lines),
    fails(quote(checkLineList(list(0), 3L)), lines),
    fails(quote(checkLineList(list(1.5), 3L)), lines),
    fails(quote(checkLineList(list(c(1, NA)), 3L)), lines),
    fails(quote(checkLineList(list("1"), 3L)), lines),
    fails(quote(checkLineList(list(TRUE), 3L)), lines),
    fails(quote(checkLineList(c(1, 2), 3L)), lines)
  ))
})

test_that("the data handed to native code is double, without copying what already is", {
  m <- matrix(1:4, 2, dimnames = list(c("a", "b"), NULL))
  expect_identical(ns$doubleData(m), c(1, 2, 3, 4))
  x <- matrix(c(0.5, 2), 1)
  expect_identical(ns$doubleData(x), x)
  converted <- ns$doubleMatrix(m)
  expect_identical(typeof(converted), "double")
  expect_identical(dim(converted), c(2L, 2L))
  expect_identical(dimnames(converted), dimnames(m))
})

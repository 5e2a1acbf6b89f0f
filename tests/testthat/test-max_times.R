test_that("tarvexInner through .C gives the worked values", {
  inner <- function(x, y) {
    .C("tarvexInner", length(x), as.double(x), as.double(y), double(1),
       NAOK = TRUE, PACKAGE = "tarvex")[[4]]
  }
  cases <- list(
    list(name = "n = 0 writes 0", x = double(), y = double(), want = 0),
    list(name = "negative floored", x = c(-1, -2), y = c(1, 1), want = 0),
    list(name = "largest product", x = c(2, 3), y = c(4, 1), want = 8),
    list(name = "NaN skipped", x = c(NaN, 3), y = c(4, 1), want = 3)
  )
  for (case in cases) {
    expect_identical(inner(case$x, case$y), case$want, label = case$name)
    expect_identical(maxTimesInner(case$x, case$y), case$want, label = case$name)
  }
  # The result slot is written even when it came in non-zero.
  expect_identical(.C("tarvexInner", 0L, double(), double(), 5,
                      PACKAGE = "tarvex")[[4]], 0)
})

test_that("tarvexInner2 accumulates into C", {
  A <- matrix(c(1, 2, 3, 4), 2)
  B <- matrix(c(5, 6), 2)
  raw <- .C("tarvexInner2", 2L, 2L, 1L, as.double(A), as.double(B),
            C = c(0, 0), PACKAGE = "tarvex")$C
  expect_identical(raw, c(12, 24))
  expect_identical(maxTimesProduct(A, B), matrix(c(12, 24), 2, 1))
  high <- matrix(c(100, 200), 2, 1)
  expect_identical(maxTimesProduct(A, B, high), high)
  zeroCols <- .C("tarvexInner2", 2L, 2L, 0L, as.double(A), as.double(B),
                 C = c(7, 8), PACKAGE = "tarvex")$C
  expect_identical(zeroCols, c(7, 8))
})

test_that("maxTimesProduct matches a plain R evaluation", {
  set.seed(1)
  A <- matrix(rnorm(60), 6, 10)
  B <- matrix(rnorm(42), 6, 7)
  A[3, 4] <- NaN
  want <- matrix(0, 10, 7)
  for (i in 1:7) for (j in 1:10) for (k in 1:6) {
    p <- A[k, j] * B[k, i]
    if (!is.nan(p) && p > want[j, i]) want[j, i] <- p
  }
  expect_identical(maxTimesProduct(A, B), want)
})

test_that("the wrappers name the argument that is wrong", {
  errors <- list(
    list(quote(maxTimesInner("a", 1)), "Argument 'x' must be a numeric vector"),
    list(quote(maxTimesInner(1, c(1, 2))), "Argument 'y' must have the same length as 'x'"),
    list(quote(maxTimesInner(c(1, NA), c(1, 2))), "Argument 'x' must not contain NA"),
    list(quote(maxTimesProduct(1:4, matrix(1, 4))), "Argument 'A' must be a matrix"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 3, 1))),
         "Argument 'B' must have as many rows as 'A'"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(NA_real_, 2, 1))),
         "Argument 'B' must not contain NA"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 2, 1), matrix(0, 1, 1))),
         "Argument 'C' must be an ncol(A) x ncol(B) matrix")
  )
  for (case in errors) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
  }
})

test_that("R refuses .C calls with the wrong count or types", {
  expect_error(.C("tarvexInner", 1L, 1, 1, PACKAGE = "tarvex"),
               "Incorrect number of arguments")
  expect_error(.C("tarvexInner", 1, 1, 1, double(1), PACKAGE = "tarvex"),
               "type")
})

test_that("integer matrices give the product of their double form", {
  A <- matrix(1:4, 2)
  B <- matrix(5:6, 2)
  expect_identical(maxTimesProduct(A, B), matrix(c(12, 24), 2))
  expect_identical(maxTimesProduct(A + 0, B + 0), matrix(c(12, 24), 2))
})

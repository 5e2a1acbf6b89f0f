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
  # The wrapper is the analogue of A %*% B: the routine's product is t(A) by B.
  expect_identical(maxTimesProduct(t(A), B), matrix(c(12, 24), 2, 1))
  high <- matrix(c(100, 200), 2, 1)
  expect_identical(maxTimesProduct(t(A), B, high), high)
  zeroCols <- .C("tarvexInner2", 2L, 2L, 0L, as.double(A), as.double(B),
                 C = c(7, 8), PACKAGE = "tarvex")$C
  expect_identical(zeroCols, c(7, 8))
})

# The max-times analogue of A %*% B written out as a plain loop: each cell
# from its floor, each product in order of k, replaced only when strictly
# greater (so NaN products never enter).
plainMaxTimes <- function(A, B, C = matrix(0, nrow(A), ncol(B))) {
  for (i in seq_len(nrow(A))) for (j in seq_len(ncol(B))) for (k in seq_len(ncol(A))) {
    p <- A[i, k] * B[k, j]
    if (!is.nan(p) && p > C[i, j]) C[i, j] <- p
  }
  C
}

test_that("maxTimesProduct is the max-times analogue of A %*% B", {
  set.seed(1)
  signRich <- function(n) sample(c(-2, -1, -0, 0, 0.5, 1, 3, NaN, Inf, -Inf), n, replace = TRUE)
  cases <- list(
    list(name = "random", A = matrix(rnorm(60), 10, 6), B = matrix(rnorm(42), 6, 7)),
    list(name = "NaN, zeros and signs", A = matrix(signRich(48), 8, 6),
         B = matrix(signRich(54), 6, 9)),
    list(name = "negative floor", A = matrix(signRich(20), 4, 5), B = matrix(signRich(15), 5, 3),
         C = matrix(-1, 4, 3)),
    list(name = "long thin", A = matrix(rnorm(300), 100, 3), B = matrix(rnorm(6), 3, 2)),
    list(name = "short wide", A = matrix(rnorm(40), 1, 40), B = matrix(rnorm(40 * 33), 40, 33)),
    list(name = "no inner dimension", A = matrix(0, 3, 0), B = matrix(0, 0, 2)),
    list(name = "no rows", A = matrix(0, 0, 4), B = matrix(1, 4, 2))
  )
  for (case in cases) {
    C <- if (is.null(case$C)) matrix(0, nrow(case$A), ncol(case$B)) else case$C
    want <- plainMaxTimes(case$A, case$B, C)
    got <- if (is.null(case$C)) maxTimesProduct(case$A, case$B) else
      maxTimesProduct(case$A, case$B, case$C)
    expect_identical(got, want, label = case$name)
    raw <- .C("tarvexInner2", nrow(case$B), nrow(case$A), ncol(case$B), as.double(t(case$A)),
              as.double(case$B), C = as.double(C), NAOK = TRUE, PACKAGE = "tarvex")$C
    expect_identical(as.vector(got), raw, label = paste(case$name, "against .C"))
  }
  A <- matrix(1:4, 2, dimnames = list(c("r1", "r2"), NULL))
  B <- matrix(5:8, 2, dimnames = list(NULL, c("c1", "c2")))
  expect_identical(dimnames(maxTimesProduct(A, B)), list(c("r1", "r2"), c("c1", "c2")))
  expect_identical(maxTimesProduct(A, c(1, 1)), matrix(c(3, 4), 2, 1,
                                                       dimnames = list(c("r1", "r2"), NULL)))
})

# Columns of the max-times product by a vectorised plain-R form: the largest
# of 0 and the non-NaN products of each row of A with each column of B.
plainMaxTimesColumns <- function(A, B) {
  apply(B, 2, function(b) apply(A, 1, function(a) max(0, a * b, na.rm = TRUE)))
}

test_that("a large product in chunks equals the product of its blocks", {
  # More result columns than one chunk holds: every chunk boundary must agree.
  set.seed(2)
  A <- matrix(rnorm(600 * 400), 600, 400)
  B <- matrix(rnorm(400 * 700), 400, 700)
  got <- maxTimesProduct(A, B)
  halves <- cbind(maxTimesProduct(A, B[, 1:351]), maxTimesProduct(A, B[, 352:700]))
  expect_identical(got, halves)
  probe <- sample(700, 5)
  expect_identical(got[, probe], plainMaxTimesColumns(A, B[, probe, drop = FALSE]))
})

test_that("an interrupt of a long product reaches the caller as R's interrupt condition", {
  skip_on_os("windows")
  out <- runRscript(c(
    # The product waits at its first stop poll until the interrupt comes, so
    # the row holds on a machine of any speed.
    "A <- matrix(runif(1000 * 1000), 1000); B <- A",
    "tarvex:::holdStopPolls(TRUE)",
    "pid <- Sys.getpid()",
    "job <- parallel::mcparallel({ Sys.sleep(1); tools::pskill(pid, tools::SIGINT) })",
    "outcome <- tryCatch({ maxTimesProduct(A, B); 'finished' },",
    "  interrupt = function(e) 'interrupt', error = function(e) conditionMessage(e))",
    "parallel::mccollect(job)",
    "tarvex:::holdStopPolls(FALSE)",
    "cat('OUTCOME', outcome, '\\n')",
    "cat('AFTER', maxTimesInner(c(2, 3), c(4, 1)), '\\n')"))
  expect_true("OUTCOME interrupt " %in% out, label = paste(out, collapse = "\n"))
  expect_true("AFTER 8 " %in% out)
})

test_that("the wrappers name the argument that is wrong", {
  errors <- list(
    list(quote(maxTimesInner("a", 1)), "Argument 'x' must be a numeric vector"),
    list(quote(maxTimesInner(1, c(1, 2))), "Argument 'y' must have the same length as 'x'"),
    list(quote(maxTimesInner(c(1, NA), c(1, 2))), "Argument 'x' must not contain NA"),
    list(quote(maxTimesProduct(1:4, matrix(1, 4))), "Argument 'A' must be a matrix"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 3, 1))),
         "Argument 'B' must have as many rows as 'A' has columns"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(NA_real_, 2, 1))),
         "Argument 'B' must not contain NA"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 2, 1), matrix(0, 1, 1))),
         "Argument 'C' must be an nrow(A) x ncol(B) matrix"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 2, 1), NULL)),
         "Argument 'C' must be a matrix"),
    list(quote(maxTimesProduct(matrix(1, 2, 2), matrix(1, 2, 1), matrix(NA_real_, 2, 1))),
         "Argument 'C' must not contain NA"),
    list(quote(maxTimesInner(1, NA_real_)), "Argument 'y' must not contain NA")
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

# Bad input, each row in a child R (expectCasesInChild): the wrappers given
# wrong types, NA, lengths that differ, empty and lying matrices, and raw
# .C and .Call calls of the routines with counts that match their vectors.
maxTimesBadInput <- list(
  errorCase("maxTimesInner: character x", 'maxTimesInner("a", 1)',
            "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: list x", "maxTimesInner(list(1), 1)",
            "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: NULL x", "maxTimesInner(NULL, NULL)",
            "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: logical y", "maxTimesInner(1, TRUE)",
            "Argument 'y' must be a numeric vector"),
  errorCase("maxTimesInner: complex x", "maxTimesInner(1i, 1)",
            "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: NA x", "maxTimesInner(NA_real_, 1)",
            "Argument 'x' must not contain NA"),
  errorCase("maxTimesInner: lengths differ", "maxTimesInner(1:2, 1)",
            "Argument 'y' must have the same length as 'x'"),
  valueCase("maxTimesInner: empty vectors", "maxTimesInner(numeric(0), numeric(0))", "0"),
  valueCase("maxTimesInner: NaN product skipped", "maxTimesInner(c(NaN, 2), c(1, 3))", "6"),
  valueCase("maxTimesInner: Inf", "maxTimesInner(Inf, 1)", "Inf"),
  valueCase("maxTimesInner: Inf times 0 skipped", "maxTimesInner(Inf, 0)", "0"),
  errorCase("maxTimesProduct: vector A", "maxTimesProduct(1:2, matrix(1))",
            "Argument 'A' must be a matrix"),
  errorCase("maxTimesProduct: data frame B", "maxTimesProduct(matrix(1), data.frame(a = 1))",
            "Argument 'B' must be a matrix"),
  errorCase("maxTimesProduct: NA in B", "maxTimesProduct(matrix(1), matrix(NA_real_))",
            "Argument 'B' must not contain NA"),
  errorCase("maxTimesProduct: inner sizes differ", "maxTimesProduct(matrix(1, 2), matrix(1, 3))",
            "Argument 'B' must have as many rows as 'A' has columns"),
  errorCase("maxTimesProduct: C of wrong shape",
            "maxTimesProduct(matrix(1, 2, 1), matrix(1, 1, 2), matrix(0, 1, 1))",
            "Argument 'C' must be an nrow(A) x ncol(B) matrix"),
  errorCase("maxTimesProduct: NULL C", "maxTimesProduct(matrix(1), matrix(1), NULL)",
            "Argument 'C' must be a matrix"),
  valueCase("maxTimesProduct: no rows", "maxTimesProduct(matrix(0, 0, 2), matrix(0, 2, 3))",
            "matrix(0, 0, 3)"),
  valueCase("maxTimesProduct: no inner size", "maxTimesProduct(matrix(0, 2, 0), matrix(0, 0, 3))",
            "matrix(0, 2, 3)"),
  errorCase("maxTimesProduct: dim of A beyond its values",
            "maxTimesProduct(lyingMatrix(1, c(100L, 100L)), matrix(1, 100, 1))", cellsError("A")),
  errorCase("maxTimesProduct: dim of C beyond its values",
            "maxTimesProduct(matrix(1, 100, 1), matrix(1, 1, 100), lyingMatrix(0, c(100L, 100L)))",
            cellsError("C")),
  errorCase(".C tarvexInner: double count", '.C("tarvexInner", 1.5, 1, 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 1 in call to tarvexInner"),
  errorCase(".C tarvexInner: too few arguments", '.C("tarvexInner", 1L, 1, 1, PACKAGE = "tarvex")',
            "Incorrect number of arguments (3), expecting 4 for 'tarvexInner'"),
  errorCase(".C tarvexInner: NA without NAOK",
            '.C("tarvexInner", 1L, NA_real_, 1, 0, PACKAGE = "tarvex")',
            "NA/NaN/Inf in foreign function call (arg 2)"),
  errorCase(".C tarvexInner: character vector",
            '.C("tarvexInner", 1L, "a", 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 2 in call to tarvexInner"),
  valueCase(".C tarvexInner: n 0", '.C("tarvexInner", 0L, 5, 5, 0, PACKAGE = "tarvex")[[4]]', "0"),
  valueCase(".C tarvexInner: negative n",
            '.C("tarvexInner", -5L, 5, 5, 0, PACKAGE = "tarvex")[[4]]', "0"),
  errorCase(".C tarvexInner2: double counts",
            '.C("tarvexInner2", 1, 1L, 1L, 1, 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 1 in call to tarvexInner2"),
  valueCase(".C tarvexInner2: n 0 keeps C",
            '.C("tarvexInner2", 0L, 1L, 1L, 1, 1, C = 7, PACKAGE = "tarvex")$C', "7"),
  valueCase(".C tarvexInner2: negative m keeps C",
            '.C("tarvexInner2", 1L, -1L, 1L, 1, 1, C = 7, PACKAGE = "tarvex")$C', "7"),
  errorCase(".Call maxTimesInner: y shorter than x",
            '.Call("tarvex_maxTimesInner", c(1, 2, 3), 1, PACKAGE = "tarvex")',
            "Argument 'y' must have the same length as 'x'"),
  errorCase(".Call maxTimesProduct: inner sizes differ",
            paste('.Call("tarvex_maxTimesProduct", matrix(1, 2, 3), matrix(1, 1, 2), NULL,',
                  'PACKAGE = "tarvex")'),
            "Argument 'B' must have as many rows as 'A' has columns"),
  errorCase(".Call maxTimesProduct: C of wrong shape",
            paste('.Call("tarvex_maxTimesProduct", matrix(1, 2, 3), matrix(1, 3, 2),',
                  'matrix(0, 1, 1), PACKAGE = "tarvex")'),
            "Argument 'C' must be an nrow(A) x ncol(B) matrix"),
  errorCase(".Call maxTimesProduct: dim of B beyond its values",
            paste('.Call("tarvex_maxTimesProduct", matrix(1, 1, 100),',
                  'lyingMatrix(1, c(100L, 100L)), NULL, PACKAGE = "tarvex")'),
            cellsError("B"))
)

test_that("bad input to the max-times products ends in its error or result, and R survives", {
  expectCasesInChild(maxTimesBadInput)
})

test_that("integer matrices give the product of their double form", {
  A <- matrix(1:4, 2)
  B <- matrix(5:6, 2)
  expect_identical(maxTimesProduct(t(A), B), matrix(c(12, 24), 2))
  expect_identical(maxTimesProduct(t(A) + 0, B + 0), matrix(c(12, 24), 2))
  expect_identical(maxTimesProduct(t(A), B, matrix(13L, 2, 1)), matrix(c(13, 24), 2))
  expect_identical(maxTimesInner(2:3, c(4L, 1L)), 8)
})

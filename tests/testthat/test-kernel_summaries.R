rawKernel <- function(P, Q, rho, s1, s2, out = double(ncol(P) * ncol(Q))) {
  .C("HP2dC", rho, s1, s2, ncol(P), as.double(P), ncol(Q), as.double(Q),
     k = out, NAOK = TRUE, PACKAGE = "tarvex")$k
}

# The kernel value written out as the formula stands.
referenceKernel <- function(p, q, rho, s1, s2) {
  d1 <- (p[1] - q[1]) * s1
  d2 <- (p[2] - q[2]) * s2
  qf <- (d1 - rho * d2) * d1 + (d2 - rho * d1) * d2
  v <- exp(-(qf / (1 - rho * rho)) * 0.5)
  ((s1 * v) * s2) / (sqrt(1 - rho * rho) * 6.28318530717958)
}

test_that("HP2dC at equal points is 1 / 6.28318530717958", {
  P <- matrix(c(0.25, -3), 2)
  want <- 1 / 6.28318530717958
  expect_identical(rawKernel(P, P, 0, 1, 1), want)
  expect_identical(gaussianKernel2d(P, P), matrix(want, 1, 1))
  # Not the full-precision 2 pi.
  expect_false(identical(want, 1 / (2 * pi)))
})

test_that("HP2dC writes the values of the first point of P first", {
  P <- cbind(c(0, 0), c(1, 2))
  Q <- cbind(c(0, 1), c(2, 0), c(-1, -1))
  raw <- rawKernel(P, Q, 0.3, 1.5, 0.5)
  want <- c(referenceKernel(P[, 1], Q[, 1], 0.3, 1.5, 0.5),
            referenceKernel(P[, 1], Q[, 2], 0.3, 1.5, 0.5),
            referenceKernel(P[, 1], Q[, 3], 0.3, 1.5, 0.5),
            referenceKernel(P[, 2], Q[, 1], 0.3, 1.5, 0.5),
            referenceKernel(P[, 2], Q[, 2], 0.3, 1.5, 0.5),
            referenceKernel(P[, 2], Q[, 3], 0.3, 1.5, 0.5))
  expect_identical(raw, want)
  expect_identical(gaussianKernel2d(P, Q, 0.3, 1.5, 0.5), matrix(want, 3, 2))
})

test_that("HP2dC agrees bit for bit with the formula on random points", {
  set.seed(11)
  P <- matrix(rnorm(2 * 7), 2)
  Q <- matrix(rnorm(2 * 5, sd = 2), 2)
  for (rho in c(0, -0.85, 0.4, runif(2, -0.99, 0.99))) {
    s1 <- runif(1, 0.1, 3)
    s2 <- runif(1, 0.1, 3)
    want <- matrix(0, 5, 7)
    for (i in 1:7) for (j in 1:5) want[j, i] <- referenceKernel(P[, i], Q[, j], rho, s1, s2)
    expect_identical(gaussianKernel2d(P, Q, rho, s1, s2), want, label = sprintf("rho %g", rho))
  }
})

test_that("HP2dC with an empty point set writes nothing", {
  P <- matrix(0, 2, 2)
  empty <- matrix(0, 2, 0)
  expect_identical(rawKernel(empty, P, 0, 1, 1, out = c(7, 7)), c(7, 7))
  expect_identical(rawKernel(P, empty, 0, 1, 1, out = c(7, 7)), c(7, 7))
  expect_identical(gaussianKernel2d(empty, P), matrix(0, 2, 0))
  expect_identical(gaussianKernel2d(P, empty), matrix(0, 0, 2))
})

test_that("getGridC lays the grid out with x running fastest", {
  raw <- .C("getGridC", c(0, 0), c(1, 2), c(2L, 2L), g = double(8),
            PACKAGE = "tarvex")$g
  want <- c(0, 0, 0.5, 0, 0, 1, 0.5, 1)
  expect_identical(raw, want)
  expect_identical(gridPoints(c(0, 0), c(1, 2), c(2, 2)), matrix(want, 2))
  for (counts in list(c(0L, 3L), c(3L, 0L), c(-1L, 2L))) {
    out <- .C("getGridC", c(0, 0), c(1, 1), counts, g = c(5, 5),
              PACKAGE = "tarvex")$g
    expect_identical(out, c(5, 5), label = paste(counts, collapse = " x "))
  }
  expect_identical(gridPoints(c(0, 0), c(1, 1), c(0, 3)), matrix(0, 2, 0))
})

test_that("getGridC agrees bit for bit with the step formula", {
  lower <- c(-1.3, 0.7)
  extent <- c(2.9, 0.35)
  nx <- 7
  ny <- 3
  hx <- extent[1] / nx
  hy <- extent[2] / ny
  want <- matrix(0, 2, nx * ny)
  for (i in 0:(ny - 1)) for (j in 0:(nx - 1)) {
    want[, i * nx + j + 1] <- c(j * hx + lower[1], lower[2] + i * hy)
  }
  expect_identical(gridPoints(lower, extent, c(nx, ny)), want)
})

rawMedians <- function(x, out = double(ncol(x))) {
  .C("getMedianC", ncol(x), nrow(x), block = as.double(x), m = out,
     NAOK = TRUE, PACKAGE = "tarvex")
}

test_that("getMedianC gives the middle value or the mean of the middle pair", {
  cases <- list(
    list(name = "odd m", x = c(3, 1, 2), want = 2),
    list(name = "even m", x = c(4, 1, 3, 2), want = 2.5),
    list(name = "single value", x = 5, want = 5),
    list(name = "ties", x = c(2, 2, 1, 2), want = 2),
    list(name = "infinities", x = c(Inf, -Inf, 1), want = 1)
  )
  for (case in cases) {
    raw <- rawMedians(matrix(case$x))
    expect_identical(raw$m, case$want, label = case$name)
    expect_identical(raw$block, case$x, label = paste(case$name, "block unchanged"))
    expect_identical(sampleMedians(matrix(case$x)), case$want, label = case$name)
  }
})

test_that("getMedianC agrees with median on random blocks", {
  set.seed(5)
  for (m in c(1, 2, 5, 8, 13, 20)) {
    ties <- matrix(sample(0:4, m * 6, replace = TRUE), m, 6)
    real <- matrix(round(rnorm(m * 6), 1), m, 6)
    raw <- matrix(rnorm(m * 6), m, 6)
    for (x in list(ties + 0, real, raw)) {
      expect_identical(sampleMedians(x), apply(x, 2, median), label = sprintf("m = %d", m))
    }
  }
  named <- cbind(a = c(1, 3), b = c(2, 6))
  expect_identical(sampleMedians(named), c(a = 2, b = 4))
})

# The median as the exchange sort defines it, in plain R: each position is
# swapped with every later one holding a strictly smaller value.
exchangeSortMedian <- function(x) {
  m <- length(x)
  for (l in seq_len(m - 1L)) {
    for (k in (l + 1L):m) {
      if (isTRUE(x[l] > x[k])) {
        t <- x[l]
        x[l] <- x[k]
        x[k] <- t
      }
    }
  }
  if (m %% 2L == 1L) x[(m + 1L) / 2L] else (x[m / 2L] + x[m / 2L + 1L]) * 0.5
}

# 1 / x tells 0 from -0, which identical() does not.
signedIdentical <- function(got, want, label) {
  expect_identical(got, want, label = label)
  expect_identical(1 / got, 1 / want, label = paste(label, "(sign of zero)"))
}

test_that("medians of tie-heavy and signed-zero columns match the exchange sort", {
  set.seed(26)
  palettes <- list(zeros = c(0, -0), zerosAndNegatives = c(0, -0, -0, -1, -2),
                   everything = c(0, -0, 1, -1, 2, -2, 0, -0, Inf, -Inf))
  for (name in names(palettes)) {
    for (m in c(1:9, 16, 31, 40)) {
      x <- matrix(sample(palettes[[name]], m * 12, replace = TRUE), m, 12)
      want <- apply(x, 2, exchangeSortMedian)
      signedIdentical(sampleMedians(x), want, sprintf("%s, m = %d", name, m))
      signedIdentical(rawMedians(x)$m, want, sprintf("%s, m = %d, .C", name, m))
    }
  }
  # NaN is never moved by the sort; the .C routine takes it.
  x <- matrix(c(NaN, 3, 1, -0, 0, -1, 2, NaN, 0, -0), 5)
  signedIdentical(rawMedians(x)$m, apply(x, 2, exchangeSortMedian), "NaN")
})

test_that("a column of 1e5 zeros of each sign has the median of the exchange sort", {
  # Nothing below 0: the sort leaves the zeros in their order, so the middle
  # pair is the last 0 and the first -0, whose mean is 0.
  x <- matrix(c(rep(0, 1e5), rep(-0, 1e5)))
  signedIdentical(sampleMedians(x), 0, "0 then -0")
  # A -1 behind them: the first pass swaps it with the first -0, which goes
  # to the end, so after -1 and 1e5 - 1 negative zeros the middle is a 0 (a
  # column three zeros of each sign long shows the same, by the sort itself).
  y <- matrix(c(rep(-0, 1e5), rep(0, 1e5), -1))
  signedIdentical(exchangeSortMedian(c(rep(-0, 3), rep(0, 3), -1)), 0, "short form")
  signedIdentical(sampleMedians(y), 0, "-0, 0, then -1")
})

test_that("a long median or kernel call ends with the time limit's error, and R goes on", {
  x <- matrix(sample(c(0, -0, 1, -1), 2^22, replace = TRUE), 2^10)
  P <- matrix(runif(2 * 2000), 2)
  for (call in list(quote(sampleMedians(x)), quote(gaussianKernel2d(P, P, rho = 0.3)))) {
    # The call waits at its first stop poll until the limit fires, so the
    # limit is met inside the native call on a machine of any speed.
    held <- tarvex:::holdStopPolls(TRUE)
    message <- local({
      setTimeLimit(elapsed = 0.5, transient = TRUE)
      on.exit(setTimeLimit())
      tryCatch({
        eval(call)
        "returned"
      }, error = conditionMessage)
    })
    tarvex:::holdStopPolls(held)
    expect_identical(message, "reached elapsed time limit", label = deparse(call))
  }
  expect_identical(sampleMedians(matrix(c(3, 1, 2))), 2)
})

test_that("getMedianC with m <= 0 writes NA and reads nothing", {
  for (m in c(0L, -2L)) {
    raw <- .C("getMedianC", 2L, m, double(), r = c(9, 9), PACKAGE = "tarvex")$r
    expect_identical(raw, c(NA_real_, NA_real_), label = sprintf("m = %d", m))
  }
  raw <- .C("getMedianC", 0L, 3L, double(), r = 9, PACKAGE = "tarvex")$r
  expect_identical(raw, 9)
})

rawBand <- function(x, centre, d, out = double(ncol(x))) {
  .C("getMDPC", ncol(x), nrow(x), as.double(x), as.double(centre), d,
     p = out, NAOK = TRUE, PACKAGE = "tarvex")$p
}

test_that("getMDPC counts only values strictly outside the band", {
  x <- matrix(c(0, 1, 2, 3))
  cases <- list(
    list(name = "values on both edges are inside", d = 1.5, want = 0),
    list(name = "half outside", d = 1, want = 0.5),
    list(name = "negative width puts all outside", d = -2, want = 1)
  )
  for (case in cases) {
    expect_identical(rawBand(x, 1.5, case$d), case$want, label = case$name)
    if (case$d >= 0) {
      expect_identical(bandExceedance(x, 1.5, case$d), case$want, label = case$name)
    } else {
      expect_error(bandExceedance(x, 1.5, case$d),
                   "Argument 'd' must be a single number in [0, Inf]", fixed = TRUE)
    }
  }
  expect_identical(bandExceedance(matrix(c(NaN, 5, 0, 1)), 0, 1), 0.25)
  two <- cbind(s = c(0, 10), t = c(0, 10))
  expect_identical(bandExceedance(two, c(0, 5), 1), c(s = 0.5, t = 1))
})

test_that("getMDPC agrees with a direct count on random blocks", {
  set.seed(3)
  x <- matrix(round(rnorm(9 * 6), 1), 9, 6)
  centre <- round(rnorm(6, sd = 0.3), 1)
  want <- vapply(1:6, function(i) {
    offset <- x[, i] - centre[i]
    length(which(offset > 0.5 | -0.5 > offset)) / 9
  }, double(1))
  expect_identical(bandExceedance(x, centre, 0.5), want)
})

test_that("getMDPC with m <= 0 or n <= 0", {
  expect_identical(rawBand(matrix(0, 0, 2), c(0, 0), 1), c(NaN, NaN))
  negative <- .C("getMDPC", 1L, -2L, double(), 0, 1, p = 9, PACKAGE = "tarvex")$p
  expect_identical(1 / negative, -Inf)
  expect_identical(.C("getMDPC", 0L, 2L, double(), 0, 1, p = 9, PACKAGE = "tarvex")$p, 9)
})

test_that("the sample wrappers name the argument that is wrong", {
  P <- matrix(0, 2, 1)
  x <- matrix(1:4 + 0, 2)
  errors <- list(
    list(quote(gaussianKernel2d(c(0, 0), P)), "Argument 'P' must be a matrix"),
    list(quote(gaussianKernel2d(P, matrix(0, 3, 1))), "Argument 'Q' must have 2 rows (x and y)"),
    list(quote(gaussianKernel2d(P, P, rho = NA)), "Argument 'rho' must be a numeric vector"),
    list(quote(gaussianKernel2d(P, P, s1 = c(1, 2))), "Argument 's1' must be a single number"),
    list(quote(gaussianKernel2d(P, P, s2 = NA_real_)), "Argument 's2' must not contain NA"),
    list(quote(gridPoints(0, c(1, 1), c(2, 2))), "Argument 'lower' must have length 2"),
    list(quote(gridPoints(c(0, 0), c(1, NA), c(2, 2))), "Argument 'extent' must not contain NA"),
    list(quote(gridPoints(c(0, 0), c(1, 1), c(2, 1.5))),
         "Argument 'counts' must be two whole numbers of at least 0"),
    list(quote(gridPoints(c(0, 0), c(1, 1), c(-1, 2))),
         "Argument 'counts' must be two whole numbers of at least 0"),
    list(quote(gridPoints(c(0, 0), c(1, 1), c(1e5, 1e5))),
         "Argument 'counts' gives too many points"),
    list(quote(sampleMedians(1:3)), "Argument 'x' must be a matrix"),
    list(quote(sampleMedians(matrix(0, 0, 2))), "Argument 'x' must have at least one row"),
    list(quote(sampleMedians(matrix(c(1, NaN)))), "Argument 'x' must not contain NA or NaN"),
    list(quote(sampleMedians(matrix(c(1, NA)))), "Argument 'x' must not contain NA"),
    list(quote(bandExceedance(x, c(1, 2, 3), 1)),
         "Argument 'centre' must have length 1 or ncol(x)"),
    list(quote(bandExceedance(x, NA, 1)), "Argument 'centre' must be a numeric vector"),
    list(quote(bandExceedance(x, 1, c(1, 2))), "Argument 'd' must be a single number")
  )
  for (case in errors) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
  }
})

test_that("R refuses sample .C calls with the wrong count or types", {
  calls <- list(
    list(quote(.C("HP2dC", 0, 1, 1, 1L, c(0, 0), 1L, c(0, 0), PACKAGE = "tarvex")),
         "Incorrect number"),
    list(quote(.C("HP2dC", 0, 1, 1, 1, c(0, 0), 1L, c(0, 0), 0, PACKAGE = "tarvex")),
         "wrong type for argument 4"),
    list(quote(.C("getGridC", c(0, 0), c(1, 1), c(1L, 1L), PACKAGE = "tarvex")),
         "Incorrect number"),
    list(quote(.C("getGridC", c(0, 0), c(1, 1), c(1, 1), c(0, 0), PACKAGE = "tarvex")),
         "wrong type for argument 3"),
    list(quote(.C("getMedianC", 1L, 1L, 1, PACKAGE = "tarvex")), "Incorrect number"),
    list(quote(.C("getMedianC", 1L, 1L, 1L, 0, PACKAGE = "tarvex")), "wrong type for argument 3"),
    list(quote(.C("getMDPC", 1L, 1L, 1, 0, 1, PACKAGE = "tarvex")), "Incorrect number"),
    list(quote(.C("getMDPC", 1L, 1L, 1, 0, 1L, 0, PACKAGE = "tarvex")), "wrong type for argument 5")
  )
  for (case in calls) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
})

# Bad input, each row in a child R (expectCasesInChild): point sets, grid
# counts, kernel parameters and blocks of the wrong type, size or range,
# lying matrices, and raw .C and .Call calls with counts that match their
# vectors.
countsError <- "Argument 'counts' must be two whole numbers of at least 0"
rhoError <- "Argument 'rho' must be a single number in (-1, 1)"
dError <- "Argument 'd' must be a single number in [0, Inf]"
bandBlockError <- "Argument 'x' must be a double matrix of nrow(x) * ncol(x) values"
samplesBadInput <- list(
  errorCase("gaussianKernel2d: more kernel values than 32 bits index",
            "gaussianKernel2d(matrix(0, 2, 46341), matrix(0, 2, 46341))",
            "Argument 'Q' must give at most 2^31 - 1 kernel values with 'P' (ncol(P) * ncol(Q))"),
  errorCase("gaussianKernel2d: vector P", "gaussianKernel2d(c(0, 0), matrix(0, 2, 1))",
            "Argument 'P' must be a matrix"),
  errorCase("gaussianKernel2d: Q of 3 rows", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 3, 1))",
            "Argument 'Q' must have 2 rows (x and y)"),
  errorCase("gaussianKernel2d: NA in P",
            "gaussianKernel2d(matrix(NA_real_, 2, 1), matrix(0, 2, 1))",
            "Argument 'P' must not contain NA"),
  errorCase("gaussianKernel2d: NA rho",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = NA_real_)",
            "Argument 'rho' must not contain NA"),
  errorCase("gaussianKernel2d: two s1",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = c(1, 2))",
            "Argument 's1' must be a single number"),
  errorCase("gaussianKernel2d: empty s2",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s2 = numeric(0))",
            "Argument 's2' must be a single number"),
  valueCase("gaussianKernel2d: no points", "gaussianKernel2d(matrix(0, 2, 0), matrix(0, 2, 1))",
            "matrix(0, 1, 0)"),
  errorCase("gaussianKernel2d: rho 1",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 1)", rhoError),
  errorCase("gaussianKernel2d: rho -1",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = -1)", rhoError),
  errorCase("gaussianKernel2d: rho 2",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 2)", rhoError),
  errorCase("gaussianKernel2d: NaN rho",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = NaN)", rhoError),
  errorCase("gaussianKernel2d: negative s1",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = -1)",
            "Argument 's1' must be a single number in (0, Inf)"),
  errorCase("gaussianKernel2d: s2 0", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s2 = 0)",
            "Argument 's2' must be a single number in (0, Inf)"),
  errorCase("gaussianKernel2d: infinite s1",
            "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = Inf)",
            "Argument 's1' must be a single number in (0, Inf)"),
  valueCase("gaussianKernel2d: rho near 1",
            "is.finite(gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 0.999999))",
            "matrix(TRUE, 1, 1)"),
  errorCase("gridPoints: negative count", "gridPoints(c(0, 0), c(1, 1), c(-1, 2))", countsError),
  errorCase("gridPoints: NA count", "gridPoints(c(0, 0), c(1, 1), c(NA, 2))", countsError),
  errorCase("gridPoints: fractional count", "gridPoints(c(0, 0), c(1, 1), c(1.5, 2))", countsError),
  errorCase("gridPoints: infinite count", "gridPoints(c(0, 0), c(1, 1), c(Inf, 1))", countsError),
  errorCase("gridPoints: three counts", "gridPoints(c(0, 0), c(1, 1), c(1, 2, 3))", countsError),
  errorCase("gridPoints: character counts", 'gridPoints(c(0, 0), c(1, 1), c("1", "2"))',
            countsError),
  errorCase("gridPoints: counts above the integer range",
            "gridPoints(c(0, 0), c(1, 1), c(2^31, 1))", countsError),
  errorCase("gridPoints: too many points", "gridPoints(c(0, 0), c(1, 1), c(1e6, 1e6))",
            "Argument 'counts' gives too many points"),
  errorCase("gridPoints: largest count", "gridPoints(c(0, 0), c(1, 1), c(.Machine$integer.max, 1))",
            "Argument 'counts' gives too many points"),
  errorCase("gridPoints: short lower", "gridPoints(0, c(1, 1), c(1, 2))",
            "Argument 'lower' must have length 2"),
  errorCase("gridPoints: NA extent", "gridPoints(c(0, 0), c(1, NA), c(1, 2))",
            "Argument 'extent' must not contain NA"),
  valueCase("gridPoints: no points", "gridPoints(c(0, 0), c(1, 1), c(0, 2))", "matrix(0, 2, 0)"),
  errorCase("sampleMedians: vector", "sampleMedians(1:3)", "Argument 'x' must be a matrix"),
  errorCase("sampleMedians: character matrix", 'sampleMedians(matrix("a"))',
            "Argument 'x' must be a numeric matrix"),
  errorCase("sampleMedians: NA", "sampleMedians(matrix(c(1, NA), 2))",
            "Argument 'x' must not contain NA"),
  errorCase("sampleMedians: NaN", "sampleMedians(matrix(c(1, NaN), 2))",
            "Argument 'x' must not contain NA or NaN"),
  errorCase("sampleMedians: no rows", "sampleMedians(matrix(0, 0, 2))",
            "Argument 'x' must have at least one row"),
  valueCase("sampleMedians: no columns", "sampleMedians(matrix(0, 2, 0))", "numeric(0)"),
  valueCase("sampleMedians: infinite values", "sampleMedians(matrix(c(1, Inf, -Inf), 3))", "1"),
  errorCase("bandExceedance: centre of wrong length",
            "bandExceedance(matrix(1, 2, 2), c(1, 2, 3), 1)",
            "Argument 'centre' must have length 1 or ncol(x)"),
  errorCase("bandExceedance: empty centre", "bandExceedance(matrix(1, 2, 2), numeric(0), 1)",
            "Argument 'centre' must have length 1 or ncol(x)"),
  errorCase("bandExceedance: NA centre", "bandExceedance(matrix(1, 2, 2), NA_real_, 1)",
            "Argument 'centre' must not contain NA"),
  errorCase("bandExceedance: two d", "bandExceedance(matrix(1, 2, 2), 1, c(1, 2))",
            "Argument 'd' must be a single number"),
  errorCase("bandExceedance: NA d", "bandExceedance(matrix(1, 2, 2), 1, NA_real_)",
            "Argument 'd' must not contain NA"),
  errorCase("bandExceedance: NaN d", "bandExceedance(matrix(1, 2, 2), 1, NaN)", dError),
  errorCase("bandExceedance: negative d", "bandExceedance(matrix(1, 2, 2), 1, -1)", dError),
  valueCase("bandExceedance: d 0 counts every value off the centre",
            "bandExceedance(matrix(c(1, 2), 2), 1, 0)", "0.5"),
  valueCase("bandExceedance: infinite d puts every number inside",
            "bandExceedance(matrix(c(1, -Inf), 2), 1, Inf)", "0"),
  valueCase("bandExceedance: no rows", "bandExceedance(matrix(0, 0, 2), 1, 1)", "c(NaN, NaN)"),
  valueCase("bandExceedance: no columns", "bandExceedance(matrix(0, 2, 0), numeric(0), 1)",
            "numeric(0)"),
  errorCase("sampleMedians: integer dim beyond its values",
            "sampleMedians(lyingMatrix(1L, c(46341L, 46341L)))", cellsError("x")),
  errorCase("sampleMedians: double dim beyond its values",
            "sampleMedians(lyingMatrix(1, c(100L, 100L)))", cellsError("x")),
  errorCase("gaussianKernel2d: dim of P beyond its values",
            "gaussianKernel2d(lyingMatrix(0, c(2L, 1000000L)), matrix(0, 2, 1))", cellsError("P")),
  errorCase("bandExceedance: dim beyond its values",
            "bandExceedance(lyingMatrix(1, c(3L, 3L)), 0, 1)", cellsError("x")),
  valueCase(".C HP2dC: no points of P",
            '.C("HP2dC", 0, 1, 1, 0L, c(0, 0), 1L, c(0, 0), k = 7, PACKAGE = "tarvex")$k', "7"),
  valueCase(".C HP2dC: negative count of Q",
            '.C("HP2dC", 0, 1, 1, 1L, c(0, 0), -1L, c(0, 0), k = 7, PACKAGE = "tarvex")$k', "7"),
  valueCase(".C getGridC: a zero count",
            '.C("getGridC", c(0, 0), c(1, 1), c(0L, 5L), g = 7, PACKAGE = "tarvex")$g', "7"),
  valueCase(".C getGridC: a negative count",
            '.C("getGridC", c(0, 0), c(1, 1), c(-1L, 3L), g = 7, PACKAGE = "tarvex")$g', "7"),
  valueCase(".C getMedianC: m 0 gives NA",
            '.C("getMedianC", 2L, 0L, double(0), m = double(2), PACKAGE = "tarvex")$m',
            "c(NA_real_, NA_real_)"),
  valueCase(".C getMedianC: negative m gives NA",
            '.C("getMedianC", 1L, -4L, 1, m = 0, PACKAGE = "tarvex")$m', "NA_real_"),
  valueCase(".C getMedianC: negative n writes nothing",
            '.C("getMedianC", -2L, 1L, 1, m = 7, PACKAGE = "tarvex")$m', "7"),
  valueCase(".C getMDPC: m 0 gives NaN",
            '.C("getMDPC", 1L, 0L, 1, 0, 1, p = 7, PACKAGE = "tarvex")$p', "NaN"),
  valueCase(".C getMDPC: negative n writes nothing",
            '.C("getMDPC", -1L, 1L, 1, 0, 1, p = 7, PACKAGE = "tarvex")$p', "7"),
  errorCase(".Call bandExceedance: rows beyond the block",
            '.Call("tarvex_bandExceedance", 1, 100000000L, 1L, 0, 1, PACKAGE = "tarvex")',
            bandBlockError),
  errorCase(".Call bandExceedance: negative rows",
            '.Call("tarvex_bandExceedance", 1, -1L, 1L, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: NA columns",
            '.Call("tarvex_bandExceedance", 1, 1L, NA_integer_, 0, 1, PACKAGE = "tarvex")',
            bandBlockError),
  errorCase(".Call bandExceedance: integer block",
            '.Call("tarvex_bandExceedance", 1L, 1L, 1L, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: centres too short",
            '.Call("tarvex_bandExceedance", c(1, 2), 1L, 2L, 0, 1, PACKAGE = "tarvex")',
            "Argument 'centre' must be a double vector of length ncol(x)"),
  errorCase(".Call bandExceedance: no d",
            '.Call("tarvex_bandExceedance", 1, 1L, 1L, 0, double(0), PACKAGE = "tarvex")',
            "Argument 'd' must be a single number"),
  errorCase(".Call sampleMedians: dim beyond its values",
            '.Call("tarvex_sampleMedians", lyingMatrix(1, c(100L, 100L)), PACKAGE = "tarvex")',
            cellsError("x")),
  valueCase(".Call bandExceedance: checked call",
            '.Call("tarvex_bandExceedance", c(1, 5), 2L, 1L, 0, 2, PACKAGE = "tarvex")', "0.5")
)

test_that("bad kernel, grid and sample input ends in its error or result, and R survives", {
  expectCasesInChild(samplesBadInput)
})

test_that("integer matrices give the results of their double form", {
  cases <- list(
    list(name = "medians", f = function(x) sampleMedians(x),
         x = matrix(c(3L, 1L, 2L, 6L, 5L, 4L), 3), want = c(2, 5)),
    list(name = "band exceedance", f = function(x) bandExceedance(x, 1.5, 1),
         x = matrix(0:3), want = 0.5),
    list(name = "kernel", f = function(x) gaussianKernel2d(x, x),
         x = matrix(0L, 2, 1), want = matrix(1 / 6.28318530717958))
  )
  for (case in cases) {
    expect_identical(case$f(case$x), case$want, label = case$name)
    expect_identical(case$f(case$x + 0), case$want, label = paste(case$name, "as double"))
  }
})

# Conditional sampling of max-linear models: the hitting matrix against a
# plain-R reference, the closed form of one observation and two factors,
# self-consistency of the whole sampler (draw Z, compute X, draw Z given X:
# the draws must follow the model's law and reproduce X), many observations
# under future plans, progress, and the bad-input table.

# The latent laws in plain R: draws by inversion of R's uniforms and the
# distribution functions.
latentDraws <- function(family, n, rate = 1, shape = 1) {
  switch(family,
         frechet = 1 / -log(stats::runif(n)),
         exponential = stats::rexp(n, rate),
         pareto = (1 - stats::runif(n))^(-1 / shape))
}

latentCdf <- function(family, q, rate = 1, shape = 1) {
  switch(family,
         frechet = exp(-1 / q),
         exponential = stats::pexp(q, rate),
         pareto = ifelse(q < 1, 0, 1 - q^(-shape)))
}

# zHat f(zHat) / F(zHat), written out from the densities.
latentFactor <- function(family, z, rate = 1, shape = 1) {
  switch(family,
         frechet = z * (exp(-1 / z) / z^2) / exp(-1 / z),
         exponential = z * stats::dexp(z, rate) / stats::pexp(z, rate),
         pareto = z * (shape * z^(-shape - 1)) / (1 - z^(-shape)))
}

# X = max_j A[, j] Z[j] for every column of Z.
maxLinear <- function(A, Z) {
  Z <- as.matrix(Z)
  do.call(pmax, lapply(seq_len(ncol(A)), function(j) outer(A[, j], Z[j, ])))
}

test_that("the hitting matrix matches a plain-R reference and survives rounding", {
  set.seed(11)
  cases <- list(
    "continuous" = matrix(stats::runif(12), 3),
    "integer with a zero column" = cbind(matrix(sample(1:3, 9, TRUE), 3), 0),
    "sparse" = rbind(c(0.3, 0, 0, 0.7), c(0, 0.1, 0.9, 0), c(0.5, 0.5, 0, 0))
  )
  for (name in names(cases)) {
    A <- cases[[name]]
    z <- latentDraws("frechet", ncol(A))
    x <- drop(maxLinear(A, z))
    ratio <- ifelse(A > 0, x / A, Inf)
    zHat <- apply(ratio, 2L, min)
    want <- A > 0 & abs(A * rep(zHat, each = nrow(A)) - x) <= 1e-12 * x
    res <- hittingMatrix(A, x)
    expect_identical(res$zHat, zHat, label = name)
    expect_identical(res$H, want, label = name)
    expect_true(all(rowSums(res$H) >= 1), label = name)
  }
  # 0.1 * 3 rounds away from 0.3, so a plain == misses the attained cell.
  A <- matrix(c(0.1, 0.3), 2, 1)
  x <- c(0.3, 0.9)
  expect_false((x[1] / A[1, 1]) * A[1, 1] == x[1] && (x[2] / A[2, 1]) * A[2, 1] == x[2])
  expect_identical(hittingMatrix(A, x)$H, matrix(TRUE, 2, 1))
  named <- matrix(1, 1, 2, dimnames = list("site", c("a", "b")))
  res <- hittingMatrix(named, 2)
  expect_identical(dimnames(res$H), list("site", c("a", "b")))
  expect_identical(res$zHat, c(a = 2, b = 2))
})

test_that("with one observation and two factors, J = {1} has probability w1 / (w1 + w2)", {
  set.seed(12)
  n <- 20000
  cases <- list(
    list(family = "frechet", A = matrix(c(1, 0.6), 1), x = 2, rate = 1, shape = 1),
    list(family = "exponential", A = matrix(c(1, 0.5), 1), x = 1.3, rate = c(2, 0.7),
         shape = 1),
    list(family = "pareto", A = matrix(c(1, 0.8), 1), x = 3, rate = 1, shape = c(1.5, 3))
  )
  for (case in cases) {
    zHat <- drop(case$x / case$A)
    w <- latentFactor(case$family, zHat, case$rate, case$shape)
    code <- match(case$family, c("frechet", "exponential", "pareto")) - 1L
    # The two covers listed and drawn from their weights, then drawn by the
    # cover engine without listing.
    for (listLimit in c(4096, 0)) {
      sampler <- tarvex:::observationSampler(case$A, n, code, rep_len(case$rate, 2),
                                             rep_len(case$shape, 2), 1e-12, listLimit)
      draws <- sampler(case$x)
      J <- attr(draws, "scenarios")
      expect_identical(dim(J), c(1L, as.integer(n)))
      first <- mean(J[1, ] == 1L)
      expected <- w[1] / sum(w)
      expect_lt(abs(first - expected), 5 * sqrt(expected * (1 - expected) / n))
      # On J = {1} the second factor follows its law restricted below zHat[2].
      below <- draws[2, J[1, ] == 1L]
      expect_true(all(below <= zHat[2]))
      expect_true(all(draws[1, J[1, ] == 1L] == zHat[1]))
      second <- function(q) {
        r <- case$rate[min(2L, length(case$rate))]
        s <- case$shape[min(2L, length(case$shape))]
        latentCdf(case$family, q, r, s) / latentCdf(case$family, zHat[2], r, s)
      }
      expect_gt(stats::ks.test(below, second)$p.value, 1e-3)
    }
  }
  # The exported function gives the same draws as its sampler.
  set.seed(15)
  direct <- conditionalSample(cases[[2]]$A, cases[[2]]$x, n = 50, family = "exponential",
                              rate = cases[[2]]$rate)
  set.seed(15)
  sampler <- tarvex:::observationSampler(cases[[2]]$A, 50, 1L, cases[[2]]$rate, c(1, 1), 1e-12)
  expect_identical(direct, sampler(cases[[2]]$x))
})

# Draws Z from the model reps times, computes X and makes one conditional
# draw given each X. Returns the draws (p x reps), the observations and
# the scenarios' ranks.
selfConsistency <- function(A, family, reps, rate = 1, shape = 1) {
  p <- ncol(A)
  Z <- matrix(latentDraws(family, p * reps, rate, shape), p)
  X <- maxLinear(A, Z)
  draws <- conditionalSample(A, X, n = 1, family = family, rate = rate, shape = shape)
  list(Z = vapply(draws, function(d) d[, 1L], numeric(p)), X = X)
}

# Two must-hit groups (row 1: two equal columns; row 2: two proportional
# columns) and shared lines over rows 3 to 5, where four integer columns
# overlap.
groupedModel <- rbind(c(1, 1, 0, 0, 0, 0, 0, 0),
                      c(0, 0, 1, 2, 0, 0, 0, 0),
                      c(0, 0, 0, 0, 1, 0, 1, 1),
                      c(0, 0, 0, 0, 1, 1, 0, 1),
                      c(0, 0, 0, 0, 0, 1, 1, 2))

test_that("listed parts and the engine's unlisted draws give the same scenario law", {
  A <- groupedModel
  x <- drop(maxLinear(A, c(3, 1, 2, 0.5, 4, 1, 1, 0.2)))
  n <- 6000
  scenarioFrequencies <- function(listLimit) {
    sampler <- tarvex:::observationSampler(A, n, 1L, rep(0.5, 8), rep(1, 8), 1e-12,
                                           listLimit = listLimit)
    J <- attr(sampler(x), "scenarios")
    table(apply(J, 2L, paste, collapse = " ")) / n
  }
  set.seed(14)
  listed <- scenarioFrequencies(4096)
  drawn <- scenarioFrequencies(0)
  expect_gt(length(listed), 2L)
  expect_setequal(names(drawn), names(listed))
  both <- names(listed)
  # Five standard deviations of the difference of two binomial proportions.
  spread <- 5 * sqrt(2 * listed[both] * (1 - listed[both]) / n) + 1e-3
  expect_true(all(abs(listed[both] - drawn[both]) <= spread))
})

test_that("conditional draws follow the model's law and reproduce X", {
  set.seed(20261222)
  continuous <- matrix(stats::runif(5 * 8), 5)
  continuous[c(2, 9, 13, 20, 27, 31, 38)] <- 0
  models <- list(continuous = continuous,
                 integer = matrix(sample(0:2, 5 * 8, TRUE), 5),
                 grouped = groupedModel)
  families <- list(frechet = list(), exponential = list(rate = 2),
                   pareto = list(shape = 1.5))
  reps <- 1500
  for (model in names(models)) {
    for (family in names(families)) {
      A <- models[[model]]
      parameters <- families[[family]]
      rate <- if (is.null(parameters$rate)) 1 else parameters$rate
      shape <- if (is.null(parameters$shape)) 1 else parameters$shape
      run <- selfConsistency(A, family, reps, rate, shape)
      label <- paste(model, family)
      expect_lte(max(abs(maxLinear(A, run$Z) - run$X) / run$X), 1e-12)
      pValues <- vapply(seq_len(ncol(A)), function(j) {
        stats::ks.test(run$Z[j, ], function(q) latentCdf(family, q, rate, shape))$p.value
      }, 0)
      expect_true(all(pValues > 1e-3), label = sprintf("%s: KS p-values %s", label,
                                                      paste(signif(pValues, 2), collapse = " ")))
    }
  }
})

test_that("the grouped model has several must-hit groups and shared lines", {
  set.seed(5)
  shared <- 0
  for (k in seq_len(200)) {
    x <- drop(maxLinear(groupedModel, latentDraws("frechet", 8)))
    H <- hittingMatrix(groupedModel, x)$H
    expect_identical(which(H[1, ]), 1:2)
    expect_identical(which(H[2, ]), 3:4)
    lines <- lapply(3:5, function(i) which(H[i, ]))
    overlap <- length(unlist(lines)) > length(unique(unlist(lines)))
    shared <- shared + overlap
  }
  expect_gt(shared, 100)
})

test_that("set.seed reproduces the draws, and every draw is labelled by its scenario", {
  A <- groupedModel
  x <- drop(maxLinear(A, c(3, 1, 2, 0.5, 4, 1, 1, 0.2)))
  set.seed(3)
  first <- conditionalSample(A, x, n = 25, family = "exponential", rate = 0.5)
  set.seed(3)
  again <- conditionalSample(A, x, n = 25, family = "exponential", rate = 0.5)
  expect_identical(first, again)
  expect_identical(dim(first), c(8L, 25L))
  J <- attr(first, "scenarios")
  zHat <- hittingMatrix(A, x)$zHat
  for (k in seq_len(25)) {
    expect_identical(which(first[, k] == zHat), J[, k])
    expect_true(all(first[-J[, k], k] < zHat[-J[, k]]))
  }
  expect_identical(dim(conditionalSample(A, x, n = 0)), c(8L, 0L))
  named <- A
  colnames(named) <- letters[1:8]
  expect_identical(rownames(conditionalSample(named, x)), letters[1:8])
})

test_that("a matrix of observations gives one result each, the same under every plan", {
  A <- groupedModel
  set.seed(8)
  X <- maxLinear(A, matrix(latentDraws("frechet", 8 * 6), 8))
  set.seed(9)
  sequential <- conditionalSample(A, X, n = 3)
  expect_type(sequential, "list")
  expect_length(sequential, 6L)
  for (k in 1:6) {
    expect_identical(dim(sequential[[k]]), c(8L, 3L))
    expect_lte(max(abs(maxLinear(A, sequential[[k]]) - X[, k]) / X[, k]), 1e-12)
  }
  expect_length(conditionalSample(A, X[, 1, drop = FALSE]), 1L)
  # Without future.apply the observations are drawn in turn from R's
  # generator: also reproducible.
  sampler <- tarvex:::observationSampler(A, 3, 0L, rep(1, 8), rep(1, 8), 1e-12)
  columns <- lapply(1:6, function(k) X[, k])
  set.seed(9)
  inTurn <- tarvex:::eachObservation(columns, sampler, useFuture = FALSE)
  set.seed(9)
  expect_identical(tarvex:::eachObservation(columns, sampler, useFuture = FALSE), inTurn)
  for (k in 1:6) {
    expect_lte(max(abs(maxLinear(A, inTurn[[k]]) - X[, k]) / X[, k]), 1e-12)
  }
  skip_if_not_installed("future.apply")
  skip_if_not(future::supportsMulticore(), "forked workers are not available")
  oldPlan <- future::plan(future::multicore, workers = 2)
  on.exit(future::plan(oldPlan), add = TRUE)
  set.seed(9)
  parallel <- conditionalSample(A, X, n = 3)
  expect_identical(parallel, sequential)
})

test_that("progress is one progressr step per observation, silent by default", {
  skip_if_not_installed("progressr")
  A <- groupedModel
  set.seed(10)
  X <- maxLinear(A, matrix(latentDraws("frechet", 8 * 4), 8))
  expect_silent(conditionalSample(A, X))
  # progressr reports only when enabled, which it is by default in
  # interactive sessions.
  old <- options(progressr.enable = TRUE)
  on.exit(options(old), add = TRUE)
  types <- character()
  withCallingHandlers(conditionalSample(A, X), progression = function(condition) {
    types <<- c(types, condition$type)
  })
  expect_identical(sum(types == "update"), 4L)
  expect_identical(types[length(types)], "finish")
})

test_that("a column of A that is all zero is drawn from its unrestricted law", {
  set.seed(16)
  A <- cbind(c(1, 1), c(0, 0))
  for (family in c("frechet", "exponential", "pareto")) {
    draws <- conditionalSample(A, c(2, 2), n = 3000, family = family, rate = 2, shape = 3)
    expect_true(all(draws[1, ] == 2))
    expect_identical(attr(draws, "scenarios"), matrix(1L, 1, 3000))
    expect_gt(stats::ks.test(draws[2, ], function(q) latentCdf(family, q, 2, 3))$p.value, 1e-3,
              label = family)
  }
})

test_that("restricted draws keep their accuracy deep in the tails", {
  set.seed(13)
  cases <- list(
    # F(zHat) = exp(-1000) underflows; the draws still lie below zHat.
    list(family = "frechet", zHat = 1e-3, rate = 1, shape = 1),
    # F(zHat) = 1e-20: the restricted law is uniform on (0, zHat) to 1e-20.
    list(family = "exponential", zHat = 1e-20, rate = 1, shape = 1),
    # zHat just above 1: the restricted Pareto law is almost uniform on (1, zHat),
    # while 1 - zHat^-2 keeps only 10 of its 16 digits.
    list(family = "pareto", zHat = 1 + 1e-6, rate = 1, shape = 2)
  )
  for (case in cases) {
    # Two equal factors: each is drawn restricted below zHat half the time.
    A <- matrix(c(1, 1), 1)
    x <- case$zHat
    draws <- conditionalSample(A, x, n = 4000, family = case$family, rate = case$rate,
                               shape = case$shape)
    J <- attr(draws, "scenarios")
    z <- draws[1, J[1, ] == 2L]
    expect_true(length(z) > 100, label = case$family)
    expect_true(all(z <= case$zHat & z > 0), label = case$family)
    if (case$family == "frechet") {
      # 1/z - 1/zHat is standard exponential.
      expect_gt(stats::ks.test(1 / z - 1 / case$zHat, "pexp")$p.value, 1e-3)
    } else {
      bottom <- if (case$family == "pareto") 1 else 0
      expect_gt(stats::ks.test((z - bottom) / (case$zHat - bottom), "punif")$p.value, 1e-3)
    }
  }
})

test_that("bad input is refused with an error naming the argument", {
  A <- rbind(c(1, 0.5), c(0, 1))
  x <- c(1, 1)
  modelError <- "Argument 'A' must be a nonnegative numeric matrix without NA or infinite entries"
  xError <- "Argument 'x' must hold positive finite numbers without NA"
  lawError <- function(arg) {
    sprintf("Argument '%s' must be positive finite numbers, one or one per column of 'A'", arg)
  }
  cases <- list(
    "negative A" = list(quote(conditionalSample(rbind(c(1, -1), c(0, 1)), x)), modelError),
    "NA in A" = list(quote(conditionalSample(rbind(c(1, NA), c(0, 1)), x)), modelError),
    "infinite A" = list(quote(conditionalSample(rbind(c(1, Inf), c(0, 1)), x)), modelError),
    "A not a matrix" = list(quote(conditionalSample(c(1, 2), x)), modelError),
    "empty A" = list(quote(conditionalSample(matrix(0, 0, 2), numeric())),
                     "Argument 'A' must have at least one row and one column"),
    "zero x" = list(quote(conditionalSample(A, c(1, 0))), xError),
    "negative x" = list(quote(conditionalSample(A, c(-1, 1))), xError),
    "NA x" = list(quote(conditionalSample(A, c(NA, 1))), xError),
    "x of the wrong length" = list(quote(conditionalSample(A, c(1, 1, 1))),
                                   "Argument 'x' must have one entry per row of 'A'"),
    "x with the wrong rows" = list(quote(conditionalSample(A, matrix(1, 3, 2))),
                                   "Argument 'x' must have one row per row of 'A'"),
    "unattainable x" = list(quote(conditionalSample(rbind(c(1, 1), c(1, 1)), c(1, 2))),
                            "Argument 'x' holds an observation that no factor attains: x[2]"),
    "unattainable column of x" = list(
      quote(conditionalSample(rbind(c(1, 1), c(1, 1)), cbind(c(1, 1), c(2, 1)))),
      "Argument 'x' holds an observation that no factor attains: x[1, 2]"),
    "unattainable x in hittingMatrix" = list(
      quote(hittingMatrix(rbind(c(1, 1), c(1, 1)), c(1, 2))),
      "Argument 'x' holds an observation that no factor attains: x[2]"),
    "Pareto zHat at 1" = list(quote(conditionalSample(A, c(1, 1), family = "pareto")),
                              paste("Argument 'x' gives zHat <= 1 for column 1, outside the",
                                    "support of the Pareto law")),
    "zero rate" = list(quote(conditionalSample(A, x, family = "exponential", rate = 0)),
                       lawError("rate")),
    "rate of the wrong length" = list(quote(conditionalSample(A, x, rate = c(1, 2, 3))),
                                      lawError("rate")),
    "negative shape" = list(quote(conditionalSample(A, x * 3, family = "pareto", shape = -1)),
                            lawError("shape")),
    "unknown family" = list(
      quote(conditionalSample(A, x, family = "normal")),
      "Argument 'family' must be one of \"frechet\", \"exponential\", \"pareto\""
    ),
    "fractional n" = list(quote(conditionalSample(A, x, n = 1.5)),
                          "Argument 'n' must be a single whole number in [0, 2147483647]"),
    "bad tol" = list(quote(conditionalSample(A, x, tol = 1)),
                     "Argument 'tol' must be a single number in [0, 1)"),
    "matrix x in hittingMatrix" = list(quote(hittingMatrix(A, cbind(x, x))),
                                       "Argument 'x' must be a vector")
  )
  for (name in names(cases)) {
    expect_error(eval(cases[[name]][[1]]), cases[[name]][[2]], fixed = TRUE, label = name)
  }
})

test_that("the native entry checks what it receives", {
  f <- tarvex:::tarvex_conditionalSample
  A <- diag(2)
  expect_error(.Call(f, 1:4, c(1, 1), 1, 0L, c(1, 1), c(1, 1), 1e-12, 16, NULL),
               "Argument 'A' must be a nonnegative numeric matrix", fixed = TRUE)
  expect_error(.Call(f, A, 1, 1, 0L, c(1, 1), c(1, 1), 1e-12, 16, NULL),
               "Argument 'x' must have one entry per row of 'A'", fixed = TRUE)
  expect_error(.Call(f, A, c(1, 1), 1L, 0L, c(1, 1), c(1, 1), 1e-12, 16, NULL),
               "Argument 'n' must be a single whole number >= 0", fixed = TRUE)
  expect_error(.Call(f, A, c(1, 1), 1, 3L, c(1, 1), c(1, 1), 1e-12, 16, NULL),
               "Argument 'family' must be 0, 1 or 2", fixed = TRUE)
  expect_error(.Call(f, A, c(1, 1), 1, 0L, 1, c(1, 1), 1e-12, 16, NULL),
               "Argument 'rate' must be positive numbers", fixed = TRUE)
  expect_error(.Call(f, A, c(1, 1), 1, 2L, c(1, 1), c(1, 1), 1e-12, 16, NULL),
               "Argument 'x' gives zHat <= 1 for column 1", fixed = TRUE)
  expect_error(.Call(f, A, c(1, 1), 1, 0L, c(1, 1), c(1, 1), 1e-12, -1, NULL),
               "Argument 'listLimit' must be a single whole number >= 0", fixed = TRUE)
})

# Lying matrices, each row in a child R (expectCasesInChild).
drawsBadInput <- list(
  errorCase("hittingMatrix: dim of A beyond its values",
            "hittingMatrix(lyingMatrix(1, c(1L, 100L)), 1)", cellsError("A")),
  errorCase("conditionalSample: dim of A beyond its values",
            "conditionalSample(lyingMatrix(1, c(3L, 3L)), c(1, 1, 1))", cellsError("A")),
  errorCase(".Call hittingMatrix: dim beyond its values",
            '.Call("tarvex_hittingMatrix", lyingMatrix(1, c(1L, 100L)), 1, 0, PACKAGE = "tarvex")',
            cellsError("A"))
)

test_that("a model matrix whose dim lies is refused, and R survives", {
  expectCasesInChild(drawsBadInput)
})

test_that("a family is named by any unique abbreviation", {
  A <- rbind(c(1, 0.5), c(0, 1))
  abbreviations <- list(frechet = c("f", "fre", "frechet"), exponential = c("e", "exp"),
                        pareto = c("p", "par"))
  for (family in names(abbreviations)) {
    set.seed(2)
    full <- conditionalSample(A, c(3, 2), n = 5, family = family, rate = 2, shape = 2)
    for (short in abbreviations[[family]]) {
      set.seed(2)
      expect_identical(conditionalSample(A, c(3, 2), n = 5, family = short, rate = 2, shape = 2),
                       full, label = short)
    }
  }
})

test_that("with a model, rows of x that are NA drop out of the conditioning", {
  A <- groupedModel
  model <- maxLinearModel(A, family = "exponential", rate = 0.5)
  x <- drop(maxLinear(A, c(3, 1, 2, 0.5, 4, 1, 1, 0.2)))
  partial <- replace(x, c(2, 4), NA)
  set.seed(21)
  draws <- conditionalSample(model, partial, n = 20)
  set.seed(21)
  reference <- conditionalSample(A[-c(2, 4), ], x[-c(2, 4)], n = 20, family = "exponential",
                                 rate = 0.5)
  expect_identical(unclass(draws), reference)
  # Nothing observed: every factor from its law, no scenario.
  set.seed(22)
  prior <- conditionalSample(model, rep(NA_real_, 5), n = 4000)
  expect_identical(dim(attr(prior, "scenarios")), c(0L, 4000L))
  expect_gt(stats::ks.test(prior[3, ], function(q) stats::pexp(q, 0.5))$p.value, 1e-3)
})

test_that("a matrix x may have its own NA pattern per column, results named by column", {
  A <- groupedModel
  model <- maxLinearModel(A)
  set.seed(23)
  X <- maxLinear(A, matrix(latentDraws("frechet", 8 * 3), 8))
  X[1, 1] <- NA
  X[3:5, 2] <- NA
  colnames(X) <- c("y1990", "y1991", "y1992")
  draws <- conditionalSample(model, X, n = 6)
  expect_identical(names(draws), colnames(X))
  for (k in 1:3) {
    seen <- !is.na(X[, k])
    expect_s3_class(draws[[k]], "tarvexDraws")
    expect_lte(max(abs(maxLinear(A, draws[[k]])[seen, ] - X[seen, k]) / X[seen, k]), 1e-12)
  }
  expect_null(names(conditionalSample(model, unname(X), n = 1)))
  # The plain form names its list alike.
  observed <- X[, c(3, 3)]
  colnames(observed) <- c("y1992", "again")
  expect_identical(names(conditionalSample(A, observed, n = 1)), c("y1992", "again"))
  expect_null(names(conditionalSample(A, unname(observed), n = 1)))
})

test_that("conditional draws of the model form follow the law given partial observations", {
  set.seed(20261224)
  A <- matrix(stats::runif(6 * 8), 6)
  A[c(2, 9, 13, 20, 27, 31, 38, 44)] <- 0
  reps <- 1500
  for (family in c("frechet", "pareto")) {
    model <- maxLinearModel(A, family = family, shape = 1.5)
    Z <- matrix(latentDraws(family, 8 * reps, shape = 1.5), 8)
    X <- maxLinear(A, Z)
    X[matrix(stats::runif(length(X)) < 0.3, nrow(X))] <- NA
    draws <- conditionalSample(model, X, n = 1)
    drawn <- vapply(draws, function(d) d[, 1L], numeric(8))
    seen <- !is.na(X)
    expect_lte(max(abs(maxLinear(A, drawn)[seen] - X[seen]) / X[seen]), 1e-12)
    pValues <- vapply(1:8, function(j) {
      stats::ks.test(drawn[j, ], function(q) latentCdf(family, q, shape = 1.5))$p.value
    }, 0)
    expect_true(all(pValues > 1e-3), label = sprintf("%s: KS p-values %s", family,
                                                    paste(signif(pValues, 2), collapse = " ")))
  }
})

test_that("an observation no factor attains is a tarvexInfeasibleError listing its rows", {
  A <- rbind(c(1, 1), c(1, 1), c(1, 1), c(1, 0))
  hint <- paste("A nugget factor per site (spatialMaxLinear(nugget = )), finer knots or, for an",
                "'x' known to few digits, a larger 'tol' can make them attainable")
  cases <- list(
    "vector" = list(quote(conditionalSample(A, c(2, 1, 1, 2))),
                    paste("Argument 'x' holds an observation that no factor attains: x[1]; 2 of",
                          "the 4 observed rows are attained by no factor (row 1, 4).", hint),
                    c(1L, 4L), 4L, NA_integer_),
    "hittingMatrix" = list(quote(hittingMatrix(A, c(1, 2, 1, 1))),
                           paste("Argument 'x' holds an observation that no factor attains:",
                                 "x[2]; 1 of the 4 observed rows are attained by no factor",
                                 "(row 2).", hint),
                           2L, 4L, NA_integer_),
    "matrix" = list(quote(conditionalSample(A, cbind(1, c(1, 1, 2, 1)))),
                    paste("Argument 'x' holds an observation that no factor attains: x[3, 2];",
                          "1 of the 4 observed rows of observation 2 are attained by no factor",
                          "(row 3).", hint),
                    3L, 4L, 2L),
    "model with NA rows" = list(quote(conditionalSample(maxLinearModel(A), c(NA, 2, 1, NA))),
                                paste("Argument 'x' holds an observation that no factor",
                                      "attains: x[2]; 1 of the 2 observed rows are attained by",
                                      "no factor (row 2).", hint),
                                2L, 2L, NA_integer_)
  )
  for (name in names(cases)) {
    case <- cases[[name]]
    error <- tryCatch(eval(case[[1]]), error = function(e) e)
    expect_s3_class(error, c("tarvexInfeasibleError", "tarvexCondition", "error"))
    expect_identical(conditionMessage(error), case[[2]], label = name)
    expect_identical(error$rows, case[[3]], label = name)
    expect_identical(error$observed, case[[4]], label = name)
    expect_identical(error$observation, case[[5]], label = name)
  }
  many <- tryCatch(hittingMatrix(matrix(1, 9, 1), c(1, 2:9)), error = function(e) e)
  expect_match(conditionMessage(many),
               "8 of the 9 observed rows are attained by no factor (row 2, 3, 4, 5, 6 and 3 more)",
               fixed = TRUE)
})

test_that("hittingMatrix stops on a time limit with R's own error, inside the native call", {
  # The fit waits at its first stop poll until the limit fires, on any machine.
  A <- matrix(0.5, 1024, 4096)
  x <- rep(1, 1024)
  held <- tarvex:::holdStopPolls(TRUE)
  message <- local({
    setTimeLimit(elapsed = 0.5, transient = TRUE)
    on.exit(setTimeLimit())
    tryCatch({
      hittingMatrix(A, x)
      "returned"
    }, error = conditionMessage)
  })
  tarvex:::holdStopPolls(held)
  expect_identical(message, "reached elapsed time limit")
  expect_identical(dim(hittingMatrix(A[1:2, 1:3], x[1:2])$H), c(2L, 3L))
})

test_that("an observation whose covers nest deeper than the calling thread's stack is drawn", {
  # The comb of n teeth as a max-linear model: site 1 takes factors 1..n,
  # site i + 1 the factors i and n + i, all with weight 1, and every site
  # observes 1. Its hitting lines are the comb, whose minimum covers (one
  # factor of each tooth, not all of them above n) the search reaches a
  # level a tooth deep: past the 4000 levels of the calling thread's stack.
  n <- 4100L
  A <- matrix(0, n + 1L, 2L * n)
  A[1L, seq_len(n)] <- 1
  A[cbind(seq_len(n) + 1L, seq_len(n))] <- 1
  A[cbind(seq_len(n) + 1L, n + seq_len(n))] <- 1
  set.seed(9)
  z <- conditionalSample(A, rep(1, n + 1L), n = 2)
  rm(A)
  scenarios <- attr(z, "scenarios")
  expect_identical(dim(scenarios), c(n, 2L))
  for (k in 1:2) {
    J <- scenarios[, k]
    expect_identical(sort((J - 1L) %% n + 1L), seq_len(n))
    expect_true(any(J <= n))
    expect_identical(z[J, k], rep(1, n))
    # The observation again: site 1 attains 1 through J, each tooth too.
    expect_identical(max(z[seq_len(n), k]), 1)
    expect_true(all(pmax(z[seq_len(n), k], z[n + seq_len(n), k]) == 1))
  }
})

# The model object: its checks, its extremal coefficients against the
# closed form and against simulated pairs, unconditional draws, and which
# observations it attains.

test_that("a model holds its law in full names, one parameter per factor", {
  A <- rbind(c(0.5, 0.5, 0), c(0, 0.4, 0.6))
  cases <- list(
    "default" = list(maxLinearModel(A), "frechet", c(1, 1, 1), c(1, 1, 1)),
    "abbreviated exponential" = list(maxLinearModel(A, family = "exp", rate = 2), "exponential",
                                     c(2, 2, 2), c(1, 1, 1)),
    "pareto per factor" = list(maxLinearModel(A, "par", shape = 1:3), "pareto", c(1, 1, 1),
                               c(1, 2, 3))
  )
  for (name in names(cases)) {
    model <- cases[[name]][[1]]
    expect_s3_class(model, "tarvexModel")
    expect_identical(model$family, cases[[name]][[2]], label = name)
    expect_identical(model$rate, cases[[name]][[3]], label = name)
    expect_identical(model$shape, cases[[name]][[4]], label = name)
  }
  sites <- data.frame(x = c(0, 1), y = c(2, 3))
  model <- maxLinearModel(A, sites = sites)
  expect_identical(model$sites, cbind(x = c(0, 1), y = c(2, 3)))
  expect_identical(consoleText(print(model)), paste0(
    "Max-linear model: 2 sites x 3 factors, unit Frechet factors\n",
    "Sites in [0, 1] x [2, 3]\n"))
  expect_identical(consoleText(print(summary(model))), paste0(
    "Max-linear model: 2 sites x 3 factors, unit Frechet factors\n",
    "Row sums (Frechet scales of the sites): 1 to 1\n",
    "Factors per site: 2 to 2; factors on no site: 0\n",
    "Pairwise extremal coefficients: 1.6 to 1.6\n"))
})

test_that("bad models are refused with an error naming the argument", {
  A <- diag(2)
  cases <- list(
    "negative A" = list(quote(maxLinearModel(rbind(c(1, -1), c(0, 1)))),
                        "Argument 'A' must be a nonnegative numeric matrix"),
    "zero row" = list(quote(maxLinearModel(rbind(c(1, 0), c(0, 0)))),
                      "Argument 'A' has rows that are all zero, which no factor attains (row 2)"),
    "unknown family" = list(quote(maxLinearModel(A, family = "gauss")),
                            "Argument 'family' must be one of"),
    "empty family" = list(quote(maxLinearModel(A, family = "")),
                          "Argument 'family' must be one of"),
    "rate per row" = list(quote(maxLinearModel(A, rate = 1:3)),
                          "Argument 'rate' must be positive finite numbers"),
    "sites of 3 columns" = list(quote(maxLinearModel(A, sites = matrix(0, 2, 3))),
                                "Argument 'sites' must be an n x 2 numeric matrix"),
    "sites with NA" = list(quote(maxLinearModel(A, sites = rbind(c(0, NA), c(1, 1)))),
                           "Argument 'sites' must hold finite coordinates"),
    "one site too few" = list(quote(maxLinearModel(A, sites = matrix(0, 1, 2))),
                              "Argument 'sites' must have one row per row of 'A'"),
    "not a model" = list(quote(extremalCoefficients(A)),
                         "Argument 'model' must be a max-linear model"),
    "extremal coefficients of exponential factors" = list(
      quote(extremalCoefficients(maxLinearModel(A, family = "exp"))),
      "Argument 'model' must have unit Frechet factors"),
    "fractional nsim" = list(quote(simulate(maxLinearModel(A), nsim = 0.5)),
                             "Argument 'nsim' must be a single whole number"),
    "law with a model" = list(quote(conditionalSample(maxLinearModel(A), c(1, 1), rate = 2)),
                              "Argument 'rate' must not be given with a model"),
    # A long vector of the wrong length is refused before its values are
    # read (a scan of 1:1e9 as doubles would take 8 GB).
    "rate of 1e9 values" = list(quote(maxLinearModel(A, family = "exp", rate = 1:1e9)),
                                "Argument 'rate' must be positive finite numbers"),
    "shape of 1e9 values" = list(quote(conditionalSample(A, c(1, 1), shape = 1:1e9)),
                                 "Argument 'shape' must be positive finite numbers"),
    "a matrix model of feasible()" = list(quote(feasible(-A, c(1, 1))),
      "Argument 'model' must be a nonnegative numeric matrix without NA or infinite entries"),
    "an empty matrix model of feasible()" = list(quote(feasible(matrix(0, 0, 2), numeric(0))),
      "Argument 'model' must have at least one row and one column"),
    "seed past the integers" = list(quote(simulate(maxLinearModel(A), 1, seed = 2^31)),
      "Argument 'seed' must lie in [-2147483647, 2147483647], the seeds of set.seed()"),
    "infinite seed" = list(quote(simulate(maxLinearModel(A), 1, seed = -Inf)),
      "Argument 'seed' must lie in [-2147483647, 2147483647], the seeds of set.seed()")
  )
  for (name in names(cases)) {
    expect_error(eval(cases[[name]][[1]]), cases[[name]][[2]], fixed = TRUE, label = name)
  }
})

test_that("extremal coefficients match the closed form and simulated pairs", {
  set.seed(31)
  A <- matrix(stats::runif(4 * 6), 4) * (stats::runif(24) > 0.3)
  A[, 1] <- A[, 1] + 0.1
  theta <- extremalCoefficients(maxLinearModel(A))
  W <- A / rowSums(A)
  for (i in 1:4) for (k in 1:4) {
    expect_equal(theta[i, k], sum(pmax(W[i, ], W[k, ])))
  }
  expect_identical(diag(theta), rep(1, 4))
  # P(X_i <= u s_i, X_k <= u s_k) = exp(-theta / u) on the scale of unit margins.
  X <- simulate(maxLinearModel(A), nsim = 40000, seed = 5) / rowSums(A)
  u <- 2
  empirical <- mean(X[1, ] <= u & X[2, ] <= u)
  expect_lt(abs(empirical - exp(-theta[1, 2] / u)), 0.01)
})

test_that("simulate draws each factor's law, and a seed leaves the stream as it was", {
  A <- rbind(c(1, 0, 0), c(0, 2, 0), c(0, 0, 1))
  laws <- list(frechet = function(q) exp(-1 / q),
               exponential = function(q) stats::pexp(q, 2),
               pareto = function(q) ifelse(q < 1, 0, 1 - q^-3))
  for (family in names(laws)) {
    model <- maxLinearModel(A, family = family, rate = 2, shape = 3)
    X <- simulate(model, nsim = 3000, seed = 7)
    expect_identical(dim(X), c(3L, 3000L))
    expect_gt(stats::ks.test(X[1, ], laws[[family]])$p.value, 1e-3, label = family)
    expect_gt(stats::ks.test(X[2, ] / 2, laws[[family]])$p.value, 1e-3, label = family)
  }
  set.seed(1)
  before <- .Random.seed
  first <- simulate(maxLinearModel(A), 5, seed = 3)
  expect_identical(.Random.seed, before)
  expect_identical(simulate(maxLinearModel(A), 5, seed = 3), first)
  set.seed(3)
  expect_identical(simulate(maxLinearModel(A), 5), first)
})

test_that("feasible() marks the rows no factor attains, NA where unobserved", {
  model <- maxLinearModel(rbind(c(1, 1), c(1, 1), c(1, 0)))
  expect_identical(feasible(model, c(1, 2, 1)), c(TRUE, FALSE, TRUE))
  expect_identical(feasible(model, c(NA, 2, 2)), c(NA, TRUE, TRUE))
  expect_identical(feasible(model, c(NA, NA, NA)), c(NA, NA, NA))
  X <- cbind(a = c(1, 2, 1), b = c(NA, 2, 2))
  expect_identical(feasible(model, X), cbind(a = c(TRUE, FALSE, TRUE), b = c(NA, TRUE, TRUE)))
  # A matrix is taken as the coefficients.
  expect_identical(feasible(model$A, c(2, 2, 2)), c(TRUE, TRUE, TRUE))
  expect_error(feasible(model, c(1, -1, 1)),
               "Argument 'x' must hold positive finite numbers or NA", fixed = TRUE)
})

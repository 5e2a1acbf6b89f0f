# Spatial max-linear models: the kernel rows against the Gaussian density
# written out, the nugget factors, the extremal coefficients they imply,
# the F-madogram against a direct reference, and the fit recovering the
# parameters that simulated the data.

# The normalised kernel rows at sites over knots, from dnorm (rho = 0).
kernelReference <- function(sites, knots, b) {
  K <- outer(seq_len(nrow(sites)), seq_len(nrow(knots)), function(i, k) {
    stats::dnorm((sites[i, 1] - knots[k, 1]) / b) * stats::dnorm((sites[i, 2] - knots[k, 2]) / b)
  })
  K / rowSums(K)
}

sites <- cbind(x = c(0, 1, 2, 0.5), y = c(0, 0, 1, 1.5))
knots <- as.matrix(expand.grid(x = seq(-1, 3, 0.5), y = seq(-1, 2.5, 0.5)))

test_that("the kernel rows are the normalised Gaussian density, plus one nugget per site", {
  model <- spatialMaxLinear(sites, knots, bandwidth = 0.7, nugget = 0.2)
  p <- nrow(knots)
  expect_identical(dim(model$A), c(4L, p + 4L))
  expect_equal(model$A[, seq_len(p)], 0.8 * kernelReference(sites, knots, 0.7),
               ignore_attr = TRUE)
  expect_identical(unname(model$A[, p + 1:4]), diag(0.2, 4))
  expect_equal(rowSums(model$A), rep(1, 4))
  expect_identical(model$kernel$columns, p)
  # Two scales, weighted 1:3, no nugget.
  two <- spatialMaxLinear(as.data.frame(sites), knots, bandwidth = c(0.5, 2), weights = c(1, 3))
  expect_equal(two$A, cbind(0.25 * kernelReference(sites, knots, 0.5),
                            0.75 * kernelReference(sites, knots, 2)), ignore_attr = TRUE)
  expect_identical(two$sites, sites)
  # A correlated kernel is the bivariate normal density, up to its constant.
  tilted <- spatialMaxLinear(sites, knots, bandwidth = 1, rho = 0.5)
  dx <- outer(sites[, 1], knots[, 1], "-")
  dy <- outer(sites[, 2], knots[, 2], "-")
  density <- exp(-(dx^2 - dx * dy + dy^2) / (2 * 0.75))
  expect_equal(tilted$A, density / rowSums(density), ignore_attr = TRUE)
})

test_that("a nugget pulls the extremal coefficients towards 2", {
  plain <- extremalCoefficients(spatialMaxLinear(sites, knots, bandwidth = 0.7))
  nugget <- extremalCoefficients(spatialMaxLinear(sites, knots, bandwidth = 0.7, nugget = 0.3))
  off <- upper.tri(plain)
  expect_equal(nugget[off], 0.7 * plain[off] + 2 * 0.3)
  expect_true(all(plain[off] > 1 & plain[off] < 2))
})

test_that("bad spatial models are refused with an error naming the argument", {
  cases <- list(
    "zero bandwidth" = list(quote(spatialMaxLinear(sites, knots, bandwidth = 0)),
                            "Argument 'bandwidth' must be positive finite numbers"),
    # A bandwidth whose kernel peak underflows (or overflows) a double is
    # refused as such, not as points far from the knots.
    "huge bandwidth" = list(quote(spatialMaxLinear(sites, knots, bandwidth = 1e300)),
                            paste("Argument 'bandwidth' must lie between 7.53e-155 and 2.64e+153",
                                  "(with rho = 0): beyond them the kernel's peak",
                                  "(1 / bandwidth)^2 / (2 pi sqrt(1 - rho^2)) leaves the range",
                                  "of double precision")),
    "tiny second bandwidth" = list(quote(spatialMaxLinear(sites, knots, c(1, 1e-200), rho = 0.5)),
                                   "Argument 'bandwidth' must lie between 7.53e-155 and"),
    "huge bandwidth range" = list(quote(fitSpatialMaxLinear(matrix(1, 5, 4), sites, knots,
                                                            bandwidthRange = c(1, 1e200))),
                                  "Argument 'bandwidthRange' must lie between"),
    "rho of 1" = list(quote(spatialMaxLinear(sites, knots, 1, rho = 1)),
                      "Argument 'rho' must be a single number in (-1, 1)"),
    "weights of the wrong length" = list(quote(spatialMaxLinear(sites, knots, 1, weights = 1:2)),
                                         "Argument 'weights' must be nonnegative numbers"),
    "nugget of 1" = list(quote(spatialMaxLinear(sites, knots, 1, nugget = 1)),
                         "Argument 'nugget' must be a single number in [0, 1)"),
    "knots as 2 x n" = list(quote(spatialMaxLinear(sites, t(knots[1:3, ]), 1)),
                            "Argument 'knots' must be an n x 2 numeric matrix"),
    "far site" = list(quote(spatialMaxLinear(rbind(sites, c(1e4, 0)), knots, 0.1)),
                      "Argument 'sites' has points with no kernel weight on any knot"),
    "rate per factor" = list(quote(spatialMaxLinear(sites, knots, 1, family = "e", rate = 1:2)),
                             "Argument 'rate' must be positive finite numbers"),
    "data of other sites" = list(quote(fitSpatialMaxLinear(matrix(1, 5, 3), sites, knots)),
                                 "Argument 'data' must have one column per row of 'sites'"),
    "infinite data" = list(quote(fitSpatialMaxLinear(matrix(Inf, 5, 4), sites, knots)),
                           "Argument 'data' must hold finite numbers or NA"),
    "bad range" = list(quote(fitSpatialMaxLinear(matrix(1, 5, 4), sites, knots,
                                                 bandwidthRange = c(2, 1))),
                       "Argument 'bandwidthRange' must be two increasing positive numbers"),
    "data frame of text" = list(quote(fitSpatialMaxLinear(data.frame(a = "1"), sites, knots)),
                                paste("Argument 'data' must be a numeric matrix or a data frame",
                                      "of numeric columns")),
    "data frame of other sites" = list(
      quote(fitSpatialMaxLinear(as.data.frame(matrix(1, 5, 3)), sites, knots)),
      "Argument 'data' must have one column per row of 'sites'")
  )
  for (name in names(cases)) {
    expect_error(eval(cases[[name]][[1]]), cases[[name]][[2]], fixed = TRUE, label = name)
  }
})

test_that("the F-madogram estimate matches a direct computation with NA", {
  set.seed(41)
  data <- matrix(stats::rexp(60), 20)
  data[c(3, 7, 25, 48)] <- NA
  theta <- tarvex:::madogramCoefficients(data)
  for (pair in list(c(1, 2), c(1, 3), c(2, 3))) {
    i <- pair[1]
    k <- pair[2]
    ranksI <- rank(data[!is.na(data[, i]), i]) / (sum(!is.na(data[, i])) + 1)
    ranksK <- rank(data[!is.na(data[, k]), k]) / (sum(!is.na(data[, k])) + 1)
    full <- matrix(NA, 20, 2)
    full[!is.na(data[, i]), 1] <- ranksI
    full[!is.na(data[, k]), 2] <- ranksK
    both <- stats::complete.cases(full)
    nu <- mean(abs(full[both, 1] - full[both, 2])) / 2
    expect_equal(theta$theta[i, k], min(2, max(1, (1 + 2 * nu) / (1 - 2 * nu))))
    expect_identical(theta$years[i, k], as.double(sum(both)))
  }
})

test_that("the exact mixture of two scales and a nugget is recovered at its bandwidths", {
  set.seed(42)
  many <- cbind(stats::runif(15), stats::runif(15))
  grid <- as.matrix(expand.grid(seq(-0.3, 1.3, 0.1), seq(-0.3, 1.3, 0.1)))
  theta <- function(b) {
    extremalCoefficients(spatialMaxLinear(many, grid, b))[upper.tri(diag(15))]
  }
  M <- cbind(theta(0.1), theta(0.6))
  target <- drop(M %*% c(0.3, 0.5)) + 2 * 0.2
  fit <- tarvex:::mixtureFit(M, target, NULL)
  expect_equal(fit$coefficients, c(0.3, 0.5), tolerance = 1e-8)
  expect_equal(fit$nugget, 0.2, tolerance = 1e-8)
  fixed <- tarvex:::mixtureFit(M, target, 0.2)
  expect_equal(fixed$coefficients, c(0.3, 0.5), tolerance = 1e-8)
  # A target beyond the simplex keeps the coefficients nonnegative.
  outside <- tarvex:::mixtureFit(M, rep(1, length(target)), NULL)
  expect_true(all(c(outside$coefficients, outside$nugget) >= 0))
  expect_equal(sum(outside$coefficients) + outside$nugget, 1)
})

test_that("the fit recovers the bandwidth and nugget that simulated the data, NA and all", {
  set.seed(43)
  many <- cbind(stats::runif(40), stats::runif(40))
  grid <- as.matrix(expand.grid(seq(-0.3, 1.3, 0.1), seq(-0.3, 1.3, 0.1)))
  truth <- spatialMaxLinear(many, grid, bandwidth = 0.25, nugget = 0.2)
  data <- t(simulate(truth, nsim = 400))
  data[matrix(stats::runif(length(data)) < 0.2, nrow(data))] <- NA
  fit <- fitSpatialMaxLinear(fromFrechet(data, loc = 10, scale = 2, shape = 0.1), many, grid)
  expect_s3_class(fit, "tarvexModel")
  expect_lt(abs(log(fit$kernel$bandwidth / 0.25)), log(1.3))
  expect_lt(abs(fit$kernel$nugget - 0.2), 0.08)
  expect_identical(fit$kernel$fit$pairs, 780L)
  expect_identical(dim(fit$kernel$fit$extremal), c(40L, 40L))
  fixed <- fitSpatialMaxLinear(data, many, grid, nugget = 0.2)
  expect_identical(fixed$kernel$nugget, 0.2)
  expect_lt(abs(log(fixed$kernel$bandwidth / 0.25)), log(1.3))
})

test_that("the fit takes a data frame of station maxima as its matrix", {
  set.seed(44)
  truth <- spatialMaxLinear(sites, knots, bandwidth = 0.7, nugget = 0.2)
  data <- t(simulate(truth, nsim = 60))
  data[3, 2] <- NA
  frame <- as.data.frame(data)
  expect_identical(fitSpatialMaxLinear(frame, sites, knots),
                   fitSpatialMaxLinear(as.matrix(frame), sites, knots))
})

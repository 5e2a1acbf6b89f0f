# Prediction at new sites: the same draws as conditionalSample() and
# maxTimesProduct() by hand, the observed sites reproduced, calibrated
# intervals at held-out sites of simulated fields, the quantiles, and the
# bad-input table.

line <- cbind(seq(0, 3, 0.5), 0)
lineKnots <- cbind(seq(-1, 4, 0.25), 0)

test_that("predict with newA is conditionalSample then maxTimesProduct", {
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  x <- simulate(model, 1, seed = 3)[, 1]
  x[2] <- NA
  newA <- model$A[c(2, 5), ] * 0.5
  set.seed(8)
  prediction <- predict(model, x, newA = newA, n = 50, probs = c(0.1, 0.9))
  set.seed(8)
  draws <- conditionalSample(model, x, n = 50)
  expect_identical(prediction$draws, maxTimesProduct(newA, draws))
  expect_identical(prediction$quantiles,
                   rbind(stats::quantile(prediction$draws[1, ], c(0.1, 0.9)),
                         stats::quantile(prediction$draws[2, ], c(0.1, 0.9))))
  expect_s3_class(prediction, "tarvexPrediction")
})

test_that("without a nugget, predicting at the observed sites gives the observations", {
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6)
  x <- simulate(model, 1, seed = 4)[, 1]
  # A smooth kernel attains few sites: condition on those it does.
  x[!feasible(model, x)] <- NA
  seen <- which(!is.na(x))
  prediction <- predict(model, x, newsites = line[seen, , drop = FALSE], n = 20)
  expect_lte(max(abs(prediction$draws - x[seen]) / x[seen]), 1e-12)
})

test_that("intervals at held-out sites of simulated fields cover at their level", {
  set.seed(51)
  plane <- cbind(stats::runif(14), stats::runif(14))
  grid <- as.matrix(expand.grid(seq(-0.2, 1.2, 0.2), seq(-0.2, 1.2, 0.2)))
  truth <- spatialMaxLinear(plane, grid, bandwidth = 0.3, nugget = 0.15)
  held <- 11:14
  observedModel <- spatialMaxLinear(plane[-held, ], grid, bandwidth = 0.3, nugget = 0.15)
  fields <- simulate(truth, nsim = 250)
  covered <- vapply(seq_len(ncol(fields)), function(k) {
    p <- predict(observedModel, fields[-held, k], newsites = plane[held, ], n = 200,
                 probs = c(0.05, 0.95))
    fields[held, k] >= p$quantiles[, 1] & fields[held, k] <= p$quantiles[, 2]
  }, logical(length(held)))
  # 1000 intervals of level 0.9: the standard deviation of the share is 0.01.
  expect_lt(abs(mean(covered) - 0.9), 0.04)
})

test_that("a year of a data frame of station maxima is one observation, named by its stations", {
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  X <- t(simulate(model, 3, seed = 6))
  colnames(X) <- paste0("station", seq_len(ncol(X)))
  frame <- as.data.frame(X)
  frame[2, 3] <- NA
  year <- stats::setNames(as.double(frame[2, ]), names(frame))
  newsites <- cbind(c(0.25, 1.75), 0)
  sameDraws <- function(f) {
    set.seed(9)
    got <- f(frame[2, ])
    set.seed(9)
    expect_identical(got, f(year))
  }
  sameDraws(function(x) predict(model, x, newsites = newsites, n = 10))
  sameDraws(function(x) conditionalSample(model, x, n = 10))
  sameDraws(function(x) feasible(model, x))
  expect_identical(names(feasible(model, frame[2, ])), names(frame))
  observed <- frame[1, ]
  sameDraws <- function(f) {
    set.seed(9)
    got <- f(observed)
    set.seed(9)
    expect_identical(got, f(unlist(observed)))
  }
  sameDraws(function(x) conditionalSample(model$A, x, n = 10))
  sameDraws(function(x) hittingMatrix(model$A, x))
  rowsError <- paste("Argument 'x' must be a vector or a sites x observations matrix: a data",
                     "frame of years x sites holds them as rows (t(as.matrix(x)) turns it)")
  expect_error(predict(model, frame, newsites = newsites), rowsError, fixed = TRUE)
  expect_error(conditionalSample(model$A, frame[0, ]), rowsError, fixed = TRUE)
  expect_error(hittingMatrix(model$A, cbind(frame[1, -1], a = "1")),
               "Argument 'x' must hold positive finite numbers or NA", fixed = TRUE)
})

test_that("a matrix of observations gives one prediction each, named by its columns", {
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  X <- simulate(model, 3, seed = 5)
  X[1, 2] <- NA
  colnames(X) <- c("a", "b", "c")
  out <- predict(model, X, newsites = cbind(c(0.25, 1.75), 0), n = 10)
  expect_identical(names(out), c("a", "b", "c"))
  for (p in out) expect_identical(dim(p$draws), c(2L, 10L))
  expect_identical(dim(out$a$quantiles), c(2L, 3L))
  expect_identical(colnames(out$a$quantiles), c("5%", "50%", "95%"))
})

test_that("print and plot show the prediction as bands or a map", {
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  x <- simulate(model, 1, seed = 6)[, 1]
  alongLine <- predict(model, x, newsites = cbind(c(0.25, 1.75), 0), n = 10, probs = 0.5)
  text <- consoleText(print(alongLine))
  expect_match(text, "Prediction at 2 new sites from 10 conditional draws\nQuantiles:\n",
               fixed = TRUE)
  plane <- spatialMaxLinear(cbind(c(0, 1, 0), c(0, 0, 1)), grid <- as.matrix(
    expand.grid(seq(-1, 2, 0.5), seq(-1, 2, 0.5))), bandwidth = 0.5, nugget = 0.2)
  map <- predict(plane, c(1, 2, NA), newsites = as.matrix(expand.grid(0:3 / 3, 0:3 / 3)), n = 10)
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  on.exit(unlink(file))
  expect_silent(plot(alongLine))
  expect_silent(plot(map))
  expect_silent(plot(map, type = "bands"))
  scattered <- predict(plane, c(1, 2, NA), newsites = cbind(c(0.1, 0.7, 0.4), c(0.2, 0.3, 0.9)),
                       n = 10)
  expect_null(tarvex:::gridCells(scattered$newsites, 1:3))
  expect_silent(plot(scattered, type = "map"))
  grDevices::dev.off()
})

test_that("bad predictions are refused with an error naming the argument", {
  spatial <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  plain <- maxLinearModel(diag(2))
  x <- rep(1, nrow(line))
  probsError <- "Argument 'probs' must be a vector of at most 10000 probabilities in [0, 1]"
  cases <- list(
    "neither newsites nor newA" = list(quote(predict(spatial, x)),
                                       "Argument 'newsites' or 'newA' must be given, not both"),
    "both" = list(quote(predict(spatial, x, newsites = line, newA = spatial$A)),
                  "Argument 'newsites' or 'newA' must be given, not both"),
    "newsites of a plain model" = list(quote(predict(plain, c(1, 1), newsites = line)),
                                       "Argument 'newsites' needs a model of spatialMaxLinear()"),
    "newA of other factors" = list(quote(predict(plain, c(1, 1), newA = diag(3))),
                                   "Argument 'newA' must have one column per factor of the model"),
    "probs above 1" = list(quote(predict(plain, c(1, 1), newA = diag(2), probs = 2)),
                           probsError),
    "probs as a matrix" = list(quote(predict(plain, c(1, 1), newA = diag(2),
                                             probs = matrix(0.5, 3000, 3000))),
                               probsError),
    "more probs than the cap" = list(quote(predict(plain, c(1, 1), newA = diag(2),
                                                   probs = seq(0, 1, length.out = 10001))),
                                     probsError),
    "map without new sites" = list(
      quote(plot(predict(plain, c(1, 1), newA = diag(2), n = 2), type = "map")),
      "Argument 'type' \"map\" needs new sites"),
    "negative newA" = list(quote(predict(plain, c(1, 1), newA = -diag(2))),
      "Argument 'newA' must be a nonnegative numeric matrix without NA or infinite entries"),
    "newA without rows" = list(quote(predict(plain, c(1, 1), newA = matrix(0, 0, 2))),
                               "Argument 'newA' must have at least one row and one column"),
    "type that is no string" = list(
      quote(plot(predict(plain, c(1, 1), newA = diag(2), n = 2), type = NA)),
      "Argument 'type' must be one of \"auto\", \"bands\", \"map\""),
    "log of NA" = list(quote(plot(predict(plain, c(1, 1), newA = diag(2), n = 2), log = NA)),
                       "Argument 'log' must be TRUE or FALSE"),
    "log of two" = list(
      quote(plot(predict(plain, c(1, 1), newA = diag(2), n = 2), log = c(TRUE, FALSE))),
      "Argument 'log' must be TRUE or FALSE")
  )
  for (name in names(cases)) {
    expect_error(eval(cases[[name]][[1]]), cases[[name]][[2]], fixed = TRUE, label = name)
  }
})

test_that("predictions of many observations are the same under every plan", {
  skip_if_not_installed("future.apply")
  skip_if_not(future::supportsMulticore(), "forked workers are not available")
  model <- spatialMaxLinear(line, lineKnots, bandwidth = 0.6, nugget = 0.1)
  X <- simulate(model, 4, seed = 7)
  X[2, 3] <- NA
  newsites <- cbind(c(0.25, 1.75), 0)
  set.seed(9)
  sequential <- predict(model, X, newsites = newsites, n = 20)
  oldPlan <- future::plan(future::multicore, workers = 2)
  on.exit(future::plan(oldPlan), add = TRUE)
  set.seed(9)
  expect_identical(predict(model, X, newsites = newsites, n = 20), sequential)
})

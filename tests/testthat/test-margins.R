# GEV margins to unit Frechet and back, against the GEV distribution
# function written out, per-site parameters, the shape-0 limit, the ends of
# the support, and the empirical (rank) margins.

gevCdf <- function(x, loc, scale, shape) {
  t <- (x - loc) / scale
  if (shape == 0) return(exp(-exp(-t)))
  exp(-pmax(0, 1 + shape * t)^(-1 / shape))
}

test_that("toFrechet gives -1 / log F(x) of the GEV law, and fromFrechet inverts it", {
  cases <- list(
    "heavy tail" = list(x = c(12, 20, 60), loc = 15, scale = 5, shape = 0.3),
    "Gumbel" = list(x = c(-2, 0, 3), loc = 0, scale = 1, shape = 0),
    "bounded tail" = list(x = c(0.5, 1, 1.9), loc = 1, scale = 0.5, shape = -0.2)
  )
  for (name in names(cases)) {
    case <- cases[[name]]
    z <- toFrechet(case$x, case$loc, case$scale, case$shape)
    expect_equal(z, -1 / log(gevCdf(case$x, case$loc, case$scale, case$shape)),
                 tolerance = 1e-10, label = name)
    expect_equal(fromFrechet(z, case$loc, case$scale, case$shape), case$x, tolerance = 1e-12,
                 label = name)
  }
  # A shape of 1e-12 is the Gumbel law to about 12 digits, where the power
  # form (1 + shape t)^(1 / shape) keeps only 4.
  expect_equal(toFrechet(c(3, 9), 1, 2, 1e-12), toFrechet(c(3, 9), 1, 2, 0), tolerance = 1e-11)
  expect_equal(fromFrechet(c(0.5, 30), 1, 2, -1e-12), fromFrechet(c(0.5, 30), 1, 2, 0),
               tolerance = 1e-11)
  # Outside the support: below the lower end (positive shape) and above the upper end.
  expect_identical(toFrechet(c(-10, 10), 0, 1, c(0.5, -0.5)), c(0, Inf))
  expect_identical(fromFrechet(c(0, Inf), 0, 1, c(0.5, -0.5)), c(-2, 2))
  expect_identical(toFrechet(c(1, NA), 0, 1, 0), c(exp(1), NA))
})

test_that("a years x sites matrix takes one parameter per site or per cell", {
  X <- matrix(c(1, 2, 3, 4, 5, 6), 3, dimnames = list(NULL, c("a", "b")))
  perSite <- toFrechet(X, loc = c(2, 5), scale = c(1, 2), shape = c(0, 0.2))
  expect_identical(dimnames(perSite), dimnames(X))
  expect_equal(perSite[, "a"], toFrechet(X[, "a"], 2, 1, 0))
  expect_equal(perSite[, "b"], toFrechet(X[, "b"], 5, 2, 0.2))
  expect_equal(toFrechet(X, loc = matrix(c(2, 2, 2, 5, 5, 5), 3), scale = 1, shape = 0),
               toFrechet(X, loc = c(2, 5), scale = 1, shape = 0))
  expect_equal(fromFrechet(perSite, c(2, 5), c(1, 2), c(0, 0.2)), X)
})

test_that("rank margins are -1 / log(rank / (n + 1)) per column, NA kept", {
  X <- cbind(c(3, 1, NA, 2), c(5, 5, 1, 2))
  z <- toFrechet(X, method = "rank")
  expect_equal(z[, 1], c(-1 / log(3 / 4), -1 / log(1 / 4), NA, -1 / log(2 / 4)))
  expect_equal(z[, 2], -1 / log(c(3.5, 3.5, 1, 2) / 5))
  expect_identical(toFrechet(X, method = "r"), z)
})

test_that("bad margins are refused with an error naming the argument", {
  X <- matrix(1, 3, 2)
  methodError <- "Argument 'method' must be one of \"gev\", \"rank\""
  frameError <- function(arg) {
    sprintf(paste("Argument '%s' must be a numeric vector or matrix, or a data frame of",
                  "numeric columns"), arg)
  }
  cases <- list(
    "scale 0" = list(quote(toFrechet(1, 0, 0, 0)), "Argument 'scale' must hold positive numbers"),
    "NA shape" = list(quote(toFrechet(1, 0, 1, NA)), "Argument 'shape' must hold finite numbers"),
    "three locations for two sites" = list(quote(toFrechet(X, loc = 1:3)),
      "Argument 'loc' must be one number, one per column of the data or one per cell"),
    "two shapes for three values" = list(quote(fromFrechet(1:3, shape = 1:2)),
      "Argument 'shape' must be one number or one per element of the data"),
    "negative z" = list(quote(fromFrechet(-1)),
                        "Argument 'z' must hold values of at least 0 or NA"),
    "text data" = list(quote(toFrechet("1")), "Argument 'x' must be a numeric vector or matrix"),
    "unknown method" = list(quote(toFrechet(1, method = "kernel")), "'arg' should be one of"),
    "NA method" = list(quote(toFrechet(1, method = NA)), methodError),
    "numeric method" = list(quote(toFrechet(1, method = 1)), methodError),
    "two methods" = list(quote(toFrechet(1, method = c("gev", "gev"))), methodError),
    "no method" = list(quote(toFrechet(1, method = character(0))), methodError),
    "data frame of text" = list(quote(toFrechet(data.frame(a = "1"))), frameError("x")),
    "data frame of factors" = list(quote(fromFrechet(data.frame(a = factor(1)))),
                                   frameError("z")),
    "data frame with a matrix column" = list(
      quote(toFrechet(data.frame(a = 1:2, b = I(matrix(1, 2, 2))))), frameError("x"))
  )
  for (name in names(cases)) {
    expect_error(eval(cases[[name]][[1]]), cases[[name]][[2]], fixed = TRUE, label = name)
  }
})

test_that("a data frame of stations is moved as its matrix, and keeps its names", {
  X <- cbind(a = c(12, 20, 60, NA), b = c(1, 3, 2, 5))
  frame <- data.frame(X, row.names = paste0("year", 1:4))
  rownames(X) <- row.names(frame)
  forms <- list(
    "GEV per site" = function(x) toFrechet(x, loc = c(15, 2), scale = c(5, 1), shape = c(0.3, 0)),
    "ranks" = function(x) toFrechet(x, method = "rank"),
    "back from Frechet" = function(x) fromFrechet(x, loc = 10, scale = 2, shape = c(0.1, -0.1)))
  for (name in names(forms)) {
    want <- as.data.frame(forms[[name]](X))
    expect_identical(forms[[name]](frame), want, label = name)
    expect_identical(forms[[name]](as.data.frame(unname(X))),
                     as.data.frame(forms[[name]](unname(X))), label = paste(name, "unnamed"))
  }
  expect_identical(toFrechet(frame[, 0]), frame[, 0])
})

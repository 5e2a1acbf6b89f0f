# The draws object of the model form: the same matrix as the plain form,
# printed without its attribute, summarised by its scenarios, as a data
# frame and as a plot.

test_that("the model form gives the plain form's draws with a class", {
  A <- rbind(c(1, 0.5, 0), c(0, 1, 2))
  set.seed(4)
  plain <- conditionalSample(A, c(2, 2), n = 30, family = "exponential", rate = 0.7)
  set.seed(4)
  classed <- conditionalSample(maxLinearModel(A, "exponential", rate = 0.7), c(2, 2), n = 30)
  expect_s3_class(classed, "tarvexDraws")
  expect_true(is.matrix(classed))
  expect_identical(unclass(classed), plain)
})

test_that("print, summary and as.data.frame report the draws and scenarios", {
  draws <- structure(rbind(c(2, 2, 0.5, 2), c(1, 0.3, 3, 1), c(0.1, 0.2, 3, 0.4)),
                     scenarios = rbind(c(1L, 1L, 2L, 1L), c(2L, 2L, 3L, 2L)),
                     class = "tarvexDraws")
  expect_identical(consoleText(print(draws, columns = 3L)), paste0(
    "Conditional draws: 3 factors x 4 draws, scenarios of rank 2 (2 distinct)\n",
    "     [,1] [,2] [,3]\n",
    "Z[1]  2.0  2.0  0.5\n",
    "Z[2]  1.0  0.3  3.0\n",
    "Z[3]  0.1  0.2  3.0\n",
    "... 1 more draws\n"))
  s <- summary(draws)
  expect_identical(s$scenarios, data.frame(scenario = c("1 2", "2 3"), count = c(3L, 1L),
                                           share = c(0.75, 0.25)))
  expect_identical(s$atBound, c(0.75, 1, 0.25))
  expect_identical(s$distinct, 2L)
  expect_identical(consoleText(print(s)), paste0(
    "Conditional draws: 3 factors x 4 draws, scenarios of rank 2 (2 distinct)\n",
    "Most frequent scenarios (factors at their bounds):\n",
    " scenario count share\n",
    "      1 2     3  0.75\n",
    "      2 3     1  0.25\n",
    "Factors ever at their bounds: 3 of 3; share of draws:\n",
    "   2    1    3 \n",
    "1.00 0.75 0.25 \n"))
  expect_identical(consoleText(print(draws, columns = Inf)),
                   consoleText(print(draws, columns = 4L)))
  expect_identical(summary(draws, top = Inf), s)
  shownError <- function(arg) sprintf("Argument '%s' must be a single number of at least 0", arg)
  for (bad in list(NA, -1, "a", 1:2, NULL)) {
    expect_error(print(draws, rows = bad), shownError("rows"), fixed = TRUE)
    expect_error(print(draws, columns = bad), shownError("columns"), fixed = TRUE)
    expect_error(summary(draws, top = bad), shownError("top"), fixed = TRUE)
  }
  frame <- as.data.frame(draws)
  expect_identical(nrow(frame), 12L)
  expect_identical(frame$value, as.vector(unclass(draws)))
  expect_identical(frame$atBound[1:6], c(TRUE, TRUE, FALSE, TRUE, TRUE, FALSE))
  expect_identical(levels(frame$factor), c("1", "2", "3"))
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  expect_silent(plot(draws))
  grDevices::dev.off()
  unlink(file)
})

test_that("draws given nothing observed summarise as the empty scenario", {
  set.seed(3)
  prior <- conditionalSample(maxLinearModel(diag(2)), c(NA, NA), n = 4)
  expect_identical(summary(prior)$scenarios,
                   data.frame(scenario = "(none)", count = 4L, share = 1))
  expect_identical(summary(prior)$atBound, c(0, 0))
  expect_false(any(as.data.frame(prior)$atBound))
})

test_that("no draws (n = 0) print and summarise, and refuse a plot by name", {
  model <- maxLinearModel(rbind(c(1, 0.5, 0), c(0, 1, 2)))
  none <- conditionalSample(model, c(2, 3), n = 0)
  expect_identical(summary(none)$draws, 0L)
  expect_identical(consoleText(print(none)),
                   "Conditional draws: 3 factors x 0 draws, scenarios of rank 2 (0 distinct)\n")
  expect_error(plot(none), "Argument 'x' holds no draws to plot (n = 0)", fixed = TRUE)
  prediction <- predict(model, c(2, NA), newA = model$A, n = 0)
  expect_error(plot(prediction), "Argument 'x' holds no draws to plot (n = 0)", fixed = TRUE)
})

# The package's conditions: their classes, in the order a handler meets
# them, their message without a call, extra fields on errors, and the short
# form of a list of line numbers used in messages.

ns <- asNamespace("tarvex")

test_that("a condition is of its own class, then tarvexCondition, then its type", {
  warning <- ns$tarvexCondition("careful", "tarvexTestWarning")
  expect_identical(class(warning), c("tarvexTestWarning", "tarvexCondition", "warning",
                                     "condition"))
  expect_identical(conditionMessage(warning), "careful")
  expect_null(conditionCall(warning))
  error <- ns$tarvexCondition("no", c("tarvexTestError", "tarvexOtherError"), "error",
                              fields = list(lines = 2:3))
  expect_identical(class(error), c("tarvexTestError", "tarvexOtherError", "tarvexCondition",
                                   "error", "condition"))
  expect_identical(error$lines, 2:3)
  expect_error(ns$tarvexCondition("x", "tarvexTestMessage", "message"), "'arg' should be one of")
})

test_that("warnCondition warns by class and can be muffled", {
  expect_warning(ns$warnCondition("one line is empty", "tarvexTestWarning"),
                 class = "tarvexTestWarning")
  caught <- tryCatch(ns$warnCondition("one line is empty", "tarvexTestWarning"),
                     tarvexCondition = function(w) w)
  expect_s3_class(caught, "warning")
  expect_identical(conditionMessage(caught), "one line is empty")
  expect_null(conditionCall(caught))
  # A muffled warning lets the code after it run.
  after <- withCallingHandlers({
    ns$warnCondition("muffled", "tarvexTestWarning")
    "went on"
  }, tarvexTestWarning = function(w) invokeRestart("muffleWarning"))
  expect_identical(after, "went on")
})

test_that("stopCondition stops by class and carries its fields", {
  caught <- tryCatch(ns$stopCondition("H has 2 line(s) with no 1 (lines 1, 4)",
                                      "tarvexTestError", fields = list(lines = c(1L, 4L))),
                     tarvexTestError = function(e) e)
  expect_s3_class(caught, "tarvexCondition")
  expect_s3_class(caught, "error")
  expect_identical(caught$lines, c(1L, 4L))
  expect_identical(conditionMessage(caught), "H has 2 line(s) with no 1 (lines 1, 4)")
  expect_null(conditionCall(caught))
  # Printed without a call.
  stopped <- tryCatch(ns$stopCondition("stopped", "tarvexTestError"), error = function(e) e)
  expect_identical(capture.output(print(stopped)), "<tarvexTestError: stopped>")
})

test_that("lineList shows the first few line numbers, then how many more", {
  cases <- list(
    list(lines = integer(0), shown = 5L, text = ""),
    list(lines = 4L, shown = 5L, text = "4"),
    list(lines = c(2L, 9L, 11L), shown = 5L, text = "2, 9, 11"),
    list(lines = 1:5, shown = 5L, text = "1, 2, 3, 4, 5"),
    list(lines = 1:6, shown = 5L, text = "1, 2, 3, 4, 5 and 1 more"),
    list(lines = 1:12, shown = 5L, text = "1, 2, 3, 4, 5 and 7 more"),
    list(lines = c(7, 9, 11), shown = 2L, text = "7, 9 and 1 more"),
    list(lines = 100000L + 0:1, shown = 1L, text = "100000 and 1 more")
  )
  for (case in cases) {
    expect_identical(ns$lineList(case$lines, case$shown), case$text,
                     label = paste(deparse(case$lines), "shown", case$shown))
  }
  expect_identical(ns$lineList(1:7), "1, 2, 3, 4, 5 and 2 more")
})

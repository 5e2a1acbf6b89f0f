# The hook that holds the stop polls: each call gives the previous setting,
# so a test can put back what it found; nothing here runs a native call that
# polls while the polls are held.

test_that("holdStopPolls gives the previous setting and a round trip restores it", {
  found <- tarvex:::holdStopPolls(FALSE)
  on.exit(tarvex:::holdStopPolls(found))
  expect_false(tarvex:::holdStopPolls(TRUE))
  expect_true(tarvex:::holdStopPolls(TRUE))
  expect_true(tarvex:::holdStopPolls(FALSE))
  expect_false(tarvex:::holdStopPolls(FALSE))
})

test_that("holdStopPolls takes TRUE or FALSE only, and a refusal changes nothing", {
  found <- tarvex:::holdStopPolls(FALSE)
  on.exit(tarvex:::holdStopPolls(found))
  for (bad in list(NA, 1L, "TRUE", c(TRUE, FALSE), logical(0), NULL)) {
    caught <- tryCatch(tarvex:::holdStopPolls(bad), error = function(e) e)
    expect_identical(conditionMessage(caught), "Argument 'hold' must be TRUE or FALSE",
                     label = deparse(bad))
    expect_null(conditionCall(caught))
  }
  expect_false(tarvex:::holdStopPolls(FALSE))
})

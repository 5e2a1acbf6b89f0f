# compareMethods() against an exhaustive search of the smallest covers, and
# its print byte for byte on small cases: a partial projection result, one
# with more missed scenarios than are shown, column names, agreement, no
# shared lines, and a listing beyond maxScenarios with and without a refused
# block.

# Seven lines over six columns: 7 covers of rank 3, of which the projection
# search returns 5.
seven <- list(c(2, 4), c(1, 3), c(4, 5, 6), c(1, 3, 5), c(1, 2, 6), c(5, 6), c(2, 3, 4))

# The scenarios as sorted "1 2 5" keys, from a list of column vectors or the
# columns of a logical matrix.
keys <- function(scenarios) {
  if (is.matrix(scenarios)) scenarios <- lapply(seq_len(ncol(scenarios)), function(k) {
    which(scenarios[, k])
  })
  vapply(scenarios, function(s) paste(sort(s), collapse = " "), character(1))
}

test_that("the fields of a comparison agree with an exhaustive search", {
  cmp <- compareMethods(seven)
  expect_s3_class(cmp, "tarvexComparison")
  every <- keys(minimumCovers(seven, 6))
  expect_length(every, 7L)
  expect_setequal(keys(cmp$exact$scenarios), every)
  projected <- keys(cmp$projection$scenarios)
  expect_length(projected, 5L)
  expect_true(all(projected %in% every))
  expect_setequal(keys(cmp$missed), setdiff(every, projected))
  expect_identical(cmp$exactRank, 3L)
  expect_identical(cmp$exactCount, 7)
  expect_false(cmp$refused)
  expect_false(cmp$overflow)
  expect_false(cmp$rankMissed)
  expect_false(cmp$noSharedLines)
  expect_false(cmp$agree)
  # A limit equal to the count still lists every scenario.
  expect_false(compareMethods(seven, maxScenarios = 7)$overflow)
})

test_that("print shows the counts and the missed scenarios, byte for byte", {
  cmp <- compareMethods(seven)
  expect_identical(consoleText(printed <- print(cmp)), paste0(
    "projection method: 5 scenario(s) of rank 3\n",
    "exact method:      7 scenario(s) of rank 3\n",
    "scenarios of smallest rank missed by the projection method: 2\n",
    "  missed 1: 1 2 5\n",
    "  missed 2: 2 3 5\n"))
  expect_identical(printed, cmp)
  # Column names label the columns.
  H <- t(vapply(seven, function(l) as.numeric(1:6 %in% l), numeric(6)))
  colnames(H) <- letters[1:6]
  expect_identical(consoleText(print(compareMethods(H))), paste0(
    "projection method: 5 scenario(s) of rank 3\n",
    "exact method:      7 scenario(s) of rank 3\n",
    "scenarios of smallest rank missed by the projection method: 2\n",
    "  missed 1: a b e\n",
    "  missed 2: b c e\n"))
})

test_that("print shows five missed scenarios, then how many more", {
  # Two copies of the seven lines on columns 1-6 and 7-12: 7 * 7 exact covers
  # against 5 * 5 from the projection search.
  twice <- c(seven, lapply(seven, function(l) l + 6))
  cmp <- compareMethods(twice)
  expect_identical(cmp$exactCount, 49)
  expect_length(cmp$missed, 24L)
  expect_identical(consoleText(print(cmp)), paste0(
    "projection method: 25 scenario(s) of rank 6\n",
    "exact method:      49 scenario(s) of rank 6\n",
    "scenarios of smallest rank missed by the projection method: 24\n",
    "  missed 1: 1 2 5 7 8 11\n",
    "  missed 2: 1 2 5 7 8 12\n",
    "  missed 3: 1 2 5 7 10 11\n",
    "  missed 4: 1 2 5 7 10 12\n",
    "  missed 5: 1 2 5 8 9 11\n",
    "  ... and 19 more\n"))
})

test_that("print of agreeing methods and of a matrix without shared lines", {
  expect_identical(consoleText(print(compareMethods(exampleH))), paste0(
    "projection method: 3 scenario(s) of rank 2\n",
    "exact method:      3 scenario(s) of rank 2\n",
    "the two methods agree\n"))
  cmp <- compareMethods(diag(2))
  expect_true(cmp$noSharedLines && cmp$agree)
  expect_identical(cmp$missed, list())
  expect_identical(consoleText(print(cmp)), paste0(
    "projection method: 0 scenario(s) of rank NA\n",
    "exact method:      0 scenario(s) of rank NA\n",
    "no shared lines: every line is a must-hit group, and by convention both methods ",
    "return no scenario\n",
    "the two methods agree\n"))
})

test_that("print after an exact listing beyond maxScenarios compares counts", {
  skip_if_not(coversEngineAvailable(), "the minimum-cover engine is not in this build")
  expect_identical(consoleText(print(compareMethods(seven, maxScenarios = 3))), paste0(
    "projection method: 5 scenario(s) of rank 3\n",
    "exact method:      7 scenario(s) of rank 3, more than it may list\n",
    "scenarios of smallest rank missed by the projection method: 2 (by count)\n"))
  # The refused block of 11^5 combinations, after five forced columns: the
  # projection result has none of them.
  expect_identical(consoleText(print(compareMethods(refusedBlockH(), maxScenarios = 10))), paste0(
    "projection method: 0 scenario(s) of rank NA\n",
    "exact method:      161051 scenario(s) of rank 10, more than it may list\n",
    "the projection method refused a block beyond its enumeration limit: that block's ",
    "scenarios are missing\n",
    "scenarios of smallest rank missed by the projection method: 161051 (by count)\n"))
})

# Bad input, each row in a child R (expectCasesInChild).
comparisonBadInput <- list(
  errorCase("print: comparison whose missed scenarios lie",
            "r <- compareMethods(exampleH); r$missed <- lyingMatrix(TRUE, c(5L, 9L)); print(r)",
            paste("Argument 'x' must be a result of compareMethods(): its field 'missed' must be a",
                  "matrix of nrow * ncol values"))
)

test_that("a comparison whose missed scenarios lie is refused by print, and R survives", {
  expectCasesInChild(comparisonBadInput)
})

# What a result offers (print, format, as.data.frame, length, `[`, plot), the
# forms H may take, the conditions of the solve, the minimum covers of H
# itself and the comparison of the methods.

# Seven lines over six columns with 7 scenarios of rank 3, 5 of them found by
# the projection search.
sevenLines <- list(c(2, 4), c(1, 3), c(4, 5, 6), c(1, 3, 5), c(1, 2, 6), c(5, 6), c(2, 3, 4))

test_that("print shows a few scenarios, then how many more", {
  res <- findScenarios(sevenLines, method = "exact")
  expect_identical(length(res), 7L)
  text <- capture.output(print(res))
  expect_identical(text[length(text)], "  ... and 2 more")
  expect_identical(sum(grepl("^  scenario ", text)), 5L)
  expect_identical(sum(grepl("^  scenario ", capture.output(print(res, max = 7)))), 7L)
  expect_false(any(grepl("more", capture.output(print(res, max = 7)))))
  # Inf shows everything, a fraction is rounded down, and anything else is
  # refused by name.
  expect_identical(capture.output(print(res, max = Inf)), capture.output(print(res, max = 7)))
  expect_identical(capture.output(print(res, max = 2.5)), capture.output(print(res, max = 2)))
  for (max in list(NA, -1, "a", c(1, 2), NULL, factor("a"), list(1))) {
    expect_error(print(res, max = max), "Argument 'max' must be a single number of at least 0",
                 fixed = TRUE, label = deparse(max))
  }
})

test_that("format, as.data.frame, length and [ describe the scenarios", {
  H <- exampleH
  colnames(H) <- letters[1:5]
  res <- findScenarios(H)
  expect_identical(length(res), 3L)
  expect_identical(format(res), c("a b", "a c", "b c"))
  df <- as.data.frame(res)
  expect_identical(df$scenario, 1:3)
  expect_identical(df$rank, c(2L, 2L, 2L))
  expect_identical(unclass(df$columns), list(c(a = 1L, b = 2L), c(a = 1L, c = 3L),
                                             c(b = 2L, c = 3L)))
  expect_identical(df$text, format(res))
  sub <- res[c(3, 1)]
  expect_s3_class(sub, "tarvexScenarios")
  expect_identical(format(sub), c("b c", "a b"))
  expect_identical(sub$scenarios, res$scenarios[c(3, 1)])
  expect_identical(length(res[-1]), 2L)
  expect_identical(length(res[c(FALSE, TRUE, FALSE)]), 1L)
  expect_identical(length(res[integer()]), 0L)
  expect_error(res[4], "subscript out of bounds", fixed = TRUE)
  expect_identical(res[1:3]$groups, res$groups)
  expect_identical(res[], res)
})

test_that("the plot has a legend and can order lines and columns by group", {
  # Columns 5 and 2 form groups; lines 2 and 4 hit them.
  H <- rbind(c(1, 0, 1, 1, 0, 0),
             c(0, 1, 0, 0, 0, 0),
             c(1, 0, 0, 1, 0, 1),
             c(0, 0, 0, 0, 1, 0),
             c(0, 0, 1, 0, 0, 1))
  res <- findScenarios(H)
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  plain <- plot(res)
  expect_identical(plain$lines, 1:5)
  expect_identical(plain$columns, 1:6)
  expect_identical(plain$legend, c("0", "1", "1 in a must-hit group", "1 in the scenario"))
  grouped <- plot(res, byGroup = TRUE)
  groupColumns <- unlist(res$groups)
  expect_identical(grouped$columns, c(groupColumns, setdiff(1:6, groupColumns)))
  hitsGroup <- vapply(grouped$lines, function(i) any(H[i, groupColumns] == 1), TRUE)
  expect_identical(hitsGroup, sort(hitsGroup, decreasing = TRUE))
  expect_identical(sort(grouped$lines), 1:5)
  expect_null(plot(res, legend = FALSE)$legend)
  expect_error(plot(res, byGroup = NA), "Argument 'byGroup' must be TRUE or FALSE", fixed = TRUE)
})

# Bad input, each row in a child R (expectCasesInChild): a scenario number
# out of range, and results whose fields are missing, lie about their
# size or are S4 objects.
noScenariosError <- paste("Argument 'x' must be a result of findScenarios(): its field",
                          "'scenarios' must be a list of column-number vectors")
resultsBadInput <- list(
  errorCase("plot: scenario 0", "plot(findScenarios(exampleH, quiet = TRUE), scenario = 0)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("plot: scenario beyond the last",
            "plot(findScenarios(exampleH, quiet = TRUE), scenario = 99)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("plot: NA scenario", "plot(findScenarios(exampleH, quiet = TRUE), scenario = NA)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("as.data.frame: a result without scenarios",
            "r <- findScenarios(exampleH, quiet = TRUE); r$scenarios <- NULL; as.data.frame(r)",
            noScenariosError),
  errorCase("format: a result without scenarios",
            "r <- findScenarios(exampleH, quiet = TRUE); r$scenarios <- NULL; format(r)",
            noScenariosError),
  errorCase("format: scenarios whose dim lies", "format(lyingResult())", lyingResultError("x")),
  errorCase("length: scenarios whose dim lies", "length(lyingResult())", lyingResultError("x")),
  errorCase("[: scenarios whose dim lies", "lyingResult()[1]", lyingResultError("x")),
  errorCase("print: scenarios whose dim lies", "print(lyingResult())", lyingResultError("x")),
  errorCase("summary: scenarios whose dim lies", "summary(lyingResult())",
            lyingResultError("object")),
  errorCase("as.data.frame: scenarios whose dim lies", "as.data.frame(lyingResult())",
            lyingResultError("x")),
  errorCase("plot: scenarios whose dim lies", "plot(lyingResult())", lyingResultError("x")),
  errorCase("summary: scenarios of a Matrix object",
            paste("r <- findScenarios(exampleH, quiet = TRUE);",
                  "r$scenarios <- Matrix::Matrix(scenarioMatrix(r), sparse = TRUE); summary(r)"),
            paste("Argument 'object' must be a result of findScenarios(): its field 'scenarios' is",
                  "an S4 object")),
  errorCase("plot: H of a Matrix object",
            paste("r <- findScenarios(exampleH, quiet = TRUE);",
                  "r$H <- Matrix::Matrix(r$H, sparse = TRUE); plot(r)"),
            "Argument 'x' must be a result of findScenarios(): its field 'H' is an S4 object")
)

test_that("damaged results are refused by every method, and R survives", {
  expectCasesInChild(resultsBadInput)
})

test_that("every form of H gives the result of its matrix", {
  skip_if_not_installed("Matrix")
  H <- exampleH
  want <- findScenarios(H)
  lines <- structure(linesOf(H), p = 5L)
  forms <- list(
    "logical matrix" = H == 1,
    "integer matrix" = H + 0L,
    "data frame of 0/1" = as.data.frame(H),
    "data frame of logicals" = as.data.frame(H == 1),
    "dgCMatrix" = Matrix::Matrix(H, sparse = TRUE),
    "lgCMatrix" = Matrix::Matrix(H == 1, sparse = TRUE),
    "ngCMatrix" = methods::as(Matrix::Matrix(H == 1, sparse = TRUE), "nMatrix"),
    "dgTMatrix" = methods::as(Matrix::Matrix(H, sparse = TRUE), "TsparseMatrix"),
    "list of lines" = lines,
    "list of lines without p" = linesOf(H)
  )
  for (name in names(forms)) {
    got <- findScenarios(forms[[name]])
    expect_identical(unname(got$scenarios), want$scenarios, label = name)
    expect_identical(lapply(got$groups, unname), want$groups, label = name)
    expect_identical(unname(got$H), unname(want$H), label = name)
  }
  expect_identical(class(forms$ngCMatrix)[1], "ngCMatrix")
  expect_error(findScenarios(data.frame(a = c(1, 0), b = c("x", "y"))),
               "Argument 'H' must be a data frame of 0/1 or logical columns", fixed = TRUE)
  expect_error(findScenarios(Matrix::Matrix(H * 2, sparse = TRUE)),
               "Argument 'H' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA",
               fixed = TRUE)
  expect_error(findScenarios(list(c(1, 2), 0)),
               "Argument 'H' must be a list of vectors of 1-based column numbers", fixed = TRUE)
  expect_error(findScenarios(structure(list(c(1, 4)), p = 3)),
               "Argument 'H' must have a \"p\" attribute of at least its largest column number",
               fixed = TRUE)
  expect_error(findScenarios(structure(list(1), p = 1e6), maxMemoryMB = 1),
               "is too large for the projection method", fixed = TRUE)
  expect_error(findScenarios("H"), "Argument 'H' must be a matrix", fixed = TRUE)
  # 2^40 minimum covers: listing them all is refused, with the routine named once.
  pairs <- kronecker(diag(40), matrix(1, 1, 2))
  err <- tryCatch(findScenarios(pairs, method = "exact", project = FALSE, maxScenarios = 2^52),
                  error = conditionMessage)
  expect_identical(err, paste("findMinimumCovers: listing 1099511627776 covers needs about",
                              "219902325555200 bytes, more than the memory limit allows;",
                              "list fewer covers"))
})

test_that("readHittingSets reads the header, the sets and skips comments", {
  file <- tempfile()
  on.exit(unlink(file))
  writeLines(c("c a comment", "p hs 5 4", "1 2", "", "c another", "3 2", "1 3", "5 4 0"), file)
  sets <- readHittingSets(file)
  expect_identical(sets, structure(list(1:2, 2:3, c(1L, 3L), 4:5), p = 5L))
  expect_identical(findScenarios(sets)$scenarios, findScenarios(exampleH)$scenarios)
  bad <- list(
    "no header" = c("1 2"),
    "wrong count" = c("p hs 3 2", "1 2"),
    "column beyond N" = c("p hs 3 1", "1 4"),
    "not a number" = c("p hs 3 1", "1 x")
  )
  messages <- c("must start with a header line", "the header announces 2 sets, the file holds 1",
                "column numbers must lie between 1 and 3", "every set must be a line of whole")
  for (k in seq_along(bad)) {
    writeLines(bad[[k]], file)
    expect_error(readHittingSets(file), messages[k], fixed = TRUE, label = names(bad)[k])
  }
})

test_that("lines with no 1 warn with a class, and no shared line is the stated convention", {
  for (H in list(matrix(0, 2, 2), rbind(c(1, 0), c(0, 0)))) {
    expect_warning(res <- findScenarios(H), class = "tarvexEmptyLineWarning")
    expect_identical(length(res), 0L)
  }
  expect_warning(findScenarios(matrix(0, 3, 2)), "H has 3 line(s) with no 1 (line 1, 2, 3)",
                 fixed = TRUE)
  expect_warning(findScenarios(matrix(0, 3, 2), method = "exact"),
                 class = "tarvexEmptyLineWarning")
  expect_silent(diagonal <- findScenarios(diag(2)))
  expect_identical(diagonal$groups, list(1L, 2L))
  expect_identical(diagonal$rank, NA_integer_)
  expect_output(print(diagonal),
                "no line is shared: a minimum scenario of H takes one column of each group",
                fixed = TRUE)
  # A summary of no scenario (the groups alone, or counted without a
  # listing) or of the empty scenario alone (no line).
  empty <- list("groups alone" = diagonal,
                "groups alone, exact" = findScenarios(diag(2), method = "exact"),
                "no line" = findScenarios(matrix(0, 0, 3), method = "exact", project = FALSE),
                "counted only" = findScenarios(diag(2), method = "exact", project = FALSE,
                                               maxScenarios = 0))
  for (name in names(empty)) {
    summarised <- summary(empty[[name]])
    expect_identical(summarised$scenarios, length(empty[[name]]), label = name)
    expect_identical(summarised$columnFrequency, double(empty[[name]]$p), label = name)
  }
  expect_identical(consoleText(print(summary(diagonal))), paste0(
    "projection method: 2 lines, 2 columns\n",
    "must-hit groups: 2 (sizes 1 1)\n",
    "scenarios: 0 of rank NA\n"))
  cmp <- compareMethods(diag(2))
  expect_true(cmp$noSharedLines)
  expect_true(cmp$agree)
  expect_output(print(cmp), "no shared lines: every line is a must-hit group", fixed = TRUE)
  # For the minimum covers of H itself a line with no 1 is infeasible.
  caught <- tryCatch(findScenarios(rbind(c(1, 0), c(0, 0)), method = "exact", project = FALSE),
                     tarvexInfeasibleError = function(e) e)
  expect_s3_class(caught, "tarvexCondition")
  expect_s3_class(caught, "error")
  expect_match(conditionMessage(caught), "H has 1 line(s) with no 1 (line 2)", fixed = TRUE)
})

test_that("compareMethods tells a refusal apart from a missed rank", {
  H <- refusedBlockH()
  cmp <- compareMethods(H, maxScenarios = 2e5)
  expect_true(cmp$refused)
  expect_identical(cmp$rankMissed, NA)
  expect_false(cmp$agree)
  text <- capture.output(print(cmp))
  expect_true(any(grepl("refused a block", text, fixed = TRUE)))
  expect_false(any(grepl("missed the smallest rank", text, fixed = TRUE)))
})

test_that("compareMethods reports, rather than fails, when the exact listing exceeds its limit", {
  skip_if_not(coversEngineAvailable(), "the minimum-cover engine is not in this build")
  cmp <- compareMethods(sevenLines, maxScenarios = 3)
  expect_true(cmp$overflow)
  expect_null(cmp$exact)
  expect_identical(cmp$exactCount, 7)
  expect_identical(cmp$exactRank, 3L)
  expect_false(cmp$agree)
  expect_false(cmp$rankMissed)
  expect_output(print(cmp), "7 scenario(s) of rank 3, more than it may list", fixed = TRUE)
  # The refused block: its exact count is 161051 of rank 5 plus the forced columns.
  refused <- compareMethods(refusedBlockH(), maxScenarios = 10)
  expect_true(refused$overflow && refused$refused)
  expect_identical(refused$exactCount, 161051)
})

test_that("project = FALSE gives every minimum cover of H itself", {
  skip_if_not(coversEngineAvailable(), "the minimum-cover engine is not in this build")
  # Both projected methods return only {1, 2} here.
  four <- list(c(1, 2), c(1, 2), c(2, 3), c(1, 3))
  res <- findScenarios(four, method = "exact", project = FALSE)
  expect_identical(res$scenarios, list(1:2, c(1L, 3L), 2:3))
  expect_identical(res$count, 3)
  expect_identical(res$rank, 2L)
  expect_true(res$complete)
  expect_identical(res$lines, lapply(four, as.integer))
  expect_identical(res$p, 3L)
  expect_identical(res$groups, list())
  capped <- findScenarios(four, method = "exact", project = FALSE, maxScenarios = 1)
  expect_identical(capped$scenarios, list(1:2))
  expect_identical(capped$count, 3)
  expect_false(capped$complete)
  expect_output(print(capped), "3 scenario(s) of rank 2 in 1 independent part(s), 1 listed",
                fixed = TRUE)
  expect_identical(format(res), c("1 2", "1 3", "2 3"))
  expect_identical(cumulativeWeights(res, zHat = c(1, 2, 4), "frechet"),
                   cumulativeWeights(matrix(c(1, 2, 1, 3, 2, 3), 2), c(1, 2, 4), "frechet"))
})

test_that("project = FALSE equals an exhaustive search on random H, dense and sparse", {
  skip_if_not(coversEngineAvailable(), "the minimum-cover engine is not in this build")
  skip_if_not_installed("Matrix")
  set.seed(5)
  for (trial in 1:100) {
    p <- sample(2:7, 1)
    H <- matrix(rbinom(sample(1:7, 1) * p, 1, 0.4), ncol = p)
    H <- H[rowSums(H) > 0, , drop = FALSE]
    # With no line left, the one minimum cover is the empty set.
    want <- if (nrow(H)) minimumCovers(linesOf(H), p) else matrix(FALSE, p, 1)
    res <- findScenarios(H, method = "exact", project = FALSE)
    got <- vapply(res$scenarios, function(s) seq_len(p) %in% s, logical(p))
    dim(got) <- c(p, length(res$scenarios))
    expect_identical(got, want, label = paste("trial", trial))
    expect_identical(res$count, as.double(ncol(want)), label = paste("trial", trial))
    sparse <- findScenarios(Matrix::Matrix(H, sparse = TRUE), method = "exact", project = FALSE)
    expect_identical(sparse$scenarios, res$scenarios, label = paste("sparse trial", trial))
  }
})

test_that("drawScenarios takes a result of project = FALSE", {
  skip_if_not(coversEngineAvailable(), "the minimum-cover engine is not in this build")
  res <- findScenarios(list(c(1, 2), c(1, 2), c(2, 3), c(1, 3)), method = "exact",
                       project = FALSE)
  set.seed(2)
  draws <- drawScenarios(res, 200, weights = c(1, 2, 3))
  keys <- apply(draws, 2, paste, collapse = " ")
  expect_true(all(keys %in% format(res)))
  expect_setequal(unique(keys), format(res))
})

test_that("drawScenarios takes every form of H that findScenarios takes, with the same draws", {
  skip_if_not_installed("Matrix")
  H <- rbind(c(1, 1, 0, 0), c(1, 1, 0, 0), c(0, 1, 1, 0), c(1, 0, 1, 1))
  colnames(H) <- c("a", "b", "c", "d")
  forms <- list("dgCMatrix" = Matrix::Matrix(H, sparse = TRUE),
                "lgCMatrix" = Matrix::Matrix(H == 1, sparse = TRUE),
                "dgTMatrix" = methods::as(Matrix::Matrix(H, sparse = TRUE), "TsparseMatrix"),
                "data frame" = as.data.frame(H),
                "result" = findScenarios(H, method = "exact", project = FALSE))
  for (weights in list(NULL, c(1, 2, 3, 4))) {
    set.seed(4)
    want <- drawScenarios(H, 50, weights = weights)
    for (form in names(forms)) {
      set.seed(4)
      expect_identical(drawScenarios(forms[[form]], 50, weights = weights), want, label = form)
    }
  }
  expect_error(drawScenarios(Matrix::Matrix(H * 2, sparse = TRUE)),
               "Argument 'res' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA",
               fixed = TRUE)
  expect_error(drawScenarios(data.frame(a = "1")),
               "Argument 'res' must be a data frame of 0/1 or logical columns", fixed = TRUE)
  expect_error(drawScenarios(as.data.frame(H), weights = 1:3),
               "Argument 'weights' must hold one positive finite weight per column", fixed = TRUE)
})

test_that("the citation has the package's own title, version and year, without warnings", {
  expect_silent(cite <- utils::citation("tarvex"))
  oneLine <- function(x) gsub("\\s+", " ", x)  # however the text and DESCRIPTION wrap
  text <- oneLine(format(cite, style = "text"))
  expect_match(text, oneLine(utils::packageDescription("tarvex")$Title), fixed = TRUE)
  expect_match(text, paste("R package version", utils::packageVersion("tarvex")), fixed = TRUE)
  expect_match(text, "2026", fixed = TRUE)
})

test_that("every method gives its scenarios as column vectors, and scenarioMatrix as a matrix", {
  H <- exampleH
  colnames(H) <- letters[1:5]
  results <- list(projection = findScenarios(H),
                  exact = findScenarios(H, method = "exact"),
                  covers = findScenarios(H[1:3, ], method = "exact", project = FALSE))
  for (name in names(results)) {
    res <- results[[name]]
    expect_identical(res$scenarios, list(1:2, c(1L, 3L), 2:3), label = name)
    want <- matrix(c(TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE, TRUE, FALSE, FALSE,
                     FALSE, TRUE, TRUE, FALSE, FALSE), 5, 3, dimnames = list(letters[1:5], NULL))
    expect_identical(scenarioMatrix(res), want, label = name)
    expect_identical(format(res), c("a b", "a c", "b c"), label = name)
  }
  # A result saved by an earlier version holds a logical matrix: still read.
  old <- results$projection
  old$scenarios <- scenarioMatrix(old)
  expect_identical(format(old), format(results$projection))
  expect_identical(length(old), 3L)
  expect_error(scenarioMatrix(H), "Argument 'x' must be a result of findScenarios()",
               fixed = TRUE)
  wide <- findScenarios(list(1:2000, 2001:4000), method = "exact", project = FALSE)
  expect_error(scenarioMatrix(wide, maxMemoryMB = 1),
               paste("Argument 'x' has 100000 scenarios of 4000 columns: more than",
                     "'maxMemoryMB' as a matrix"), fixed = TRUE)
  bad <- results$exact
  bad$scenarios <- list("a")
  expect_error(print(bad), paste("Argument 'x' must be a result of findScenarios(): its field",
                                 "'scenarios' must be a list of column-number vectors"),
               fixed = TRUE)
})

test_that("count = FALSE gives the proven minimum rank alone", {
  set.seed(41)
  for (trial in 1:40) {
    p <- 3 + trial %% 8
    H <- matrix(rbinom((2 + trial %% 7) * p, 1, 0.35), ncol = p)
    H[rowSums(H) == 0, 1] <- 1
    want <- minimumCovers(linesOf(H), p)
    res <- findScenarios(H, method = "exact", project = FALSE, count = FALSE, maxScenarios = 0)
    expect_identical(res$rank, as.integer(sum(want[, 1])), label = paste("trial", trial))
    expect_identical(res$count, NA_real_)
    expect_identical(res$logCount, NA_real_)
    expect_length(res$scenarios, 0L)
    expect_false(res$complete)
  }
  pair <- findScenarios(rbind(c(1, 1, 0), c(0, 1, 1)), method = "exact", project = FALSE,
                        count = FALSE, maxScenarios = 0)
  expect_identical(capture.output(print(pair))[2],
                   "rank 1 in 1 independent part(s), not counted")
})

test_that("count = FALSE is refused where it has no meaning", {
  four <- rbind(c(1, 1, 0), c(0, 1, 1))
  text <- paste("Argument 'count' can be FALSE only with method = \"exact\", project = FALSE",
                "and maxScenarios = 0")
  cases <- list(
    "projection method" = function() findScenarios(four, count = FALSE),
    "exact with the projection" = function() findScenarios(four, "exact", count = FALSE),
    "a listing asked" = function() {
      findScenarios(four, "exact", project = FALSE, count = FALSE, maxScenarios = 1)
    }
  )
  for (name in names(cases)) expect_error(cases[[name]](), text, fixed = TRUE, label = name)
  expect_error(findScenarios(four, count = NA), "Argument 'count' must be TRUE or FALSE",
               fixed = TRUE)
})

test_that("logCount carries counts past the range of a double", {
  blocks <- lapply(0:399, function(b) b * 10L + 1:10)
  attr(blocks, "p") <- 4000L
  res <- findScenarios(blocks, method = "exact", project = FALSE, maxScenarios = 0)
  expect_identical(res$count, Inf)
  expect_equal(res$logCount, 400 * log(10), tolerance = 1e-12)
  small <- findScenarios(rbind(c(1, 1, 0), c(0, 1, 1), c(1, 0, 1)), method = "exact",
                         project = FALSE)
  expect_identical(small$logCount, log(3))
  expect_identical(small[1:2]$logCount, log(2))
})

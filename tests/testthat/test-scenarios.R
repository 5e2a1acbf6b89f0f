# The R-object solve: its result shape, its agreement with the file driver,
# argument errors, the trace on R's console, interrupts and parallel workers.

test_that("the worked example gives its groups and scenarios in order", {
  res <- findScenarios(exampleH, quiet = TRUE)
  expect_s3_class(res, "tarvexScenarios")
  expect_identical(res$groups, list(c(4L, 5L)))
  want <- matrix(c(TRUE, TRUE, FALSE, FALSE, FALSE,
                   TRUE, FALSE, TRUE, FALSE, FALSE,
                   FALSE, TRUE, TRUE, FALSE, FALSE), 5, 3)
  expect_identical(res$scenarios, list(1:2, c(1L, 3L), 2:3))
  expect_identical(scenarioMatrix(res), want)
  expect_identical(res$rank, 2L)
  shared <- lapply(1:3, function(i) which(exampleH[i, ] == 1))
  for (s in res$scenarios) expect_true(coversAll(shared, s))
})

test_that("logical input, names and an empty solve", {
  H <- exampleH == 1
  dimnames(H) <- list(paste0("r", 1:4), letters[1:5])
  res <- findScenarios(H, quiet = TRUE)
  expect_identical(rownames(scenarioMatrix(res)), letters[1:5])
  expect_identical(res$groups, list(c(d = 4L, e = 5L)))
  empty <- findScenarios(matrix(0, 0, 3), quiet = TRUE)
  expect_identical(empty$groups, list())
  expect_identical(empty$scenarios, list())
  expect_identical(dim(scenarioMatrix(empty)), c(3L, 0L))
  expect_identical(empty$rank, NA_integer_)
  expect_output(print(res), "3 scenario(s) of rank 2", fixed = TRUE)
  expect_output(print(summary(res)), "must-hit groups: 1 (sizes 2)", fixed = TRUE)
})

test_that("bad matrices are refused with an error naming the argument", {
  valueError <- "Argument 'H' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA"
  cases <- list(
    list(1:3, "Argument 'H' must be a matrix"),
    list(matrix("1", 1, 1), valueError),
    list(matrix(c(1, NA), 1), valueError),
    list(matrix(c(1, 2), 1), valueError),
    list(matrix(c(1, 0.5), 1), valueError),
    list(matrix(0L, 0, 16777217), "Argument 'H' must have at most 16777216 columns")
  )
  for (case in cases) {
    expect_error(findScenarios(case[[1]]), case[[2]], fixed = TRUE)
  }
  expect_error(findScenarios(exampleH, quiet = NA),
               "Argument 'quiet' must be TRUE or FALSE", fixed = TRUE)
  expect_error(findScenarios(exampleH, project = FALSE),
               "Argument 'project' must be TRUE for method = \"projection\"", fixed = TRUE)
  expect_error(findScenarios(exampleH, maxMemoryMB = 0),
               "Argument 'maxMemoryMB' must be a single positive number", fixed = TRUE)
})

test_that("the result equals the driver's files for the same matrix", {
  dir <- tempfile("scenarios-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  H <- exampleH
  writeLines(paste(c(nrow(H), ncol(H), t(H)), collapse = " "), file.path(dir, "matrix.txt"))
  # The driver runs in a child process whose console text is dropped.
  status <- system2(file.path(R.home("bin"), "Rscript"),
                    c("--vanilla", "-e", shQuote(sprintf("tarvex::runDriver('%s')", dir))),
                    stdout = FALSE, env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":")))
  expect_identical(status, 0L)
  res <- findScenarios(H, quiet = TRUE)
  groupsFile <- scan(file.path(dir, "MHGI.txt"), quiet = TRUE)
  wantGroups <- c(length(res$groups), max(c(0L, lengths(res$groups))),
                  unlist(lapply(res$groups, function(g) c(length(g), g))))
  expect_equal(groupsFile, wantGroups)
  scenariosFile <- scan(file.path(dir, "HHJs.txt"), quiet = TRUE)
  wantScenarios <- c(length(res$scenarios), unlist(res$scenarios))
  expect_equal(scenariosFile, wantScenarios)
})

test_that("verbose = TRUE puts the trace on R's console, where capture.output sees it", {
  expect_identical(capture.output(res <- findScenarios(exampleH, verbose = TRUE)),
                   "reorder H. oTV.")
  expect_identical(res$rank, 2L)
  expect_identical(capture.output(invisible(findScenarios(exampleH))), character(0))
  expect_identical(capture.output(invisible(findScenarios(exampleH, quiet = FALSE))),
                   "reorder H. oTV.")
  expect_identical(consoleText(findScenarios(exampleH, verbose = TRUE)), "reorder H. oTV.\n")
  # In a child process nothing reaches its standard output by default, and
  # the trace comes through R's console when asked for.
  out <- runRscript(c("invisible(findScenarios(exampleH <- rbind(c(1,1,0,0,0), c(0,1,1,0,0),",
                      "  c(1,0,1,0,0), c(0,0,0,1,1))))",
                      "cat('--\\n')",
                      "invisible(findScenarios(exampleH, verbose = TRUE))"))
  expect_identical(out, c("--", "reorder H. oTV."))
})

test_that("many matrices solve in parallel workers as they do serially", {
  skip_on_os("windows")
  set.seed(3)
  mats <- lapply(1:6, function(i) matrix(rbinom(40, 1, 0.3), 8, 5))
  serial <- suppressWarnings(lapply(mats, findScenarios, quiet = TRUE),
                             classes = "tarvexEmptyLineWarning")
  forked <- parallel::mclapply(mats, findScenarios, quiet = TRUE, mc.cores = 2)
  expect_identical(forked, serial)
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl))
  # The workers load the tarvex that this session loaded, wherever it lies
  # (a relative library path would not reach them from their own directory).
  parallel::clusterCall(cl, library, "tarvex", character.only = TRUE,
                        lib.loc = dirname(find.package("tarvex")))
  clustered <- parallel::parLapply(cl, mats, findScenarios, quiet = TRUE)
  expect_identical(clustered, serial)
})

test_that("the plot renders to a PNG file", {
  res <- findScenarios(exampleH, quiet = TRUE)
  file <- tempfile(fileext = ".png")
  on.exit(unlink(file))
  grDevices::png(file)
  plot(res, scenario = 3)
  grDevices::dev.off()
  expect_true(file.exists(file) && file.size(file) > 0)
  expect_error(plot(res, scenario = 4), "Argument 'scenario'", fixed = TRUE)
})

test_that("a long solve stops with R's time-limit error and R goes on", {
  # No machine finishes this search; the held polls make the solve wait at
  # its first poll, so the limit always arrives inside the native call.
  H <- regularLines(1000, seed = 1)
  held <- tarvex:::holdStopPolls(TRUE)
  on.exit(tarvex:::holdStopPolls(held))
  setTimeLimit(elapsed = 1, transient = TRUE)
  expect_error(suppressMessages(findScenarios(H, quiet = TRUE)), "reached elapsed time limit",
               fixed = TRUE)
  setTimeLimit()
  # The exact method stopped in its projection of disjoint lines (groups
  # only, no search after it) stops too instead of handing back part of it.
  disjoint <- structure(as.list(seq_len(10000)), p = 10000L)
  setTimeLimit(elapsed = 1, transient = TRUE)
  expect_error(findScenarios(disjoint, method = "exact"), "reached elapsed time limit",
               fixed = TRUE)
  setTimeLimit()
  tarvex:::holdStopPolls(held)
  expect_identical(findScenarios(exampleH, quiet = TRUE)$rank, 2L)
  expect_identical(length(findScenarios(disjoint, method = "exact")$groups), 10000L)
})

# Shared lines of H as the solve sees them, computed independently: each line
# keeps its most-hit columns, repeats go, and lines whose columns no other
# line holds are the must-hit groups.
sharedLinesOf <- function(H) {
  lines <- lapply(seq_len(nrow(H)), function(i) which(H[i, ] == 1))
  lines <- lines[lengths(lines) > 0]
  hits <- colSums(H == 1)
  projected <- unique(lapply(lines, function(l) l[hits[l] == max(hits[l])]))
  projectedHits <- tabulate(unlist(projected), ncol(H))
  Filter(function(l) any(projectedHits[l] >= 2), projected)
}

test_that("the exact method finds what the projection search misses", {
  # Every column has the same hit count within each line, so the projection
  # keeps the lines; the projection search returns 5 of the 7 minimum covers.
  lines <- list(c(2, 4), c(1, 3), c(4, 5, 6), c(1, 3, 5), c(1, 2, 6), c(5, 6), c(2, 3, 4))
  H <- t(vapply(lines, function(l) as.numeric(1:6 %in% l), numeric(6)))
  cmp <- compareMethods(H)
  expect_false(cmp$agree)
  expect_false(cmp$rankMissed)
  exact <- cmp$exact
  expect_identical(exact$method, "exact")
  expect_identical(scenarioMatrix(exact), minimumCovers(lines, 6))
  expect_identical(length(exact$scenarios), 7L)
  expect_identical(length(cmp$projection$scenarios), 5L)
  expect_identical(length(cmp$missed), 2L)
  expect_output(print(exact), "(exact method)", fixed = TRUE)
  expect_output(print(cmp), "scenarios of smallest rank missed by the projection method: 2",
                fixed = TRUE)
  expect_true(compareMethods(exampleH)$agree)
})

test_that("the exact method equals an exhaustive search on random matrices", {
  set.seed(11)
  for (trial in 1:150) {
    p <- sample(3:7, 1)
    H <- matrix(rbinom(sample(2:7, 1) * p, 1, 0.45), ncol = p)
    # Random rows may hold no 1: the warning about them is not what is tested.
    res <- suppressWarnings(findScenarios(H, method = "exact"), classes = "tarvexEmptyLineWarning")
    want <- minimumCovers(sharedLinesOf(H), p)
    expect_identical(scenarioMatrix(res), want, label = paste("trial", trial))
    expect_identical(res$groups, suppressWarnings(findScenarios(H, quiet = TRUE)$groups,
                                                  classes = "tarvexEmptyLineWarning"))
  }
})

test_that("the exact method refuses to hand back more than maxScenarios", {
  # Five disjoint pairs sharing nothing would be groups; chain them instead.
  H <- rbind(c(1, 1, 0, 0, 0, 0), c(0, 1, 1, 0, 0, 0), c(0, 0, 1, 1, 0, 0),
             c(0, 0, 0, 1, 1, 0), c(0, 0, 0, 0, 1, 1), c(1, 0, 0, 0, 0, 1))
  expect_identical(length(findScenarios(H, method = "exact")$scenarios), 2L)
  expect_error(findScenarios(H, method = "exact", maxScenarios = 1),
               "more than 1 scenarios of minimum rank: raise 'maxScenarios'", fixed = TRUE)
  expect_error(findScenarios(H, method = "exact", maxScenarios = 0),
               "Argument 'maxScenarios' must be a single number in [1, 2^53]", fixed = TRUE)
  expect_error(findScenarios(H, method = "fast"), "'arg' should be one of")
  expect_identical(findScenarios(H, method = "ex"), findScenarios(H, method = "exact"))
  for (method in list(NA, NA_character_, 1, c("exact", "exact"), character(0), list("exact"))) {
    expect_error(findScenarios(H, method = method),
                 "Argument 'method' must be one of \"projection\", \"exact\"", fixed = TRUE,
                 label = deparse(method))
  }
})

# findScenarios(method = "exact") of one form of H, with the texts of its
# warnings, or the text of its error.
exactOutcome <- function(H, ...) {
  warnings <- character(0)
  value <- tryCatch(withCallingHandlers(findScenarios(H, method = "exact", ...),
                                        warning = function(w) {
                                          warnings <<- c(warnings, conditionMessage(w))
                                          invokeRestart("muffleWarning")
                                        }),
                    error = conditionMessage)
  list(value = value, warnings = warnings)
}

test_that("the exact method with the projection gives one result for every form of H", {
  skip_if_not_installed("Matrix")
  # A triangle of ties, a line cut down to its most-hit column, a group, an
  # empty line and a column in no line, then random matrices.
  hand <- rbind(c(1, 1, 0, 0, 0, 0, 0), c(0, 1, 1, 0, 0, 0, 0), c(1, 0, 1, 0, 0, 0, 0),
                c(0, 0, 0, 0, 0, 0, 0), c(0, 0, 0, 1, 1, 0, 0), c(1, 0, 0, 0, 0, 1, 0))
  set.seed(3)
  matrices <- c(list(hand), lapply(1:40, function(trial) {
    p <- sample(3:8, 1)
    matrix(rbinom(sample(2:9, 1) * p, 1, 0.4), ncol = p)
  }))
  for (k in seq_along(matrices)) {
    H <- matrices[[k]]
    lines <- structure(lapply(seq_len(nrow(H)), function(i) which(H[i, ] == 1)), p = ncol(H))
    forms <- list("logical matrix" = H == 1, "double matrix" = H,
                  "dgCMatrix" = Matrix::Matrix(H, sparse = TRUE),
                  "lgCMatrix" = Matrix::Matrix(H == 1, sparse = TRUE),
                  "dgTMatrix" = methods::as(Matrix::Matrix(H, sparse = TRUE), "TsparseMatrix"),
                  "list of lines" = lines)
    for (most in c(1e5, 1)) {
      want <- exactOutcome(matrix(as.integer(H), nrow(H)), maxScenarios = most)
      for (name in names(forms)) {
        expect_identical(exactOutcome(forms[[name]], maxScenarios = most), want,
                         label = sprintf("matrix %d, %s, maxScenarios %g", k, name, most))
      }
    }
  }
  expect_identical(exactOutcome(list(), maxScenarios = 1), exactOutcome(matrix(0L, 0, 0)))
  expect_identical(exactOutcome(structure(list(integer(0)), p = 3L)),
                   exactOutcome(matrix(0L, 1, 3)))
  expect_identical(exactOutcome(structure(list(1:2), p = 3e5), maxMemoryMB = 1)$value,
                   paste("Argument 'H' is too large for the projection method: its 1 x 300000",
                         "dense copy needs about 2 MB, above maxMemoryMB = 1"))
  expect_identical(exactOutcome(structure(list(1:2), p = 3e5), maxMemoryMB = 1,
                                maxScenarios = 0)$value,
                   exactOutcome(structure(list(1:2), p = 3e5), maxMemoryMB = 1)$value)
})

test_that("the names of H reach the result alike from every form of H", {
  skip_if_not_installed("Matrix")
  H <- exampleH
  dimnames(H) <- list(paste0("line", 1:4), c("a", "b", "c", "d", "e"))
  lines <- stats::setNames(linesOf(H), rownames(H))
  sparse <- Matrix::Matrix(H, sparse = TRUE)
  # What a result shows of the names: its column names, the dimnames of its
  # H, its groups (named vectors) and the texts of its scenarios.
  shown <- function(res) {
    list(columnNames = res$columnNames, dimnames = dimnames(res$H), groups = res$groups,
         text = format(res), frame = as.data.frame(res)$columns)
  }
  forms <- list("dgCMatrix" = sparse, "lgCMatrix" = Matrix::Matrix(H == 1, sparse = TRUE),
                "ngCMatrix" = methods::as(sparse, "nMatrix"),
                "dgTMatrix" = methods::as(sparse, "TsparseMatrix"),
                "data frame" = as.data.frame(H))
  # A list has no column names: the names of its lines are the row names.
  listH <- H
  colnames(listH) <- NULL
  calls <- list("projection" = list(method = "projection"), "exact" = list(method = "exact"),
                "exact, project = FALSE" = list(method = "exact", project = FALSE))
  for (call in names(calls)) {
    solve <- function(x) shown(do.call(findScenarios, c(list(x), calls[[call]])))
    want <- solve(H)
    for (form in names(forms)) {
      expect_identical(solve(forms[[form]]), want, label = sprintf("%s, %s", form, call))
    }
    expect_identical(solve(lines), solve(listH), label = sprintf("list of lines, %s", call))
  }
  expect_identical(dimnames(findScenarios(lines, method = "exact")$H), list(rownames(H), NULL))
  # The named H of a result from lines reads, copies and is written as the
  # dense one.
  res <- findScenarios(sparse, method = "exact")
  dense <- findScenarios(H, method = "exact")
  expect_identical(res$H[2, ], dense$H[2, ])
  copy <- res$H
  copy["line1", "a"] <- FALSE
  expect_true(res$H["line1", "a"])
  expect_identical(unserialize(serialize(res, NULL)), dense)
  expect_identical(res, dense)
})

test_that("the logical H of a result from lines reads as the matrix before and after its cells", {
  H <- rbind(c(1, 1, 0, 0, 0), c(0, 1, 1, 0, 0), c(1, 0, 1, 0, 0), c(0, 0, 0, 1, 1))
  lines <- structure(list(1:2, 2:3, c(1L, 3L), 4:5), p = 5L)
  cells <- H == 1
  # Elements, regions and sums first, while the lines alone are held.
  res <- findScenarios(lines, method = "exact")
  expect_identical(res$H[2, ], cells[2, ])
  expect_identical(res$H[, 3], cells[, 3])
  expect_identical(res$H[7], cells[7])
  expect_identical(sum(res$H), 8L)
  expect_identical(anyNA(res$H), FALSE)
  expect_identical(dim(res$H), c(4L, 5L))
  # A copy changed in place leaves the result as it was.
  copy <- res$H
  copy[1, 1] <- FALSE
  expect_false(copy[1, 1])
  expect_true(res$H[1, 1])
  # Written and read back, it is the ordinary logical matrix.
  back <- unserialize(serialize(res, NULL))
  expect_identical(back, res)
  expect_identical(back$H, cells)
  expect_identical(which(res$H), which(cells))
  expect_identical(res$H, cells)
  expect_identical(res$H[4, ], cells[4, ])
  expect_identical(which(res$H, arr.ind = TRUE), which(cells, arr.ind = TRUE))
})

test_that("a refused disjoint block warns and leaves no file behind", {
  # Forced single columns free five disjoint lines of 11 columns each: one
  # block of 11^5 = 161051 combinations, above the enumeration limit.
  lines <- list()
  for (i in 1:5) {
    block <- 5 + (i - 1) * 11 + seq_len(11)
    lines <- c(lines, list(i, c(i, block), block))
  }
  H <- t(vapply(lines, function(l) as.numeric(seq_len(60) %in% l), numeric(60)))
  dir <- tempfile("refusal-")
  dir.create(dir)
  old <- setwd(dir)
  on.exit({
    setwd(old)
    unlink(dir, recursive = TRUE)
  })
  expect_warning(res <- findScenarios(H, quiet = TRUE),
                 "with 161051 combinations exceeded the enumeration limit of 100000", fixed = TRUE)
  expect_warning(findScenarios(H), class = "tarvexRefusedBlockWarning")
  expect_warning(findScenarios(H), class = "tarvexCondition")
  expect_identical(length(res$scenarios), 0L)
  expect_false(file.exists("Js.txt"))
  expect_silent(findScenarios(exampleH, quiet = TRUE))
})

# Bad input, each row in a child R (expectCasesInChild): every kind of bad
# H, lying and damaged matrices, flags that are no single TRUE or FALSE,
# and raw .Call calls of the solver's entries.
zeroOneError <- "Argument 'H' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA"
quietError <- "Argument 'quiet' must be TRUE or FALSE"
maxScenariosError <- "Argument 'maxScenarios' must be a single number in [1, 2^53]"
hColumnsError <- "Argument 'H' must have at most 16777216 columns"
scenariosBadInput <- list(
  errorCase("findScenarios: vector", "findScenarios(1:3)", zeroOneError),
  errorCase("findScenarios: data frame of a 2", "findScenarios(data.frame(a = 2))", zeroOneError),
  errorCase("findScenarios: data frame of text", 'findScenarios(data.frame(a = "x"))',
            "Argument 'H' must be a data frame of 0/1 or logical columns"),
  errorCase("findScenarios: character matrix", 'findScenarios(matrix("a"))', zeroOneError),
  errorCase("findScenarios: NA", "findScenarios(matrix(NA))", zeroOneError),
  errorCase("findScenarios: NaN", "findScenarios(matrix(NaN))", zeroOneError),
  errorCase("findScenarios: a 2", "findScenarios(matrix(2))", zeroOneError),
  errorCase("findScenarios: a fraction", "findScenarios(matrix(0.5))", zeroOneError),
  errorCase("findScenarios: Inf", "findScenarios(matrix(Inf))", zeroOneError),
  errorCase("findScenarios: NA quiet", "findScenarios(matrix(1), quiet = NA)", quietError),
  errorCase("findScenarios: two quiet", "findScenarios(matrix(1), quiet = c(TRUE, FALSE))",
            quietError),
  errorCase("findScenarios: character quiet", 'findScenarios(matrix(1), quiet = "yes")',
            quietError),
  errorCase("findScenarios: character verbose", 'findScenarios(matrix(1), verbose = "yes")',
            "Argument 'verbose' must be TRUE or FALSE"),
  errorCase("findScenarios: verbose of an invalid Matrix object",
            paste("v <- Matrix::Matrix(c(TRUE, FALSE), 2, 1, sparse = TRUE);",
                  'methods::slot(v, "i", check = FALSE) <- c(5L, -3L);',
                  "findScenarios(matrix(1), verbose = v)"),
            "Argument 'verbose' must be TRUE or FALSE"),
  valueCase("findScenarios: no rows or columns",
            paste("r <- findScenarios(matrix(0, 0, 0), quiet = TRUE);",
                  "c(length(r$groups), length(r$scenarios))"),
            "c(0L, 0L)"),
  valueCase("findScenarios: rows of no columns",
            paste("r <- findScenarios(matrix(0, 3, 0), quiet = TRUE);",
                  "c(length(r$groups), length(r$scenarios))"),
            "c(0L, 0L)"),
  valueCase("findScenarios: all-zero rows",
            paste("r <- findScenarios(matrix(0, 3, 4), quiet = TRUE);",
                  "c(length(r$groups), length(r$scenarios))"),
            "c(0L, 0L)"),
  errorCase("findScenarios: dim beyond its values",
            "findScenarios(lyingMatrix(1, c(100L, 100L)), quiet = TRUE)", cellsError("H")),
  errorCase("findScenarios: negative dim",
            "findScenarios(lyingMatrix(1, c(-1L, -1L)), quiet = TRUE)", cellsError("H")),
  errorCase("findScenarios exact: dim beyond its values",
            'findScenarios(lyingMatrix(TRUE, c(3L, 3L)), method = "exact", project = FALSE)',
            cellsError("H")),
  errorCase("findScenarios: sparse matrix whose p slot passes its rows",
            paste("H <- methods::as(Matrix::Matrix(c(1, 0, 1, 1), 2, sparse = TRUE),",
                  '"CsparseMatrix"); methods::slot(H, "p", check = FALSE) <- c(0L, 5L, 3L);',
                  "findScenarios(H, quiet = TRUE)"),
            paste("Argument 'H' must be a valid Matrix object: first differences of 'p' slot",
                  "exceed Dim[1]")),
  errorCase("findScenarios: list p 2^31", "findScenarios(structure(list(1L), p = 2^31))",
            hColumnsError),
  errorCase("findScenarios: infinite list p", "findScenarios(structure(list(1L), p = Inf))",
            hColumnsError),
  errorCase("findScenarios: NA list p", "findScenarios(structure(list(1L), p = NA))",
            "Argument 'H' must have a \"p\" attribute of at least its largest column number"),
  errorCase("findScenarios: a Date line", 'findScenarios(list(1L, as.Date("1970-01-03")))',
            "Argument 'H' must be a list of vectors of 1-based column numbers"),
  valueCase(".Call findScenarios: double matrix",
            '.Call("tarvex_findScenarios", matrix(1), TRUE, PACKAGE = "tarvex")[[1]]', "list(1L)"),
  errorCase(".Call findScenarios: NULL",
            '.Call("tarvex_findScenarios", NULL, TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: one argument",
            '.Call("tarvex_findScenarios", matrix(1L), PACKAGE = "tarvex")',
            "Incorrect number of arguments (1), expecting 2 for 'tarvex_findScenarios'"),
  errorCase(".Call findScenarios: a 2 in an integer matrix",
            '.Call("tarvex_findScenarios", matrix(c(0L, 1L, 2L, 1L), 2), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: NA in an integer matrix",
            '.Call("tarvex_findScenarios", matrix(c(0L, NA), 2), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: NA in a logical matrix",
            '.Call("tarvex_findScenarios", matrix(c(TRUE, NA), 2), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: NaN in a double matrix",
            '.Call("tarvex_findScenarios", matrix(c(1, NaN), 2), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: -1 in a double matrix",
            '.Call("tarvex_findScenarios", matrix(c(1, -1), 2), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: character matrix",
            '.Call("tarvex_findScenarios", matrix("1"), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: NA quiet",
            '.Call("tarvex_findScenarios", matrix(TRUE), NA, PACKAGE = "tarvex")', quietError),
  errorCase(".Call findScenarios: NULL quiet",
            '.Call("tarvex_findScenarios", matrix(TRUE), NULL, PACKAGE = "tarvex")', quietError),
  valueCase(".Call findScenarios: logical, integer and double matrices agree",
            paste("r <- lapply(list(exampleH == 1, matrix(as.integer(exampleH), 4), exampleH),",
                  'function(H) .Call("tarvex_findScenarios", H, TRUE, PACKAGE = "tarvex"));',
                  "identical(r[[1]], r[[2]]) && identical(r[[2]], r[[3]]) &&",
                  "length(r[[1]][[2]]) == 3"),
            "TRUE"),
  errorCase(".Call findScenarios: integer vector",
            '.Call("tarvex_findScenarios", c(1L, 1L), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenariosExact: maxScenarios -1",
            '.Call("tarvex_findScenariosExact", matrix(1), -1, 1024, PACKAGE = "tarvex")',
            maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios NaN",
            '.Call("tarvex_findScenariosExact", matrix(1), NaN, 1024, PACKAGE = "tarvex")',
            maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios 1e300",
            '.Call("tarvex_findScenariosExact", matrix(1), 1e300, 1024, PACKAGE = "tarvex")',
            maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios NA integer",
            '.Call("tarvex_findScenariosExact", matrix(1), NA_integer_, 1024, PACKAGE = "tarvex")',
            maxScenariosError),
  errorCase(".Call findScenariosExact: two maxScenarios",
            '.Call("tarvex_findScenariosExact", matrix(1), c(1, 2), 1024, PACKAGE = "tarvex")',
            maxScenariosError),
  errorCase(".Call findScenariosExact: a 2",
            '.Call("tarvex_findScenariosExact", matrix(2), 1, 1024, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call emptyRows: dim beyond its values",
            '.Call("tarvex_emptyRows", lyingMatrix(1, c(100L, 100L)), PACKAGE = "tarvex")',
            cellsError("H")),
  errorCase(".Call findScenarios: dim beyond its values",
            paste('.Call("tarvex_findScenarios", lyingMatrix(TRUE, c(100L, 100L)), TRUE,',
                  'PACKAGE = "tarvex")'),
            cellsError("H"))
)

test_that("bad input to findScenarios and its entries gives its error or result; R survives", {
  expectCasesInChild(scenariosBadInput)
})

# The projection search on the vertex cover of a random cubic graph on 48
# vertices (72 lines of two columns), where the search starts from the
# smallest cover rank once no refused block could show: its scenarios, in
# order, and its console trace are those the search from the column count
# gave, kept in fixtures/cubic-cover-48/ (scenarios.txt: one scenario a line,
# its 1-based columns; console.txt: the trace).

test_that("the cubic cover gives the scenarios and trace of the search from the column count", {
  fixture <- test_path("fixtures", "cubic-cover-48")
  edges <- do.call(rbind, lapply(strsplit(readLines(file.path(fixture, "edges.txt")), " "),
                                 as.integer))
  H <- matrix(0, nrow(edges), 48L)
  H[cbind(seq_len(nrow(edges)), edges[, 1L])] <- 1
  H[cbind(seq_len(nrow(edges)), edges[, 2L])] <- 1
  want <- lapply(strsplit(readLines(file.path(fixture, "scenarios.txt")), " "), as.integer)
  trace <- capture.output(res <- findScenarios(H, verbose = TRUE))
  expect_identical(trace, readLines(file.path(fixture, "console.txt")))
  expect_identical(res$scenarios, want)
  expect_identical(res$rank, 28L)
  expect_identical(res$groups, list())
  expect_identical(res$refused, 0)
  expect_identical(capture.output(quiet <- findScenarios(H)), character(0))
  expect_identical(quiet$scenarios, want)
})

test_that("the exact method with the projection keeps its engine within maxMemoryMB", {
  set.seed(1)
  edges <- unique(t(replicate(90, sort(sample.int(60, 2)))))
  H <- matrix(0, nrow(edges), 60)
  H[cbind(seq_len(nrow(edges)), edges[, 1])] <- 1
  H[cbind(seq_len(nrow(edges)), edges[, 2])] <- 1
  res <- findScenarios(H, method = "exact", maxScenarios = 1e5)
  expect_identical(findScenarios(H, method = "exact", maxScenarios = 1e5, maxMemoryMB = Inf), res)
  expect_error(findScenarios(H, method = "exact", maxScenarios = 1e5, maxMemoryMB = 0.001),
               "more than the memory limit allows", fixed = TRUE)
})

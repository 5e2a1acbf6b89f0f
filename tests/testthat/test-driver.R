# The file driver end to end: each shipped example runs in a temporary
# directory in a child R process, whose whole standard output (R's console in
# Rscript) is captured, and its console text (all but the time value) and
# its three files are compared byte for byte with the expected fixtures. In
# the R process itself the same text reaches R's console.

readBytes <- function(path) {
  if (!file.exists(path)) return("<missing>")
  readChar(path, file.size(path), useBytes = TRUE)
}

# Runs the driver in a fresh directory holding `matrix` (a file path, or NULL
# for no matrix file) and returns the directory and the console text with the
# time value masked.
runInChild <- function(matrix) {
  dir <- tempfile("tarvex-driver-")
  dir.create(dir)
  if (!is.null(matrix)) file.copy(matrix, file.path(dir, "matrix.txt"))
  out <- tempfile("tarvex-stdout-")
  code <- sprintf(
    "old <- getwd(); tarvex::runDriver(%s); stopifnot(identical(getwd(), old))",
    deparse(dir))
  status <- system2(file.path(R.home("bin"), "Rscript"),
                    c("--vanilla", "-e", shQuote(code)),
                    stdout = out, stderr = FALSE,
                    env = paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep)))
  expect_equal(status, 0L)
  text <- readBytes(out)
  expect_match(text, "\ntime = [0-9]+\\.[0-9]{6}\n$")
  list(dir = dir,
       stdout = sub("time = [0-9]+\\.[0-9]{6}\n$", "time = X\n", text))
}

examples <- c("groups", "typetwo", "blocks")

for (example in examples) {
  test_that(sprintf("the driver reproduces the '%s' example byte for byte", example), {
    matrix <- system.file("extdata", sprintf("matrix-%s.txt", example),
                          package = "tarvex")
    expect_true(nzchar(matrix))
    run <- runInChild(matrix)
    on.exit(unlink(run$dir, recursive = TRUE))
    expected <- test_path("fixtures", paste0("driver-", example))
    expect_identical(run$stdout, readBytes(file.path(expected, "stdout.txt")))
    for (name in c("matrix1.txt", "MHGI.txt", "HHJs.txt")) {
      expect_identical(readBytes(file.path(run$dir, name)),
                       readBytes(file.path(expected, name)), label = name)
    }
    expect_false(file.exists(file.path(run$dir, "Js.txt")))
  })
}

test_that("in the R process the driver's text reaches R's console byte for byte", {
  for (example in examples) {
    dir <- tempfile("tarvex-driver-")
    dir.create(dir)
    file.copy(system.file("extdata", sprintf("matrix-%s.txt", example), package = "tarvex"),
              file.path(dir, "matrix.txt"))
    sunk <- tempfile("tarvex-console-")
    con <- file(sunk, open = "wb")
    sink(con)
    tryCatch(runDriver(dir), finally = {
      sink()
      close(con)
    })
    text <- readBytes(sunk)
    unlink(c(dir, sunk), recursive = TRUE)
    expect_match(text, "\ntime = [0-9]+\\.[0-9]{6}\n$")
    expected <- test_path("fixtures", paste0("driver-", example), "stdout.txt")
    expect_identical(sub("time = [0-9]+\\.[0-9]{6}\n$", "time = X\n", text),
                     readBytes(expected), label = example)
  }
})

# Independent check of the fixtures: with one column of each must-hit group,
# every scenario hits every non-empty row of the matrix, and all scenarios
# have the same rank.
test_that("every shipped scenario covers its matrix together with the groups", {
  for (example in examples) {
    numbers <- scan(system.file("extdata", sprintf("matrix-%s.txt", example),
                                package = "tarvex"), quiet = TRUE)
    M <- matrix(numbers[-(1:2)], numbers[1], numbers[2], byrow = TRUE)
    expected <- test_path("fixtures", paste0("driver-", example))
    groups <- scan(file.path(expected, "MHGI.txt"), quiet = TRUE)
    picks <- integer(0)
    pos <- 3L
    for (g in seq_len(groups[1])) {
      picks <- c(picks, groups[pos + 1L])
      pos <- pos + groups[pos] + 1L
    }
    js <- scan(file.path(expected, "HHJs.txt"), quiet = TRUE)
    columns <- js[-1]
    expect_true(js[1] > 0)
    rank <- length(columns) / js[1]
    expect_equal(rank, round(rank))
    for (k in seq_len(js[1])) {
      chosen <- c(columns[(k - 1) * rank + seq_len(rank)], picks)
      hit <- rowSums(M[, chosen, drop = FALSE] == 1) > 0
      expect_true(all(hit | rowSums(M == 1) == 0), label = example)
    }
  }
})

# Runs the driver in dir in a child R; its standard output lines, the last
# one "ERROR <message> " (or "ERROR none " when it returned).
runFailingInChild <- function(dir) {
  code <- sprintf(paste("e <- tryCatch({ tarvex::runDriver(%s); 'none' },",
                        "error = conditionMessage); cat('ERROR', e, '\\n')"),
                  deparse(dir))
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", "-e", shQuote(code)),
          stdout = TRUE, stderr = FALSE,
          env = paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep)))
}

test_that("without matrix.txt the driver says so, writes nothing and fails", {
  dir <- tempfile("tarvex-driver-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  out <- runFailingInChild(dir)
  refusal <- "cannot open matrix.txt: No such file or directory; the matrix is refused."
  expect_identical(out, c(refusal, paste("ERROR", refusal, "")))
  expect_identical(list.files(dir), character(0))
})

test_that("runDriver checks its directory and restores the working directory", {
  old <- getwd()
  expect_error(runDriver(1), "Argument 'dir' must be a single directory path",
               fixed = TRUE)
  expect_error(runDriver(c("a", "b")),
               "Argument 'dir' must be a single directory path", fixed = TRUE)
  expect_error(runDriver(file.path(tempdir(), "no-such-dir")),
               "Argument 'dir' must be an existing directory", fixed = TRUE)
  expect_identical(getwd(), old)
})

# Bad input, each row in a child R (expectCasesInChild) whose working
# directory holds no matrix file.
driverBadInput <- list(
  errorCase("runDriver: number", "runDriver(1)", "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: NA", "runDriver(NA_character_)",
            "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: two paths", 'runDriver(c(".", "."))',
            "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: missing directory", 'runDriver(file.path(tempdir(), "no-such-dir"))',
            "Argument 'dir' must be an existing directory"),
  errorCase(".C tests: an argument", '.C("tests", 1, PACKAGE = "tarvex")',
            "Incorrect number of arguments (1), expecting 0 for 'tests'"),
  errorCase(".C tests: no matrix file", '.C("tests", PACKAGE = "tarvex")',
            "cannot open matrix.txt: No such file or directory; the matrix is refused.")
)

test_that("bad directories and raw calls of the driver end in their errors, and R survives", {
  expectCasesInChild(driverBadInput)
})

test_that("running out of memory in the driver is an R error, not a crash", {
  skip_on_os("windows")
  skip_if(Sys.which("bash") == "", "bash is not available")
  dir <- tempfile("tarvex-driver-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  # The header claims 4096 x 4096 cells; the missing ones repeat the 1, so
  # the matrix, its lines and their projection need more than the address
  # space allowed.
  writeLines("4096 4096 1", file.path(dir, "matrix.txt"))
  code <- sprintf(
    paste("r <- try(tarvex::runDriver(%s), silent = TRUE);",
          "cat('\\nafter:', conditionMessage(attr(r, 'condition')), '\\n')"),
    deparse(dir))
  script <- sprintf("ulimit -v 230000; R_LIBS=%s %s --vanilla -e %s",
                    shQuote(paste(.libPaths(), collapse = .Platform$path.sep)),
                    shQuote(file.path(R.home("bin"), "Rscript")), shQuote(code))
  out <- suppressWarnings(system2("bash", c("-c", shQuote(script)),
                                  stdout = TRUE, stderr = TRUE))
  skip_if_not(any(out == "4096,4096"), "R does not start under the memory limit")
  expect_true(any(out == "after: tests: out of memory "))
})

test_that("a result file that cannot be written leaves every previous file whole", {
  previous <- c(matrix1.txt = "previous copy", MHGI.txt = "previous groups\n",
                HHJs.txt = "previous scenarios\n")
  for (blocked in names(previous)) {
    dir <- tempfile("tarvex-driver-")
    dir.create(dir)
    writeLines(c("2 3", "0 1 1", "1 0 0"), file.path(dir, "matrix.txt"))
    for (name in setdiff(names(previous), blocked)) {
      writeChar(previous[[name]], file.path(dir, name), eos = NULL)
    }
    # A directory under the name of a result file cannot be replaced by it.
    dir.create(file.path(dir, blocked))
    out <- runFailingInChild(dir)
    failure <- sprintf("cannot write %s: Is a directory", blocked)
    expect_true(failure %in% out, label = blocked)
    expect_identical(out[length(out)], paste("ERROR", failure, ""), label = blocked)
    for (name in setdiff(names(previous), blocked)) {
      expect_identical(readBytes(file.path(dir, name)), previous[[name]],
                       label = paste(blocked, "blocked:", name))
    }
    expect_true(dir.exists(file.path(dir, blocked)))
    expect_setequal(list.files(dir), c("matrix.txt", names(previous)))
    unlink(dir, recursive = TRUE)
  }
})

# Resource bounds, each run in a child R: inputs that announce or imply more
# work or memory than a run can take end in their documented message or an R
# error, quickly, and the R session goes on.

test_that("matrix headers announcing impossible sizes are refused and the run ends cleanly", {
  headers <- c(bothHuge = "2147483647 2147483647", noRowsHugeColumns = "0 2000000000",
               rowsAboveLimit = "16777217 1\n1", negativeRows = "-5 3")
  code <- c(sprintf("for (name in %s) {", paste(deparse(names(headers)), collapse = "")),
            '  e <- tryCatch({ runDriver(name); "no error" }, error = conditionMessage)',
            '  cat("SURVIVED", name, e, "\\n")',
            "}")
  child <- runChild(code, function(dir) {
    for (name in names(headers)) {
      dir.create(file.path(dir, name))
      writeLines(headers[[name]], file.path(dir, name, "matrix.txt"))
    }
  })
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  for (name in names(headers)) {
    size <- sub("\n.*", "", sub(" ", ",", headers[[name]]))
    refusal <- sprintf(paste0("matrix.txt: %s is not a size that can be read (negative, ",
                              "or more than 16777216 cells); the matrix is refused."), size)
    expect_true(refusal %in% child$lines, label = name)
    expect_true(paste("SURVIVED", name, refusal, "") %in% child$lines, label = name)
    expect_identical(sort(list.files(file.path(child$dir, name))), "matrix.txt", label = name)
  }
})

test_that("a disjoint block beyond the enumeration limit is refused with its message", {
  child <- runChild(c(
    'runDriver("."); cat("SURVIVED\\n")',
    'r <- findScenarios(as.matrix(read.table("matrix.txt", skip = 1)), quiet = TRUE)',
    'cat("SCENARIOS", length(r$scenarios), r$rank, "\\n")'
  ), function(dir) writeMatrixFile(refusedBlockH(), file.path(dir, "matrix.txt")))
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  expect_true("11 11 11 11 11 Total size of H larger than 161051! Aborted." %in% child$lines)
  expect_true("SURVIVED" %in% child$lines)
  expect_true("SCENARIOS 0 NA " %in% child$lines)
  expect_identical(readChar(file.path(child$dir, "Js.txt"), 100L), "161051 ")
  expect_identical(readLines(file.path(child$dir, "HHJs.txt")), "0 ")
})

test_that("a very deep search of the driver stops on an interrupt and R goes on", {
  child <- runChild(c(
    # The driver waits at its first stop poll until the limit comes.
    "tarvex:::holdStopPolls(TRUE)",
    # One top-level call: a transient time limit ends with the call it is set in.
    "message <- local({",
    "  setTimeLimit(elapsed = 1, transient = TRUE)",
    "  on.exit(setTimeLimit())",
    '  tryCatch({ runDriver("."); "finished" }, error = conditionMessage)',
    "})",
    "tarvex:::holdStopPolls(FALSE)",
    'cat("OUTCOME", message, "\\n")',
    'cat("AFTER", findScenarios(rbind(c(1, 1, 0), c(0, 1, 1)), quiet = TRUE)$groups[[1]], "\\n")'),
    function(dir) writeMatrixFile(regularLines(90, seed = 1), file.path(dir, "matrix.txt")))
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  expect_true("OUTCOME reached elapsed time limit " %in% child$lines)
  expect_true("AFTER 2 " %in% child$lines)
})

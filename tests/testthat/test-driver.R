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

# Faults of a long or failing call, one row each, every row in a child R
# process under an address-space limit (ulimit -v) so that a crash, a hang or
# a runaway allocation shows up as a failed row instead of taking the test
# runner down. Each row states the sound outcome: R's own condition for an
# interrupt or a time limit, an error naming the file or argument, the
# previous result files intact, bounded memory.
#
# No row depends on how fast the machine is. A child that tests stopping
# holds the library's stop polls (tarvex:::holdStopPolls), so the call waits
# at its first poll until the interrupt or the time limit arrives, and where
# the work is a search it is one that no machine finishes: the smallest
# hitting sets of a thousand random three-column lines. How quickly a stop
# takes effect is measured in bench/, not here.

skip_on_os("windows")
skip_if(Sys.which("bash") == "", "bash is not available")

rscript <- file.path(R.home("bin"), "Rscript")
libs <- paste(.libPaths(), collapse = .Platform$path.sep)

# Runs code (lines of R) in a fresh Rscript under `ulimit -v vmemKb`, in a new
# directory prepared by setup(dir); gives the exit status, the standard
# output and error lines, and the directory.
runLimited <- function(code, setup = function(dir) NULL, vmemKb = 4000000, timeout = 300) {
  dir <- tempfile("tarvex-rel-")
  dir.create(dir)
  setup(dir)
  script <- file.path(dir, "..", paste0(basename(dir), ".R"))
  writeLines(c(sprintf("setwd(%s)", deparse(dir)), "suppressMessages(library(tarvex))", code),
             script)
  out <- paste0(script, ".out")
  err <- paste0(script, ".err")
  shell <- sprintf("ulimit -v %d; R_LIBS=%s timeout %d %s --vanilla %s >%s 2>%s",
                   as.integer(vmemKb), shQuote(libs), as.integer(timeout), shQuote(rscript),
                   shQuote(script), shQuote(out), shQuote(err))
  status <- system2("bash", c("-c", shQuote(shell)))
  result <- list(status = status, out = readLines(out, warn = FALSE),
                 err = readLines(err, warn = FALSE), dir = dir)
  unlink(c(script, out, err))
  result
}

# The value of the first "KEY value" line of the child's output.
field <- function(run, key) {
  line <- grep(paste0("^", key, " "), run$out, value = TRUE)
  if (length(line) == 0L) return(NA_character_)
  sub(paste0("^", key, " "), "", line[[1L]])
}

# What the child scripts below share.
generators <- c(helperSource("regularLines", "writeMatrixFile"), '
# Sends SIGINT to this process after `after` seconds, from a background shell.
interruptAfter <- function(after) {
  system(sprintf("(sleep %s; kill -INT %d) >/dev/null 2>&1 &", after, Sys.getpid()))
}
# Peak and current resident memory of this process, in megabytes.
memoryMb <- function(key) {
  status <- readLines("/proc/self/status")
  line <- grep(paste0("^", key, ":"), status, value = TRUE)
  as.numeric(sub("[^0-9]*([0-9]+).*", "\\\\1", line)) / 1024
}
# A comb of 5000 teeth, a search too deep for the stack of the calling thread,
# joined to the lines of H on columns of their own.
deepComb <- function(H) {
  structure(c(list(1:5000), lapply(1:5000, function(i) c(i, 5000L + i)),
              lapply(seq_len(nrow(H)), function(i) which(H[i, ] == 1) + 10000L)),
            p = 11000)
}
')

previous <- c(MHGI.txt = "previous groups\n", HHJs.txt = "previous scenarios\n",
              matrix1.txt = "previous copy")

# Puts the previous result files into dir.
writePrevious <- function(dir) {
  for (name in names(previous)) writeChar(previous[[name]], file.path(dir, name), eos = NULL)
}

expectPreviousIntact <- function(dir, files = names(previous), label = "") {
  for (name in files) {
    path <- file.path(dir, name)
    expect_identical(readChar(path, file.size(path), useBytes = TRUE), previous[[name]],
                     label = paste(label, name))
  }
}

# Nothing but the files named is left in dir: no temporary result file.
expectOnly <- function(dir, names, label = "") {
  expect_identical(sort(list.files(dir, all.files = TRUE, no.. = TRUE)), sort(names),
                   label = label)
}

test_that("an interrupt ends a long search as R's interrupt condition, and R goes on", {
  run <- runLimited(c(generators,
    "H <- regularLines(1000, 1)",
    "tarvex:::holdStopPolls(TRUE)",
    "for (k in 1:3) {",
    "  interruptAfter(0.4)",
    "  got <- tryCatch({ findScenarios(H, quiet = TRUE); 'returned' },",
    "                  interrupt = function(i) 'interrupt',",
    "                  error = function(e) conditionMessage(e))",
    "  cat('OUTCOME', got, '\\n')",
    "  if (k == 1) first <- memoryMb('VmRSS')",
    "}",
    "tarvex:::holdStopPolls(FALSE)",
    "cat('GROWTH', memoryMb('VmRSS') - first, '\\n')",
    "cat('AFTER', findScenarios(rbind(c(1, 1, 0), c(0, 1, 1)), quiet = TRUE)$groups[[1]], '\\n')"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(sum(run$out == "OUTCOME interrupt "), 3L)
  expect_lt(as.numeric(field(run, "GROWTH")), 64)
  expect_true("AFTER 2 " %in% run$out)
})

test_that("an interrupt reaches a search that runs on a stack of its own", {
  # A comb of 5000 teeth nests deeper than this thread's stack allows, so the
  # search runs on a thread of its own, which never sees the signal: the
  # interrupt reaches it through this thread's poll. H after it never ends.
  run <- runLimited(c(generators,
    "H <- regularLines(1000, 1)",
    "deep <- deepComb(H)",
    "tarvex:::holdStopPolls(TRUE)",
    "interruptAfter(0.4)",
    "got <- tryCatch({ findScenarios(deep, method = 'exact', project = FALSE); 'returned' },",
    "                interrupt = function(i) 'interrupt', error = function(e) conditionMessage(e))",
    "cat('OUTCOME', got, '\\n')",
    "tarvex:::holdStopPolls(FALSE)",
    "cat('AFTER', findScenarios(list(1:2, 2:3), method = 'exact', project = FALSE)$rank, '\\n')"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(field(run, "OUTCOME"), "interrupt ")
  expect_identical(field(run, "AFTER"), "1 ")
})

test_that("a time limit gives R's own error once, inside tryCatch, with no hook and no text", {
  run <- runLimited(c(generators,
    "H <- regularLines(1000, 1)",
    "tarvex:::holdStopPolls(TRUE)",
    "options(error = function() { cat('HOOK RAN\\n'); q(status = 3) })",
    "got <- local({",
    "  setTimeLimit(elapsed = 0.5, transient = TRUE)",
    "  on.exit(setTimeLimit())",
    "  tryCatch(findScenarios(H, quiet = TRUE), error = function(e) conditionMessage(e))",
    "})",
    "cat('OUTCOME', got, '\\n')"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(field(run, "OUTCOME"), "reached elapsed time limit ")
  expect_false("HOOK RAN" %in% run$out)
  expect_identical(run$err, character(0))
})

test_that("a time limit ends minimum covers, long draws and products with R's own error", {
  run <- runLimited(c(generators,
    "limited <- function(expr) local({",
    "  setTimeLimit(elapsed = 0.5, transient = TRUE)",
    "  on.exit(setTimeLimit())",
    "  tryCatch({ expr; 'returned' }, error = function(e) conditionMessage(e))",
    "})",
    "H <- regularLines(1000, 1)",
    "lines <- list(1:3, 3:5, c(2, 6), c(1, 6, 7))",
    "A <- matrix(runif(1e6), 1000)",
    "tarvex:::holdStopPolls(TRUE)",
    "cat('COVERS', limited(findScenarios(H, method = 'exact', project = FALSE)), '\\n')",
    "cat('DRAWS', limited(drawScenarios(lines, n = 1e5)), '\\n')",
    "cat('PRODUCT', limited(maxTimesProduct(A, A)), '\\n')",
    "deep <- deepComb(H)",
    "cat('DEEPCOVERS', limited(findScenarios(deep, method = 'exact', project = FALSE)), '\\n')",
    "cat('DEEPDRAWS', limited(drawScenarios(deep, n = 3)), '\\n')",
    "tarvex:::holdStopPolls(FALSE)",
    "cat('AFTER', dim(drawScenarios(lines, n = 3)), '\\n')"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(field(run, "COVERS"), "reached elapsed time limit ")
  expect_identical(field(run, "DRAWS"), "reached elapsed time limit ")
  expect_identical(field(run, "PRODUCT"), "reached elapsed time limit ")
  expect_identical(field(run, "DEEPCOVERS"), "reached elapsed time limit ")
  expect_identical(field(run, "DEEPDRAWS"), "reached elapsed time limit ")
  expect_identical(field(run, "AFTER"), "2 3 ")
})

test_that("a device or a named pipe given to readHittingSets by name is read as empty", {
  skip_if(Sys.which("mkfifo") == "", "mkfifo is not available")
  run <- runLimited(c(
    "system('mkfifo pipe')",
    "for (path in c('/dev/zero', 'pipe')) {",
    "  cat('READ', path, tryCatch(readHittingSets(path), error = conditionMessage), '\\n')",
    "}"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  header <- "the file must start with a header line \"p hs N M\" "
  expect_true(paste("READ /dev/zero", header) %in% run$out)
  expect_true(paste("READ pipe", header) %in% run$out)
})

test_that("a time limit outside tryCatch is reported once", {
  run <- runLimited(c(generators,
    "H <- regularLines(1000, 1)",
    "tarvex:::holdStopPolls(TRUE)",
    "f <- function() {",
    "  setTimeLimit(elapsed = 0.5, transient = TRUE)",
    "  findScenarios(H, quiet = TRUE)",
    "}",
    "try(f())",
    "setTimeLimit()",
    "cat('AFTER\\n')"))
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(sum(grepl("reached elapsed time limit", run$err)), 1L)
  expect_true("AFTER" %in% run$out)
})

test_that("an interrupted driver run keeps the previous result files whole", {
  run <- runLimited(c(generators,
    "tarvex:::holdStopPolls(TRUE)",
    "interruptAfter(0.5)",
    "got <- tryCatch({ runDriver('.'); 'returned' }, interrupt = function(i) 'interrupt',",
    "                error = function(e) conditionMessage(e))",
    "cat('\\nOUTCOME', got, '\\n')"),
    setup = function(dir) {
      writePrevious(dir)
      source(textConnection(generators), local = TRUE)
      writeMatrixFile(regularLines(1000, 1), file.path(dir, "matrix.txt"))
    })
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_identical(field(run, "OUTCOME"), "interrupt ")
  # A stopped run puts none of its files in place, the copy included.
  expectPreviousIntact(run$dir)
  expectOnly(run$dir, c("matrix.txt", names(previous)))
})

# Rows of the driver's file faults: how the directory is prepared, the R
# error runDriver must give, and which previous files must stay as they were.
fileFaults <- list(
  list(name = "scenarios file name is a directory",
       setup = function(dir) {
         unlink(file.path(dir, "HHJs.txt"))
         dir.create(file.path(dir, "HHJs.txt"))
       },
       error = "cannot write HHJs.txt: Is a directory", intact = "matrix.txt",
       left = c("matrix.txt", "matrix1.txt", "MHGI.txt", "HHJs.txt")),
  list(name = "groups file is /dev/full",
       skip = !file.exists("/dev/full"),
       setup = function(dir) {
         unlink(file.path(dir, "MHGI.txt"))
         file.symlink("/dev/full", file.path(dir, "MHGI.txt"))
       },
       error = "cannot write MHGI.txt: No space left on device", intact = "matrix.txt",
       left = c("matrix.txt", "matrix1.txt", "MHGI.txt", "HHJs.txt")),
  list(name = "no matrix file",
       setup = function(dir) unlink(file.path(dir, "matrix.txt")),
       error = "cannot open matrix.txt: No such file or directory; the matrix is refused.",
       intact = names(previous), left = names(previous)),
  list(name = "matrix file is a directory",
       setup = function(dir) {
         unlink(file.path(dir, "matrix.txt"))
         dir.create(file.path(dir, "matrix.txt"))
       },
       error = "matrix.txt is not a regular file; the matrix is refused.",
       intact = names(previous), left = c("matrix.txt", names(previous))),
  list(name = "matrix file is a FIFO",
       skip = Sys.which("mkfifo") == "",
       setup = function(dir) {
         unlink(file.path(dir, "matrix.txt"))
         system2("mkfifo", shQuote(file.path(dir, "matrix.txt")))
       },
       error = "matrix.txt is not a regular file; the matrix is refused.",
       intact = names(previous), left = c("matrix.txt", names(previous))),
  list(name = "row count beyond 32 bits",
       setup = function(dir) writeLines("4294967297 3 1 1 1", file.path(dir, "matrix.txt")),
       error = paste("matrix.txt: the number 4294967297 is outside the 32-bit range of the",
                     "reader; the matrix is refused."),
       intact = names(previous), left = c("matrix.txt", names(previous))),
  list(name = "huge row count named as written",
       setup = function(dir) writeLines("99999999999 1", file.path(dir, "matrix.txt")),
       error = paste("matrix.txt: the number 99999999999 is outside the 32-bit range of the",
                     "reader; the matrix is refused."),
       intact = names(previous), left = c("matrix.txt", names(previous))),
  list(name = "cell beyond 32 bits",
       setup = function(dir) writeLines("1 2 1 4294967297", file.path(dir, "matrix.txt")),
       error = paste("matrix.txt: the number 4294967297 is outside the 32-bit range of the",
                     "reader; the matrix is refused."),
       intact = names(previous), left = c("matrix.txt", names(previous)))
)

test_that("a result file that cannot be written or a refused matrix is an error naming it", {
  for (fault in fileFaults) {
    if (isTRUE(fault$skip)) next
    run <- runLimited(c(
      "got <- tryCatch({ runDriver('.'); 'returned' }, error = function(e) conditionMessage(e))",
      "cat('OUTCOME', got, '\\n')"),
      setup = function(dir) {
        writePrevious(dir)
        writeLines(c("2 3", "0 1 1", "1 0 0"), file.path(dir, "matrix.txt"))
        fault$setup(dir)
      })
    expect_identical(run$status, 0L, label = fault$name)
    expect_identical(field(run, "OUTCOME"), paste0(fault$error, " "), label = fault$name)
    if (!startsWith(fault$error, "cannot write")) {
      expect_true(fault$error %in% run$out, label = fault$name)
      expect_false(any(grepl("^time = ", run$out)), label = fault$name)
    } else {
      expect_true(fault$error %in% run$out, label = fault$name)
    }
    expectPreviousIntact(run$dir, intersect(fault$intact, names(previous)), fault$name)
    expectOnly(run$dir, fault$left, fault$name)
    unlink(run$dir, recursive = TRUE)
  }
})

# A directory that cannot be written: as a user other than root, one without
# write permission; as root (who writes anyway), a read-only bind mount in a
# mount namespace of the child's own.
test_that("a read-only directory gives an error and keeps the previous files", {
  dir <- tempfile("tarvex-ro-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  writePrevious(dir)
  writeLines(c("2 3", "0 1 1", "1 0 0"), file.path(dir, "matrix.txt"))
  code <- sprintf(
    paste("got <- tryCatch({ tarvex::runDriver(%s); 'returned' },",
          "error = function(e) conditionMessage(e)); cat('OUTCOME', got, '\\n')"),
    deparse(dir))
  child <- sprintf("R_LIBS=%s %s --vanilla -e %s", shQuote(libs), shQuote(rscript), shQuote(code))
  root <- identical(unname(Sys.info()[["effective_user"]]), "root")
  if (root) {
    skip_if(Sys.which("unshare") == "", "unshare is not available")
    probe <- suppressWarnings(system2("unshare", c("-m", "true"), stdout = FALSE, stderr = FALSE))
    skip_if(probe != 0, "no mount namespace for a read-only mount")
    shell <- sprintf("mount --bind %s %s && mount -o remount,bind,ro %s %s && %s",
                     shQuote(dir), shQuote(dir), shQuote(dir), shQuote(dir), child)
    out <- suppressWarnings(system2("unshare", c("-m", "bash", "-c", shQuote(shell)),
                                    stdout = TRUE, stderr = TRUE))
  } else {
    Sys.chmod(dir, "555")
    on.exit(Sys.chmod(dir, "755"), add = TRUE, after = FALSE)
    out <- suppressWarnings(system2("bash", c("-c", shQuote(child)), stdout = TRUE, stderr = TRUE))
  }
  skip_if(any(grepl("mount: ", out)), "a read-only bind mount is not allowed here")
  expect_true("OUTCOME cannot write matrix1.txt: Read-only file system " %in% out ||
                "OUTCOME cannot write matrix1.txt: Permission denied " %in% out,
              label = paste(out, collapse = "\n"))
  expectPreviousIntact(dir)
  expectOnly(dir, c("matrix.txt", names(previous)))
})

test_that("a tiny file claiming the largest matrix solves within bounded memory", {
  # 2^24 rows of one cell, all repeating the one cell given: 13 bytes.
  run <- runLimited(c(generators,
    "runDriver('.')",
    "cat('PEAK', memoryMb('VmHWM'), '\\n')"),
    setup = function(dir) writeLines(c("16777216 1", "1"), file.path(dir, "matrix.txt")),
    vmemKb = 2000000)
  on.exit(unlink(run$dir, recursive = TRUE))
  expect_identical(run$status, 0L)
  expect_true("16777216,1" %in% run$out)
  expect_true("1 Must-hit groups with sizes: 1 " %in% run$out)
  expect_lt(as.numeric(field(run, "PEAK")), 1024)
  expect_identical(readLines(file.path(run$dir, "MHGI.txt")), "1 1 1 1 ")
})

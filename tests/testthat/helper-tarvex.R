# Helpers shared by the test files: a worked hitting matrix, independent
# checks of scenarios, console capture and child R processes.

# Four lines over five columns: one must-hit group {4, 5} and the three
# scenarios {1, 2}, {1, 3}, {2, 3} of the first three lines.
exampleH <- rbind(c(1, 1, 0, 0, 0),
                  c(0, 1, 1, 0, 0),
                  c(1, 0, 1, 0, 0),
                  c(0, 0, 0, 1, 1))

# H as a list of lines, the 1-based columns of each row.
linesOf <- function(H) lapply(seq_len(nrow(H)), function(i) which(H[i, ] != 0))

# Whether the logical (or column-number) scenario hits every line.
coversAll <- function(lines, scenario) {
  if (!is.logical(scenario)) scenario <- seq_len(max(0, unlist(lines), scenario)) %in% scenario
  all(vapply(lines, function(l) any(scenario[l]), logical(1)))
}

# Every smallest cover of the lines over p columns, by trying column subsets
# in order of size, then lexicographically: a p x n logical matrix.
minimumCovers <- function(lines, p) {
  if (!length(lines)) return(matrix(FALSE, p, 0))
  for (r in seq_len(p)) {
    sets <- combn(p, r, simplify = FALSE)
    covers <- Filter(function(s) all(vapply(lines, function(l) any(l %in% s), TRUE)), sets)
    if (length(covers)) {
      return(vapply(covers, function(s) seq_len(p) %in% s, logical(p)))
    }
  }
  matrix(FALSE, p, 0)
}

# Three columns per line, every column in exactly three lines: the
# projection keeps every line whole and the search runs for minutes.
regularLines <- function(p, seed) {
  set.seed(seed)
  repeat {
    cols <- sample(rep(seq_len(p), 3))
    lines <- split(cols, ceiling(seq_along(cols) / 3))
    if (all(vapply(lines, function(l) !anyDuplicated(l), TRUE))) break
  }
  H <- matrix(0L, length(lines), p)
  for (i in seq_along(lines)) H[i, lines[[i]]] <- 1L
  H
}

# H as the driver's "matrix.txt": its size, then one row per line.
writeMatrixFile <- function(H, path) {
  writeLines(c(paste(dim(H), collapse = " "), apply(H, 1, paste, collapse = " ")), path)
}

# The source of the named helpers, for the scripts of child R processes.
helperSource <- function(...) {
  unlist(lapply(c(...), function(name) {
    c(paste(name, "<-"), deparse(get(name, mode = "function")))
  }))
}

# Everything printed on R's console while expr runs, byte for byte.
consoleText <- function(expr) {
  file <- tempfile()
  sink(file)
  on.exit(unlink(file))
  tryCatch(force(expr), finally = sink())
  size <- file.size(file)
  if (size == 0) "" else readChar(file, size, useBytes = TRUE)
}

# Runs R code lines in a fresh Rscript that sees the installed package (see
# runChild below); returns its standard output lines.
runRscript <- function(code) {
  child <- runChild(code, stderr = FALSE)
  on.exit(unlink(child$dir, recursive = TRUE))
  child$lines
}

# Whether the minimum-cover engine behind project = FALSE is in this build.
coversEngineAvailable <- function() {
  !inherits(try(getNativeSymbolInfo("tarvex_findMinimumCovers", "tarvex"), silent = TRUE),
            "try-error")
}

# Five lines of one column each force their columns, which takes away the
# lines joining them to five disjoint lines of 11 columns: one block of
# 11^5 = 161051 combinations, above the enumeration limit of 100000.
refusedBlockH <- function() {
  lines <- list()
  for (i in 1:5) {
    block <- 5 + (i - 1) * 11 + seq_len(11)
    lines <- c(lines, list(i, c(i, block), block))
  }
  t(vapply(lines, function(l) as.numeric(seq_len(60) %in% l), numeric(60)))
}

# Child R processes. runChild() runs the R code lines in a fresh Rscript
# whose working directory is a new temp directory, after setup(dir) has put
# its files there; it gives the exit status, the output lines (standard
# output and, unless stderr = FALSE, standard error) and the directory,
# which the caller removes.
runChild <- function(code, setup = function(dir) NULL, stderr = TRUE) {
  dir <- tempfile("tarvex-child-")
  dir.create(dir)
  setup(dir)
  script <- file.path(dir, "child.R")
  writeLines(c(sprintf("setwd(%s)", deparse(dir)), "library(tarvex)", code), script)
  out <- file.path(dir, "child.out")
  status <- system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)),
                    stdout = out, stderr = if (stderr) out else FALSE,
                    env = paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep)))
  list(status = status, lines = readLines(out, warn = FALSE), dir = dir)
}

# Values with a dim attribute that claims more values than they hold, as only
# unserialize() or native code can make: the attribute is serialized under a
# name of three letters and renamed in the bytes. Made only inside a child R
# (in a case's code), never in the test runner itself.
lyingMatrix <- function(values, dim) {
  bytes <- serialize(structure(values, zzz = as.integer(dim)), NULL, xdr = TRUE)
  at <- grepRaw("zzz", bytes, fixed = TRUE)
  bytes[at + 0:2] <- charToRaw("dim")
  unserialize(bytes)
}

# The worked result with its scenarios replaced by such a matrix.
lyingResult <- function() {
  r <- findScenarios(exampleH, quiet = TRUE)
  r$scenarios <- lyingMatrix(TRUE, c(5L, 9L))
  r
}

# What a function taking a matrix says of one whose dim lies.
cellsError <- function(arg) {
  sprintf("Argument '%s' must be a matrix of nrow(%s) * ncol(%s) values", arg, arg, arg)
}
lyingResultError <- function(arg) {
  sprintf(paste("Argument '%s' must be a result of findScenarios(): its field 'scenarios'",
                "must be a matrix of nrow * ncol values"), arg)
}

# A row of a table of bad input: a name, R code run in the child, and either
# the exact error text it stops with or R code giving the value it returns.
errorCase <- function(name, code, error) list(name = name, code = code, error = error)
valueCase <- function(name, code, value) list(name = name, code = code, value = value)

# The child's side of expectCasesInChild(): each case reported as one line,
# "RESULT<tab>name<tab>outcome", where the outcome is "error: <message>" or
# "value: TRUE/FALSE" (whether the value is identical to the expected one).
# Each line is flushed before the next case starts, so after a crash the
# last line shows how far the run got.
caseRunner <- c(
  paste("exampleH <-", paste(deparse(exampleH), collapse = "")),
  helperSource("lyingMatrix", "lyingResult"), '
cases <- readRDS("cases.rds")
for (case in cases) {
  outcome <- tryCatch({
    value <- eval(parse(text = case$code))
    paste("value:", identical(value, eval(parse(text = case$value))))
  }, error = function(e) paste("error:", conditionMessage(e)))
  cat("RESULT\\t", case$name, "\\t", gsub("\\n", " ", outcome), "\\n", sep = "")
  flush(stdout())
}
cat("ALL CASES RUN\\n")
')

# The tables of bad input call the wrappers and, past them, the registered
# routines themselves. A raw .C call in them passes only counts that match
# its vectors: .C cannot check lengths, so a count larger than its vector is
# outside what a raw call may do (the wrappers are the checked way in).
#
# Runs every case of the table in one child R, after the R code lines of
# prelude, and expects each case's error text or value, and the child to
# have run them all and ended normally: a case that crashes R fails here
# instead of taking the test runner down.
expectCasesInChild <- function(cases, prelude = character()) {
  names <- vapply(cases, `[[`, "", "name")
  expect_false(anyDuplicated(names) > 0)
  child <- runChild(c(prelude, caseRunner), function(dir) {
    saveRDS(lapply(cases, function(case) {
      list(name = case$name, code = case$code,
           value = if (is.null(case$value)) "NULL" else case$value)
    }), file.path(dir, "cases.rds"))
  })
  on.exit(unlink(child$dir, recursive = TRUE))
  lines <- child$lines
  expect_identical(child$status, 0L)
  expect_true("ALL CASES RUN" %in% lines, label = paste(tail(lines, 5), collapse = "\n"))
  results <- strsplit(grep("^RESULT\t", lines, value = TRUE), "\t", fixed = TRUE)
  outcome <- stats::setNames(vapply(results, `[`, "", 3L), vapply(results, `[`, "", 2L))
  for (case in cases) {
    want <- if (is.null(case$error)) "value: TRUE" else paste("error:", case$error)
    expect_identical(unname(outcome[case$name]), want, label = case$name)
  }
}

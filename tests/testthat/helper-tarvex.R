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

# Runs R code lines in a fresh Rscript that sees the installed package;
# returns its standard output lines.
runRscript <- function(code) {
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c("library(tarvex)", code), script)
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)), stdout = TRUE,
          env = paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep)))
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

# The file readers and the driver's result files at their limits, each in a
# child R under /usr/bin/time -v: peak resident memory of runDriver() on the
# headers that claim the reader's cap of 2^24 cells, and readHittingSets() on
# a file of three million sets (time, peak memory and interrupt latency),
# against the base-R reading it replaced (readLines, trimws, strsplit), whose
# time is given for one million sets. Prints markdown tables.
#   Rscript bench/file_readers.R

rscript <- file.path(R.home("bin"), "Rscript")
libs <- paste(.libPaths(), collapse = .Platform$path.sep)

# Runs R code in a child; returns its output lines and its peak RSS in MB.
measure <- function(code) {
  script <- tempfile(fileext = ".R")
  writeLines(c("suppressPackageStartupMessages(library(tarvex))", code), script)
  out <- system2("/usr/bin/time", c("-v", rscript, "--vanilla", script), stdout = TRUE,
                 stderr = TRUE, env = paste0("R_LIBS=", libs))
  unlink(script)
  rss <- sub(".*: ", "", grep("Maximum resident set size", out, value = TRUE))
  list(out = out, mb = as.numeric(rss) / 1024)
}

field <- function(run, key) {
  sub(paste0("^", key, " "), "", grep(paste0("^", key, " "), run$out, value = TRUE))
}

cat("| matrix.txt | bytes | peak RSS MB | seconds |\n|---|---|---|---|\n")
for (header in c("1 16777216\n1", "16777216 1\n1", "4096 4096 1", "2 8388608 1")) {
  dir <- tempfile("tarvex-cap-")
  dir.create(dir)
  writeChar(header, file.path(dir, "matrix.txt"), eos = NULL)
  run <- measure(c(sprintf("t <- system.time(runDriver(%s))[['elapsed']]", deparse(dir)),
                   "cat('\\nSECONDS', t, '\\n')"))
  cat(sprintf("| %s | %d | %.0f | %s |\n", gsub("\n", "\\\\n", header), nchar(header), run$mb,
              field(run, "SECONDS")))
  unlink(dir, recursive = TRUE)
}

sets <- tempfile(fileext = ".hgr")
small <- tempfile(fileext = ".hgr")
local({
  set.seed(1)
  write <- function(n, file) {
    m <- matrix(sample.int(1000L, 3 * n, TRUE), ncol = 3)
    writeLines(c(sprintf("p hs 1000 %d", n), paste(m[, 1], m[, 2], m[, 3])), file)
  }
  write(3e6, sets)
  write(1e6, small)
})
baseRead <- c(
  "baseRead <- function(file) {",
  "  text <- trimws(readLines(file, warn = FALSE))",
  "  text <- text[nzchar(text) & !startsWith(text, 'c')]",
  "  header <- as.numeric(strsplit(text[1L], '\\\\s+')[[1L]][3:4])",
  "  lines <- lapply(strsplit(text[-1L], '\\\\s+'), function(f) {",
  "    columns <- as.numeric(f); columns <- columns[columns != 0]",
  "    sort.int(unique.default(as.integer(columns)))",
  "  })",
  "  structure(lines, p = as.integer(header[1L]))",
  "}")
cat("\n| reading | sets | seconds | peak RSS MB |\n|---|---|---|---|\n")
run <- measure(c(sprintf("t <- system.time(x <- readHittingSets(%s))[['elapsed']]",
                         deparse(sets)),
                 "cat('\\nSECONDS', t, '\\n')"))
cat(sprintf("| readHittingSets | 3e6 | %s | %.0f |\n", field(run, "SECONDS"), run$mb))
run <- measure(c(baseRead,
                 sprintf("t <- system.time(x <- baseRead(%s))[['elapsed']]", deparse(small)),
                 "cat('\\nSECONDS', t, '\\n')"))
cat(sprintf("| base R (readLines, strsplit) | 1e6 | %s | %.0f |\n", field(run, "SECONDS"), run$mb))

cat("\n| interrupt after | outcome | latency s |\n|---|---|---|\n")
for (after in c(0.1, 0.3, 0.6)) {
  run <- measure(c(
    sprintf("system(sprintf('(sleep %s; kill -INT %%d) >/dev/null 2>&1 &', Sys.getpid()))", after),
    "t0 <- proc.time()[['elapsed']]",
    sprintf(paste("r <- tryCatch({ readHittingSets(%s); 'finished' },",
                  "interrupt = function(i) 'interrupt')"), deparse(sets)),
    sprintf("cat('\\nRESULT', r, proc.time()[['elapsed']] - t0 - %s, '\\n')", after)))
  result <- strsplit(field(run, "RESULT"), " ")[[1L]]
  cat(sprintf("| %s s | %s | %.3f |\n", after, result[1L], as.numeric(result[2L])))
}
unlink(c(sets, small))

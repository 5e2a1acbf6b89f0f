# Interrupt latency on every shipped benchmark instance and on the long
# searches of the reliability tests: each runs in a child R that sends itself
# SIGINT `delay` seconds into findScenarios() (and into runDriver()), and the
# latency is the time from the signal to R's interrupt condition. A solve that
# ends before the signal is reported as finished, with its time, which then
# bounds the latency. Prints one markdown table.
#   Rscript bench/interrupt_latency.R [delay-seconds]

args <- commandArgs(trailingOnly = TRUE)
delay <- if (length(args)) as.numeric(args[1]) else 0.05
rscript <- file.path(R.home("bin"), "Rscript")

child <- '
suppressPackageStartupMessages(library(tarvex))
args <- commandArgs(trailingOnly = TRUE)
path <- args[1]; delay <- as.numeric(args[2]); what <- args[3]
numbers <- scan(path, quiet = TRUE)
H <- matrix(numbers[-(1:2)], numbers[1], numbers[2], byrow = TRUE)
dir <- tempfile(); dir.create(dir); file.copy(path, file.path(dir, "matrix.txt"))
system(sprintf("(sleep %s; kill -INT %d) >/dev/null 2>&1 &", delay, Sys.getpid()))
started <- proc.time()[["elapsed"]]
outcome <- tryCatch({
  if (what == "findScenarios") findScenarios(H, quiet = TRUE) else runDriver(dir)
  "finished"
}, interrupt = function(i) "interrupted")
elapsed <- proc.time()[["elapsed"]] - started
if (outcome == "finished") tryCatch(Sys.sleep(delay + 1), interrupt = function(i) NULL)
cat("RESULT", outcome, elapsed, "\\n", file = stderr())
'
script <- tempfile(fileext = ".R")
writeLines(child, script)

measure <- function(path, what) {
  err <- tempfile()
  system2(rscript, c("--vanilla", script, shQuote(path), delay, what), stdout = FALSE,
          stderr = err)
  line <- grep("^RESULT ", readLines(err), value = TRUE)
  if (!length(line)) return("no result")
  parts <- strsplit(line, " ")[[1]]
  seconds <- as.numeric(parts[3])
  if (parts[2] == "finished") sprintf("finished in %.3f s", seconds)
  else sprintf("%.3f s", seconds - delay)
}

paths <- sort(list.files(file.path("bench", "instances"), pattern = "\\.txt$", full.names = TRUE))
regular <- tempfile(fileext = ".txt")
local({
  set.seed(1)
  repeat {
    cols <- sample(rep(seq_len(45), 3))
    lines <- split(cols, ceiling(seq_along(cols) / 3))
    if (all(vapply(lines, function(l) !anyDuplicated(l), TRUE))) break
  }
  H <- matrix(0L, length(lines), 45)
  for (i in seq_along(lines)) H[i, lines[[i]]] <- 1L
  writeLines(c(paste(dim(H), collapse = " "), apply(H, 1, paste, collapse = " ")), regular)
})
paths <- c(paths, "regular-45 (three lines per column)" = regular)
cat(sprintf("| instance | findScenarios | runDriver |\n|---|---|---|\n"))
for (k in seq_along(paths)) {
  label <- names(paths)[k]
  name <- if (!is.null(label) && nzchar(label)) label else basename(paths[k])
  cat(sprintf("| %s | %s | %s |\n", sub("\\.txt$", "", name), measure(paths[k], "findScenarios"),
              measure(paths[k], "runDriver")))
}

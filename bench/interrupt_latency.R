# Interrupt latency on every shipped benchmark instance and on the long
# searches of the reliability tests: each runs in a child R that sends itself
# SIGINT `delay` seconds into findScenarios() (and into runDriver()), and the
# latency is the time from the signal to R's interrupt condition. A solve that
# ends before the signal is reported as finished, with its time, which then
# bounds the latency. Prints one markdown table; then a second one, of every
# exported function (see functionCases below).
#   Rscript bench/interrupt_latency.R [delay-seconds] [instances|functions|both]

args <- commandArgs(trailingOnly = TRUE)
delay <- if (length(args)) as.numeric(args[1]) else 0.05
part <- if (length(args) > 1L) args[2] else "both"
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
if (part != "functions") cat(sprintf("| instance | findScenarios | runDriver |\n|---|---|---|\n"))
for (k in seq_along(paths)[part != "functions"]) {
  label <- names(paths)[k]
  name <- if (!is.null(label) && nzchar(label)) label else basename(paths[k])
  cat(sprintf("| %s | %s | %s |\n", sub("\\.txt$", "", name), measure(paths[k], "findScenarios"),
              measure(paths[k], "runDriver")))
}

# Stop latency of every exported function on inputs of the size it accepts
# (as large as this machine's memory allows beside other jobs): each case runs
# in a child R, once with SIGINT sent `delay` seconds into the call and once
# under setTimeLimit(elapsed = delay); the figure is the time from the signal
# (or the limit) to R's condition. The input is built before the clock starts.
functionCases <- list(
  findScenarios = c("H <- regularH(90)", "findScenarios(H, quiet = TRUE)"),
  compareMethods = c("H <- regularH(90)", "compareMethods(H)"),
  runDriver = c(paste("d <- tempfile(); dir.create(d);",
                      "writeMatrixFile(regularH(90), file.path(d, 'matrix.txt'))"),
                "runDriver(d)"),
  drawScenarios = c("H <- regularH(150) == 1", "drawScenarios(H, n = 1e6)"),
  conditionalSample = c(paste("set.seed(1);",
                              "A <- matrix(rexp(40 * 400) * (runif(40 * 400) < 0.1), 40);",
                              "Z <- matrix(1 / rexp(400 * 2000), 400);",
                              "X <- vapply(1:2000, function(i)",
                              "apply(A * rep(Z[, i], each = 40), 1, max), double(40))"),
                        "conditionalSample(A, X, n = 200)"),
  hittingMatrix = c("set.seed(1); A <- matrix(runif(4000 * 5000), 4000); x <- apply(A, 1, max)",
                    "hittingMatrix(A, x)"),
  readHittingSets = c(paste("f <- tempfile(); writeLines(c('p hs 1000 3000000',",
                            "sprintf('%d %d %d', sample(1000, 3e6, TRUE), sample(1000, 3e6, TRUE),",
                            "sample(1000, 3e6, TRUE))), f)"),
                      "readHittingSets(f)"),
  maxTimesInner = c("x <- runif(5e7); y <- runif(5e7)", "maxTimesInner(x, y)"),
  maxTimesProduct = c("A <- matrix(runif(3000^2), 3000); B <- matrix(runif(3000^2), 3000)",
                      "maxTimesProduct(A, B)"),
  cumulativeWeights = c("ix <- matrix(sample(1000, 5e7, TRUE), 5); z <- runif(1000, 0.5, 2)",
                        "cumulativeWeights(ix, z, 'exponential', lambda = runif(1000))"),
  pickScenario = c("w <- cumsum(runif(1e7)); w <- w / w[length(w)]; u <- runif(5e7)",
                   "pickScenario(w, u)"),
  gaussianKernel2d = c("P <- matrix(runif(2e4), 2)", "gaussianKernel2d(P, P, rho = 0.3)"),
  gridPoints = c("", "gridPoints(c(0, 0), c(1, 1), c(1e4, 5e3))"),
  sampleMedians = c("x <- matrix(sample(c(0, -0, 1, -1, 2), 5e7, TRUE), 1e4)", "sampleMedians(x)"),
  `sampleMedians, 1e5 zeros of each sign` = c("x <- matrix(c(rep(0, 1e5), rep(-0, 1e5)))",
                                              "sampleMedians(x)"),
  bandExceedance = c("x <- matrix(rnorm(5e7), 1e4)", "bandExceedance(x, 0, 1)")
)

functionChild <- '
suppressPackageStartupMessages(library(tarvex))
args <- commandArgs(trailingOnly = TRUE)
case <- readRDS(args[1]); delay <- as.numeric(args[2]); mode <- args[3]
# regularLines() and writeMatrixFile(), as the tests make and write H.
source(file.path("tests", "testthat", "helper-tarvex.R"))
regularH <- function(p) regularLines(p, seed = 1)
eval(parse(text = case[1]))
call <- parse(text = case[2])[[1]]
if (mode == "interrupt") {
  system(sprintf("(sleep %s; kill -INT %d) >/dev/null 2>&1 &", delay, Sys.getpid()))
  started <- proc.time()[["elapsed"]]
  outcome <- tryCatch({ eval(call); "finished" }, interrupt = function(i) "stopped")
  elapsed <- proc.time()[["elapsed"]] - started
  if (outcome == "finished") tryCatch(Sys.sleep(delay + 1), interrupt = function(i) NULL)
} else {
  started <- proc.time()[["elapsed"]]
  outcome <- local({
    setTimeLimit(elapsed = delay, transient = TRUE)
    on.exit(setTimeLimit())
    tryCatch({ eval(call); "finished" }, error = function(e) {
      if (grepl("time limit", conditionMessage(e))) "stopped" else conditionMessage(e)
    })
  })
  elapsed <- proc.time()[["elapsed"]] - started
}
cat("RESULT", outcome, elapsed, "\\n", file = stderr())
'
functionScript <- tempfile(fileext = ".R")
writeLines(functionChild, functionScript)

measureFunction <- function(case, mode, delay) {
  caseFile <- tempfile(fileext = ".rds")
  saveRDS(case, caseFile)
  err <- tempfile()
  system2(rscript, c("--vanilla", functionScript, shQuote(caseFile), delay, mode), stdout = FALSE,
          stderr = err)
  line <- grep("^RESULT ", readLines(err), value = TRUE)
  if (!length(line)) return(paste("no result:", paste(tail(readLines(err), 1), collapse = "")))
  outcome <- sub("^RESULT (.*) [^ ]+ $", "\\1", line)
  seconds <- as.numeric(sub("^RESULT .* ([^ ]+) $", "\\1", line))
  if (outcome == "finished") return(sprintf("finished in %.3f s", seconds))
  if (outcome != "stopped") return(outcome)
  sprintf("%.3f s", seconds - delay)
}

functionDelay <- 0.25
if (part != "instances") {
  cat(sprintf("\n| function | input | interrupt | time limit |\n|---|---|---|---|\n"))
}
for (name in names(functionCases)[part != "instances"]) {
  case <- functionCases[[name]]
  cat(sprintf("| %s | `%s` | %s | %s |\n", name, case[2],
              measureFunction(case, "interrupt", functionDelay),
              measureFunction(case, "limit", functionDelay)))
}

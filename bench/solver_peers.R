# Puts the solver's benchmark figures beside clingo's on the same shared
# lines and prints one markdown table. For every instance, clingo enumerates
# every minimum hitting set of the shared lines (bench/hitting_sets.lp,
# --opt-mode=optN, printing only the optimal answers); its time is the best
# of three runs as clingo itself reports it (grounding and solving, without
# process start, to the millisecond), beside the wall time of the whole
# process. The ratio is clingo's own time over the time of solveH2's search on
# the same lines (above 1: tarvex is faster).
#   Rscript bench/solver_peers.R <solver_bench.json> <shared-dir>
# where the JSON comes from solver_bench --benchmark_out and the directory
# from solver_bench --write-shared.
suppressPackageStartupMessages(library(jsonlite))

args <- commandArgs(trailingOnly = TRUE)
results <- fromJSON(args[1])$benchmarks
sharedDir <- args[2]
encoding <- file.path("bench", "hitting_sets.lp")

# Field of the benchmark named name, NA when absent.
figure <- function(name, field) {
  row <- results[results$name == name & (is.null(results$run_type) |
                                          results$run_type == "iteration"), ]
  if (!nrow(row) || is.null(row[[field]])) return(NA_real_)
  as.numeric(row[[field]][1])
}

# One clingo run: its reported time in ms, optimum and optimal answer count.
clingoRun <- function(facts) {
  wall <- system.time(
    out <- suppressWarnings(system2("clingo", c("--opt-mode=optN", "--models=0", "--quiet=1",
                                                encoding, facts), stdout = TRUE, stderr = FALSE))
  )[["elapsed"]]
  grab <- function(pattern) {
    hit <- grep(pattern, out, value = TRUE)
    if (!length(hit)) return(NA_real_)
    as.numeric(sub(pattern, "\\1", hit[1]))
  }
  optimal <- grab("^ +Optimal +: ([0-9]+).*")
  rank <- grab("^Optimization : ([0-9]+).*")
  if (is.na(rank)) rank <- 0  # no lines: nothing to minimise, the empty set
  if (is.na(optimal)) optimal <- 1  # clingo names the count only when above 1
  list(ms = 1000 * grab("^Time +: ([0-9.]+)s.*"), wall = 1000 * wall, rank = rank,
       optimal = optimal)
}

rows <- list()
for (facts in sort(list.files(sharedDir, pattern = "\\.lp$", full.names = TRUE))) {
  name <- sub("\\.lp$", "", basename(facts))
  header <- scan(facts, what = "", nlines = 1, quiet = TRUE)
  runs <- lapply(1:3, function(i) clingoRun(facts))
  clingoMs <- min(sapply(runs, `[[`, "ms"))
  searchMs <- figure(paste0("search/", name), "real_time")
  rows[[length(rows) + 1]] <- data.frame(
    instance = name,
    shared = as.integer(header[9]),
    nodes = as.numeric(header[7]),
    rank = as.integer(header[3]),
    scenarios = as.integer(header[5]),
    solveH2.ms = figure(paste0("solveH2/", name), "real_time"),
    before.ms = figure(paste0("reference/", name), "real_time"),
    search.ms = searchMs,
    driver.ms = figure(paste0("driver/", name), "real_time"),
    peak.KiB = figure(paste0("solveH2/", name), "peakKiB"),
    peak.ratio = figure(paste0("solveH2/", name), "peakRatio"),
    clingo.ms = clingoMs,
    clingo.wall.ms = min(sapply(runs, `[[`, "wall")),
    clingo.rank = runs[[1]]$rank,
    clingo.optimal = runs[[1]]$optimal,
    ratio = if (as.integer(header[9]) > 0) clingoMs / searchMs else NA_real_,
    exact.ms = figure(paste0("exact/", name), "real_time"),
    exact.covers = figure(paste0("exact/", name), "scenarios"))
}
table <- do.call(rbind, rows)
numeric <- vapply(table, is.numeric, logical(1))
table[numeric] <- lapply(table[numeric], function(x) signif(x, 3))
cat("|", paste(names(table), collapse = " | "), "|\n")
cat("|", paste(rep("---", ncol(table)), collapse = " | "), "|\n")
cell <- function(x) {
  if (!is.numeric(x)) return(as.character(x))
  format(x, scientific = FALSE, trim = TRUE, drop0trailing = TRUE)
}
cells <- vapply(table, cell, character(nrow(table)))
for (i in seq_len(nrow(table))) cat("|", paste(cells[i, ], collapse = " | "), "|\n")

# The exact method from R with and without the projection, on the instance
# families of bench/covers_instances.hpp read from the clingo facts that
# covers_bench --write-facts=DIR writes (l(Line, Column), 0-based). For each
# facts file it times, in this process, under an elapsed-time limit each:
#   findScenarios(H, method = "exact", project = FALSE, maxScenarios = 0)
#     (the rank and the count, nothing listed),
#   findScenarios(H, method = "exact", project = FALSE, maxScenarios = 1e5)
#     (the count and the first 1e5 scenarios),
#   findScenarios(H, method = "exact", project = TRUE, maxScenarios = 1e5)
#     (the scenarios of the projection, all of them, or an error past 1e5),
# and, in the table form, the same listing the projection asks for:
#   findScenarios(S, method = "exact", project = FALSE, maxScenarios = 1e5)
#     on S, the shared lines of the projection of H (the lines project = TRUE
#     hands to the engine), which lists the same scenarios in the same order.
# The two forms return different things where the projection changes the
# lines: project = TRUE lists every minimum cover of the shared lines (13122
# on grid_20x20, whose own minimum covers are 2), so against the count of H
# it measures that listing; against the listing of S it measures what the
# projection adds (reading H, the projection, the groups, the result).
# With project = TRUE, maxScenarios must be at least 1; a list or sparse H
# is read as its lines, and a dense copy past maxMemoryMB = 1024 is refused
# ("dense" below).
# Prints one tab-separated line per file: name, the three times in ms and
# the rank and count of each, a dash where a run ran out of time, "many"
# where project = TRUE had more than 1e5 scenarios, "memory" where the
# listing of 1e5 covers was refused for memory. Each time is the median of
# --repeat=N runs (default 1 for files, 3 for the table).
#   R_LIBS=build/rlib Rscript --vanilla bench/covers_projection.R [--timeout=S] FILE.lp ...
#   R_LIBS=build/rlib Rscript --vanilla bench/covers_projection.R [--timeout=S] \
#     [--repeat=N] --build=DIR [NAME ...]
# The second form writes the facts with DIR/covers_bench and runs the named
# instances (all without names) and prints a markdown table instead, with
# the listing of S and the ratios of project = TRUE to the count of H, to
# the listing of H and to the listing of S.
suppressPackageStartupMessages(library(tarvex))

args <- commandArgs(trailingOnly = TRUE)
option <- function(key, default) {
  hit <- grep(paste0("^--", key, "="), args, value = TRUE)
  if (length(hit)) sub(paste0("^--", key, "="), "", hit[1]) else default
}
limit <- as.numeric(option("timeout", "20"))
build <- option("build", "")
repeats <- as.integer(option("repeat", if (nzchar(build)) "3" else "1"))
files <- args[!grepl("^--", args)]

# Every form runs a few times on three lines first, so that no timed run
# pays for R compiling or lazy-loading the functions of its path.
warm <- structure(list(1:2, 2:3, c(1L, 3L)), p = 3L)
for (k in 1:3) {
  for (project in c(FALSE, TRUE)) {
    findScenarios(warm, method = "exact", project = project, maxScenarios = 1e5)
  }
  findScenarios(warm, method = "exact", project = FALSE, maxScenarios = 0)
}

readFacts <- function(file) {
  text <- readLines(file)
  cells <- matrix(as.integer(unlist(strsplit(gsub("[^0-9,]", "", text), ",", fixed = TRUE))),
                  ncol = 2, byrow = TRUE)
  H <- unname(split(cells[, 2] + 1L, factor(cells[, 1], levels = sort(unique(cells[, 1])))))
  attr(H, "p") <- max(cells[, 2]) + 1L
  H
}

# One call under the time limit, run `repeats` times (fewer when one fails):
# the median time in ms, rank and count, or why it gave none.
timed <- function(call) {
  times <- numeric(0)
  for (k in seq_len(repeats)) {
    setTimeLimit(elapsed = limit, transient = TRUE)
    start <- Sys.time()
    res <- tryCatch(call(), error = function(e) e)
    ms <- as.double(difftime(Sys.time(), start, units = "secs")) * 1000
    setTimeLimit(elapsed = Inf)
    if (inherits(res, "error")) break
    times <- c(times, ms)
  }
  if (inherits(res, "error")) {
    msg <- conditionMessage(res)
    why <- if (grepl("scenarios of minimum rank", msg, fixed = TRUE)) "many"
           else if (grepl("dense copy", msg, fixed = TRUE)) "dense"
           else if (grepl("memory limit", msg, fixed = TRUE)) "memory"
           else "-"
    return(c(ms = why, rank = "-", count = "-"))
  }
  total <- if (is.null(res$count)) length(res$scenarios) else res$count
  c(ms = sprintf("%.2f", stats::median(times)), rank = as.character(res$rank),
    count = format(total, digits = 17))
}

# The shared lines of the projection of H, with the column count: what
# project = TRUE hands to the engine.
sharedOf <- function(H) {
  p <- attr(H, "p")
  structure(tarvex:::sharedLines(H, p), p = p)
}

solveFile <- function(file, shared = FALSE) {
  H <- readFacts(file)
  name <- sub("\\.lp$", "", basename(file))
  exact <- function(project, most, lines = H) {
    timed(function() {
      findScenarios(lines, method = "exact", project = project, maxScenarios = most)
    })
  }
  count <- exact(FALSE, 0)
  # Listing needs the count to have come: past the limit there, it cannot.
  listed <- if (count[["ms"]] == "-") c(ms = "-", rank = "-", count = "-") else exact(FALSE, 1e5)
  projected <- exact(TRUE, 1e5)
  if (!shared) return(c(name = name, count, listed, projected))
  # The listing of S only where project = TRUE listed: otherwise S has more
  # than 1e5 minimum covers too, or H was refused before its projection.
  # Without shared lines there is nothing to list ("none").
  S <- if (identical(projected[["rank"]], "-")) NULL else sharedOf(H)
  alone <- if (is.null(S)) c(ms = "-", rank = "-", count = "-")
           else if (!length(S)) c(ms = "none", rank = "-", count = "-")
           else exact(FALSE, 1e5, S)
  c(name = name, count, listed, projected, alone)
}

ratioOf <- function(a, b) {
  ratio <- suppressWarnings(as.numeric(a) / as.numeric(b))
  if (!is.finite(ratio)) "-" else sprintf("%.2f", ratio)
}

if (nzchar(build)) {
  facts <- tempfile("facts")
  dir.create(facts)
  status <- system2(file.path(build, "covers_bench"), paste0("--write-facts=", facts))
  if (status != 0) stop("covers_bench --write-facts failed")
  names <- if (length(files)) files else sub("\\.lp$", "", list.files(facts, "\\.lp$"))
  cat("| instance | project = FALSE ms (count) | rank | count | project = FALSE ms",
      "(list 1e5) | project = TRUE ms (list 1e5) | rank | scenarios | shared lines, project =",
      "FALSE ms (list 1e5) | TRUE / FALSE (count) | TRUE / FALSE (list) | TRUE / shared lines",
      "(list) |\n")
  cat("|---|---|---|---|---|---|---|---|---|---|---|---|\n")
  for (name in names) {
    r <- solveFile(file.path(facts, paste0(name, ".lp")), shared = TRUE)
    cat(sprintf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", r[[1]], r[[2]],
                r[[3]], r[[4]], r[[5]], r[[8]], r[[9]], r[[10]], r[[11]], ratioOf(r[[8]], r[[2]]),
                ratioOf(r[[8]], r[[5]]), ratioOf(r[[8]], r[[11]])))
  }
  unlink(facts, recursive = TRUE)
} else {
  for (file in files) cat(paste(solveFile(file), collapse = "\t"), "\n", sep = "")
}

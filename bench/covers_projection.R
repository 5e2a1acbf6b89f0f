# The exact method from R with and without the projection, on the instance
# families of bench/covers_instances.hpp read from the clingo facts that
# covers_bench --write-facts=DIR writes (l(Line, Column), 0-based). For each
# facts file it times, in this process, under an elapsed-time limit each:
#   findScenarios(H, method = "exact", project = FALSE, maxScenarios = 0)
#     (the rank and the count, nothing listed),
#   findScenarios(H, method = "exact", project = FALSE, maxScenarios = 1e5)
#     (the count and the first 1e5 scenarios),
#   findScenarios(H, method = "exact", project = TRUE, maxScenarios = 1e5)
#     (the scenarios of the projection, all of them, or an error past 1e5).
# With project = TRUE, maxScenarios must be at least 1, and H is made dense
# (a matrix past maxMemoryMB = 1024 is refused: "dense" below).
# Prints one tab-separated line per file: name, the three times in ms and
# the rank and count of each, a dash where a run ran out of time, "many"
# where project = TRUE had more than 1e5 scenarios, "memory" where the
# listing of 1e5 covers was refused for memory.
#   R_LIBS=build/rlib Rscript --vanilla bench/covers_projection.R [--timeout=S] FILE.lp ...
#   R_LIBS=build/rlib Rscript --vanilla bench/covers_projection.R [--timeout=S] \
#     --build=DIR [NAME ...]
# The second form writes the facts with DIR/covers_bench and runs the named
# instances (all without names) and prints a markdown table instead.
suppressPackageStartupMessages(library(tarvex))

args <- commandArgs(trailingOnly = TRUE)
option <- function(key, default) {
  hit <- grep(paste0("^--", key, "="), args, value = TRUE)
  if (length(hit)) sub(paste0("^--", key, "="), "", hit[1]) else default
}
limit <- as.numeric(option("timeout", "20"))
build <- option("build", "")
files <- args[!grepl("^--", args)]

readFacts <- function(file) {
  text <- readLines(file)
  cells <- matrix(as.integer(unlist(strsplit(gsub("[^0-9,]", "", text), ",", fixed = TRUE))),
                  ncol = 2, byrow = TRUE)
  H <- unname(split(cells[, 2] + 1L, factor(cells[, 1], levels = sort(unique(cells[, 1])))))
  attr(H, "p") <- max(cells[, 2]) + 1L
  H
}

# One call under the time limit: its time in ms, rank and count, or why it
# gave none.
timed <- function(call) {
  setTimeLimit(elapsed = limit, transient = TRUE)
  on.exit(setTimeLimit(elapsed = Inf))
  start <- proc.time()[["elapsed"]]
  res <- tryCatch(call(), error = function(e) e)
  ms <- (proc.time()[["elapsed"]] - start) * 1000
  setTimeLimit(elapsed = Inf)
  if (inherits(res, "error")) {
    msg <- conditionMessage(res)
    why <- if (grepl("scenarios of minimum rank", msg, fixed = TRUE)) "many"
           else if (grepl("dense copy", msg, fixed = TRUE)) "dense"
           else if (grepl("memory limit", msg, fixed = TRUE)) "memory"
           else "-"
    return(c(ms = why, rank = "-", count = "-"))
  }
  total <- if (is.null(res$count)) length(res$scenarios) else res$count
  c(ms = sprintf("%.1f", ms), rank = as.character(res$rank), count = format(total, digits = 17))
}

solveFile <- function(file) {
  H <- readFacts(file)
  name <- sub("\\.lp$", "", basename(file))
  exact <- function(project, most) {
    timed(function() findScenarios(H, method = "exact", project = project, maxScenarios = most))
  }
  count <- exact(FALSE, 0)
  # Listing needs the count to have come: past the limit there, it cannot.
  listed <- if (count[["ms"]] == "-") c(ms = "-", rank = "-", count = "-") else exact(FALSE, 1e5)
  c(name = name, count, listed, exact(TRUE, 1e5))
}

if (nzchar(build)) {
  facts <- tempfile("facts")
  dir.create(facts)
  status <- system2(file.path(build, "covers_bench"), paste0("--write-facts=", facts))
  if (status != 0) stop("covers_bench --write-facts failed")
  names <- if (length(files)) files else sub("\\.lp$", "", list.files(facts, "\\.lp$"))
  cat("| instance | project = FALSE ms (count) | rank | count | project = FALSE ms",
      "(list 1e5) | project = TRUE ms (list 1e5) | rank | scenarios | TRUE / FALSE (list) |\n")
  cat("|---|---|---|---|---|---|---|---|---|\n")
  for (name in names) {
    r <- solveFile(file.path(facts, paste0(name, ".lp")))
    ratio <- suppressWarnings(as.numeric(r[[8]]) / as.numeric(r[[5]]))
    cat(sprintf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", r[[1]], r[[2]], r[[3]], r[[4]],
                r[[5]], r[[8]], r[[9]], r[[10]],
                if (is.na(ratio)) "-" else sprintf("%.2f", ratio)))
  }
  unlink(facts, recursive = TRUE)
} else {
  for (file in files) cat(paste(solveFile(file), collapse = "\t"), "\n", sep = "")
}

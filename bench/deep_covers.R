# Time and peak memory of the minimum covers of deep instances, each in a
# child R process of its own so that its peak resident memory (VmHWM) is its
# own: the comb of n teeth (the line 1..n and the teeth {i, n + i}), whose
# search nests a level a tooth, counted without a listing, and two disjoint
# lines of 1e5 columns each, which nest one level. Not a test: it prints one
# line per instance.
#   R_LIBS=build/rlib Rscript --vanilla bench/deep_covers.R [maxMemoryMB]
args <- commandArgs(trailingOnly = TRUE)
memory <- if (length(args)) as.numeric(args[[1]]) else 1024
rscript <- file.path(R.home("bin"), "Rscript")

child <- '
suppressMessages(library(tarvex))
args <- commandArgs(trailingOnly = TRUE)
kind <- args[[1]]; n <- as.integer(args[[2]]); memory <- as.numeric(args[[3]])
H <- if (kind == "comb") {
  structure(c(list(seq_len(n)), lapply(seq_len(n), function(i) c(i, n + i))), p = 2 * n)
} else {
  structure(list(seq_len(n), n + seq_len(n)), p = 2 * n)
}
start <- proc.time()[["elapsed"]]
got <- tryCatch({
  res <- findScenarios(H, method = "exact", project = FALSE, maxScenarios = 0,
                       maxMemoryMB = memory)
  sprintf("rank %d, log count %.1f", res$rank, res$logCount)
}, error = conditionMessage)
seconds <- proc.time()[["elapsed"]] - start
status <- readLines("/proc/self/status")
peak <- as.numeric(sub("[^0-9]*([0-9]+).*", "\\\\1", grep("^VmHWM:", status, value = TRUE))) / 1024
cat(sprintf("%s n = %d, maxMemoryMB = %g: %.1f s, peak %.0f MB; %s\\n", kind, n, memory,
            seconds, peak, got))
'
script <- tempfile(fileext = ".R")
writeLines(child, script)
runs <- list(c("comb", 5000), c("comb", 20000), c("comb", 100000), c("lines", 100000))
for (run in runs) {
  system2(rscript, c("--vanilla", script, run[[1]], run[[2]], memory))
}
unlink(script)

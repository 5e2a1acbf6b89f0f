# What the two R fuzzers (r_exports.R, call_entries.R) share: reading their
# options, the command of a child Rscript under `ulimit -v` and `timeout`,
# replaying a saved call alone, adding up call counts, and the dispatch of
# one script into its parent, child and replay roles. A script sources this
# file from its own folder and defines kMemoryKb and kChildTimeout,
# childMain, replayMain and parentMain.

optionValue <- function(args, name, default) {
  hit <- grep(paste0("^--", name, "="), args, value = TRUE)
  if (length(hit)) sub(paste0("^--", name, "="), "", hit[[1L]]) else default
}

# The path of the script that Rscript runs.
scriptPath <- function() {
  normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)[[1L]]))
}

childCommand <- function(script, lib, mode) {
  sprintf("ulimit -v %d; R_LIBS=%s timeout -s KILL %d %s --vanilla %s %s </dev/null",
          kMemoryKb, shQuote(lib), kChildTimeout, shQuote(file.path(R.home("bin"), "Rscript")),
          shQuote(script), mode)
}

# The saved call run alone in a fresh child: its exit status and output.
confirmFault <- function(fault, script, lib, dir) {
  if (is.na(fault$last)) return(list(status = NA, out = character()))
  kept <- file.path(dir, sprintf("fault-%d.rds", fault$seed))
  file.copy(fault$last, kept, overwrite = TRUE)
  out <- file.path(dir, sprintf("fault-%d.out", fault$seed))
  status <- system(paste(childCommand(script, lib, sprintf("--replay=%s", shQuote(kept))), ">",
                         shQuote(out), "2>&1"))
  list(status = status, out = readLines(out, warn = FALSE), file = kept)
}

# Per-name call counts a and b added up.
addCounts <- function(a, b) {
  names <- union(names(a), names(b))
  stats::setNames(vapply(names, function(n) sum(a[n], b[n], na.rm = TRUE), 0), names)
}

# The role this run of the script plays, from its options.
main <- function() {
  args <- commandArgs(trailingOnly = TRUE)
  child <- optionValue(args, "child", NA)
  replay <- optionValue(args, "replay", NA)
  if (!is.na(child)) {
    childMain(as.integer(child), optionValue(args, "out", "."))
  } else if (!is.na(replay)) {
    replayMain(replay)
  } else {
    parentMain(args, scriptPath())
  }
}

# The whole file driver against clingo on the whole matrix, for every
# instance family with 500 lines or more, and prints one markdown table.
# The driver's time is the best of three wall-clock runs of runDriver() in
# this process (reading "matrix.txt", writing "matrix1.txt", solving,
# printing and writing both result files; its console text goes to the null
# device); clingo finds a minimum hitting set of all lines of the same matrix
# and proves it optimal (bench/hitting_sets.lp, --opt-mode=opt: listing every
# optimum of the whole matrix, as optN does, multiplies out the choices of
# every must-hit group and does not end), best of three as clingo reports it
# (grounding and solving) and as wall time of its process.
# The ratio is clingo's own time over the driver's (above 1: the driver is
# faster). The driver writes its console text to the process's standard
# output, so run this with standard output sent to /dev/null: the table goes
# to standard error. With a second library given, the driver of that library is timed
# too, in a child process, for a before/after column.
#   Rscript bench/driver_peers.R [lib-of-the-driver-to-compare] >/dev/null

suppressPackageStartupMessages(library(tarvex))
args <- commandArgs(trailingOnly = TRUE)
before <- if (length(args)) args[1] else NA_character_
encoding <- normalizePath(file.path("bench", "hitting_sets.lp"))
work <- tempfile("tarvex-driver-bench-")
dir.create(work)

writeMatrix <- function(H, path) {
  con <- file(path, "w")
  on.exit(close(con))
  writeLines(paste(nrow(H), ncol(H)), con)
  writeLines(apply(H, 1, paste, collapse = " "), con)
}

linesMatrix <- function(lines, p) {
  H <- matrix(0L, length(lines), p)
  for (i in seq_along(lines)) H[i, lines[[i]]] <- 1L
  H
}

# Lines of 1 to 3 uniform columns.
randomLines <- function(n, p, seed) {
  set.seed(seed)
  linesMatrix(lapply(seq_len(n), function(i) sample(p, sample(3, 1))), p)
}

# Lines of k columns from shuffled rounds of all columns, so that the
# columns of a line tie in hit count.
tiedLines <- function(n, p, k, seed) {
  set.seed(seed)
  pool <- unlist(lapply(seq_len(ceiling(n * k / p) + 1), function(r) sample(p)))
  linesMatrix(lapply(seq_len(n), function(i) unique(pool[(i - 1) * k + seq_len(k)])), p)
}

# A few distinct lines, each repeated many times.
repeatedLines <- function(n, p, distinct, seed) {
  set.seed(seed)
  base <- lapply(seq_len(distinct), function(i) sample(p, sample(3, 1)))
  linesMatrix(base[sample(distinct, n, replace = TRUE)], p)
}

instances <- list()
for (name in c("random-n500-p120", "random-n1000-p250", "random-n2000-p500")) {
  instances[[name]] <- file.path("bench", "instances", paste0(name, ".txt"))
}
generated <- list(
  "random-n2000-p500-s2" = function() randomLines(2000, 500, 2),
  "random-n2000-p500-s3" = function() randomLines(2000, 500, 3),
  "random-n5000-p1000" = function() randomLines(5000, 1000, 4),
  "long-thin-n50000-p20" = function() randomLines(50000, 20, 5),
  "short-wide-n500-p5000" = function() randomLines(500, 5000, 6),
  "repeated-n20000-p200" = function() repeatedLines(20000, 200, 50, 7),
  "tied-n600-p1200-k2" = function() tiedLines(600, 1200, 2, 8),
  "tied-n500-p1500-k3" = function() tiedLines(500, 1500, 3, 9)
)
for (name in names(generated)) {
  path <- file.path(work, paste0(name, ".txt"))
  writeMatrix(generated[[name]](), path)
  instances[[name]] <- path
}

# The facts of every line of a matrix file, for clingo.
factsOf <- function(path, name) {
  numbers <- scan(path, quiet = TRUE)
  H <- matrix(numbers[-(1:2)], numbers[1], numbers[2], byrow = TRUE)
  where <- which(H == 1, arr.ind = TRUE)
  facts <- file.path(work, paste0(name, ".lp"))
  writeLines(sprintf("l(%d,%d).", where[, 1] - 1L, where[, 2] - 1L), facts)
  list(facts = facts, lines = nrow(H))
}

clingoRun <- function(facts) {
  wall <- system.time(
    out <- suppressWarnings(system2("timeout", c(kClingoSeconds, "clingo", "--opt-mode=opt",
                                                 "--quiet=1", encoding, facts),
                                    stdout = TRUE, stderr = FALSE))
  )[["elapsed"]]
  grab <- function(pattern) {
    hit <- grep(pattern, out, value = TRUE)
    if (!length(hit)) return(NA_real_)
    as.numeric(sub(pattern, "\\1", hit[1]))
  }
  ms <- 1000 * grab("^Time +: ([0-9.]+)s.*")
  # A run cut off by the time limit has not proven its optimum; it counts as
  # the limit itself.
  finished <- any(grepl("^ *Optimum +: yes", out))
  list(ms = if (finished) ms else 1000 * kClingoSeconds, wall = 1000 * wall, finished = finished)
}

# Seconds after which a clingo run is stopped.
kClingoSeconds <- 20

# Best of three runs of the driver in dir, in ms.
driverMs <- function(dir) {
  best <- Inf
  for (k in 1:3) best <- min(best, 1000 * system.time(runDriver(dir))[["elapsed"]])
  best
}

# The same in a child R with the other library first on its path.
driverMsWith <- function(lib, dir) {
  code <- sprintf(paste("suppressPackageStartupMessages(library(tarvex, lib.loc = %s));",
                        "best <- Inf; for (k in 1:3) best <- min(best,",
                        "system.time(runDriver(%s))[['elapsed']]); cat('MS', 1000 * best, '\\n',",
                        "file = stderr())"), deparse(lib), deparse(dir))
  err <- tempfile()
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", "-e", shQuote(code)),
          stdout = FALSE, stderr = err)
  line <- grep("^MS ", readLines(err), value = TRUE)
  if (!length(line)) return(NA_real_)
  as.numeric(sub("^MS ", "", line))
}

rows <- list()
for (name in names(instances)) {
  dir <- file.path(work, name)
  dir.create(dir)
  file.copy(instances[[name]], file.path(dir, "matrix.txt"))
  facts <- factsOf(instances[[name]], name)
  ms <- driverMs(dir)
  runs <- list(clingoRun(facts$facts))
  if (runs[[1]]$ms < 5000) runs <- c(runs, lapply(1:2, function(i) clingoRun(facts$facts)))
  clingoMs <- min(sapply(runs, `[[`, "ms"))
  finished <- all(sapply(runs, `[[`, "finished"))
  rows[[name]] <- data.frame(
    instance = name, lines = facts$lines, driver.ms = round(ms, 1),
    before.ms = if (is.na(before)) NA_real_ else round(driverMsWith(before, dir), 1),
    clingo.ms = clingoMs, clingo.wall.ms = round(min(sapply(runs, `[[`, "wall")), 1),
    ratio = round(clingoMs / ms, 2), finished = finished)
}
table <- do.call(rbind, rows)
cat(file = stderr(), "| instance | lines | driver ms | driver before ms | clingo ms |",
    " clingo wall ms |",
    "clingo / driver |\n|---|---:|---:|---:|---:|---:|---:|\n", sep = "")
for (i in seq_len(nrow(table))) {
  r <- table[i, ]
  above <- if (r$finished) "" else "> "
  cat(file = stderr(), sprintf("| %s | %d | %.1f | %s | %s%.0f | %s%.1f | %s%.2f |\n", r$instance,
                               r$lines, r$driver.ms,
                               if (is.na(r$before.ms)) "" else sprintf("%.1f", r$before.ms),
                               above, r$clingo.ms, above, r$clingo.wall.ms, above, r$ratio))
}
unlink(work, recursive = TRUE)

# Writes the benchmark instances to bench/instances/ in the layout of
# "matrix.txt" (row count, column count, then the 0/1 cells row by row).
# Deterministic: the same seed gives the same files.
#   Rscript bench/generate_instances.R [output-dir]
#
# The solver first cuts every line down to its most-hit columns and sets
# aside lines that share no column, so lines drawn uniformly at random mostly
# collapse to single columns before any search (the random family shows what
# that costs). The families that reach the search therefore draw their lines
# so that the columns of a line tie in hit count: "balanced" lines take their
# columns from shuffled rounds of all columns, so every column is hit equally
# often, up to one.
#
# Families:
#   random-n<lines>-p<cols>: each line holds 1 to 3 columns drawn uniformly.
#   tied-n<lines>-p<cols>-k<size>: balanced lines of k columns.
#   maxlin-b<blocks>: like the hitting matrices of max-linear models: the
#     columns fall into blocks; each line takes two "true" columns of its
#     block (balanced, so they tie) and now and then a less-hit column of the
#     block that the projection drops; single-column lines force columns, and
#     lines of columns of their own are disjoint must-hit groups.
#   double-rows / double-cols / double-blocks: doubling series over one size
#     with the others fixed, to read off how the cost grows.
# The projection search is exponential: sizes are chosen so that every
# instance solves in well under a second.

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args)) args[1] else file.path("bench", "instances")
dir.create(out, showWarnings = FALSE, recursive = TRUE)
unlink(file.path(out, "*.txt"))

writeInstance <- function(rows, p, name) {
  H <- matrix(0L, length(rows), p)
  for (i in seq_along(rows)) H[i, rows[[i]]] <- 1L
  con <- file(file.path(out, paste0(name, ".txt")), "w")
  on.exit(close(con))
  writeLines(paste(nrow(H), ncol(H)), con)
  writeLines(apply(H, 1, paste, collapse = " "), con)
}

randomLines <- function(n, p, maxSize = 3) {
  lapply(seq_len(n), function(i) sample.int(p, sample.int(maxSize, 1)))
}

# n lines of up to k columns of cols, every column used equally often (up to
# one): the columns come from shuffled rounds of cols.
balancedLines <- function(n, cols, k) {
  rows <- vector("list", n)
  pool <- integer(0)
  for (i in seq_len(n)) {
    if (length(pool) < k) pool <- c(pool, sample(cols))
    rows[[i]] <- unique(pool[seq_len(k)])
    pool <- pool[-seq_len(k)]
  }
  rows
}

# One block of the max-linear family on the given columns: the first `true`
# columns carry balanced pairs, the others show up now and then beside them.
maxLinearBlock <- function(cols, lines, true = 4) {
  rows <- balancedLines(lines, cols[seq_len(true)], 2)
  decoys <- cols[-seq_len(true)]
  lapply(rows, function(r) if (runif(1) < 0.4) c(r, sample(decoys, 1)) else r)
}

# blocks of width columns each, then `forced` single-column lines on columns
# of the blocks, then `lonely` two-column lines on columns of their own.
maxLinearLines <- function(blocks, linesPerBlock = 8, width = 7, forced = 1, lonely = 2) {
  p <- blocks * width + 2 * lonely
  rows <- list()
  for (b in seq_len(blocks)) {
    cols <- (b - 1) * width + seq_len(width)
    rows <- c(rows, maxLinearBlock(cols, linesPerBlock))
  }
  for (f in seq_len(forced)) rows[[length(rows) + 1]] <- sample.int(blocks * width, 1)
  for (g in seq_len(lonely)) rows[[length(rows) + 1]] <- blocks * width + (2 * g - 1):(2 * g)
  list(rows = rows[sample.int(length(rows))], p = p)
}

set.seed(20261222)
for (size in list(c(100, 30), c(200, 60), c(500, 120), c(1000, 250), c(2000, 500))) {
  writeInstance(randomLines(size[1], size[2]), size[2],
                sprintf("random-n%d-p%d", size[1], size[2]))
}
for (size in list(c(40, 30, 3), c(40, 40, 2), c(80, 60, 2), c(100, 60, 2), c(150, 100, 3))) {
  writeInstance(balancedLines(size[1], seq_len(size[2]), size[3]), size[2],
                do.call(sprintf, c("tied-n%d-p%d-k%d", as.list(size))))
}
for (blocks in c(3, 6)) {
  m <- maxLinearLines(blocks)
  writeInstance(m$rows, m$p, sprintf("maxlin-b%d", blocks))
}
for (n in c(12, 24, 48, 96)) {
  writeInstance(balancedLines(n, seq_len(24), 2), 24, sprintf("double-rows-n%d-p24", n))
}
for (p in c(10, 20, 40, 80)) {
  writeInstance(balancedLines(40, seq_len(p), 2), p, sprintf("double-cols-n40-p%d", p))
}
for (blocks in c(1, 2, 4, 8)) {
  m <- maxLinearLines(blocks, lonely = 1)
  writeInstance(m$rows, m$p, sprintf("double-blocks-b%d", blocks))
}

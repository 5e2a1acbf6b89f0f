# A first look at tarvex from R: the file driver solves a shipped hitting
# matrix in a temporary directory, then the result files are shown; then a
# max-times product of two small matrices.
library(tarvex)

example <- system.file("extdata", "matrix-blocks.txt", package = "tarvex")
dir <- tempfile("tarvex-demo-")
dir.create(dir)
invisible(file.copy(example, file.path(dir, "matrix.txt")))
cat("matrix.txt (", basename(example), "):\n", sep = "")
writeLines(readLines(file.path(dir, "matrix.txt")))
cat("\ndriver output:\n")
flush(stdout())
files <- runDriver(dir)
for (path in files) {
  cat(sprintf("\n%s:\n", basename(path)))
  writeLines(readLines(path, warn = FALSE))
}
unlink(dir, recursive = TRUE)

cat("\nthe same matrix solved from R:\n")
cells <- scan(example, quiet = TRUE)
H <- matrix(cells[-(1:2)], cells[1], cells[2], byrow = TRUE)
print(findScenarios(H, quiet = TRUE))

A <- matrix(c(1, 2, 3, 4), 2)
B <- matrix(c(5, 6, -1, 0.5), 2)
cat("\nmax-times product of t(A) and B:\n")
print(maxTimesProduct(A, B))

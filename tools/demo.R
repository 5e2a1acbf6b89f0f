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
cat("\nmax-times product of A and B (the analogue of A %*% B):\n")
print(maxTimesProduct(A, B))

cat("\nconditional draws of a max-linear model X = max_j A[i, j] Z_j given X = x:\n")
set.seed(1)
A <- rbind(c(1, 0.5, 0, 0.2), c(0, 1, 2, 0.2), c(0.3, 0, 1, 1))
Z <- matrix(1 / -log(runif(4)), 4)            # unit Frechet factors
x <- drop(maxTimesProduct(A, Z))
Zs <- conditionalSample(A, x, n = 2000, family = "frechet")
cat("observation x:", format(x, digits = 4), "\n")
cat("every draw reproduces x:",
    isTRUE(all.equal(apply(Zs, 2, function(z) drop(maxTimesProduct(A, matrix(z)))),
                     matrix(x, length(x), ncol(Zs)))), "\n")
cat("how often each factor attained its bound:\n")
print(table(factor(attr(Zs, "scenarios"), levels = seq_len(ncol(A)))) / ncol(Zs))

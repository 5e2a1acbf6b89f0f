# A first look at tarvex from R. First the user's job: a max-linear model of
# a field on a line of sites, observed at some of them; conditional draws of
# its latent factors given the observation, and from them a prediction at
# the sites not observed. Then the pieces behind it: the hitting matrix of
# the observation, the hitting scenarios of a shipped 0/1 matrix, a
# max-times product, and last the file driver's trace and result files.
library(tarvex)

cat("== conditional draws of a max-linear model X_i = max_j A[i, j] Z_j given X = x\n")
set.seed(1)
sites <- seq(0, 10, length.out = 41)
centres <- seq(-0.5, 10.5, length.out = 30)      # one unit Frechet factor ("storm") each
fullA <- outer(sites, centres, function(s, c) exp(-(s - c)^2 / (2 * 0.6^2)))
z <- 1 / -log(runif(length(centres)))
field <- drop(maxTimesProduct(fullA, z))
observed <- seq(1, length(sites), by = 6)
A <- fullA[observed, ]
x <- field[observed]
cat(sprintf("observed %d of %d sites, %d factors\n", length(x), length(sites), ncol(A)))
draws <- conditionalSample(A, x, n = 2000, family = "frechet")
cat("draws of Z given X = x:", nrow(draws), "factors x", ncol(draws), "draws\n")
cat("largest relative gap between a draw's field and x at the observed sites:",
    format(max(abs(maxTimesProduct(A, draws) - x) / x), digits = 3), "\n")
cat("how often each factor attained its bound (factors that did at least once):\n")
atBound <- tabulate(attr(draws, "scenarios"), nbins = ncol(A)) / ncol(draws)
names(atBound) <- seq_along(atBound)
print(round(atBound[atBound > 0], 2))

cat("\nprediction at the unobserved sites from the draws (5%, 50%, 95%) beside the truth:\n")
hidden <- setdiff(seq_along(sites), observed)[c(2, 7, 12, 17, 22, 27)]
predicted <- maxTimesProduct(fullA[hidden, ], draws)
band <- t(apply(predicted, 1, quantile, probs = c(0.05, 0.5, 0.95)))
print(round(data.frame(site = sites[hidden], band, truth = field[hidden], check.names = FALSE), 3),
      row.names = FALSE)

cat("\n== the hitting matrix of the observation: which factors can attain each site\n")
h <- hittingMatrix(A, x)
cat("factors per observed site:", rowSums(h$H), "\n")

cat("\n== hitting scenarios of a shipped 0/1 matrix\n")
example <- system.file("extdata", "matrix-blocks.txt", package = "tarvex")
cells <- scan(example, quiet = TRUE)
H <- matrix(cells[-(1:2)], cells[1], cells[2], byrow = TRUE)
print(findScenarios(H, quiet = TRUE))

cat("\n== max-times product of two small matrices (the analogue of A %*% B)\n")
print(maxTimesProduct(matrix(c(1, 2, 3, 4), 2), matrix(c(5, 6, -1, 0.5), 2)))

cat("\n== the file driver on the same matrix, in a temporary directory\n")
dir <- tempfile("tarvex-demo-")
dir.create(dir)
invisible(file.copy(example, file.path(dir, "matrix.txt")))
cat("matrix.txt (", basename(example), "):\n", sep = "")
writeLines(readLines(file.path(dir, "matrix.txt")))
cat("\ndriver output:\n")
files <- runDriver(dir)
for (path in files) {
  cat(sprintf("\n%s:\n", basename(path)))
  writeLines(readLines(path, warn = FALSE))
}
unlink(dir, recursive = TRUE)

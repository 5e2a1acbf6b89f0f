# Calls every routine of the package once or more, on the shipped examples
# and small inputs, including the error paths, so that a run under valgrind
# memcheck sees every native entry point allocate, fill and release its
# memory. The driver runs in a temporary directory; nothing else is written.
library(tarvex)

examples <- c("groups", "typetwo", "blocks")
readExample <- function(name) {
  numbers <- scan(system.file("extdata", sprintf("matrix-%s.txt", name), package = "tarvex"),
                  quiet = TRUE)
  matrix(numbers[-(1:2)], numbers[1], numbers[2], byrow = TRUE)
}
expectError <- function(expr) {
  if (!inherits(try(expr, silent = TRUE), "try-error")) stop("an error was expected")
}

dir <- tempfile("tarvex-memcheck-")
dir.create(dir)
for (name in examples) {
  file.copy(system.file("extdata", sprintf("matrix-%s.txt", name), package = "tarvex"),
            file.path(dir, "matrix.txt"), overwrite = TRUE)
  runDriver(dir)
  res <- findScenarios(readExample(name), quiet = TRUE)
  print(res)
  print(summary(res))
  grDevices::pdf(NULL)
  plot(res)
  grDevices::dev.off()
}
# Files the driver cannot read, refuses or cannot write end in a clean run
# or a clean R error.
writeLines("x 3", file.path(dir, "matrix.txt"))
runDriver(dir)
writeLines("2147483647 2147483647", file.path(dir, "matrix.txt"))
expectError(runDriver(dir))
writeLines("1 2 1 4294967297", file.path(dir, "matrix.txt"))
expectError(runDriver(dir))
unlink(file.path(dir, "matrix.txt"))
expectError(runDriver(dir))
writeLines("2 3 0 1 1 1 0 0", file.path(dir, "matrix.txt"))
unlink(file.path(dir, "HHJs.txt"))
dir.create(file.path(dir, "HHJs.txt"))
expectError(runDriver(dir))
unlink(dir, recursive = TRUE)

# Long solves stopped by an interrupt unwind and release their copies: every
# column in three lines of three, so the projection keeps every line whole.
regularLines <- function(p, seed) {
  set.seed(seed)
  repeat {
    cols <- sample(rep(seq_len(p), 3))
    lines <- split(cols, ceiling(seq_along(cols) / 3))
    if (all(vapply(lines, function(l) !anyDuplicated(l), TRUE))) break
  }
  H <- matrix(0, length(lines), p)
  for (i in seq_along(lines)) H[i, lines[[i]]] <- 1
  H
}
# The held polls make the call wait at its first poll until the limit comes,
# however fast the machine runs the search.
expectInterrupted <- function(expr) {
  tarvex:::holdStopPolls(TRUE)
  on.exit(tarvex:::holdStopPolls(FALSE))
  setTimeLimit(elapsed = 2, transient = TRUE)
  on.exit(setTimeLimit(), add = TRUE)
  message <- tryCatch({
    expr
    ""
  }, error = conditionMessage)
  if (!grepl("time limit", message, fixed = TRUE)) stop("a time-limit error was expected")
}
H <- regularLines(90, seed = 1)
expectInterrupted(findScenarios(H, quiet = TRUE))
dir <- tempfile("tarvex-memcheck-")
dir.create(dir)
writeLines(c(paste(dim(H), collapse = " "), apply(H, 1, paste, collapse = " ")),
           file.path(dir, "matrix.txt"))
expectInterrupted(runDriver(dir))
unlink(dir, recursive = TRUE)
findScenarios(matrix(0, 0, 3), quiet = TRUE)
findScenarios(rbind(c(1, 1), c(0, 0)), quiet = TRUE)
expectError(findScenarios(matrix(2)))
expectError(findScenarios(matrix(c(TRUE, NA))))
findScenarios(matrix(c(TRUE, FALSE, TRUE, TRUE), 2), quiet = TRUE)
findScenarios(matrix(c(1L, 0L, 1L, 1L), 2), quiet = TRUE)
expectError(.Call("tarvex_bandExceedance", 1, 100000000L, 1L, 0, 1, PACKAGE = "tarvex"))
expectError(.Call("tarvex_findScenariosExact", matrix(1), NaN, PACKAGE = "tarvex"))
# The exact method from lines: the logical H read element by element, then
# its cells built, then written and read back.
res <- suppressWarnings(findScenarios(structure(list(1:2, integer(0), 2:3, c(1L, 3L)), p = 4L),
                                      method = "exact"))
stopifnot(sum(res$H) == 6L, res$H[3, 2], !res$H[2, 1],
          identical(which(res$H), c(1L, 4L, 5L, 7L, 11L, 12L)))
stopifnot(identical(unserialize(serialize(res, NULL)), res))
expectError(findScenarios(list(1:2, 2:3, c(1, 3)), method = "exact", maxScenarios = 2))

x <- c(2, 3, NaN)
y <- c(4, 1, 5)
maxTimesInner(x, y)
maxTimesProduct(t(matrix(1:6, 3)), matrix(c(5, 6, 7), 3))
expectError(maxTimesInner(1, 1:2))
w <- cumulativeWeights(matrix(c(1, 2, 2, 3), 2), zHat = c(1, -2, 3), code = 0)
cumulativeWeights(matrix(c(1, 2), 1), zHat = c(1, 3), code = 1, lambda = c(0.5, 2))
cumulativeWeights(matrix(c(1, 2), 1), zHat = c(1, 3), code = 2, alpha = c(2, 3))
pickScenario(w, u = 0.5)
expectError(pickScenario(numeric(0), u = 0.5))
gaussianKernel2d(matrix(c(0, 0, 1, 1), 2), matrix(c(0, 1, 2, 3, 4, 5), 2), rho = 0.3)
gridPoints(c(0, 0), c(1, 2), c(3, 2))
sampleMedians(cbind(c(3, 1, 2, 5), c(4, 1, 3, 2), c(0, -0, 0, 1)))
bandExceedance(cbind(c(3, 1, 2, 5), c(4, NaN, 3, 2)), centre = c(2, 2.5), d = 1)
expectError(sampleMedians(matrix(0, 0, 2)))
.C("getMedianC", 2L, 0L, double(0), m = double(2), PACKAGE = "tarvex")

A <- rbind(c(1, 0.5, 0, 1), c(0, 1, 2, 1), c(1, 0, 1, 0))
colnames(A) <- letters[1:4]
x <- apply(A * rep(c(1, 2, 0.3, 0.5), each = 3), 1, max)
hittingMatrix(A, x)
conditionalSample(A, x, n = 4, family = "exponential", rate = 2)
conditionalSample(A, x * 10, n = 4, family = "pareto", shape = 1.5)
conditionalSample(A, cbind(x, 2 * x), n = 2)
tarvex:::observationSampler(A, 4, 0L, rep(1, 4), rep(1, 4), 1e-12, listLimit = 0)(x)
expectError(conditionalSample(A, c(1, 100, 1)))
drawScenarios(list(c(1, 2), c(1, 2), c(2, 3), c(1, 3)), n = 5, weights = c(1, 2, 3))
.Call(tarvex:::tarvex_findMinimumCovers, list(1:2, 2:3, c(1L, 3L)), 3L, 2, 16)
expectError(.Call(tarvex:::tarvex_drawMinimumCovers, list(integer()), 2L, c(1, 1), 1, 16))
cat("memcheck exercise done\n")

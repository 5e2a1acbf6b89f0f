# Times the numeric routines of tarvex beside their peers in one R process
# and prints one table: routine, size, peer, median time and the ratio of
# that time to the tarvex routine's (so tarvex is 1, and a peer at 3 takes
# three times as long). Each tarvex routine is timed as its bare .C call and
# through its R wrapper (the wrapper adds argument checks and R's copies).
# Where a peer computes the same numbers, the script checks that it does.
# A second table sets each R wrapper beside its best R peer (ratio: the
# wrapper's time over the best peer's, so below 1 the wrapper is faster).
#   R_LIBS=<library with tarvex> Rscript bench/numeric_bench.R [wrappers]
# With "wrappers" only the second table is made.
suppressPackageStartupMessages({
  library(tarvex)
  library(bench)
  library(matrixStats)
  library(mvtnorm)
})

set.seed(20240501)
rows <- list()

# Median time in seconds of expr, evaluated in env.
medianTime <- function(expr, env, minTime = 0.5) {
  timing <- bench::mark(eval(expr, env), check = FALSE, min_time = minTime,
                        min_iterations = 3, max_iterations = 1000,
                        filter_gc = FALSE, memory = FALSE)
  as.numeric(timing$median)
}

# Times the tarvex expression and every peer (a named list of expressions)
# and appends one row per expression, the tarvex one first.
compare <- function(routine, size, env, tarvex, peers, minTime = 0.5) {
  base <- medianTime(tarvex, env, minTime)
  add <- function(peer, time) {
    rows[[length(rows) + 1L]] <<- data.frame(
      routine = routine, size = size, peer = peer, median_ms = time * 1e3,
      ratio = time / base)
  }
  add("tarvex (.C)", base)
  for (name in names(peers)) add(name, medianTime(peers[[name]], env, minTime))
}

sameValues <- function(what, x, y, exact = TRUE) {
  ok <- if (exact) identical(x, y) else isTRUE(all.equal(x, y))
  if (!ok) stop(what, ": the peer computes different values", call. = FALSE)
}

# The wrappers beside their best R peers, each pair on the same data; the
# values are checked equal first (exactly where the peer computes the same
# doubles).
wrapperRows <- list()
addWrapper <- function(wrapper, size, env, ours, peers, minTime = 0.5) {
  mine <- medianTime(ours, env, minTime)
  times <- vapply(peers, medianTime, double(1), env = env, minTime = minTime)
  best <- which.min(times)
  wrapperRows[[length(wrapperRows) + 1L]] <<- data.frame(
    wrapper = wrapper, size = size, wrapper_ms = mine * 1e3, best_peer = names(peers)[best],
    peer_ms = times[[best]] * 1e3, ratio = mine / times[[best]])
}

wrapperBench <- function() {
  env <- new.env()
  env$x <- runif(1e6, -1, 1)
  env$y <- runif(1e6, -1, 1)
  sameValues("maxTimesInner", maxTimesInner(env$x, env$y), max(0, env$x * env$y))
  addWrapper("maxTimesInner()", "n=1e6", env, quote(maxTimesInner(x, y)),
             list("max(x * y)" = quote(max(x * y)),
                  "max(0, x * y, na.rm = TRUE)" = quote(max(0, x * y, na.rm = TRUE))))

  for (n in c(256L, 1024L)) {
    env <- new.env()
    env$A <- matrix(runif(n * n, -1, 1), n)
    env$B <- matrix(runif(n * n, -1, 1), n)
    env$colMaxsForm <- function(A, B) {
      tA <- t(A)
      vapply(seq_len(ncol(B)), function(i) pmax(0, colMaxs(tA * B[, i])), double(nrow(A)))
    }
    sameValues("maxTimesProduct", maxTimesProduct(env$A, env$B), env$colMaxsForm(env$A, env$B))
    addWrapper("maxTimesProduct()", sprintf("n=m=q=%d", n), env, quote(maxTimesProduct(A, B)),
               list("t(A) * B[, i] with matrixStats::colMaxs" = quote(colMaxsForm(A, B))),
               minTime = if (n > 512L) 3 else 1)
  }

  for (N in c(1e3, 1e6)) {
    env <- new.env()
    env$cumulative <- cumsum(runif(N)) / N
    env$cumulative <- env$cumulative / env$cumulative[N]
    env$u1 <- 0.5
    env$u <- runif(1e6)
    interval <- function(u, c) pmin(findInterval(u, c) + 1L, length(c))
    env$interval <- interval
    sameValues("pickScenario", pickScenario(env$cumulative, env$u), interval(env$u, env$cumulative))
    addWrapper("pickScenario(), one u", sprintf("N=%.0e", N), env,
               quote(pickScenario(cumulative, u1)),
               list("findInterval(u, c) + 1" = quote(findInterval(u1, cumulative) + 1L)))
    addWrapper("pickScenario(), 1e6 u", sprintf("N=%.0e", N), env,
               quote(pickScenario(cumulative, u)),
               list("findInterval(u, c) + 1" = quote(findInterval(u, cumulative) + 1L)))
  }

  env <- new.env()
  env$N <- 100000L
  env$zHat <- runif(1000L, 0.5, 2)
  env$lambda <- runif(1000L, 0.5, 2)
  env$alpha <- runif(1000L, 0.5, 3)
  env$index <- matrix(sample.int(1000L, env$N * 5L, replace = TRUE), 5L)
  env$loop <- function(index, zHat, lambda, alpha, law) {
    w <- rep(1, ncol(index))
    for (k in seq_len(nrow(index))) {
      z <- zHat[index[k, ]]
      if (law == "frechet") w <- w / z
      if (law == "exponential") {
        l <- lambda[index[k, ]]
        e <- exp(-l * z)
        w <- ((e * (w * l)) / (1 - e)) * z
      }
      if (law == "pareto") {
        a <- alpha[index[k, ]]
        w <- (w * a) / (z^a - 1)
      }
    }
    cumsum(w / sum(w))
  }
  for (law in c("frechet", "exponential", "pareto")) {
    env$law <- law
    sameValues("cumulativeWeights",
               with(env, cumulativeWeights(index, zHat, law, lambda, alpha)),
               with(env, loop(index, zHat, lambda, alpha, law)), exact = FALSE)
    addWrapper("cumulativeWeights()", sprintf("N=1e5 K=5 %s", law), env,
               quote(cumulativeWeights(index, zHat, law, lambda, alpha)),
               list("base R: products per row, then cumsum" =
                      quote(loop(index, zHat, lambda, alpha, law))))
  }

  for (dims in list(c(10000L, 100L), c(100L, 10000L))) {
    env <- new.env()
    env$X <- matrix(rnorm(dims[1] * dims[2]), dims[1], dims[2])
    sameValues("sampleMedians", sampleMedians(env$X), colMedians(env$X))
    addWrapper("sampleMedians()", sprintf("m=%d n=%d", dims[1], dims[2]), env,
               quote(sampleMedians(X)),
               list("matrixStats::colMedians" = quote(colMedians(X)),
                    "matrixStats::rowMedians(t(X))" = quote(rowMedians(t(X))),
                    "apply(X, 2, median)" = quote(apply(X, 2, median))))
  }

  table <- do.call(rbind, wrapperRows)
  table$wrapper_ms <- formatC(table$wrapper_ms, digits = 3, format = "fg")
  table$peer_ms <- formatC(table$peer_ms, digits = 3, format = "fg")
  table$ratio <- formatC(table$ratio, digits = 2, format = "f")
  options(width = 200)
  print(table, row.names = FALSE, right = FALSE)
}

if ("wrappers" %in% commandArgs(trailingOnly = TRUE)) {
  wrapperBench()
  quit(save = "no")
}

# Medians: tall and wide sample blocks.
for (dims in list(c(10000L, 100L), c(100L, 10000L))) {
  env <- new.env()
  env$X <- matrix(rnorm(dims[1] * dims[2]), dims[1], dims[2])
  sameValues("getMedianC", sampleMedians(env$X), colMedians(env$X))
  compare("getMedianC", sprintf("m=%d n=%d", dims[1], dims[2]), env,
          quote(.C("getMedianC", ncol(X), nrow(X), X, m = double(ncol(X)),
                   NAOK = TRUE, PACKAGE = "tarvex")$m),
          list("sampleMedians() wrapper" = quote(sampleMedians(X)),
               "matrixStats::colMedians" = quote(colMedians(X)),
               "apply(X, 2, median)" = quote(apply(X, 2, median))))
}

# Band exceedance.
env <- new.env()
env$X <- matrix(rnorm(1e6), 1000L, 1000L)
env$cc <- rnorm(1000L, sd = 0.1)
env$d <- 1.2
sameValues("getMDPC", bandExceedance(env$X, env$cc, env$d),
           colMeans(abs(env$X - rep(env$cc, each = 1000L)) > env$d))
compare("getMDPC", "m=1000 n=1000", env,
        quote(.C("getMDPC", ncol(X), nrow(X), X, cc, d, p = double(ncol(X)),
                 NAOK = TRUE, PACKAGE = "tarvex")$p),
        list("bandExceedance() wrapper" = quote(bandExceedance(X, cc, d)),
             "colMeans(abs(X - rep(c, each = m)) > d)" =
               quote(colMeans(abs(X - rep(cc, each = nrow(X))) > d))))

# Max-times products.
env <- new.env()
env$x <- runif(1e6, -1, 1)
env$y <- runif(1e6, -1, 1)
sameValues("tarvexInner", maxTimesInner(env$x, env$y), max(0, env$x * env$y, na.rm = TRUE))
compare("tarvexInner", "n=1e6", env,
        quote(.C("tarvexInner", length(x), x, y, r = double(1), NAOK = TRUE,
                 PACKAGE = "tarvex")$r),
        list("maxTimesInner() wrapper" = quote(maxTimesInner(x, y)),
             "max(0, x * y, na.rm = TRUE)" = quote(max(0, x * y, na.rm = TRUE))))

env <- new.env()
env$n <- 512L
env$A <- matrix(runif(512^2, -1, 1), 512L)
env$B <- matrix(runif(512^2, -1, 1), 512L)
# Vectorised over the cells: one outer product per k, kept by pmax.
env$maxTimesBase <- function(A, B) {
  C <- matrix(0, ncol(A), ncol(B))
  for (k in seq_len(nrow(A))) C <- pmax(C, outer(A[k, ], B[k, ]))
  C
}
# Vectorised over k: one column of B against all of A, column maxima.
env$maxTimesColMaxs <- function(A, B) {
  vapply(seq_len(ncol(B)), function(i) pmax(0, colMaxs(A * B[, i])), double(ncol(A)))
}
sameValues("tarvexInner2", maxTimesProduct(t(env$A), env$B), env$maxTimesBase(env$A, env$B))
compare("tarvexInner2", "n=m=q=512", env,
        quote(.C("tarvexInner2", n, n, n, A, B, C = double(n * n), NAOK = TRUE,
                 PACKAGE = "tarvex")$C),
        list("maxTimesProduct() wrapper (A %*% B form)" = quote(maxTimesProduct(A, B)),
             "base R: pmax over outer() per k" = quote(maxTimesBase(A, B)),
             "A * B[, i] with matrixStats::colMaxs" = quote(maxTimesColMaxs(A, B))),
        minTime = 2)

# Kernel between two point sets.
env <- new.env()
env$P <- matrix(runif(4000, -3, 3), 2L)
env$Q <- matrix(runif(4000, -3, 3), 2L)
env$rho <- 0.3
env$s1 <- 0.8
env$s2 <- 1.7
env$kernelBase <- function(P, Q, rho, s1, s2) {
  d1 <- (rep(P[1, ], each = ncol(Q)) - rep(Q[1, ], times = ncol(P))) * s1
  d2 <- (rep(P[2, ], each = ncol(Q)) - rep(Q[2, ], times = ncol(P))) * s2
  q <- (d1 - rho * d2) * d1 + (d2 - rho * d1) * d2
  v <- exp(-(q / (1 - rho * rho)) * 0.5)
  matrix(((s1 * v) * s2) / (sqrt(1 - rho * rho) * 6.28318530717958), ncol(Q))
}
env$kernelMvtnorm <- function(P, Q, rho, s1, s2) {
  d <- cbind((rep(P[1, ], each = ncol(Q)) - rep(Q[1, ], times = ncol(P))) * s1,
             (rep(P[2, ], each = ncol(Q)) - rep(Q[2, ], times = ncol(P))) * s2)
  matrix(dmvnorm(d, sigma = matrix(c(1, rho, rho, 1), 2L)) * s1 * s2, ncol(Q))
}
sameValues("HP2dC", gaussianKernel2d(env$P, env$Q, env$rho, env$s1, env$s2),
           with(env, kernelBase(P, Q, rho, s1, s2)))
compare("HP2dC", "nP=nQ=2000", env,
        quote(.C("HP2dC", rho, s1, s2, ncol(P), P, ncol(Q), Q,
                 k = double(ncol(P) * ncol(Q)), NAOK = TRUE, PACKAGE = "tarvex")$k),
        list("gaussianKernel2d() wrapper" = quote(gaussianKernel2d(P, Q, rho, s1, s2)),
             "base R formula, vectorised" = quote(kernelBase(P, Q, rho, s1, s2)),
             "mvtnorm::dmvnorm" = quote(kernelMvtnorm(P, Q, rho, s1, s2))),
        minTime = 2)

# Scenario weights and the weighted draw.
env <- new.env()
env$N <- 100000L
env$K <- 5L
env$zHat <- runif(1000L, 0.5, 2)
env$lambda <- runif(1000L, 0.5, 2)
env$index <- matrix(sample.int(1000L, env$N * env$K, replace = TRUE), env$K)
env$weightsBase <- function(index, zHat, lambda) {
  w <- rep(1, ncol(index))
  for (k in seq_len(nrow(index))) {
    z <- zHat[index[k, ]]
    l <- lambda[index[k, ]]
    e <- exp(-l * z)
    w <- ((e * (w * l)) / (1 - e)) * z
  }
  cumsum(w / sum(w))
}
sameValues("getWeights", cumulativeWeights(env$index, env$zHat, 1, lambda = env$lambda),
           with(env, weightsBase(index, zHat, lambda)), exact = FALSE)
compare("getWeights", "N=1e5 K=5 code 1", env,
        quote(.C("getWeights", 0L, zHat, lambda, lambda, N, K, index, 1L, w = double(N),
                 NAOK = TRUE, PACKAGE = "tarvex")$w),
        list("cumulativeWeights() wrapper" =
               quote(cumulativeWeights(index, zHat, 1, lambda = lambda)),
             "base R: products per row, then cumsum" = quote(weightsBase(index, zHat, lambda))))

env$cumulative <- cumulativeWeights(env$index, env$zHat, 1, lambda = env$lambda)
env$u <- 0.5
sameValues("pickWeight", pickScenario(env$cumulative, env$u),
           min(findInterval(env$u, env$cumulative) + 1L, env$N))
compare("pickWeight", "N=1e5, one u", env,
        quote(.C("pickWeight", N, cumulative, u, r = integer(1), NAOK = TRUE,
                 PACKAGE = "tarvex")$r),
        list("pickScenario() wrapper" = quote(pickScenario(cumulative, u)),
             "findInterval(u, c) + 1" = quote(findInterval(u, cumulative) + 1L)))

# A small .C call, beside R's cheapest calls into compiled code.
env <- new.env()
compare("tarvexInner", "n=1 (call cost)", env,
        quote(.C("tarvexInner", 1L, 2, 3, r = double(1), PACKAGE = "tarvex")$r),
        list("base R: sum(2 * 3)" = quote(sum(2 * 3)),
             "base R: max(0, 6)" = quote(max(0, 6))))

# Loading the shared library: dyn.load() and dyn.unload() of a copy (under
# its own name, so R runs its registration again), beside two of R's own.
loadCopy <- function(so) {
  dir <- tempfile("load")
  dir.create(dir)
  env <- new.env()
  env$copy <- file.path(dir, basename(so))
  file.copy(so, env$copy)
  env
}
loadAndUnload <- quote({
  dyn.load(copy)
  dyn.unload(copy)
})
rLibs <- file.path(R.home("library"), c("tools", "stats"), "libs", c("tools.so", "stats.so"))
ours <- loadCopy(file.path(find.package("tarvex"), "libs", "tarvex.so"))
base <- medianTime(loadAndUnload, ours)
rows[[length(rows) + 1L]] <- data.frame(routine = "load tarvex.so", size = "dyn.load + dyn.unload",
                                        peer = "tarvex", median_ms = base * 1e3, ratio = 1)
for (so in rLibs) {
  peer <- loadCopy(so)
  time <- medianTime(loadAndUnload, peer)
  rows[[length(rows) + 1L]] <- data.frame(
    routine = "load tarvex.so", size = "dyn.load + dyn.unload",
    peer = paste("R's", basename(so)), median_ms = time * 1e3, ratio = time / base)
}

table <- do.call(rbind, rows)
table$median_ms <- formatC(table$median_ms, digits = 3, format = "fg")
table$ratio <- formatC(table$ratio, digits = 2, format = "f")
options(width = 200)
cat(sprintf("R %s, bench %s, matrixStats %s, mvtnorm %s\n", getRversion(),
            packageVersion("bench"), packageVersion("matrixStats"), packageVersion("mvtnorm")))
print(table, row.names = FALSE, right = FALSE)

cat("\nWrappers beside their best R peers (ratio: wrapper over best peer)\n")
wrapperBench()

# Times conditionalSample() at d = 50 sites, p = 500 factors and n = 1e4
# draws of one observation, beside the floor of the job: R's own vectorised
# draws of the same p x n values from the laws restricted below zHat (one
# runif() and the inverse distribution function over the whole matrix,
# with zHat known). The sampler does that work plus the hitting matrix and
# the weighted scenario draws. Three model families (sparse continuous
# coefficients, sparse integer coefficients with ties, a dense spatial
# kernel) times three laws. Prints one table: model, law, the rank and the
# number of minimum covers of H, the median times, their ratio (sampler /
# floor), the time with every part drawn by the cover engine instead of
# from listed covers (engine_ms), and the memory R allocated for each
# (bench's mem_alloc; the engine's native work memory is not in it). The
# draws of the sampler are checked to reproduce the observation. A second
# table times many observations (m = 2000, n = 10) in one call, under the
# sequential plan and with 4 forked workers.
#   R_LIBS=<library with tarvex> Rscript bench/sampling_bench.R
suppressPackageStartupMessages({
  library(tarvex)
  library(bench)
})

set.seed(20261222)
d <- 50L
p <- 500L
n <- 1e4L

models <- list(
  "sparse continuous" = function() {
    A <- matrix(runif(d * p), d) * (matrix(runif(d * p), d) < 0.1)
    A
  },
  "sparse integer (ties)" = function() {
    matrix(sample(0:3, d * p, TRUE, prob = c(0.9, 0.04, 0.03, 0.03)), d)
  },
  "spatial kernel" = function() {
    sites <- seq(0, 1, length.out = d)
    centres <- runif(p)
    width <- 0.05
    A <- outer(sites, centres, function(s, c) exp(-(s - c)^2 / (2 * width^2)))
    A * (A > 1e-3)
  }
)

laws <- list(
  frechet = list(draw = function(p) 1 / -log(runif(p)),
                 floor = function(zHat, rate, shape) {
                   1 / (rep(1 / zHat, n) - log(runif(p * n)))
                 }),
  exponential = list(draw = function(p) rexp(p, 2),
                     floor = function(zHat, rate, shape) {
                       -log1p(runif(p * n) * rep(expm1(-rate * zHat), n)) / rate
                     }),
  pareto = list(draw = function(p) (1 - runif(p))^(-1 / 1.5),
                floor = function(zHat, rate, shape) {
                  exp(-log1p(runif(p * n) * rep(expm1(-shape * log(zHat)), n)) / shape)
                })
)
rate <- 2
shape <- 1.5

maxLinear <- function(A, z) apply(A * rep(z, each = nrow(A)), 1L, max)

# Median time (seconds) and R memory (bytes) of expr.
measure <- function(expr, env) {
  timing <- bench::mark(eval(expr, env), check = FALSE, min_iterations = 5,
                        max_iterations = 20, filter_gc = FALSE)
  c(time = as.numeric(timing$median), memory = as.numeric(timing$mem_alloc))
}

rows <- list()
for (model in names(models)) {
  A <- models[[model]]()
  storage.mode(A) <- "double"
  for (law in names(laws)) {
    repeat {
      z <- laws[[law]]$draw(p)
      x <- maxLinear(A, z)
      if (all(x > 0)) break
    }
    h <- hittingMatrix(A, x)
    lines <- lapply(seq_len(d), function(i) which(h$H[i, ]))
    covers <- .Call(tarvex:::tarvex_findMinimumCovers, lines, p, 0, 1024)
    env <- new.env()
    env$A <- A
    env$x <- x
    env$zHat <- h$zHat
    env$law <- law
    env$floorDraw <- laws[[law]]$floor
    sampler <- measure(quote(conditionalSample(A, x, n = n, family = law, rate = rate,
                                               shape = shape)), env)
    floor <- measure(quote(matrix(floorDraw(zHat, rate, shape), p)), env)
    env$engineOnly <- tarvex:::observationSampler(A, as.double(n), match(law, names(laws)) - 1L,
                                                  rep(rate, p), rep(shape, p), 1e-12,
                                                  listLimit = 0)
    engine <- measure(quote(engineOnly(x)), env)
    check <- conditionalSample(A, x, n = 200, family = law, rate = rate, shape = shape)
    back <- apply(check, 2L, function(zk) maxLinear(A, zk))
    if (max(abs(back - x) / x) > 1e-12) stop(model, " ", law, ": a draw misses x")
    rows[[length(rows) + 1L]] <- data.frame(
      model = model, law = law, rank = covers$rank, covers = covers$count,
      sampler_ms = sampler[["time"]] * 1e3, floor_ms = floor[["time"]] * 1e3,
      ratio = sampler[["time"]] / floor[["time"]], engine_ms = engine[["time"]] * 1e3,
      sampler_MB = sampler[["memory"]] / 2^20, floor_MB = floor[["memory"]] / 2^20)
  }
}

table <- do.call(rbind, rows)
cat(sprintf("d = %d, p = %d, n = %d; output %.1f MB\n", d, p, n, p * n * 8 / 2^20))
print(format(table, digits = 3), row.names = FALSE)

# Many observations of the sparse continuous model, one call.
A <- models[["sparse continuous"]]()
m <- 2000L
Z <- matrix(1 / -log(runif(p * m)), p)
X <- do.call(pmax, lapply(seq_len(p), function(j) outer(A[, j], Z[j, ])))
X <- X[, colSums(X > 0) == d, drop = FALSE]
# Median elapsed seconds of three runs of run().
timeOne <- function(run) median(replicate(3, system.time(run())[["elapsed"]]))
future::plan(future::sequential)
sequential <- timeOne(function() conditionalSample(A, X, n = 10))
workers <- 4L
future::plan(future::multicore, workers = workers)
parallel <- timeOne(function() conditionalSample(A, X, n = 10))
future::plan(future::sequential)
cat(sprintf("\nm = %d observations, n = 10 each: sequential %.0f ms, %d forked workers %.0f ms\n",
            ncol(X), sequential * 1e3, workers, parallel * 1e3))

# Times the modelling layer against the same work written by hand.
# 1. predict() at d = 150 observed sites, p = 3000 factors (2850 knots and
#    150 nugget factors), 20 new sites, n = 1000 draws, beside
#    conditionalSample() and maxTimesProduct() called by hand: once alone
#    (the floor), once with the kernel rows of the new sites, the fresh
#    nugget factors and the quantiles that predict() also gives.
# 2. fitSpatialMaxLinear() on 150 sites x 100 years (400 knots, 10% NA),
#    beside a least-squares fit written by hand: an F-madogram per pair in
#    a loop, then Nelder-Mead over the log bandwidth and the logit nugget,
#    each step building the model and its extremal coefficients (one run:
#    it takes tens of seconds).
# Prints the median times, their ratios and the memory R allocated. The
# hand-written fit takes minutes: a section can run alone.
#   R_LIBS=<library with tarvex> Rscript bench/model_bench.R [all|predict|fit]
suppressPackageStartupMessages({
  library(tarvex)
  library(bench)
})

section <- if (length(commandArgs(TRUE))) commandArgs(TRUE)[1] else "all"
set.seed(20261225)

# ---- predict -------------------------------------------------------------

d <- 150L
sites <- cbind(runif(d), runif(d))
knots <- as.matrix(expand.grid(seq(-0.1, 1.1, length.out = 57), seq(-0.1, 1.1, length.out = 50)))
bandwidth <- 0.08
nugget <- 0.2
model <- spatialMaxLinear(sites, knots, bandwidth = bandwidth, nugget = nugget)
stopifnot(ncol(model$A) == 3000L)
x <- simulate(model, 1)[, 1]
newsites <- cbind(runif(20), runif(20))
n <- 1000
probs <- c(0.05, 0.5, 0.95)

byHandFloor <- function() {
  Z <- conditionalSample(model$A, x, n = n)
  maxTimesProduct(model$A[1:20, ], Z)
}
byHand <- function() {
  K <- gaussianKernel2d(t(knots), t(newsites), 0, 1 / bandwidth, 1 / bandwidth)
  newA <- cbind(K / rowSums(K) * (1 - nugget), matrix(0, 20, d))
  Z <- conditionalSample(model$A, x, n = n)
  Y <- pmax(maxTimesProduct(newA, Z), nugget / -log(runif(20 * n)))
  list(draws = Y, quantiles = t(apply(Y, 1, quantile, probs = probs)))
}
viaPredict <- function() predict(model, x, newsites = newsites, n = n, probs = probs)

# The three are run in turn, round after round, so that a change in the
# machine's load falls on all of them alike; medians over the rounds.
predictSection <- function(rounds = 40L) {
  runs <- list(predict = viaPredict, "by hand" = byHand,
               "by hand, sampler and product only" = byHandFloor)
  times <- matrix(NA_real_, rounds, length(runs))
  for (r in seq_len(rounds)) {
    for (k in seq_along(runs)) times[r, k] <- system.time(runs[[k]]())[["elapsed"]]
  }
  memory <- vapply(runs, function(f) {
    as.numeric(bench::mark(f(), iterations = 1, filter_gc = FALSE)$mem_alloc)
  }, 0)
  medians <- apply(times, 2, stats::median) * 1000
  cat("== predict: d = 150, p = 3000, 20 new sites, n = 1000\n")
  print(data.frame(expression = names(runs), median_ms = round(medians, 1),
                   lower_quartile_ms = round(apply(times, 2, stats::quantile, 0.25) * 1000, 1),
                   ratio_to_predict = round(medians[1] / medians, 2),
                   mem_MB = round(memory / 2^20, 1)), row.names = FALSE)
}
if (section %in% c("all", "predict")) predictSection()

# ---- fit -----------------------------------------------------------------

set.seed(20261226)
years <- 100L
fitKnots <- as.matrix(expand.grid(seq(-0.1, 1.1, length.out = 20),
                                  seq(-0.1, 1.1, length.out = 20)))
truth <- spatialMaxLinear(sites, fitKnots, bandwidth = 0.15, nugget = 0.25)
data <- t(simulate(truth, nsim = years))
data[matrix(runif(length(data)) < 0.1, years)] <- NA

handFit <- function() {
  pairs <- which(upper.tri(diag(d)), arr.ind = TRUE)
  empirical <- apply(pairs, 1, function(ik) {
    both <- stats::complete.cases(data[, ik])
    u <- rank(data[both, ik[1]]) / (sum(both) + 1)
    v <- rank(data[both, ik[2]]) / (sum(both) + 1)
    nu <- mean(abs(u - v)) / 2
    (1 + 2 * nu) / (1 - 2 * nu)
  })
  objective <- function(par) {
    m <- spatialMaxLinear(sites, fitKnots, bandwidth = exp(par[1]), nugget = plogis(par[2]))
    W <- m$A
    theta <- apply(pairs, 1, function(ik) sum(pmax(W[ik[1], ], W[ik[2], ])))
    sum((theta - empirical)^2)
  }
  found <- stats::optim(c(log(0.3), 0), objective)$par
  c(bandwidth = exp(found[1]), nugget = plogis(found[2]))
}
packaged <- function() {
  fit <- fitSpatialMaxLinear(data, sites, fitKnots)
  c(bandwidth = fit$kernel$bandwidth, nugget = fit$kernel$nugget)
}

fitSection <- function() {
  cat("\n== fitSpatialMaxLinear: 150 sites x 100 years, 400 knots, 10% NA\n")
  timed <- bench::mark(packaged(), iterations = 3, check = FALSE, filter_gc = FALSE)
  # The hand-written fit takes tens of seconds: one run, timed alone.
  handTime <- system.time(hand <- handFit())[["elapsed"]]
  medians <- c(as.numeric(timed$median), handTime)
  print(data.frame(expression = c("fitSpatialMaxLinear", "least squares by hand"),
                   median_s = round(medians, 2), ratio_to_package = round(medians / medians[1], 1),
                   mem_MB = c(round(as.numeric(timed$mem_alloc) / 2^20, 1), NA)),
        row.names = FALSE)
  cat("estimates (truth: bandwidth 0.15, nugget 0.25)\n")
  print(rbind(fitSpatialMaxLinear = packaged(), "least squares by hand" = hand))
}
if (section %in% c("all", "fit")) fitSection()

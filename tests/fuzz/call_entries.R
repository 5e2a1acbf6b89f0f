# Random-SEXP fuzzing of every registered .Call entry of tarvex, called
# directly as .Call(tarvex:::<routine>, ...): the R wrappers are bypassed, so
# each entry meets whatever R object an argument may hold. Most calls start
# from a valid argument list of the routine and replace or perturb one to
# three arguments (another type, another length, NA/NaN/Inf/-0, huge or
# negative numbers, a dim attribute that claims more values than the vector
# holds, NULL, lists, functions, environments); some pass wholly random
# arguments, a few the wrong number of them. A routine registered without a
# valid argument list here is called with random arguments only, and named
# in the summary.
#
# The calls run in child Rscript processes under `ulimit -v` and `timeout`,
# each under an elapsed time limit that the long entries poll, so a crash, a
# hang, a runaway allocation or a protect-stack imbalance ends or marks the
# child instead of this process. Each call is saved before it runs; the call
# that broke a child is run again alone and reported.
#
#   Rscript --vanilla tests/fuzz/call_entries.R [--seconds=20] [--jobs=2]
#     [--lib=build/rlib] [--out=build/fuzz-call] [--seed=1]
#   Rscript --vanilla tests/fuzz/call_entries.R --replay=FILE.rds [--lib=...]
#
# --seconds bounds the run (children already started finish, at most
# kChildTimeout seconds later). Exits non-zero when a fault was found.

kChildTimeout <- 30
# A child starts no call after this many seconds, so that a call still
# running at kChildTimeout has ignored its time limit for the difference.
kChildBudget <- 5
# Elapsed time limit of one call; the long entries poll it.
kCallSeconds <- 2
kMemoryKb <- 4000000

# The options, the child command, the replay and the dispatch, shared with
# the other R fuzzer of this folder.
source(file.path(dirname(normalizePath(sub("^--file=", "",
  grep("^--file=", commandArgs(), value = TRUE)[[1L]]))), "child_runner.R"))

# Calls between two garbage collections, which surface a damaged heap or an
# unprotected result soon after the call that made it.
kCallsPerCollection <- 25

pick <- function(xs) xs[[sample.int(length(xs), 1L)]]

# ---------------------------------------------------------------------------
# Values

# A vector whose dim attribute claims dim values while it holds length(x),
# made by renaming an attribute in the serialized form (R refuses it).
lieDim <- function(x, dim) {
  attributes(x) <- NULL
  bytes <- serialize(structure(x, zzz = as.integer(dim)), NULL, xdr = TRUE)
  at <- grepRaw("zzz", bytes, fixed = TRUE)
  bytes[at + 0:2] <- charToRaw("dim")
  unserialize(bytes)
}

specialNumbers <- c(NA, NaN, Inf, -Inf, -0, 0, 1, -1, 0.5, 2, 3, 1e-320, 1e300, 2^31, -2^31,
                    2^31 - 1, 2^53, 1e10)
specialIntegers <- c(NA, 0L, 1L, 2L, 3L, -1L, .Machine$integer.max, -.Machine$integer.max)

randomMatrix <- function() {
  r <- pick(list(0L, 1L, 2L, 3L, 6L))
  c <- pick(list(0L, 1L, 2L, 3L, 6L))
  values <- switch(sample.int(5L, 1L),
    as.double(sample(0:1, r * c, TRUE)), sample(c(TRUE, FALSE), r * c, TRUE),
    sample(0:3, r * c, TRUE), runif(r * c), as.character(sample(0:1, r * c, TRUE)))
  if (r * c > 0 && runif(1) < 0.3) {
    values[sample.int(r * c, 1L)] <- if (is.character(values)) NA else pick(as.list(specialNumbers))
  }
  matrix(values, r, c)
}

lyingMatrix <- function() {
  dims <- pick(list(c(2L, 3L), c(100L, 100L), c(46341L, 46341L), c(2147483647L, 1L),
                    c(0L, 5L), c(-1L, -1L)))
  held <- pick(list(0L, 1L, 4L))
  lieDim(switch(sample.int(3L, 1L), as.double(seq_len(held)), rep(TRUE, held), seq_len(held)),
         dims)
}

# Any R object, in small and odd forms.
wildValue <- function(depth = 0L) {
  switch(sample.int(16L, 1L),
    NULL,
    pick(as.list(specialNumbers)),
    sample(specialNumbers, sample.int(5L, 1L), TRUE),
    pick(as.list(specialIntegers)),
    sample(specialIntegers, sample.int(5L, 1L), TRUE),
    pick(list(TRUE, FALSE, NA, c(TRUE, FALSE), logical(0))),
    pick(list("a", NA_character_, c("1", "2"), character(0))),
    pick(list(numeric(0), integer(0), list(), complex(0), raw(0), 1i, as.raw(1:3))),
    pick(list(sum, function(x) x, new.env(), quote(x), quote(f(x)), y ~ x)),
    if (depth < 2L) lapply(seq_len(sample(0:3, 1L)), function(i) wildValue(depth + 1L)) else list(),
    pick(list(list(1L, 2:3), list(0L), list(NA_integer_), list(c(1, 2)), list("a"), list(NULL))),
    randomMatrix(),
    randomMatrix(),
    lyingMatrix(),
    pick(list(seq_len(1e5), rep(1, 1e5), rep(NA_real_, 1e4))),
    factor(c("a", "b")))
}

# x changed a little: a special value, another storage type, another length,
# a lying dim attribute.
perturb <- function(x) {
  if (!is.atomic(x) || is.null(x) || is.object(x)) return(wildValue())
  # Base R reads a matrix by its dim attribute: a lying one is left as it is.
  if (!is.null(dim(x)) && length(x) != prod(as.double(dim(x)))) return(x)
  switch(sample.int(6L, 1L),
    {
      if (length(x)) x[sample.int(length(x), 1L)] <- pick(as.list(specialNumbers))
      x
    },
    {
      storage.mode(x) <- pick(list("integer", "logical", "character", "double", "complex"))
      x
    },
    x[0L],
    c(x, x, 1),
    if (length(x)) lieDim(x, c(length(x) + 3L, 2L)) else x,
    if (is.numeric(x)) -x * pick(list(1, 1e300, 0)) else x)
}

# ---------------------------------------------------------------------------
# Valid argument lists, one per routine

randomH <- function() {
  r <- sample(0:6, 1L)
  c <- sample(0:6, 1L)
  H <- matrix(as.double(runif(r * c) < 0.4), r, c)
  switch(sample.int(3L, 1L), H, H == 1, matrix(as.integer(H), r, c))
}

randomLines <- function(p) {
  lapply(seq_len(sample(0:5, 1L)), function(i) sort(sample.int(p, sample(1:min(3, p), 1L))))
}

# A model A (d x p) and an observation x it can produce.
randomModel <- function(m = 1L) {
  d <- sample(1:4, 1L)
  p <- sample(1:5, 1L)
  A <- matrix(runif(d * p) * (runif(d * p) < 0.7), d, p)
  A[cbind(seq_len(d), sample.int(p, d, replace = TRUE))] <- 1
  x <- vapply(seq_len(m), function(k) apply(A * rep(1 + 1 / runif(p), each = d), 1, max),
              numeric(d))
  list(A = A, x = if (m == 1L) drop(x) else x, p = p)
}

validArgs <- list(
  tarvex_findScenarios = function() list(randomH(), TRUE),
  tarvex_findScenariosExact = function() {
    list(randomH(), pick(list(100, 1, 1e6)), pick(list(1024, 1, 1e-3)))
  },
  tarvex_findScenariosExactLines = function() {
    p <- sample(1:6, 1L)
    lines <- randomLines(p)
    list(as.integer(unlist(lines)), lengths(lines), p, pick(list(100, 1, 1e6)),
         pick(list(1024, 1, 1e-3)))
  },
  tarvex_emptyRows = function() list(randomH()),
  tarvex_bandExceedance = function() {
    m <- sample(0:4, 1L)
    n <- sample(0:4, 1L)
    list(rnorm(m * n), m, n, rnorm(n), 1)
  },
  tarvex_maxTimesInner = function() {
    n <- sample(0:6, 1L)
    list(rnorm(n), rnorm(n))
  },
  tarvex_maxTimesProduct = function() {
    m <- sample(0:4, 1L)
    k <- sample(0:4, 1L)
    n <- sample(0:4, 1L)
    list(matrix(runif(m * k), m, k), matrix(runif(k * n), k, n),
         if (runif(1) < 0.5) NULL else matrix(runif(m * n), m, n))
  },
  tarvex_pickScenarios = function() {
    k <- sample(0:5, 1L)
    list(cumsum(runif(k)) / max(1, k), runif(3))
  },
  tarvex_cumulativeWeights = function() {
    p <- sample(1:5, 1L)
    code <- sample(0:2, 1L)
    list(matrix(sample.int(p, 6L, TRUE), 2), runif(p, 0.5, 3), code,
         if (code == 1L || runif(1) < 0.3) runif(p) else NULL,
         if (code == 2L || runif(1) < 0.3) runif(p) else NULL)
  },
  tarvex_sampleMedians = function() list(matrix(rnorm(15), 5)),
  tarvex_findMinimumCovers = function() {
    p <- sample(1:6, 1L)
    list(randomLines(p), p, pick(list(100, 0, Inf)), pick(list(64, 0.001)))
  },
  tarvex_drawMinimumCovers = function() {
    p <- sample(1:6, 1L)
    list(randomLines(p), p, runif(p, 0.5, 2), sample(0:5, 1L), 64)
  },
  tarvex_hittingMatrix = function() {
    model <- randomModel()
    list(model$A, model$x, 1e-12)
  },
  tarvex_checkObservations = function() {
    model <- randomModel(sample(1:3, 1L))
    list(model$A, model$x, 1e-12, sample(0:2, 1L))
  },
  tarvex_conditionalSample = function() {
    model <- randomModel()
    list(model$A, model$x, as.double(sample(0:4, 1L)), sample(0:2, 1L), rep(1, model$p),
         rep(2, model$p), 1e-12, pick(list(16, 0)),
         if (runif(1) < 0.5) NULL else paste0("z", seq_len(model$p)))
  }
)

# A valid argument list with one to three arguments replaced or perturbed;
# wholly random arguments now and then, and rarely one too many or too few.
randomArgs <- function(name, count) {
  template <- validArgs[[name]]
  if (is.null(template) || runif(1) < 0.1) {
    return(lapply(seq_len(count), function(k) wildValue()))
  }
  args <- template()
  if (runif(1) < 0.03) return(if (runif(1) < 0.5) args[-1L] else c(args, list(1)))
  if (runif(1) < 0.1) return(args)
  for (k in seq_len(sample.int(3L, 1L))) {
    at <- sample.int(length(args), 1L)
    args[at] <- list(if (runif(1) < 0.5) wildValue() else perturb(args[[at]]))
  }
  args
}

# ---------------------------------------------------------------------------
# Child

routines <- function() {
  registered <- getDLLRegisteredRoutines("tarvex")$.Call
  stats::setNames(vapply(registered, function(r) r$numParameters, 0L), names(registered))
}

# The outcome of one call: "value" or "error: ..." (a time limit is an error).
runCall <- function(call) {
  routine <- get(call$name, envir = asNamespace("tarvex"))
  setTimeLimit(elapsed = kCallSeconds)
  on.exit(setTimeLimit(elapsed = Inf))
  tryCatch({
    value <- suppressWarnings(utils::capture.output(
      out <- do.call(.Call, c(list(routine), call$args)), file = nullfile()))
    # Walks the whole result, as a damaged object would not survive.
    length(serialize(out, NULL))
    "value"
  }, error = function(e) paste("error:", gsub("\n", " ", conditionMessage(e))))
}

childMain <- function(seed, dir) {
  suppressMessages(library(tarvex))
  set.seed(seed)
  counts <- routines()
  log <- file(file.path(dir, sprintf("calls-%d.log", seed)), "w")
  last <- file.path(dir, sprintf("last-%d.rds", seed))
  started <- proc.time()[["elapsed"]]
  byName <- integer()
  calls <- 0L
  while (proc.time()[["elapsed"]] - started < kChildBudget) {
    name <- names(counts)[[sample.int(length(counts), 1L)]]
    # A fault of this script's own generator is not one of the entries.
    args <- tryCatch(randomArgs(name, counts[[name]]), error = function(e) NULL)
    if (is.null(args)) next
    call <- list(name = name, args = args)
    saveRDS(call, last, compress = FALSE)
    cat("START\t", name, "\n", sep = "", file = log)
    flush(log)
    outcome <- runCall(call)
    cat("END\t", name, "\t", substr(outcome, 1L, 200L), "\n", sep = "", file = log)
    flush(log)
    calls <- calls + 1L
    byName[name] <- if (is.na(byName[name])) 1L else byName[name] + 1L
    if (calls %% kCallsPerCollection == 0L) invisible(gc())
  }
  close(log)
  unlink(last)
  cat("CALLS", calls, "\n")
  for (name in names(byName)) cat("ROUTINE", name, byName[[name]], "\n")
}

replayMain <- function(file) {
  suppressMessages(library(tarvex))
  call <- readRDS(file)
  cat("CALL", call$name, "\n")
  tryCatch(utils::str(call$args, vec.len = 3L, list.len = 12L),
           error = function(e) cat("<arguments str() cannot show>\n"))
  flush(stdout())
  cat("OUTCOME", runCall(call), "\n")
  invisible(gc())
}

# ---------------------------------------------------------------------------
# Parent

# Runs one child; returns its call counts and, for a fault, what is known of
# it. A protect-stack imbalance that R reports on the error stream is a
# fault too.
runChild <- function(seed, script, lib, dir) {
  err <- file.path(dir, sprintf("child-%d.err", seed))
  out <- file.path(dir, sprintf("child-%d.out", seed))
  mode <- sprintf("--child=%d --out=%s", seed, shQuote(dir))
  status <- system(paste(childCommand(script, lib, mode), ">", shQuote(out), "2>", shQuote(err)))
  lines <- readLines(out, warn = FALSE)
  errors <- readLines(err, warn = FALSE)
  fields <- strsplit(grep("^ROUTINE ", lines, value = TRUE), " ", fixed = TRUE)
  byName <- stats::setNames(as.integer(vapply(fields, `[`, "", 3L)), vapply(fields, `[`, "", 2L))
  calls <- sum(byName)
  imbalance <- any(grepl("stack imbalance", errors, fixed = TRUE))
  fault <- NULL
  if (status != 0L || !any(startsWith(lines, "CALLS")) || imbalance) {
    log <- readLines(file.path(dir, sprintf("calls-%d.log", seed)), warn = FALSE)
    calls <- sum(startsWith(log, "START"))
    byName <- c(table(sub("^START\t", "", grep("^START\t", log, value = TRUE))))
    last <- file.path(dir, sprintf("last-%d.rds", seed))
    fault <- list(seed = seed, status = status, err = errors, log = utils::tail(log, 3L),
                  last = if (file.exists(last)) last else NA_character_)
  } else {
    unlink(c(err, out, file.path(dir, sprintf("calls-%d.log", seed))))
  }
  list(calls = calls, byName = byName, fault = fault)
}

reportFaults <- function(faults, script, lib, dir) {
  for (fault in faults) {
    confirmed <- confirmFault(fault, script, lib, dir)
    cat(sprintf("FAULT seed %d: child status %d, alone status %s\n", fault$seed, fault$status,
                format(confirmed$status)))
    cat(paste0("  ", c(fault$log, utils::tail(fault$err, 8L))), sep = "\n")
    cat(paste0("  ", utils::head(confirmed$out, 20L)), sep = "\n")
  }
}

parentMain <- function(args, script) {
  seconds <- as.numeric(optionValue(args, "seconds", "20"))
  jobs <- as.integer(optionValue(args, "jobs", "2"))
  lib <- normalizePath(optionValue(args, "lib", "build/rlib"))
  dir <- optionValue(args, "out", "build/fuzz-call")
  seed <- as.integer(optionValue(args, "seed", "1"))
  dir.create(dir, showWarnings = FALSE, recursive = TRUE)
  dir <- normalizePath(dir)
  .libPaths(c(lib, .libPaths()))
  loadNamespace("tarvex")
  untested <- setdiff(names(routines()), names(validArgs))
  deadline <- proc.time()[["elapsed"]] + seconds
  worker <- function(w) {
    totals <- list(calls = 0L, byName = integer(), children = 0L, faults = list())
    while (proc.time()[["elapsed"]] < deadline) {
      run <- runChild(seed * 100000L + w * 10000L + totals$children, script, lib, dir)
      totals$children <- totals$children + 1L
      totals$calls <- totals$calls + run$calls
      totals$byName <- addCounts(totals$byName, run$byName)
      if (!is.null(run$fault)) totals$faults <- c(totals$faults, list(run$fault))
    }
    totals
  }
  results <- parallel::mclapply(seq_len(jobs), worker, mc.cores = jobs, mc.preschedule = FALSE)
  faults <- unlist(lapply(results, `[[`, "faults"), recursive = FALSE)
  byName <- Reduce(addCounts, lapply(results, `[[`, "byName"), integer())
  cat(sprintf("%d .Call calls in %d children, %d fault(s)\n",
              sum(vapply(results, `[[`, 0, "calls")),
              sum(vapply(results, `[[`, 0, "children")), length(faults)))
  for (name in sort(names(byName))) cat(sprintf("  %-28s %7d\n", name, byName[[name]]))
  if (length(untested)) cat("random arguments only:", untested, "\n")
  reportFaults(faults, script, lib, dir)
  if (length(faults)) quit(status = 1L)
}

main()

# Random-argument fuzzing of the exported R functions of tarvex and of the
# S3 methods of their results. Each exported function is called with a valid
# argument list in which a few arguments are replaced by values of the wrong
# type (character, list, NULL, function, environment, factor, complex, raw),
# by NA/NaN/Inf/-0, huge or negative numbers, empty or very long vectors,
# matrices of no rows or columns, matrices whose dim attribute claims more
# values than they hold, Matrix objects with inconsistent slots, data frames
# of text columns, or result objects with missing or corrupted fields.
#
# The calls run in child Rscript processes under `ulimit -v` and `timeout`,
# so a crash, a hang or a runaway allocation ends the child instead of this
# process. Every call must end in an R error or a value; each call is saved
# before it runs, so the call that killed a child is known. It is then run
# again alone to confirm the fault, and kept as an .rds file with its printed
# form under the output directory.
#
#   Rscript --vanilla tests/fuzz/r_exports.R [--seconds=300] [--jobs=6]
#     [--lib=build/rlib] [--out=build/fuzz-r] [--seed=1]
#   Rscript --vanilla tests/fuzz/r_exports.R --replay=FILE.rds [--lib=...]
#
# --seconds bounds the whole run (children already started finish, at most
# kChildTimeout seconds later); --jobs children run at a time. Exits
# non-zero when a fault was found. Not part of the test command.

kChildTimeout <- 20
# A child stops starting calls after this many seconds, so that a call that
# is still running at kChildTimeout has run for at least the difference.
kChildBudget <- 6
# Each call runs under this elapsed time limit: long searches and numeric
# loops poll it and end with R's time-limit error.
kCallSeconds <- 4
kMemoryKb <- 4000000

# The options, the child command, the replay and the dispatch, shared with
# the other R fuzzer of this folder.
source(file.path(dirname(normalizePath(sub("^--file=", "",
  grep("^--file=", commandArgs(), value = TRUE)[[1L]]))), "child_runner.R"))


# ---------------------------------------------------------------------------
# Values

# A vector whose dim attribute claims dim values while it holds length(x):
# R refuses such an attribute, so the object is made by editing the
# serialized form of a vector with an attribute of the same name length.
lieDim <- function(x, dim) {
  attributes(x) <- NULL
  y <- structure(x, zzz = as.integer(dim))
  bytes <- serialize(y, NULL, xdr = TRUE)
  pos <- grepRaw("zzz", bytes, fixed = TRUE)
  bytes[pos:(pos + 2L)] <- charToRaw("dim")
  unserialize(bytes)
}

pick <- function(xs) xs[[sample.int(length(xs), 1L)]]

smallCount <- function() pick(list(0L, 1L, 2L, 3L, 5L, 8L))

specialNumbers <- c(NA, NaN, Inf, -Inf, -0, 0, 1, -1, 0.5, 2, 1e-320, 1e300, -1e300,
                    2^31, -2^31, 2^31 - 1, 2^53, 2^53 + 2, 1e10, -1e10)

# A value of no particular fit: every kind R has, in small and odd forms.
wildValue <- function(depth = 0L) {
  kind <- sample.int(26L, 1L)
  switch(kind,
    NULL,
    pick(list(NA, NA_real_, NA_integer_, NA_character_, NaN, NA_complex_)),
    pick(as.list(specialNumbers)),
    sample(specialNumbers, sample.int(6L, 1L), replace = TRUE),
    pick(list(.Machine$integer.max, -.Machine$integer.max, 0L, -1L, 1L, 3L, NA_integer_)),
    pick(list("a", "", c("1", "2"), "frechet", "exact", "projection", "1", "NA", ".",
              "/nonexistent", strrep("x", 10000))),
    pick(list(TRUE, FALSE, c(TRUE, FALSE), logical(0))),
    pick(list(numeric(0), integer(0), character(0), list(), complex(0), raw(0))),
    pick(list(1i, c(1 + 0i, 0i), complex(real = NaN, imaginary = 1))),
    pick(list(as.raw(0:3), as.raw(1))),
    pick(list(factor(c("a", "b")), factor(c(1, 0, 1)), factor(character(0)))),
    pick(list(function(x) x, sum, function(...) stop("boom"), `+`)),
    pick(list(new.env(), emptyenv(), globalenv())),
    pick(list(quote(x), quote(f(x)), expression(1, 2), y ~ x)),
    pick(list(as.Date("2020-01-01"), Sys.time(), as.difftime(1, units = "secs"))),
    if (depth < 2L) lapply(seq_len(sample(0:3, 1L)), function(i) wildValue(depth + 1L)) else list(),
    pick(list(seq_len(1e6), rep(1, 5e6), rep(NA_real_, 1e5), as.double(1:1e6) / 7,
              rep(c(0, 1), 5e5))),
    randomMatrix(),
    randomMatrix(),
    lyingMatrix(),
    randomDataFrame(),
    randomSparse(),
    pick(list(array(0, c(2, 2, 2)), array(1, 3), array(numeric(0), c(0, 0, 0)))),
    scenarioObject(),
    structure(list(a = 1), class = pick(list("tarvexScenarios", "tarvexComparison",
                                             "summary.tarvexScenarios", "data.frame"))),
    structure(pick(list(1, "a", NULL, list())), class = "tarvexScenarios")
  )
}

# A matrix of some type and size, with a few special values now and then.
randomMatrix <- function() {
  r <- pick(list(0L, 1L, 2L, 3L, 5L, 20L))
  c <- pick(list(0L, 1L, 2L, 3L, 5L, 20L))
  if (runif(1) < 0.05) {
    wide <- pick(list(c(1L, 2e6L), c(2L, 1e6L), c(1e6L, 2L), c(3000L, 3000L)))
    r <- wide[1L]
    c <- wide[2L]
  }
  n <- r * c
  values <- switch(sample.int(7L, 1L),
    as.double(sample(0:1, n, replace = TRUE)),
    sample(c(TRUE, FALSE), n, replace = TRUE),
    sample(0:1, n, replace = TRUE),
    runif(n),
    rnorm(n) * 10,
    as.character(sample(0:1, n, replace = TRUE)),
    as.complex(sample(0:1, n, replace = TRUE)))
  if (n > 0 && runif(1) < 0.3) {
    at <- sample.int(n, min(n, sample.int(3L, 1L)))
    values[at] <- if (is.character(values)) NA else pick(as.list(specialNumbers))
  }
  M <- matrix(values, r, c)
  if (runif(1) < 0.2 && r > 0 && c > 0) {
    dimnames(M) <- list(paste0("r", seq_len(r)), paste0("c", seq_len(c)))
  }
  M
}

lyingMatrix <- function() {
  dims <- pick(list(c(2L, 3L), c(100L, 100L), c(2L, 1000000L), c(3L, 7L), c(46341L, 46341L),
                    c(2147483647L, 1L), c(0L, 5L), c(5L, 0L)))
  held <- pick(list(0L, 1L, 2L, 4L, 5L))
  values <- switch(sample.int(3L, 1L), as.double(sample(0:1, held, TRUE)),
                   sample(c(TRUE, FALSE), held, TRUE), sample(0:1, held, TRUE))
  lieDim(values, dims)
}

randomDataFrame <- function() {
  n <- pick(list(0L, 1L, 3L))
  columns <- lapply(seq_len(sample(0:3, 1L)), function(k) {
    switch(sample.int(8L, 1L),
      as.double(sample(0:1, n, TRUE)), sample(c(TRUE, FALSE), n, TRUE),
      as.character(sample(0:1, n, TRUE)), factor(sample(c("a", "b"), n, TRUE)),
      I(lapply(seq_len(n), function(i) i)), as.complex(sample(0:1, n, TRUE)),
      rep(as.Date("2020-01-01"), n), rep(NA, n))
  })
  names(columns) <- paste0("v", seq_along(columns))
  data.frame(columns, check.names = FALSE, stringsAsFactors = FALSE)
}

# A Matrix object, sometimes with slots edited past their validity check.
randomSparse <- function() {
  r <- pick(list(0L, 1L, 3L, 6L))
  c <- pick(list(0L, 1L, 3L, 6L))
  dense <- matrix(as.double(sample(0:1, r * c, TRUE)), r, c)
  S <- switch(sample.int(6L, 1L),
    methods::as(dense, "CsparseMatrix"),
    methods::as(dense != 0, "CsparseMatrix"),
    methods::as(methods::as(dense, "CsparseMatrix"), "TsparseMatrix"),
    methods::as(methods::as(dense, "CsparseMatrix"), "RsparseMatrix"),
    Matrix::Diagonal(max(1L, r)),
    Matrix::Matrix(dense, sparse = FALSE))
  if (runif(1) < 0.6) S <- corruptSlots(S)
  S
}

corruptSlots <- function(S) {
  slots <- intersect(c("i", "j", "p", "x", "Dim"), methods::slotNames(S))
  if (!length(slots)) return(S)
  name <- pick(as.list(slots))
  old <- methods::slot(S, name)
  new <- if (name == "x") {
    if (is.logical(old)) {
      c(old, NA)
    } else {
      pick(list(c(old, NA), old * 2, rep(NaN, length(old)), old[-1L]))
    }
  } else if (name == "Dim") {
    pick(list(c(NA_integer_, 3L), c(-1L, 3L), c(2147483647L, 2147483647L), c(1L, 1L), old + 5L))
  } else {
    pick(list(old + 1000L, old - 5L, rev(old), old[-1L], c(old, 2147483647L),
              rep(-2147483647L, length(old)), integer(0)))
  }
  storage.mode(new) <- storage.mode(old)
  tryCatch({
    methods::slot(S, name, check = FALSE) <- new
    S
  }, error = function(e) S)
}

randomH <- function() {
  r <- sample(0:7, 1L)
  c <- sample(0:7, 1L)
  matrix(as.double(runif(r * c) < 0.4), r, c)
}

# A result of findScenarios() or compareMethods(), often with fields
# removed or replaced.
scenarioObject <- function(comparison = FALSE) {
  H <- randomH()
  res <- tryCatch(suppressWarnings(
    if (comparison) {
      compareMethods(H, maxScenarios = 20)
    } else if (runif(1) < 0.5) {
      findScenarios(H, quiet = TRUE, method = pick(list("projection", "exact")))
    } else {
      findScenarios(H, method = "exact", project = FALSE, maxScenarios = 20)
    }), error = function(e) NULL)
  if (is.null(res)) res <- suppressWarnings(findScenarios(matrix(1, 1, 1), quiet = TRUE))
  if (runif(1) < 0.75) res <- corruptFields(res)
  res
}

corruptFields <- function(res) {
  y <- unclass(res)
  for (k in seq_len(sample.int(3L, 1L))) {
    name <- pick(as.list(c(names(y), "scenarios", "groups", "lines", "p", "H")))
    y[[name]] <- switch(sample.int(6L, 1L),
      NULL,
      wildValue(1L),
      perturb(y[[name]]),
      pick(list(list(c(0L, 1L)), list(-1L), list(2147483647L), list(NA_integer_), list(1e10),
                list("a"), list(NULL), list(c(1L, 1L, 1L)))),
      pick(list(matrix(TRUE, 2, 2), matrix(NA, 3, 1), matrix(1, 0, 4), lyingMatrix(),
                matrix(TRUE, 1e4, 1))),
      pick(list(NA, -1, 1e9, c(1, 2), 2147483647L, 0L, "3")))
  }
  structure(y, class = if (runif(1) < 0.9) class(res) else c("tarvexScenarios", "list"))
}

# x changed a little: a special value put in, another type, another length,
# no rows or columns, another class.
perturb <- function(x) {
  if (is.null(x)) return(wildValue(1L))
  # Matrix's own methods trust the slots that corruptSlots() edits.
  if (isS4(x)) return(x)
  # Base R itself reads a matrix by its dim attribute, so a matrix that
  # holds fewer values than its dimensions give is left as it is.
  if (!is.null(dim(x)) && !is.object(x) && length(x) != prod(as.double(dim(x)))) return(x)
  switch(sample.int(9L, 1L),
    {
      if (is.atomic(x) && length(x)) x[sample.int(length(x), 1L)] <- pick(as.list(specialNumbers))
      x
    },
    {
      if (is.atomic(x)) storage.mode(x) <- pick(list("integer", "logical", "character",
                                                     "complex", "double"))
      x
    },
    if (is.matrix(x)) x[0L, , drop = FALSE] else x[0L],
    if (is.matrix(x)) x[, 0L, drop = FALSE] else if (is.atomic(x)) rep(x, length.out = 1e5) else x,
    if (length(x)) x[1L] else x,
    if (is.matrix(x) && !is.object(x)) t(x) else x,
    if (is.atomic(x) && !is.object(x) && length(x)) lieDim(x, c(length(x) + 3L, 2L)) else x,
    structure(x, class = pick(list("tarvexScenarios", "foo", "data.frame", "factor"))),
    if (is.numeric(x)) -x * pick(list(1, 1e300, 0)) else x)
}

# ---------------------------------------------------------------------------
# Valid argument lists

modelArgs <- function(matrixX = FALSE) {
  d <- sample(1:4, 1L)
  p <- sample(1:5, 1L)
  A <- matrix(runif(d * p) * (runif(d * p) < 0.7), d, p)
  A[cbind(seq_len(d), sample.int(p, d, replace = TRUE))] <- 1
  m <- if (matrixX) sample(1:3, 1L) else 1L
  x <- vapply(seq_len(m), function(k) {
    z <- 1 + 1 / runif(p)
    apply(A * rep(z, each = d), 1, max)
  }, numeric(d))
  list(A = A, x = if (matrixX) x else drop(x))
}

lineList <- function() {
  p <- sample(1:6, 1L)
  lines <- lapply(seq_len(sample(0:5, 1L)),
                  function(i) sort(sample.int(p, sample(1:min(3, p), 1L))))
  if (runif(1) < 0.5) attr(lines, "p") <- p
  lines
}

hittingInput <- function() {
  switch(sample.int(4L, 1L), randomH(), randomH() == 1,
         methods::as(randomH(), "CsparseMatrix"), lineList())
}

driverDir <- function() {
  dir <- tempfile("fuzz-driver-")
  dir.create(dir)
  H <- randomH()
  text <- c(paste(dim(H), collapse = " "), apply(H, 1, paste, collapse = " "))
  if (runif(1) < 0.5 && length(text)) {
    k <- sample.int(length(text), 1L)
    text[k] <- pick(list("", "-1 3", "2147483647 2", "1 x 0", "0.5 1", "99999999999 1",
                         "1 1 1 1 1 1"))
  }
  writeLines(text, file.path(dir, "matrix.txt"))
  dir
}

hittingSetsFile <- function() {
  file <- tempfile(fileext = ".hgr")
  p <- sample(0:6, 1L)
  sets <- vapply(seq_len(sample(0:4, 1L)),
                 function(i) paste(sample(0:(p + 1), 3, TRUE), collapse = " "), "")
  text <- c(sprintf("p hs %d %d", p, length(sets)), sets)
  if (runif(1) < 0.5) {
    k <- sample.int(length(text), 1L)
    text[k] <- pick(list("p hs 99999999999999999999 1", "p hs 3 -1", "1 2 x", "1e10", "-5",
                         "2147483648", "p hs 2147483647 2147483647", "0 0 0", "1.5"))
  }
  writeLines(text, file)
  file
}

validArgs <- list(
  maxTimesInner = function() {
    n <- sample(0:6, 1L)
    list(x = rnorm(n), y = rnorm(n))
  },
  maxTimesProduct = function() {
    m <- smallCount()
    k <- smallCount()
    n <- smallCount()
    args <- list(A = matrix(runif(m * k), m, k), B = matrix(runif(k * n), k, n))
    if (runif(1) < 0.5) args$C <- matrix(runif(m * n), m, n)
    args
  },
  cumulativeWeights = function() {
    p <- sample(1:6, 1L)
    x <- if (runif(1) < 0.5) matrix(sample.int(p, 6, TRUE), 2) else scenarioObject()
    list(x = x, zHat = runif(p, 0.5, 3),
         family = pick(list("frechet", "exponential", "pareto", 0, 1, 2)),
         lambda = runif(p), alpha = runif(p))
  },
  pickScenario = function() {
    k <- sample(0:5, 1L)
    list(cumulative = cumsum(runif(k)) / max(1, k), u = runif(3), n = 3)
  },
  gaussianKernel2d = function() {
    list(P = matrix(rnorm(2 * smallCount()), 2), Q = matrix(rnorm(2 * smallCount()), 2),
         rho = runif(1, -1, 1), s1 = runif(1, 0.1, 2), s2 = runif(1, 0.1, 2))
  },
  gridPoints = function() {
    list(lower = c(0, 0), extent = c(1, 2), counts = c(smallCount(), smallCount()))
  },
  sampleMedians = function() list(x = matrix(rnorm(15), 5)),
  bandExceedance = function() {
    x <- matrix(rnorm(12), 4)
    list(x = x, centre = if (runif(1) < 0.5) 0 else rnorm(ncol(x)), d = 1)
  },
  runDriver = function() list(dir = driverDir()),
  findScenarios = function() {
    list(H = hittingInput(), method = pick(list("projection", "exact")), project = runif(1) < 0.7,
         maxScenarios = pick(list(1e5, 10, 1, 0)), maxMemoryMB = pick(list(1024, 1, 0.001)),
         verbose = FALSE)
  },
  compareMethods = function() list(H = hittingInput(), maxScenarios = pick(list(1e5, 3, 1))),
  hittingMatrix = function() c(modelArgs(), list(tol = 1e-12)),
  conditionalSample = function() {
    args <- modelArgs(matrixX = runif(1) < 0.3)
    if (runif(1) < 0.3) {
      # The model form, with rows not observed.
      args$x[runif(length(args$x)) < 0.3] <- NA
      return(list(A = tarvex::maxLinearModel(args$A), x = args$x, n = sample(0:3, 1L),
                  tol = 1e-12))
    }
    c(args, list(n = sample(0:3, 1L), family = pick(list("frechet", "exponential", "pareto")),
                 rate = 1, shape = 1, tol = 1e-12))
  },
  maxLinearModel = function() {
    A <- modelArgs()$A
    list(A = A, family = pick(list("frechet", "exp", "par")), rate = 1, shape = 1,
         sites = if (runif(1) < 0.5) NULL else matrix(runif(2 * nrow(A)), ncol = 2L))
  },
  extremalCoefficients = function() list(model = tarvex::maxLinearModel(modelArgs()$A)),
  feasible = function() {
    args <- modelArgs(matrixX = runif(1) < 0.3)
    args$x[runif(length(args$x)) < 0.3] <- NA
    list(model = tarvex::maxLinearModel(args$A), x = args$x, tol = 1e-12)
  },
  spatialMaxLinear = function() {
    list(sites = matrix(runif(2 * sample(1:4, 1L)), ncol = 2L),
         knots = matrix(runif(2 * sample(1:9, 1L)), ncol = 2L), bandwidth = runif(1, 0.2, 2),
         rho = runif(1, -0.9, 0.9), weights = NULL, nugget = runif(1, 0, 0.5))
  },
  fitSpatialMaxLinear = function() {
    sites <- matrix(runif(8), ncol = 2L)
    data <- matrix(rexp(40), 10, 4)
    data[runif(40) < 0.1] <- NA
    list(data = data, sites = sites, knots = matrix(runif(18), ncol = 2L), minYears = 3)
  },
  toFrechet = function() {
    list(x = matrix(rnorm(6), 3), loc = 0, scale = 1, shape = runif(1, -0.3, 0.3),
         method = pick(list("gev", "rank")))
  },
  fromFrechet = function() list(z = matrix(rexp(6), 3), loc = 0, scale = 1, shape = 0.1),
  drawScenarios = function() {
    res <- switch(sample.int(3L, 1L), scenarioObject(), randomH(), lineList())
    list(res = res, n = sample(0:3, 1L), weights = NULL, maxMemoryMB = 64)
  },
  readHittingSets = function() list(file = hittingSetsFile()),
  scenarioMatrix = function() list(x = scenarioObject(), maxMemoryMB = pick(list(1024, 1e-6))),
  hittingLines = function() list(H = hittingInput(), arg = "H"),
  predict = function() {
    args <- modelArgs()
    args$x[runif(length(args$x)) < 0.3] <- NA
    list(object = tarvex::maxLinearModel(args$A), x = args$x,
         newA = matrix(runif(2 * ncol(args$A)), 2), n = sample(0:20, 1L),
         probs = pick(list(c(0.05, 0.5, 0.95), 0.5, c(-1, 2))))
  },
  simulate = function() {
    list(object = tarvex::maxLinearModel(modelArgs()$A), nsim = sample(0:5, 1L),
         seed = pick(list(NULL, 1L)))
  },
  print = function() {
    list(x = pick(list(scenarioObject(), scenarioObject(comparison = TRUE))), max = 5L)
  },
  format = function() list(x = scenarioObject()),
  summary = function() list(object = scenarioObject()),
  printSummary = function() list(x = summary(scenarioObject())),
  plot = function() {
    list(x = scenarioObject(), scenario = 1, byGroup = runif(1) < 0.5, legend = TRUE)
  },
  as.data.frame = function() list(x = scenarioObject()),
  subset = function() list(x = scenarioObject(), i = pick(list(1, -1, TRUE, 1:2, 0))),
  length = function() list(x = scenarioObject())
)

# The head of the call: a generic by its name, an export as tarvex::name.
callHead <- function(name) {
  switch(name,
    print = , printSummary = quote(print), subset = quote(`[`),
    format = , summary = , plot = , as.data.frame = , length = , predict = ,
    simulate = as.name(name),
    call("::", quote(tarvex), as.name(name)))
}

# A valid argument list with a few arguments replaced, perturbed, dropped
# or added.
mutateArgs <- function(args) {
  if (runif(1) < 0.1) return(args)
  for (k in seq_len(sample.int(3L, 1L))) {
    action <- sample.int(5L, 1L, prob = c(4, 3, 1, 0.5, 0.5))
    name <- if (length(args)) pick(as.list(names(args))) else NULL
    if (is.null(name)) action <- 4L
    if (action == 1L) {
      args[name] <- list(wildValue())
    } else if (action == 2L) {
      args[name] <- list(perturb(args[[name]]))
    } else if (action == 3L) {
      args[[name]] <- NULL
    } else if (action == 4L) {
      args <- c(args, list(wildValue()))
    } else {
      args <- unname(args)
    }
  }
  args
}

# The class a method call's first argument must keep, so that the generic
# dispatches to the package's method and not to base R's.
methodClasses <- c(print = "tarvexScenarios", printSummary = "summary.tarvexScenarios",
                   format = "tarvexScenarios", summary = "tarvexScenarios",
                   plot = "tarvexScenarios", as.data.frame = "tarvexScenarios",
                   subset = "tarvexScenarios", length = "tarvexScenarios",
                   predict = "tarvexModel", simulate = "tarvexModel")

randomCall <- function() {
  name <- pick(as.list(names(validArgs)))
  args <- mutateArgs(validArgs[[name]]())
  if (name %in% names(methodClasses)) {
    if (!length(args)) return(NULL)
    first <- args[[1L]]
    if (!inherits(first, c(methodClasses[[name]], "tarvexComparison"))) {
      if (is.null(first)) return(NULL)
      args[[1L]] <- structure(first, class = methodClasses[[name]])
    }
    # The object goes first and unnamed, where the generic dispatches on it.
    if (!is.null(names(args))) {
      objectName <- if (name %in% c("summary", "predict", "simulate")) "object" else "x"
      args <- c(list(args[[1L]]), args[-1L][names(args)[-1L] != objectName])
    }
  }
  list(name = name, args = args)
}

# The call's function and the structure of its arguments (a deparse of a
# long vector would take longer than the call).
describeCall <- function(call) {
  text <- tryCatch(utils::capture.output(utils::str(call$args, vec.len = 3L, list.len = 12L,
                                                    nchar.max = 80L)),
                   error = function(e) "<arguments str() cannot show>")
  c(paste("CALL", call$name), text)
}

# The call as R code whose arguments are variables of env: do.call() would
# put the values themselves into the call, and R's error message for an
# unused argument then deparses a long vector for minutes.
callExpression <- function(call, env) {
  symbols <- lapply(seq_along(call$args), function(k) as.name(sprintf(".arg%d", k)))
  for (k in seq_along(call$args)) assign(sprintf(".arg%d", k), call$args[[k]], envir = env)
  names(symbols) <- names(call$args)
  as.call(c(list(callHead(call$name)), symbols))
}

# The outcome of one call: "value" or "error: ..." (a time limit is an error).
runCall <- function(call) {
  setTimeLimit(elapsed = kCallSeconds)
  on.exit(setTimeLimit(elapsed = Inf))
  env <- new.env()
  expr <- callExpression(call, env)
  tryCatch({
    suppressWarnings(utils::capture.output(value <- eval(expr, env), file = nullfile()))
    if (call$name %in% c("print", "printSummary", "summary")) {
      utils::capture.output(print(value), file = nullfile())
    }
    "value"
  }, error = function(e) paste("error:", gsub("\n", " ", conditionMessage(e))))
}

# ---------------------------------------------------------------------------
# Child

childMain <- function(seed, dir) {
  suppressMessages(library(tarvex))
  grDevices::pdf(NULL)
  set.seed(seed)
  log <- file(file.path(dir, sprintf("calls-%d.log", seed)), "w")
  last <- file.path(dir, sprintf("last-%d.rds", seed))
  started <- proc.time()[["elapsed"]]
  calls <- 0L
  byName <- integer()
  while (proc.time()[["elapsed"]] - started < kChildBudget) {
    # MAKE and SAVE lines tell a child that dies outside a call where it was.
    cat("MAKE\n", file = log)
    call <- tryCatch(randomCall(), error = function(e) NULL)
    if (is.null(call)) next
    cat("SAVE\t", call$name, "\n", sep = "", file = log)
    flush(log)
    saveRDS(call, last, compress = FALSE)
    calls <- calls + 1L
    byName[call$name] <- if (is.na(byName[call$name])) 1L else byName[call$name] + 1L
    cat("START\t", call$name, "\n", sep = "", file = log)
    flush(log)
    outcome <- runCall(call)
    cat("END\t", call$name, "\t", substr(outcome, 1L, 300L), "\n", sep = "", file = log)
    flush(log)
  }
  close(log)
  unlink(last)
  unlink(list.files(tempdir(), full.names = TRUE), recursive = TRUE)
  cat("CALLS", calls, "\n")
  for (name in names(byName)) cat("FUNCTION", name, byName[[name]], "\n")
}

replayMain <- function(file) {
  suppressMessages(library(tarvex))
  grDevices::pdf(NULL)
  call <- readRDS(file)
  cat(describeCall(call), sep = "\n")
  flush(stdout())
  cat("OUTCOME", runCall(call), "\n")
}

# ---------------------------------------------------------------------------
# Parent

# Runs one child; returns its call counts and, for a fault, the saved call.
runChild <- function(seed, script, lib, dir) {
  err <- file.path(dir, sprintf("child-%d.err", seed))
  out <- file.path(dir, sprintf("child-%d.out", seed))
  status <- system(paste(childCommand(script, lib, sprintf("--child=%d --out=%s", seed,
                                                           shQuote(dir))),
                         ">", shQuote(out), "2>", shQuote(err)))
  lines <- readLines(out, warn = FALSE)
  calls <- as.integer(sub("CALLS ", "", grep("^CALLS ", lines, value = TRUE)))
  fields <- strsplit(grep("^FUNCTION ", lines, value = TRUE), " ", fixed = TRUE)
  byName <- stats::setNames(as.integer(vapply(fields, `[`, "", 3L)), vapply(fields, `[`, "", 2L))
  last <- file.path(dir, sprintf("last-%d.rds", seed))
  fault <- NULL
  if (status != 0L || !length(calls)) {
    logLines <- readLines(file.path(dir, sprintf("calls-%d.log", seed)), warn = FALSE)
    calls <- sum(startsWith(logLines, "START"))
    started <- sub("^START\t", "", grep("^START\t", logLines, value = TRUE))
    byName <- c(table(started))
    # A child that died outside a call (making or saving the arguments) is
    # a fault of this script, reported apart.
    inCall <- length(logLines) && startsWith(logLines[[length(logLines)]], "START")
    fault <- list(seed = seed, status = status, err = readLines(err, warn = FALSE),
                  inCall = inCall, last = if (file.exists(last)) last else NA_character_)
  } else {
    unlink(c(err, out, file.path(dir, sprintf("calls-%d.log", seed))))
  }
  # One line per child, so that a run stopped early can still be counted.
  cat(sprintf("%d %d\n", seed, calls), file = file.path(dir, "tally.txt"), append = TRUE)
  list(calls = calls, byName = byName, fault = fault)
}

parentMain <- function(args, script) {
  seconds <- as.numeric(optionValue(args, "seconds", "300"))
  jobs <- as.integer(optionValue(args, "jobs", "6"))
  lib <- normalizePath(optionValue(args, "lib", "build/rlib"))
  dir <- optionValue(args, "out", "build/fuzz-r")
  seed <- as.integer(optionValue(args, "seed", "1"))
  dir.create(dir, showWarnings = FALSE, recursive = TRUE)
  dir <- normalizePath(dir)
  deadline <- proc.time()[["elapsed"]] + seconds
  worker <- function(w) {
    calls <- 0L
    byName <- integer()
    faults <- list()
    k <- 0L
    while (proc.time()[["elapsed"]] < deadline) {
      childSeed <- seed * 100000L + w * 10000L + k
      k <- k + 1L
      run <- runChild(childSeed, script, lib, dir)
      calls <- calls + run$calls
      byName <- addCounts(byName, run$byName)
      if (!is.null(run$fault)) faults <- c(faults, list(run$fault))
    }
    list(calls = calls, byName = byName, children = k, faults = faults)
  }
  results <- parallel::mclapply(seq_len(jobs), worker, mc.cores = jobs, mc.preschedule = FALSE)
  calls <- sum(vapply(results, `[[`, 0, "calls"))
  children <- sum(vapply(results, `[[`, 0, "children"))
  faults <- unlist(lapply(results, `[[`, "faults"), recursive = FALSE)
  byName <- Reduce(addCounts, lapply(results, `[[`, "byName"), integer())
  cat(sprintf("%d calls in %d children, %d fault(s)\n", calls, children, length(faults)))
  for (name in sort(names(byName))) cat(sprintf("  %-18s %8d\n", name, byName[[name]]))
  for (fault in faults) {
    confirmed <- confirmFault(fault, script, lib, dir)
    cat(sprintf("FAULT seed %d: child status %d%s, alone status %s\n", fault$seed,
                fault$status, if (fault$inCall) "" else " (outside a call)",
                format(confirmed$status)))
    cat(paste0("  ", utils::tail(fault$err, 8L)), sep = "\n")
    cat(paste0("  ", utils::head(confirmed$out, 20L)), sep = "\n")
  }
  if (length(faults)) quit(status = 1L)
}

main()

# Bad input for every exported function and every registered native routine:
# wrong types, wrong lengths, NA/NaN/Inf, negative and huge counts, empty
# inputs. Each case must end in a clear R error or in its documented result,
# and the R session must survive it. The cases run in a child R process, so a
# crash shows up as a failed case here instead of taking the test runner
# down. Raw .C calls appear only with counts that match their vectors: .C
# cannot check lengths, so a count larger than its vector is outside what a
# raw call may do (the wrappers are the checked way in).

rscriptPath <- file.path(R.home("bin"), "Rscript")
childEnv <- paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep))

# Runs the R code in a fresh Rscript whose working directory is a new temp
# directory, after setup(dir) has put its files there; returns the exit
# status, the output lines (standard output and error) and the directory.
runChild <- function(code, setup = function(dir) NULL) {
  dir <- tempfile("tarvex-bad-")
  dir.create(dir)
  setup(dir)
  script <- file.path(dir, "child.R")
  writeLines(c(sprintf("setwd(%s)", deparse(dir)), "library(tarvex)", code), script)
  out <- file.path(dir, "child.out")
  status <- system2(rscriptPath, c("--vanilla", shQuote(script)),
                    stdout = out, stderr = out, env = childEnv)
  list(status = status, lines = readLines(out, warn = FALSE), dir = dir)
}

# Reports every case as one line, "RESULT<tab>name<tab>outcome", where the
# outcome is "error: <message>" or "value: TRUE/FALSE" (whether the value is
# identical to the expected one). Each line is flushed before the next case
# starts, so after a crash the last line shows how far the run got.
caseRunner <- '
exampleH <- rbind(c(1, 1, 0, 0, 0), c(0, 1, 1, 0, 0), c(1, 0, 1, 0, 0), c(0, 0, 0, 1, 1))
# values with a dim attribute that claims more values than they hold, as only
# unserialize() or native code can make: the attribute is serialized under a
# name of three letters and renamed in the bytes.
lyingMatrix <- function(values, dim) {
  bytes <- serialize(structure(values, zzz = as.integer(dim)), NULL, xdr = TRUE)
  at <- grepRaw("zzz", bytes, fixed = TRUE)
  bytes[at + 0:2] <- charToRaw("dim")
  unserialize(bytes)
}
# The worked result with its scenarios replaced by such a matrix.
lyingResult <- function() {
  r <- findScenarios(exampleH, quiet = TRUE)
  r$scenarios <- lyingMatrix(TRUE, c(5L, 9L))
  r
}
cases <- readRDS("cases.rds")
for (case in cases) {
  outcome <- tryCatch({
    value <- eval(parse(text = case$code))
    paste("value:", identical(value, eval(parse(text = case$value))))
  }, error = function(e) paste("error:", conditionMessage(e)))
  cat("RESULT\t", case$name, "\t", gsub("\n", " ", outcome), "\n", sep = "")
  flush(stdout())
}
cat("ALL CASES RUN\n")
'

errorCase <- function(name, code, error) list(name = name, code = code, error = error)
valueCase <- function(name, code, value) list(name = name, code = code, value = value)

numberError <- "must be a single whole number in [-2147483647, 2147483647]"
countsError <- "Argument 'counts' must be two whole numbers of at least 0"
quietError <- "Argument 'quiet' must be TRUE or FALSE"
maxScenariosError <- "Argument 'maxScenarios' must be a single number in [1, 2^53]"
bandBlockError <- "Argument 'x' must be a double matrix of nrow(x) * ncol(x) values"
zeroOneError <- "Argument 'H' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA"
indexRange <- "Argument 'index' must hold index numbers between 1 and length(zHat)"
zHatError <- "Argument 'zHat' must hold finite numbers other than 0"
alphaError <- "Argument 'alpha' must hold numbers in (0, Inf)"
cumulativeError <- "Argument 'cumulative' must be nondecreasing and free of NaN"
uError <- "Argument 'u' must hold numbers in [0, 1]"
rhoError <- "Argument 'rho' must be a single number in (-1, 1)"
dError <- "Argument 'd' must be a single number in [0, Inf]"
pError <- "Argument 'res$p' must be a single whole number in [0, 16777216]"
hColumnsError <- "Argument 'H' must have at most 16777216 columns"
noScenariosError <- paste("Argument 'x' must be a result of findScenarios(): its field 'scenarios'",
                          "must be a list of column-number vectors")
cellsError <- function(arg) sprintf("Argument '%s' must be a matrix of nrow(%s) * ncol(%s) values", arg, arg, arg)
lyingResultError <- function(arg) {
  sprintf("Argument '%s' must be a result of findScenarios(): its field 'scenarios' must be a matrix of nrow * ncol values", arg)
}

wrapperCases <- list(
  errorCase("maxTimesInner: character x", 'maxTimesInner("a", 1)', "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: list x", "maxTimesInner(list(1), 1)", "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: NULL x", "maxTimesInner(NULL, NULL)", "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: logical y", "maxTimesInner(1, TRUE)", "Argument 'y' must be a numeric vector"),
  errorCase("maxTimesInner: complex x", "maxTimesInner(1i, 1)", "Argument 'x' must be a numeric vector"),
  errorCase("maxTimesInner: NA x", "maxTimesInner(NA_real_, 1)", "Argument 'x' must not contain NA"),
  errorCase("maxTimesInner: lengths differ", "maxTimesInner(1:2, 1)", "Argument 'y' must have the same length as 'x'"),
  valueCase("maxTimesInner: empty vectors", "maxTimesInner(numeric(0), numeric(0))", "0"),
  valueCase("maxTimesInner: NaN product skipped", "maxTimesInner(c(NaN, 2), c(1, 3))", "6"),
  valueCase("maxTimesInner: Inf", "maxTimesInner(Inf, 1)", "Inf"),
  valueCase("maxTimesInner: Inf times 0 skipped", "maxTimesInner(Inf, 0)", "0"),
  errorCase("maxTimesProduct: vector A", "maxTimesProduct(1:2, matrix(1))", "Argument 'A' must be a matrix"),
  errorCase("maxTimesProduct: data frame B", "maxTimesProduct(matrix(1), data.frame(a = 1))", "Argument 'B' must be a matrix"),
  errorCase("maxTimesProduct: NA in B", "maxTimesProduct(matrix(1), matrix(NA_real_))", "Argument 'B' must not contain NA"),
  errorCase("maxTimesProduct: inner sizes differ", "maxTimesProduct(matrix(1, 2), matrix(1, 3))",
            "Argument 'B' must have as many rows as 'A' has columns"),
  errorCase("maxTimesProduct: C of wrong shape", "maxTimesProduct(matrix(1, 2, 1), matrix(1, 1, 2), matrix(0, 1, 1))",
            "Argument 'C' must be an nrow(A) x ncol(B) matrix"),
  errorCase("maxTimesProduct: NULL C", "maxTimesProduct(matrix(1), matrix(1), NULL)", "Argument 'C' must be a matrix"),
  valueCase("maxTimesProduct: no rows", "maxTimesProduct(matrix(0, 0, 2), matrix(0, 2, 3))", "matrix(0, 0, 3)"),
  valueCase("maxTimesProduct: no inner size", "maxTimesProduct(matrix(0, 2, 0), matrix(0, 0, 3))", "matrix(0, 2, 3)"),
  errorCase("cumulativeWeights: vector index", "cumulativeWeights(1, 1, 0)", "Argument 'index' must be a numeric matrix"),
  errorCase("cumulativeWeights: character index", 'cumulativeWeights(matrix("1"), 1, 0)', "Argument 'index' must be a numeric matrix"),
  errorCase("cumulativeWeights: index 0", "cumulativeWeights(matrix(0), 1, 0)", indexRange),
  errorCase("cumulativeWeights: index beyond zHat", "cumulativeWeights(matrix(2), 1, 0)", indexRange),
  errorCase("cumulativeWeights: huge index", "cumulativeWeights(matrix(2^40), 1, 0)", indexRange),
  errorCase("cumulativeWeights: NA index", "cumulativeWeights(matrix(NA_real_), 1, 0)", "Argument 'index' must not contain NA"),
  errorCase("cumulativeWeights: fractional index", "cumulativeWeights(matrix(1.5), c(1, 2), 0)", "Argument 'index' must hold whole numbers"),
  errorCase("cumulativeWeights: empty zHat", "cumulativeWeights(matrix(1), numeric(0), 0)", indexRange),
  errorCase("cumulativeWeights: character zHat", 'cumulativeWeights(matrix(1), "1", 0)', "Argument 'zHat' must be a numeric vector"),
  errorCase("cumulativeWeights: NA zHat", "cumulativeWeights(matrix(1), NA_real_, 0)", "Argument 'zHat' must not contain NA"),
  errorCase("cumulativeWeights: NA code", "cumulativeWeights(matrix(1), 1, NA)", paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: fractional code", "cumulativeWeights(matrix(1), 1, 1.5)", paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: huge code", "cumulativeWeights(matrix(1), 1, 1e10)", paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: two codes", "cumulativeWeights(matrix(1), 1, c(0, 1))", paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: lambda missing", "cumulativeWeights(matrix(1), 1, 1)", "Argument 'lambda' is required for code 1"),
  errorCase("cumulativeWeights: alpha missing", "cumulativeWeights(matrix(1), 1, 2)", "Argument 'alpha' is required for code 2"),
  errorCase("cumulativeWeights: lambda too short", "cumulativeWeights(matrix(1), c(1, 2), 1, lambda = 1)",
            "Argument 'lambda' must have the same length as 'zHat'"),
  errorCase("cumulativeWeights: NA alpha", "cumulativeWeights(matrix(1), 1, 2, alpha = NA_real_)", "Argument 'alpha' must not contain NA"),
  valueCase("cumulativeWeights: no scenarios", "cumulativeWeights(matrix(0, 0, 0), 1, 0)", "numeric(0)"),
  valueCase("cumulativeWeights: scenarios of no index", "cumulativeWeights(matrix(0, 0, 3), 1, 0)", "cumsum(rep(1 / 3, 3))"),
  errorCase("cumulativeWeights: zero zHat", "cumulativeWeights(matrix(1), 0, 0)", zHatError),
  errorCase("cumulativeWeights: infinite zHat", "cumulativeWeights(matrix(1), Inf, 0)", zHatError),
  errorCase("cumulativeWeights: NaN zHat", "cumulativeWeights(matrix(1:2, 1), c(1, NaN), 0)", zHatError),
  errorCase("cumulativeWeights: negative alpha", "cumulativeWeights(matrix(1), 2, 2, alpha = -1)", alphaError),
  errorCase("cumulativeWeights: alpha 0", "cumulativeWeights(matrix(1), 2, 2, alpha = 0)", alphaError),
  errorCase("cumulativeWeights: NaN alpha", "cumulativeWeights(matrix(1), 2, 2, alpha = NaN)", alphaError),
  valueCase("cumulativeWeights: negative zHat warns and goes on",
            "suppressWarnings(cumulativeWeights(matrix(1:2, 1), c(-1, 1), 0))", "c(-Inf, NaN)"),
  errorCase("pickScenario: character", 'pickScenario("a", 0.5)', "Argument 'cumulative' must be a numeric vector"),
  errorCase("pickScenario: NA cumulative", "pickScenario(NA_real_, 0.5)", "Argument 'cumulative' must not contain NA"),
  errorCase("pickScenario: NA u", "pickScenario(c(0.5, 1), NA_real_)", "Argument 'u' must not contain NA"),
  valueCase("pickScenario: two u", "pickScenario(c(0.5, 1), c(0.1, 0.2))", "c(1L, 1L)"),
  valueCase("pickScenario: empty u", "pickScenario(c(0.5, 1), numeric(0))", "integer(0)"),
  errorCase("pickScenario: empty cumulative", "pickScenario(numeric(0), 0.5)",
            "Argument 'cumulative' must hold at least one cumulative weight"),
  errorCase("pickScenario: decreasing cumulative", "pickScenario(c(0.5, 0.2, 1), 0.3)", cumulativeError),
  errorCase("pickScenario: NaN cumulative", "pickScenario(c(NaN, 1), 0.3)", cumulativeError),
  errorCase("pickScenario: NaN u", "pickScenario(c(0.5, 1), NaN)", uError),
  errorCase("pickScenario: u above 1", "pickScenario(c(0.5, 1), c(0.2, 1.5))", uError),
  errorCase("pickScenario: negative u", "pickScenario(c(0.5, 1), -0.1)", uError),
  errorCase("pickScenario: infinite u", "pickScenario(c(0.5, 1), Inf)", uError),
  valueCase("pickScenario: u 0 and 1", "pickScenario(c(0.5, 1), c(0, 1))", "c(1L, 2L)"),
  errorCase("gaussianKernel2d: more kernel values than 32 bits index",
            "gaussianKernel2d(matrix(0, 2, 46341), matrix(0, 2, 46341))",
            "Argument 'Q' must give at most 2^31 - 1 kernel values with 'P' (ncol(P) * ncol(Q))"),
  errorCase("gaussianKernel2d: vector P", "gaussianKernel2d(c(0, 0), matrix(0, 2, 1))", "Argument 'P' must be a matrix"),
  errorCase("gaussianKernel2d: Q of 3 rows", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 3, 1))", "Argument 'Q' must have 2 rows (x and y)"),
  errorCase("gaussianKernel2d: NA in P", "gaussianKernel2d(matrix(NA_real_, 2, 1), matrix(0, 2, 1))", "Argument 'P' must not contain NA"),
  errorCase("gaussianKernel2d: NA rho", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = NA_real_)", "Argument 'rho' must not contain NA"),
  errorCase("gaussianKernel2d: two s1", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = c(1, 2))", "Argument 's1' must be a single number"),
  errorCase("gaussianKernel2d: empty s2", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s2 = numeric(0))", "Argument 's2' must be a single number"),
  valueCase("gaussianKernel2d: no points", "gaussianKernel2d(matrix(0, 2, 0), matrix(0, 2, 1))", "matrix(0, 1, 0)"),
  errorCase("gaussianKernel2d: rho 1", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 1)", rhoError),
  errorCase("gaussianKernel2d: rho -1", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = -1)", rhoError),
  errorCase("gaussianKernel2d: rho 2", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 2)", rhoError),
  errorCase("gaussianKernel2d: NaN rho", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = NaN)", rhoError),
  errorCase("gaussianKernel2d: negative s1", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = -1)",
            "Argument 's1' must be a single number in (0, Inf)"),
  errorCase("gaussianKernel2d: s2 0", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s2 = 0)",
            "Argument 's2' must be a single number in (0, Inf)"),
  errorCase("gaussianKernel2d: infinite s1", "gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), s1 = Inf)",
            "Argument 's1' must be a single number in (0, Inf)"),
  valueCase("gaussianKernel2d: rho near 1", "is.finite(gaussianKernel2d(matrix(0, 2, 1), matrix(0, 2, 1), rho = 0.999999))",
            "matrix(TRUE, 1, 1)"),
  errorCase("gridPoints: negative count", "gridPoints(c(0, 0), c(1, 1), c(-1, 2))", countsError),
  errorCase("gridPoints: NA count", "gridPoints(c(0, 0), c(1, 1), c(NA, 2))", countsError),
  errorCase("gridPoints: fractional count", "gridPoints(c(0, 0), c(1, 1), c(1.5, 2))", countsError),
  errorCase("gridPoints: infinite count", "gridPoints(c(0, 0), c(1, 1), c(Inf, 1))", countsError),
  errorCase("gridPoints: three counts", "gridPoints(c(0, 0), c(1, 1), c(1, 2, 3))", countsError),
  errorCase("gridPoints: character counts", 'gridPoints(c(0, 0), c(1, 1), c("1", "2"))', countsError),
  errorCase("gridPoints: counts above the integer range", "gridPoints(c(0, 0), c(1, 1), c(2^31, 1))", countsError),
  errorCase("gridPoints: too many points", "gridPoints(c(0, 0), c(1, 1), c(1e6, 1e6))", "Argument 'counts' gives too many points"),
  errorCase("gridPoints: largest count", "gridPoints(c(0, 0), c(1, 1), c(.Machine$integer.max, 1))", "Argument 'counts' gives too many points"),
  errorCase("gridPoints: short lower", "gridPoints(0, c(1, 1), c(1, 2))", "Argument 'lower' must have length 2"),
  errorCase("gridPoints: NA extent", "gridPoints(c(0, 0), c(1, NA), c(1, 2))", "Argument 'extent' must not contain NA"),
  valueCase("gridPoints: no points", "gridPoints(c(0, 0), c(1, 1), c(0, 2))", "matrix(0, 2, 0)"),
  errorCase("sampleMedians: vector", "sampleMedians(1:3)", "Argument 'x' must be a matrix"),
  errorCase("sampleMedians: character matrix", 'sampleMedians(matrix("a"))', "Argument 'x' must be a numeric matrix"),
  errorCase("sampleMedians: NA", "sampleMedians(matrix(c(1, NA), 2))", "Argument 'x' must not contain NA"),
  errorCase("sampleMedians: NaN", "sampleMedians(matrix(c(1, NaN), 2))", "Argument 'x' must not contain NA or NaN"),
  errorCase("sampleMedians: no rows", "sampleMedians(matrix(0, 0, 2))", "Argument 'x' must have at least one row"),
  valueCase("sampleMedians: no columns", "sampleMedians(matrix(0, 2, 0))", "numeric(0)"),
  valueCase("sampleMedians: infinite values", "sampleMedians(matrix(c(1, Inf, -Inf), 3))", "1"),
  errorCase("bandExceedance: centre of wrong length", "bandExceedance(matrix(1, 2, 2), c(1, 2, 3), 1)", "Argument 'centre' must have length 1 or ncol(x)"),
  errorCase("bandExceedance: empty centre", "bandExceedance(matrix(1, 2, 2), numeric(0), 1)", "Argument 'centre' must have length 1 or ncol(x)"),
  errorCase("bandExceedance: NA centre", "bandExceedance(matrix(1, 2, 2), NA_real_, 1)", "Argument 'centre' must not contain NA"),
  errorCase("bandExceedance: two d", "bandExceedance(matrix(1, 2, 2), 1, c(1, 2))", "Argument 'd' must be a single number"),
  errorCase("bandExceedance: NA d", "bandExceedance(matrix(1, 2, 2), 1, NA_real_)", "Argument 'd' must not contain NA"),
  errorCase("bandExceedance: NaN d", "bandExceedance(matrix(1, 2, 2), 1, NaN)", dError),
  errorCase("bandExceedance: negative d", "bandExceedance(matrix(1, 2, 2), 1, -1)", dError),
  valueCase("bandExceedance: d 0 counts every value off the centre", "bandExceedance(matrix(c(1, 2), 2), 1, 0)", "0.5"),
  valueCase("bandExceedance: infinite d puts every number inside", "bandExceedance(matrix(c(1, -Inf), 2), 1, Inf)", "0"),
  valueCase("bandExceedance: no rows", "bandExceedance(matrix(0, 0, 2), 1, 1)", "c(NaN, NaN)"),
  valueCase("bandExceedance: no columns", "bandExceedance(matrix(0, 2, 0), numeric(0), 1)", "numeric(0)"),
  errorCase("readHittingSets: number", "readHittingSets(1)", "Argument 'file' must be a file name or a connection"),
  errorCase("readHittingSets: two names", 'readHittingSets(c("a", "b"))', "Argument 'file' must be a file name or a connection"),
  errorCase("runDriver: number", "runDriver(1)", "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: NA", "runDriver(NA_character_)", "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: two paths", 'runDriver(c(".", "."))', "Argument 'dir' must be a single directory path"),
  errorCase("runDriver: missing directory", 'runDriver(file.path(tempdir(), "no-such-dir"))', "Argument 'dir' must be an existing directory"),
  errorCase("findScenarios: vector", "findScenarios(1:3)", zeroOneError),
  errorCase("findScenarios: data frame of a 2", "findScenarios(data.frame(a = 2))", zeroOneError),
  errorCase("findScenarios: data frame of text", 'findScenarios(data.frame(a = "x"))',
            "Argument 'H' must be a data frame of 0/1 or logical columns"),
  errorCase("findScenarios: character matrix", 'findScenarios(matrix("a"))', zeroOneError),
  errorCase("findScenarios: NA", "findScenarios(matrix(NA))", zeroOneError),
  errorCase("findScenarios: NaN", "findScenarios(matrix(NaN))", zeroOneError),
  errorCase("findScenarios: a 2", "findScenarios(matrix(2))", zeroOneError),
  errorCase("findScenarios: a fraction", "findScenarios(matrix(0.5))", zeroOneError),
  errorCase("findScenarios: Inf", "findScenarios(matrix(Inf))", zeroOneError),
  errorCase("findScenarios: NA quiet", "findScenarios(matrix(1), quiet = NA)", quietError),
  errorCase("findScenarios: two quiet", "findScenarios(matrix(1), quiet = c(TRUE, FALSE))", quietError),
  errorCase("findScenarios: character quiet", 'findScenarios(matrix(1), quiet = "yes")', quietError),
  errorCase("findScenarios: character verbose", 'findScenarios(matrix(1), verbose = "yes")',
            "Argument 'verbose' must be TRUE or FALSE"),
  errorCase("findScenarios: verbose of an invalid Matrix object",
            paste('v <- Matrix::Matrix(c(TRUE, FALSE), 2, 1, sparse = TRUE);',
                  'methods::slot(v, "i", check = FALSE) <- c(5L, -3L); findScenarios(matrix(1), verbose = v)'),
            "Argument 'verbose' must be TRUE or FALSE"),
  valueCase("findScenarios: no rows or columns",
            "r <- findScenarios(matrix(0, 0, 0), quiet = TRUE); c(length(r$groups), length(r$scenarios))", "c(0L, 0L)"),
  valueCase("findScenarios: rows of no columns",
            "r <- findScenarios(matrix(0, 3, 0), quiet = TRUE); c(length(r$groups), length(r$scenarios))", "c(0L, 0L)"),
  valueCase("findScenarios: all-zero rows",
            "r <- findScenarios(matrix(0, 3, 4), quiet = TRUE); c(length(r$groups), length(r$scenarios))", "c(0L, 0L)"),
  errorCase("plot: scenario 0", "plot(findScenarios(exampleH, quiet = TRUE), scenario = 0)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("plot: scenario beyond the last", "plot(findScenarios(exampleH, quiet = TRUE), scenario = 99)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("plot: NA scenario", "plot(findScenarios(exampleH, quiet = TRUE), scenario = NA)",
            "Argument 'scenario' must be a single whole number in [1, 3]"),
  errorCase("sampleMedians: integer dim beyond its values", "sampleMedians(lyingMatrix(1L, c(46341L, 46341L)))", cellsError("x")),
  errorCase("sampleMedians: double dim beyond its values", "sampleMedians(lyingMatrix(1, c(100L, 100L)))", cellsError("x")),
  errorCase("maxTimesProduct: dim of A beyond its values", "maxTimesProduct(lyingMatrix(1, c(100L, 100L)), matrix(1, 100, 1))", cellsError("A")),
  errorCase("maxTimesProduct: dim of C beyond its values",
            "maxTimesProduct(matrix(1, 100, 1), matrix(1, 1, 100), lyingMatrix(0, c(100L, 100L)))", cellsError("C")),
  errorCase("gaussianKernel2d: dim of P beyond its values", "gaussianKernel2d(lyingMatrix(0, c(2L, 1000000L)), matrix(0, 2, 1))", cellsError("P")),
  errorCase("bandExceedance: dim beyond its values", "bandExceedance(lyingMatrix(1, c(3L, 3L)), 0, 1)", cellsError("x")),
  errorCase("cumulativeWeights: index dim beyond its values", "cumulativeWeights(lyingMatrix(c(1L, 1L), c(9L, 2L)), 1, 0)", cellsError("index")),
  errorCase("cumulativeWeights: logical dim beyond its values", "cumulativeWeights(lyingMatrix(TRUE, c(3L, 3L)), 1, 0)", cellsError("index")),
  errorCase("cumulativeWeights: result whose scenarios lie", "cumulativeWeights(lyingResult(), rep(1, 5), 0)", lyingResultError("x")),
  errorCase("findScenarios: dim beyond its values", "findScenarios(lyingMatrix(1, c(100L, 100L)), quiet = TRUE)", cellsError("H")),
  errorCase("findScenarios: negative dim", "findScenarios(lyingMatrix(1, c(-1L, -1L)), quiet = TRUE)", cellsError("H")),
  errorCase("findScenarios exact: dim beyond its values",
            'findScenarios(lyingMatrix(TRUE, c(3L, 3L)), method = "exact", project = FALSE)', cellsError("H")),
  errorCase("findScenarios: sparse matrix whose p slot passes its rows",
            paste('H <- methods::as(Matrix::Matrix(c(1, 0, 1, 1), 2, sparse = TRUE), "CsparseMatrix");',
                  'methods::slot(H, "p", check = FALSE) <- c(0L, 5L, 3L); findScenarios(H, quiet = TRUE)'),
            "Argument 'H' must be a valid Matrix object: first differences of 'p' slot exceed Dim[1]"),
  errorCase("hittingMatrix: dim of A beyond its values", "hittingMatrix(lyingMatrix(1, c(1L, 100L)), 1)", cellsError("A")),
  errorCase("conditionalSample: dim of A beyond its values", "conditionalSample(lyingMatrix(1, c(3L, 3L)), c(1, 1, 1))", cellsError("A")),
  errorCase("drawScenarios: dim beyond its values", "drawScenarios(lyingMatrix(TRUE, c(3L, 3L)))", cellsError("res")),
  errorCase("drawScenarios: p -1", "drawScenarios(list(lines = list(1L), p = -1))", pError),
  errorCase("drawScenarios: p 2^31", "drawScenarios(list(lines = list(1L), p = 2^31))", pError),
  errorCase("drawScenarios: two p", "drawScenarios(list(lines = list(1L), p = c(3, 4)))", pError),
  errorCase("drawScenarios: infinite p", "drawScenarios(list(lines = list(1L), p = Inf))", pError),
  errorCase("drawScenarios: NA p", "drawScenarios(list(lines = list(1L), p = NA))", pError),
  errorCase("drawScenarios: p 1e9", "drawScenarios(list(lines = list(1L), p = 1e9))", pError),
  errorCase("drawScenarios: Date p", 'drawScenarios(list(lines = list(1L), p = as.Date("2020-01-01")))', pError),
  errorCase("drawScenarios: a Date line", 'drawScenarios(list(1L, as.Date("1970-01-03")))',
            "Argument 'res' must hold lines of whole column numbers between 1 and the column count"),
  errorCase("drawScenarios: a column beyond the column cap", "drawScenarios(list(1L, 2^31))",
            "Argument 'res' must hold lines of whole column numbers between 1 and the column count"),
  errorCase("drawScenarios: weights beyond maxMemoryMB",
            "drawScenarios(list(lines = list(1L), p = 2^24), maxMemoryMB = 10)",
            "Argument 'res' has 16777216 columns, whose weights need about 256 MB, above maxMemoryMB = 10"),
  errorCase("drawScenarios: NA maxMemoryMB", "drawScenarios(list(1L), maxMemoryMB = NA)",
            "Argument 'maxMemoryMB' must be a single positive number"),
  errorCase("drawScenarios: a result of the projection", "drawScenarios(findScenarios(exampleH, quiet = TRUE))",
            paste("Argument 'res' must be a result of findScenarios(H, method = \"exact\", project = FALSE),",
                  "which keeps the lines of H, or H itself: a result with project = TRUE holds the projected lines only")),
  errorCase("findScenarios: list p 2^31", "findScenarios(structure(list(1L), p = 2^31))", hColumnsError),
  errorCase("findScenarios: infinite list p", "findScenarios(structure(list(1L), p = Inf))", hColumnsError),
  errorCase("findScenarios: NA list p", "findScenarios(structure(list(1L), p = NA))",
            "Argument 'H' must have a \"p\" attribute of at least its largest column number"),
  errorCase("findScenarios: a Date line", 'findScenarios(list(1L, as.Date("1970-01-03")))',
            "Argument 'H' must be a list of vectors of 1-based column numbers"),
  errorCase("as.data.frame: a result without scenarios",
            "r <- findScenarios(exampleH, quiet = TRUE); r$scenarios <- NULL; as.data.frame(r)", noScenariosError),
  errorCase("format: a result without scenarios",
            "r <- findScenarios(exampleH, quiet = TRUE); r$scenarios <- NULL; format(r)", noScenariosError),
  errorCase("format: scenarios whose dim lies", "format(lyingResult())", lyingResultError("x")),
  errorCase("length: scenarios whose dim lies", "length(lyingResult())", lyingResultError("x")),
  errorCase("[: scenarios whose dim lies", "lyingResult()[1]", lyingResultError("x")),
  errorCase("print: scenarios whose dim lies", "print(lyingResult())", lyingResultError("x")),
  errorCase("summary: scenarios whose dim lies", "summary(lyingResult())", lyingResultError("object")),
  errorCase("as.data.frame: scenarios whose dim lies", "as.data.frame(lyingResult())", lyingResultError("x")),
  errorCase("plot: scenarios whose dim lies", "plot(lyingResult())", lyingResultError("x")),
  errorCase("summary: scenarios of a Matrix object",
            'r <- findScenarios(exampleH, quiet = TRUE); r$scenarios <- Matrix::Matrix(scenarioMatrix(r), sparse = TRUE); summary(r)',
            "Argument 'object' must be a result of findScenarios(): its field 'scenarios' is an S4 object"),
  errorCase("print: comparison whose missed scenarios lie",
            "r <- compareMethods(exampleH); r$missed <- lyingMatrix(TRUE, c(5L, 9L)); print(r)",
            "Argument 'x' must be a result of compareMethods(): its field 'missed' must be a matrix of nrow * ncol values"),
  errorCase("plot: H of a Matrix object",
            'r <- findScenarios(exampleH, quiet = TRUE); r$H <- Matrix::Matrix(r$H, sparse = TRUE); plot(r)',
            "Argument 'x' must be a result of findScenarios(): its field 'H' is an S4 object")
)

# Raw calls of the registered routines, each with counts that match its
# vectors: R refuses wrong types, argument counts and NA without NAOK itself,
# and the routines handle zero and negative counts without writing.
rawCases <- list(
  errorCase(".C tarvexInner: double count", '.C("tarvexInner", 1.5, 1, 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 1 in call to tarvexInner"),
  errorCase(".C tarvexInner: too few arguments", '.C("tarvexInner", 1L, 1, 1, PACKAGE = "tarvex")',
            "Incorrect number of arguments (3), expecting 4 for 'tarvexInner'"),
  errorCase(".C tarvexInner: NA without NAOK", '.C("tarvexInner", 1L, NA_real_, 1, 0, PACKAGE = "tarvex")',
            "NA/NaN/Inf in foreign function call (arg 2)"),
  errorCase(".C tarvexInner: character vector", '.C("tarvexInner", 1L, "a", 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 2 in call to tarvexInner"),
  valueCase(".C tarvexInner: n 0", '.C("tarvexInner", 0L, 5, 5, 0, PACKAGE = "tarvex")[[4]]', "0"),
  valueCase(".C tarvexInner: negative n", '.C("tarvexInner", -5L, 5, 5, 0, PACKAGE = "tarvex")[[4]]', "0"),
  errorCase(".C tarvexInner2: double counts", '.C("tarvexInner2", 1, 1L, 1L, 1, 1, 0, PACKAGE = "tarvex")',
            "wrong type for argument 1 in call to tarvexInner2"),
  valueCase(".C tarvexInner2: n 0 keeps C", '.C("tarvexInner2", 0L, 1L, 1L, 1, 1, C = 7, PACKAGE = "tarvex")$C', "7"),
  valueCase(".C tarvexInner2: negative m keeps C", '.C("tarvexInner2", 1L, -1L, 1L, 1, 1, C = 7, PACKAGE = "tarvex")$C', "7"),
  errorCase(".C getWeights: double first argument",
            '.C("getWeights", 0, 1, 0, 0, 1L, 1L, 1L, 0L, 0, PACKAGE = "tarvex")',
            "wrong type for argument 1 in call to getWeights"),
  errorCase(".C getWeights: too many arguments",
            '.C("getWeights", 0L, 1, 0, 0, 1L, 1L, 1L, 0L, 0, 0, PACKAGE = "tarvex")',
            "Incorrect number of arguments (10), expecting 9 for 'getWeights'"),
  valueCase(".C getWeights: N 0 writes nothing",
            '.C("getWeights", 0L, 1, 0, 0, 0L, 1L, 1L, 0L, w = 7, PACKAGE = "tarvex")$w', "7"),
  valueCase(".C getWeights: negative N writes nothing",
            '.C("getWeights", 0L, 1, 0, 0, -1L, 1L, 1L, 0L, w = 7, PACKAGE = "tarvex")$w', "7"),
  valueCase(".C getWeights: negative K reads no index",
            '.C("getWeights", 0L, 1, 0, 0, 2L, -3L, 1L, 0L, w = double(2), PACKAGE = "tarvex")$w', "c(0.5, 1)"),
  valueCase(".C pickWeight: N 0", '.C("pickWeight", 0L, 0, 0.5, pick = 9L, PACKAGE = "tarvex")$pick', "0L"),
  valueCase(".C pickWeight: negative N", '.C("pickWeight", -3L, 0, 0.5, pick = 9L, PACKAGE = "tarvex")$pick', "-3L"),
  valueCase(".C HP2dC: no points of P",
            '.C("HP2dC", 0, 1, 1, 0L, c(0, 0), 1L, c(0, 0), k = 7, PACKAGE = "tarvex")$k', "7"),
  valueCase(".C HP2dC: negative count of Q",
            '.C("HP2dC", 0, 1, 1, 1L, c(0, 0), -1L, c(0, 0), k = 7, PACKAGE = "tarvex")$k', "7"),
  valueCase(".C getGridC: a zero count", '.C("getGridC", c(0, 0), c(1, 1), c(0L, 5L), g = 7, PACKAGE = "tarvex")$g', "7"),
  valueCase(".C getGridC: a negative count", '.C("getGridC", c(0, 0), c(1, 1), c(-1L, 3L), g = 7, PACKAGE = "tarvex")$g', "7"),
  valueCase(".C getMedianC: m 0 gives NA", '.C("getMedianC", 2L, 0L, double(0), m = double(2), PACKAGE = "tarvex")$m',
            "c(NA_real_, NA_real_)"),
  valueCase(".C getMedianC: negative m gives NA", '.C("getMedianC", 1L, -4L, 1, m = 0, PACKAGE = "tarvex")$m', "NA_real_"),
  valueCase(".C getMedianC: negative n writes nothing", '.C("getMedianC", -2L, 1L, 1, m = 7, PACKAGE = "tarvex")$m', "7"),
  valueCase(".C getMDPC: m 0 gives NaN", '.C("getMDPC", 1L, 0L, 1, 0, 1, p = 7, PACKAGE = "tarvex")$p', "NaN"),
  valueCase(".C getMDPC: negative n writes nothing", '.C("getMDPC", -1L, 1L, 1, 0, 1, p = 7, PACKAGE = "tarvex")$p', "7"),
  errorCase(".C tests: an argument", '.C("tests", 1, PACKAGE = "tarvex")', "Incorrect number of arguments (1), expecting 0 for 'tests'"),
  errorCase(".C tests: no matrix file", '.C("tests", PACKAGE = "tarvex")',
            "cannot open matrix.txt: No such file or directory; the matrix is refused."),
  valueCase(".Call findScenarios: double matrix",
            '.Call("tarvex_findScenarios", matrix(1), TRUE, PACKAGE = "tarvex")[[1]]', "list(1L)"),
  errorCase(".Call findScenarios: NULL", '.Call("tarvex_findScenarios", NULL, TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenarios: one argument", '.Call("tarvex_findScenarios", matrix(1L), PACKAGE = "tarvex")',
            "Incorrect number of arguments (1), expecting 2 for 'tarvex_findScenarios'"),
  errorCase(".Call findScenarios: a 2 in an integer matrix",
            '.Call("tarvex_findScenarios", matrix(c(0L, 1L, 2L, 1L), 2), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: NA in an integer matrix",
            '.Call("tarvex_findScenarios", matrix(c(0L, NA), 2), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: NA in a logical matrix",
            '.Call("tarvex_findScenarios", matrix(c(TRUE, NA), 2), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: NaN in a double matrix",
            '.Call("tarvex_findScenarios", matrix(c(1, NaN), 2), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: -1 in a double matrix",
            '.Call("tarvex_findScenarios", matrix(c(1, -1), 2), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: character matrix",
            '.Call("tarvex_findScenarios", matrix("1"), TRUE, PACKAGE = "tarvex")', zeroOneError),
  errorCase(".Call findScenarios: NA quiet", '.Call("tarvex_findScenarios", matrix(TRUE), NA, PACKAGE = "tarvex")',
            quietError),
  errorCase(".Call findScenarios: NULL quiet",
            '.Call("tarvex_findScenarios", matrix(TRUE), NULL, PACKAGE = "tarvex")', quietError),
  valueCase(".Call findScenarios: logical, integer and double matrices agree",
            paste('r <- lapply(list(exampleH == 1, matrix(as.integer(exampleH), 4), exampleH),',
                  'function(H) .Call("tarvex_findScenarios", H, TRUE, PACKAGE = "tarvex"));',
                  'identical(r[[1]], r[[2]]) && identical(r[[2]], r[[3]]) && ncol(r[[1]][[2]]) == 3'),
            "TRUE"),
  errorCase(".Call findScenarios: integer vector", '.Call("tarvex_findScenarios", c(1L, 1L), TRUE, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call findScenariosExact: maxScenarios -1",
            '.Call("tarvex_findScenariosExact", matrix(1), -1, PACKAGE = "tarvex")', maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios NaN",
            '.Call("tarvex_findScenariosExact", matrix(1), NaN, PACKAGE = "tarvex")', maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios 1e300",
            '.Call("tarvex_findScenariosExact", matrix(1), 1e300, PACKAGE = "tarvex")', maxScenariosError),
  errorCase(".Call findScenariosExact: maxScenarios NA integer",
            '.Call("tarvex_findScenariosExact", matrix(1), NA_integer_, PACKAGE = "tarvex")', maxScenariosError),
  errorCase(".Call findScenariosExact: two maxScenarios",
            '.Call("tarvex_findScenariosExact", matrix(1), c(1, 2), PACKAGE = "tarvex")', maxScenariosError),
  errorCase(".Call findScenariosExact: a 2", '.Call("tarvex_findScenariosExact", matrix(2), 1, PACKAGE = "tarvex")',
            zeroOneError),
  errorCase(".Call bandExceedance: rows beyond the block",
            '.Call("tarvex_bandExceedance", 1, 100000000L, 1L, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: negative rows",
            '.Call("tarvex_bandExceedance", 1, -1L, 1L, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: NA columns",
            '.Call("tarvex_bandExceedance", 1, 1L, NA_integer_, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: integer block",
            '.Call("tarvex_bandExceedance", 1L, 1L, 1L, 0, 1, PACKAGE = "tarvex")', bandBlockError),
  errorCase(".Call bandExceedance: centres too short",
            '.Call("tarvex_bandExceedance", c(1, 2), 1L, 2L, 0, 1, PACKAGE = "tarvex")',
            "Argument 'centre' must be a double vector of length ncol(x)"),
  errorCase(".Call bandExceedance: no d",
            '.Call("tarvex_bandExceedance", 1, 1L, 1L, 0, double(0), PACKAGE = "tarvex")',
            "Argument 'd' must be a single number"),
  errorCase(".Call maxTimesInner: y shorter than x", '.Call("tarvex_maxTimesInner", c(1, 2, 3), 1, PACKAGE = "tarvex")',
            "Argument 'y' must have the same length as 'x'"),
  errorCase(".Call maxTimesProduct: inner sizes differ",
            '.Call("tarvex_maxTimesProduct", matrix(1, 2, 3), matrix(1, 1, 2), NULL, PACKAGE = "tarvex")',
            "Argument 'B' must have as many rows as 'A' has columns"),
  errorCase(".Call maxTimesProduct: C of wrong shape",
            '.Call("tarvex_maxTimesProduct", matrix(1, 2, 3), matrix(1, 3, 2), matrix(0, 1, 1), PACKAGE = "tarvex")',
            "Argument 'C' must be an nrow(A) x ncol(B) matrix"),
  errorCase(".Call cumulativeWeights: lambda shorter than zHat",
            '.Call("tarvex_cumulativeWeights", matrix(1L), c(1, 2), 1L, 1, NULL, PACKAGE = "tarvex")',
            "Argument 'lambda' must have the same length as 'zHat'"),
  errorCase(".Call cumulativeWeights: alpha shorter than zHat",
            '.Call("tarvex_cumulativeWeights", matrix(1L), c(1, 2), 2L, NULL, 1, PACKAGE = "tarvex")',
            "Argument 'alpha' must have the same length as 'zHat'"),
  errorCase(".Call sampleMedians: dim beyond its values",
            '.Call("tarvex_sampleMedians", lyingMatrix(1, c(100L, 100L)), PACKAGE = "tarvex")', cellsError("x")),
  errorCase(".Call maxTimesProduct: dim of B beyond its values",
            '.Call("tarvex_maxTimesProduct", matrix(1, 1, 100), lyingMatrix(1, c(100L, 100L)), NULL, PACKAGE = "tarvex")',
            cellsError("B")),
  errorCase(".Call cumulativeWeights: dim beyond its values",
            '.Call("tarvex_cumulativeWeights", lyingMatrix(1L, c(9L, 2L)), 1, 0L, NULL, NULL, PACKAGE = "tarvex")',
            cellsError("index")),
  errorCase(".Call emptyRows: dim beyond its values",
            '.Call("tarvex_emptyRows", lyingMatrix(1, c(100L, 100L)), PACKAGE = "tarvex")', cellsError("H")),
  errorCase(".Call findScenarios: dim beyond its values",
            '.Call("tarvex_findScenarios", lyingMatrix(TRUE, c(100L, 100L)), TRUE, PACKAGE = "tarvex")', cellsError("H")),
  errorCase(".Call hittingMatrix: dim beyond its values",
            '.Call("tarvex_hittingMatrix", lyingMatrix(1, c(1L, 100L)), 1, 0, PACKAGE = "tarvex")', cellsError("A")),
  valueCase(".Call bandExceedance: checked call", '.Call("tarvex_bandExceedance", c(1, 5), 2L, 1L, 0, 2, PACKAGE = "tarvex")',
            "0.5")
)

test_that("every bad input gives its R error or documented result, and R survives", {
  cases <- c(wrapperCases, rawCases)
  names <- vapply(cases, `[[`, "", "name")
  expect_false(anyDuplicated(names) > 0)
  child <- runChild(caseRunner, function(dir) {
    saveRDS(lapply(cases, function(case) {
      list(name = case$name, code = case$code,
           value = if (is.null(case$value)) "NULL" else case$value)
    }), file.path(dir, "cases.rds"))
  })
  on.exit(unlink(child$dir, recursive = TRUE))
  lines <- child$lines
  expect_identical(child$status, 0L)
  expect_true("ALL CASES RUN" %in% lines, label = paste(tail(lines, 5), collapse = "\n"))
  results <- strsplit(grep("^RESULT\t", lines, value = TRUE), "\t", fixed = TRUE)
  outcome <- stats::setNames(vapply(results, `[`, "", 3L), vapply(results, `[`, "", 2L))
  for (case in cases) {
    want <- if (is.null(case$error)) "value: TRUE" else paste("error:", case$error)
    expect_identical(unname(outcome[case$name]), want, label = case$name)
  }
})

# Resource bounds: inputs that announce or imply more work or memory than a
# run can take end in their documented message or an R error, quickly, and
# the R session goes on.

test_that("matrix headers announcing impossible sizes are refused and the run ends cleanly", {
  headers <- c(bothHuge = "2147483647 2147483647", noRowsHugeColumns = "0 2000000000",
               rowsAboveLimit = "16777217 1\n1", negativeRows = "-5 3")
  code <- c(sprintf("for (name in %s) {", paste(deparse(names(headers)), collapse = "")),
            '  e <- tryCatch({ runDriver(name); "no error" }, error = conditionMessage)',
            '  cat("SURVIVED", name, e, "\\n")',
            "}")
  child <- runChild(code, function(dir) {
    for (name in names(headers)) {
      dir.create(file.path(dir, name))
      writeLines(headers[[name]], file.path(dir, name, "matrix.txt"))
    }
  })
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  for (name in names(headers)) {
    size <- sub("\n.*", "", sub(" ", ",", headers[[name]]))
    refusal <- sprintf(paste0("matrix.txt: %s is not a size that can be read (negative, ",
                              "or more than 16777216 cells); the matrix is refused."), size)
    expect_true(refusal %in% child$lines, label = name)
    expect_true(paste("SURVIVED", name, refusal, "") %in% child$lines, label = name)
    expect_identical(sort(list.files(file.path(child$dir, name))), "matrix.txt", label = name)
  }
})

# Five lines of one column each force their columns, which takes away the
# five lines that join them to five disjoint lines of 11 columns; those are
# left as one block of 11^5 = 161051 combinations, above the limit of 100000.
refusedBlock <- function() {
  lines <- list()
  for (i in 1:5) {
    block <- 5 + (i - 1) * 11 + seq_len(11)
    lines <- c(lines, list(i, c(i, block), block))
  }
  t(vapply(lines, function(l) as.integer(seq_len(60) %in% l), integer(60)))
}

test_that("a disjoint block beyond the enumeration limit is refused with its message", {
  child <- runChild(c('runDriver("."); cat("SURVIVED\\n")',
                      'r <- findScenarios(as.matrix(read.table("matrix.txt", skip = 1)), quiet = TRUE)',
                      'cat("SCENARIOS", length(r$scenarios), r$rank, "\\n")'),
                    function(dir) writeMatrixFile(refusedBlock(), file.path(dir, "matrix.txt")))
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  expect_true("11 11 11 11 11 Total size of H larger than 161051! Aborted." %in% child$lines)
  expect_true("SURVIVED" %in% child$lines)
  expect_true("SCENARIOS 0 NA " %in% child$lines)
  expect_identical(readChar(file.path(child$dir, "Js.txt"), 100L), "161051 ")
  expect_identical(readLines(file.path(child$dir, "HHJs.txt")), "0 ")
})

test_that("a very deep search of the driver stops on an interrupt and R goes on", {
  child <- runChild(c(
    # The driver waits at its first stop poll until the limit comes.
    'tarvex:::holdStopPolls(TRUE)',
    # One top-level call: a transient time limit ends with the call it is set in.
    'message <- local({',
    '  setTimeLimit(elapsed = 1, transient = TRUE)',
    '  on.exit(setTimeLimit())',
    '  tryCatch({ runDriver("."); "finished" }, error = conditionMessage)',
    '})',
    'tarvex:::holdStopPolls(FALSE)',
    'cat("OUTCOME", message, "\\n")',
    'cat("AFTER", findScenarios(rbind(c(1, 1, 0), c(0, 1, 1)), quiet = TRUE)$groups[[1]], "\\n")'),
    function(dir) writeMatrixFile(regularLines(90, seed = 1), file.path(dir, "matrix.txt")))
  on.exit(unlink(child$dir, recursive = TRUE))
  expect_identical(child$status, 0L)
  expect_true("OUTCOME reached elapsed time limit " %in% child$lines)
  expect_true("AFTER 2 " %in% child$lines)
})

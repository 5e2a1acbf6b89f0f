rawWeights <- function(index, zHat, code, lambda = double(length(zHat)),
                       alpha = double(length(zHat)), out = double(ncol(index))) {
  .C("getWeights", 0L, as.double(zHat), as.double(lambda), as.double(alpha),
     ncol(index), nrow(index), as.integer(index), as.integer(code), w = out,
     NAOK = TRUE, PACKAGE = "tarvex")$w
}

# The weights written out as the formulas stand, one operation at a time.
referenceWeights <- function(index, zHat, code, lambda, alpha) {
  w <- numeric(ncol(index))
  for (j in seq_len(ncol(index))) {
    v <- 1
    for (i in index[, j]) {
      z <- zHat[i]
      if (code == 0) v <- v / z
      if (code == 1) {
        e <- exp(-lambda[i] * z)
        v <- ((e * (v * lambda[i])) / (1 - e)) * z
      }
      if (code == 2) v <- (v * alpha[i]) / (z^alpha[i] - 1)
    }
    w[j] <- v
  }
  total <- 0
  for (v in w) total <- total + v
  out <- w
  out[1] <- w[1] / total
  for (j in seq_along(w)[-1]) out[j] <- w[j] / total + out[j - 1]
  out
}

test_that("getWeights gives the worked cumulative weights", {
  cases <- list(
    list(name = "code 0, weights 1 and 1/3", index = matrix(1:2, 1),
         zHat = c(1, 3), code = 0, want = c(0.75, 1.0)),
    list(name = "K = 0 gives steps of 1/3", index = matrix(integer(), 0, 3),
         zHat = 1, code = 0, want = c(1 / 3, 1 / 3 + 1 / 3, 1 / 3 + (1 / 3 + 1 / 3))),
    list(name = "code 5 weighs every scenario 1", index = matrix(c(1, 2, 2, 1), 2),
         zHat = c(0.3, 7), code = 5, want = c(0.5, 1.0)),
    list(name = "negative code weighs every scenario 1", index = matrix(1:2, 1),
         zHat = c(0.3, 7), code = -1, want = c(0.5, 1.0))
  )
  for (case in cases) {
    got <- consoleText(raw <- rawWeights(case$index, case$zHat, case$code))
    expect_identical(raw, case$want, label = case$name)
    expect_identical(got, "", label = case$name)
    if (case$code %in% 0:2) {
      expect_identical(cumulativeWeights(case$index, case$zHat, case$code),
                       case$want, label = case$name)
    }
  }
})

test_that("getWeights agrees bit for bit with the formulas for every code", {
  set.seed(7)
  zHat <- runif(12, 0.1, 3)
  lambda <- runif(12, 0.2, 2)
  alpha <- runif(12, 0.5, 4)
  index <- matrix(sample(12, 4 * 9, replace = TRUE), 4, 9)
  for (code in 0:2) {
    want <- referenceWeights(index, zHat, code, lambda, alpha)
    expect_identical(rawWeights(index, zHat, code, lambda, alpha), want,
                     label = sprintf("code %d", code))
    expect_identical(cumulativeWeights(index, zHat, code, lambda, alpha), want,
                     label = sprintf("code %d wrapper", code))
  }
})

test_that("getWeights warns once per table entry with a negative zHat", {
  index <- matrix(c(1, 2, 1, 3), 2)  # index 1 (negative) in both scenarios
  zHat <- c(-2, 1, 4)
  warning <- "warning! zHat < 0!\n"
  text <- consoleText(raw <- rawWeights(index, zHat, 0))
  expect_identical(text, strrep(warning, 2))
  # Both weights are negative (-1/2 and -1/8): the computation went on.
  expect_identical(raw, c(-0.5 / -0.625, -0.5 / -0.625 + -0.125 / -0.625))
  # The wrapper raises one R warning instead, with the count, and prints nothing.
  expect_identical(consoleText(expect_warning(w <- cumulativeWeights(index, zHat, "frechet"),
                                              "zHat is negative in 2 entries of the index table",
                                              fixed = TRUE, class = "tarvexNegativeZHatWarning")),
                   "")
  expect_identical(w, raw)
  # -0.0 and NaN are not negative.
  quiet <- consoleText(rawWeights(matrix(1:2, 1), c(-0, NaN), 5))
  expect_identical(quiet, "")
})

test_that("getWeights with N < 1 writes nothing", {
  for (N in c(0L, -3L)) {
    out <- .C("getWeights", 0L, 1, 1, 1, N, 1L, 1L, 0L, w = c(9, 9),
              PACKAGE = "tarvex")$w
    expect_identical(out, c(9, 9), label = sprintf("N = %d", N))
  }
  expect_identical(cumulativeWeights(matrix(integer(), 1, 0), 1, 0), double())
})

# The .Call entry behind pickScenario(), which takes any u and any weights.
entryPick <- function(cumulative, u) {
  .Call("tarvex_pickScenarios", as.double(cumulative), as.double(u), PACKAGE = "tarvex")
}

test_that("pickWeight places u on the cumulative weights", {
  c3 <- c(0.2, 0.5, 1.0)
  cases <- list(
    list(name = "below the first", u = 0.1, want = 1L),
    list(name = "equal to the first picks the second", u = 0.2, want = 2L),
    list(name = "equal to the second picks the third", u = 0.5, want = 3L),
    list(name = "inside the last", u = 0.7, want = 3L),
    list(name = "equal to the last", u = 1.0, want = 3L),
    list(name = "above every weight", u = 2, want = 3L),
    list(name = "negative u", u = -1, want = 1L),
    list(name = "NaN u falls to the last", u = NaN, want = 3L)
  )
  for (case in cases) {
    raw <- .C("pickWeight", 3L, c3, case$u, r = -7L, NAOK = TRUE,
              PACKAGE = "tarvex")$r
    expect_identical(raw, case$want, label = case$name)
    expect_identical(entryPick(c3, case$u), case$want, label = case$name)
    if (isTRUE(case$u >= 0 && case$u <= 1)) {
      expect_identical(pickScenario(c3, case$u), case$want, label = case$name)
    } else {
      expect_error(pickScenario(c3, case$u), "Argument 'u' must hold numbers in [0, 1]",
                   fixed = TRUE, label = case$name)
    }
  }
  for (N in c(0L, -2L)) {
    raw <- .C("pickWeight", N, 0.5, 0.3, r = -7L, PACKAGE = "tarvex")$r
    expect_identical(raw, N, label = sprintf("N = %d", N))
  }
  expect_identical(entryPick(double(), 0.3), 0L)
  expect_error(pickScenario(double(), 0.3),
               "Argument 'cumulative' must hold at least one cumulative weight", fixed = TRUE)
})

test_that("pickScenario draws u from R's generator by default", {
  w <- c(0.1, 0.35, 0.6, 1)
  set.seed(99)
  u <- runif(5)
  want <- vapply(u, function(x) pickScenario(w, x), integer(1))
  set.seed(99)
  got <- vapply(1:5, function(i) pickScenario(w), integer(1))
  expect_identical(got, want)
})

test_that("the weight wrappers name the argument that is wrong", {
  ix <- matrix(1:2, 1)
  countError <- "Argument 'n' must be a single whole number in [0, 2147483647]"
  errors <- list(
    list(quote(cumulativeWeights(1:2, c(1, 2), 0)), "Argument 'x' must be a numeric matrix"),
    list(quote(cumulativeWeights(x = "a", 1, "frechet")), "Argument 'x' must be a numeric matrix"),
    list(quote(cumulativeWeights(list(c(1, 3)), c(1, 2), 0)),
         "Argument 'x' must hold index numbers between 1 and length(zHat)"),
    # The first faulty entry decides, as in the native entry.
    list(quote(cumulativeWeights(matrix(c(0, NA), 1), c(1, 2), 0)),
         "Argument 'x' must hold index numbers between 1 and length(zHat)"),
    list(quote(cumulativeWeights(matrix(c(NA, 0), 1), c(1, 2), 0)),
         "Argument 'x' must not contain NA"),
    list(quote(cumulativeWeights(matrix(c(1.5, 3), 1), c(1, 2), 0)),
         "Argument 'x' must hold whole numbers"),
    list(quote(cumulativeWeights(matrix(c(2.5, 1), 1), c(1, 2), 0)),
         "Argument 'x' must hold index numbers between 1 and length(zHat)"),
    list(quote(cumulativeWeights(matrix(c(1, NA), 1), c(1, 2), 0)),
         "Argument 'x' must not contain NA"),
    list(quote(cumulativeWeights(matrix(c(1, 1.5), 1), c(1, 2), 0)),
         "Argument 'x' must hold whole numbers"),
    list(quote(cumulativeWeights(matrix(c(0, 1), 1), c(1, 2), 0)),
         "Argument 'x' must hold index numbers between 1 and length(zHat)"),
    list(quote(cumulativeWeights(matrix(c(1, 3), 1), c(1, 2), 0)),
         "Argument 'x' must hold index numbers between 1 and length(zHat)"),
    list(quote(cumulativeWeights(ix, c(1, NA), 0)), "Argument 'zHat' must not contain NA"),
    list(quote(cumulativeWeights(ix, "a", 0)), "Argument 'zHat' must be a numeric vector"),
    list(quote(cumulativeWeights(ix, c(1, 2), 0.5)),
         "Argument 'code' must be a single whole number"),
    list(quote(cumulativeWeights(ix, c(1, 2), 1)), "Argument 'lambda' is required for code 1"),
    list(quote(cumulativeWeights(ix, c(1, 2), 1, lambda = 1)),
         "Argument 'lambda' must have the same length as 'zHat'"),
    list(quote(cumulativeWeights(ix, c(1, 2), 2)), "Argument 'alpha' is required for code 2"),
    list(quote(cumulativeWeights(ix, c(1, 2), 2, alpha = c(1, NA))),
         "Argument 'alpha' must not contain NA"),
    list(quote(pickScenario("a", 0.5)), "Argument 'cumulative' must be a numeric vector"),
    list(quote(pickScenario(c(0.5, 1), "a")), "Argument 'u' must be a numeric vector"),
    list(quote(pickScenario(c(0.5, NA), 0.1)), "Argument 'cumulative' must not contain NA"),
    list(quote(cumulativeWeights(ix, c(1, 2), 3)),
         "Argument 'code' must be 0 (frechet), 1 (exponential) or 2 (pareto)"),
    list(quote(cumulativeWeights(ix, c(1, 2), code = -1)),
         "Argument 'code' must be 0 (frechet), 1 (exponential) or 2 (pareto)"),
    list(quote(cumulativeWeights(ix, c(1, 2), "gumbel")),
         "Argument 'family' must be \"frechet\", \"exponential\" or \"pareto\""),
    list(quote(cumulativeWeights(ix, c(1, 2))), "Argument 'family' is required"),
    list(quote(cumulativeWeights(matrix(c(TRUE, TRUE, FALSE, TRUE), 2), c(1, 2), "frechet")),
         "Argument 'x' must have the same number of TRUE in every column"),
    list(quote(pickScenario(c(0.5, 1), NA_real_)), "Argument 'u' must not contain NA"),
    # n is the count of draws when u is left out.
    list(quote(pickScenario(c(0.5, 1), n = NULL)), countError),
    list(quote(pickScenario(c(0.5, 1), n = "a")), countError),
    list(quote(pickScenario(c(0.5, 1), n = c(2, 3))), countError),
    list(quote(pickScenario(c(0.5, 1), n = 1.5)), countError),
    list(quote(pickScenario(c(0.5, 1), n = -1)), countError),
    list(quote(pickScenario(c(0.5, 1), n = factor("a"))), countError),
    list(quote(pickScenario(c(0.5, 1), n = 1i)), countError)
  )
  for (case in errors) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
  }
  # With u given, n is not read.
  expect_identical(pickScenario(c(0.5, 1), c(0.2, 0.7), n = NULL), c(1L, 2L))
  expect_identical(pickScenario(c(0.5, 1), n = 0), integer(0))
})

test_that("R refuses weight .C calls with the wrong count or types", {
  expect_error(.C("getWeights", 0L, 1, 1, 1, 1L, 1L, 1L, 0L, PACKAGE = "tarvex"),
               "Incorrect number of arguments")
  expect_error(.C("getWeights", 0L, 1, 1, 1, 1, 1L, 1L, 0L, 0, PACKAGE = "tarvex"),
               "wrong type for argument 5")
  expect_error(.C("pickWeight", 1L, 1, 0.5, PACKAGE = "tarvex"),
               "Incorrect number of arguments")
  expect_error(.C("pickWeight", 1L, 1, 0.5, 0, PACKAGE = "tarvex"),
               "wrong type for argument 4")
})

# Bad input, each row in a child R (expectCasesInChild): indices out of
# range, NA, NaN and infinite numbers, missing law parameters, lying
# matrices and results, and raw .C and .Call calls with counts that match
# their vectors.
numberError <- "must be a single whole number in [-2147483647, 2147483647]"
indexRange <- "Argument 'x' must hold index numbers between 1 and length(zHat)"
zHatError <- "Argument 'zHat' must hold finite numbers other than 0"
alphaError <- "Argument 'alpha' must hold numbers in (0, Inf)"
cumulativeError <- "Argument 'cumulative' must be nondecreasing and free of NaN"
uError <- "Argument 'u' must hold numbers in [0, 1]"
weightsBadInput <- list(
  errorCase("cumulativeWeights: vector index", "cumulativeWeights(1, 1, 0)",
            "Argument 'x' must be a numeric matrix"),
  errorCase("cumulativeWeights: character index", 'cumulativeWeights(matrix("1"), 1, 0)',
            "Argument 'x' must be a numeric matrix"),
  errorCase("cumulativeWeights: index 0", "cumulativeWeights(matrix(0), 1, 0)", indexRange),
  errorCase("cumulativeWeights: index beyond zHat", "cumulativeWeights(matrix(2), 1, 0)",
            indexRange),
  errorCase("cumulativeWeights: huge index", "cumulativeWeights(matrix(2^40), 1, 0)", indexRange),
  errorCase("cumulativeWeights: NA index", "cumulativeWeights(matrix(NA_real_), 1, 0)",
            "Argument 'x' must not contain NA"),
  errorCase("cumulativeWeights: fractional index", "cumulativeWeights(matrix(1.5), c(1, 2), 0)",
            "Argument 'x' must hold whole numbers"),
  errorCase("cumulativeWeights: empty zHat", "cumulativeWeights(matrix(1), numeric(0), 0)",
            indexRange),
  errorCase("cumulativeWeights: character zHat", 'cumulativeWeights(matrix(1), "1", 0)',
            "Argument 'zHat' must be a numeric vector"),
  errorCase("cumulativeWeights: NA zHat", "cumulativeWeights(matrix(1), NA_real_, 0)",
            "Argument 'zHat' must not contain NA"),
  errorCase("cumulativeWeights: NA code", "cumulativeWeights(matrix(1), 1, NA)",
            paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: fractional code", "cumulativeWeights(matrix(1), 1, 1.5)",
            paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: huge code", "cumulativeWeights(matrix(1), 1, 1e10)",
            paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: two codes", "cumulativeWeights(matrix(1), 1, c(0, 1))",
            paste("Argument 'code'", numberError)),
  errorCase("cumulativeWeights: lambda missing", "cumulativeWeights(matrix(1), 1, 1)",
            "Argument 'lambda' is required for code 1"),
  errorCase("cumulativeWeights: alpha missing", "cumulativeWeights(matrix(1), 1, 2)",
            "Argument 'alpha' is required for code 2"),
  errorCase("cumulativeWeights: lambda too short",
            "cumulativeWeights(matrix(1), c(1, 2), 1, lambda = 1)",
            "Argument 'lambda' must have the same length as 'zHat'"),
  errorCase("cumulativeWeights: NA alpha", "cumulativeWeights(matrix(1), 1, 2, alpha = NA_real_)",
            "Argument 'alpha' must not contain NA"),
  valueCase("cumulativeWeights: no scenarios", "cumulativeWeights(matrix(0, 0, 0), 1, 0)",
            "numeric(0)"),
  valueCase("cumulativeWeights: scenarios of no index", "cumulativeWeights(matrix(0, 0, 3), 1, 0)",
            "cumsum(rep(1 / 3, 3))"),
  errorCase("cumulativeWeights: zero zHat", "cumulativeWeights(matrix(1), 0, 0)", zHatError),
  errorCase("cumulativeWeights: infinite zHat", "cumulativeWeights(matrix(1), Inf, 0)", zHatError),
  errorCase("cumulativeWeights: NaN zHat", "cumulativeWeights(matrix(1:2, 1), c(1, NaN), 0)",
            zHatError),
  errorCase("cumulativeWeights: negative alpha", "cumulativeWeights(matrix(1), 2, 2, alpha = -1)",
            alphaError),
  errorCase("cumulativeWeights: alpha 0", "cumulativeWeights(matrix(1), 2, 2, alpha = 0)",
            alphaError),
  errorCase("cumulativeWeights: NaN alpha", "cumulativeWeights(matrix(1), 2, 2, alpha = NaN)",
            alphaError),
  valueCase("cumulativeWeights: negative zHat warns and goes on",
            "suppressWarnings(cumulativeWeights(matrix(1:2, 1), c(-1, 1), 0))", "c(-Inf, NaN)"),
  errorCase("pickScenario: character", 'pickScenario("a", 0.5)',
            "Argument 'cumulative' must be a numeric vector"),
  errorCase("pickScenario: NA cumulative", "pickScenario(NA_real_, 0.5)",
            "Argument 'cumulative' must not contain NA"),
  errorCase("pickScenario: NA u", "pickScenario(c(0.5, 1), NA_real_)",
            "Argument 'u' must not contain NA"),
  valueCase("pickScenario: two u", "pickScenario(c(0.5, 1), c(0.1, 0.2))", "c(1L, 1L)"),
  valueCase("pickScenario: empty u", "pickScenario(c(0.5, 1), numeric(0))", "integer(0)"),
  errorCase("pickScenario: empty cumulative", "pickScenario(numeric(0), 0.5)",
            "Argument 'cumulative' must hold at least one cumulative weight"),
  errorCase("pickScenario: decreasing cumulative", "pickScenario(c(0.5, 0.2, 1), 0.3)",
            cumulativeError),
  errorCase("pickScenario: NaN cumulative", "pickScenario(c(NaN, 1), 0.3)", cumulativeError),
  errorCase("pickScenario: NaN u", "pickScenario(c(0.5, 1), NaN)", uError),
  errorCase("pickScenario: u above 1", "pickScenario(c(0.5, 1), c(0.2, 1.5))", uError),
  errorCase("pickScenario: negative u", "pickScenario(c(0.5, 1), -0.1)", uError),
  errorCase("pickScenario: infinite u", "pickScenario(c(0.5, 1), Inf)", uError),
  valueCase("pickScenario: u 0 and 1", "pickScenario(c(0.5, 1), c(0, 1))", "c(1L, 2L)"),
  errorCase("cumulativeWeights: index dim beyond its values",
            "cumulativeWeights(lyingMatrix(c(1L, 1L), c(9L, 2L)), 1, 0)", cellsError("x")),
  errorCase("cumulativeWeights: logical dim beyond its values",
            "cumulativeWeights(lyingMatrix(TRUE, c(3L, 3L)), 1, 0)", cellsError("x")),
  errorCase("cumulativeWeights: result whose scenarios lie",
            "cumulativeWeights(lyingResult(), rep(1, 5), 0)", lyingResultError("x")),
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
            '.C("getWeights", 0L, 1, 0, 0, 2L, -3L, 1L, 0L, w = double(2), PACKAGE = "tarvex")$w',
            "c(0.5, 1)"),
  valueCase(".C pickWeight: N 0",
            '.C("pickWeight", 0L, 0, 0.5, pick = 9L, PACKAGE = "tarvex")$pick', "0L"),
  valueCase(".C pickWeight: negative N",
            '.C("pickWeight", -3L, 0, 0.5, pick = 9L, PACKAGE = "tarvex")$pick', "-3L"),
  errorCase(".Call cumulativeWeights: lambda shorter than zHat",
            paste('.Call("tarvex_cumulativeWeights", matrix(1L), c(1, 2), 1L, 1, NULL,',
                  'PACKAGE = "tarvex")'),
            "Argument 'lambda' must have the same length as 'zHat'"),
  errorCase(".Call cumulativeWeights: alpha shorter than zHat",
            paste('.Call("tarvex_cumulativeWeights", matrix(1L), c(1, 2), 2L, NULL, 1,',
                  'PACKAGE = "tarvex")'),
            "Argument 'alpha' must have the same length as 'zHat'"),
  errorCase(".Call cumulativeWeights: dim beyond its values",
            paste('.Call("tarvex_cumulativeWeights", lyingMatrix(1L, c(9L, 2L)), 1, 0L, NULL,',
                  'NULL, PACKAGE = "tarvex")'),
            cellsError("index"))
)

test_that("bad input to the weights ends in its error or result, and R survives", {
  expectCasesInChild(weightsBadInput)
})

test_that("the family names give the routine's weights bit for bit, law by law", {
  set.seed(8)
  zHat <- c(runif(10, 0.1, 3), 0.05, 7)
  lambda <- runif(12, 0.2, 2)
  alpha <- runif(12, 0.5, 4)
  index <- matrix(sample(12, 3 * 20, replace = TRUE), 3, 20)
  laws <- c(frechet = 0, exponential = 1, pareto = 2)
  for (family in names(laws)) {
    code <- laws[[family]]
    # The entry takes the zHat the wrapper refuses and gives the routine's values.
    odd <- c(zHat[1:10], NaN, 0)
    entry <- .Call("tarvex_cumulativeWeights", index, odd, as.integer(code), lambda, alpha,
                   PACKAGE = "tarvex")
    expect_identical(entry[[1L]], rawWeights(index, odd, code, lambda, alpha),
                     label = paste(family, "NaN and 0"))
    want <- rawWeights(index, zHat, code, lambda, alpha)
    expect_identical(cumulativeWeights(index, zHat, family, lambda, alpha), want, label = family)
    expect_identical(cumulativeWeights(index, zHat, lambda = lambda, alpha = alpha, code = code),
                     want, label = paste(family, "by code"))
    storage.mode(index) <- "integer"
    expect_identical(cumulativeWeights(index, zHat, family, lambda, alpha), want,
                     label = paste(family, "integer index"))
  }
})

test_that("cumulativeWeights takes a solver result, its scenarios or their logical matrix", {
  res <- findScenarios(exampleH)
  zHat <- c(0.5, 2, 3, 1, 1)
  table <- matrix(c(1, 2, 1, 3, 2, 3), 2)
  want <- cumulativeWeights(table, zHat, "frechet")
  expect_identical(cumulativeWeights(res, zHat, "frechet"), want)
  expect_identical(cumulativeWeights(res$scenarios, zHat, "frechet"), want)
  expect_identical(cumulativeWeights(scenarioMatrix(res), zHat, "frechet"), want)
  expect_error(cumulativeWeights(list(1:2, 3L), zHat, "frechet"),
               "Argument 'x' must hold scenarios of one rank", fixed = TRUE)
  expect_identical(cumulativeWeights(res[2], zHat, "frechet"), 1)
})

test_that("pickScenario places a vector u as the routine places each element", {
  rawPick <- function(cumulative, u) {
    vapply(u, function(x) {
      .C("pickWeight", length(cumulative), as.double(cumulative), x, r = 0L, NAOK = TRUE,
         PACKAGE = "tarvex")$r
    }, integer(1))
  }
  set.seed(4)
  w <- cumulativeWeights(matrix(sample(6, 30, replace = TRUE), 3), runif(6), "frechet")
  cases <- list(
    list(name = "uniform draws", c = w, u = runif(500)),
    list(name = "ties at every weight", c = w, u = c(w, 0, 1, -0, -1, 2)),
    list(name = "NaN u", c = w, u = c(NaN, 0.5, NaN)),
    list(name = "repeated weights", c = c(0.2, 0.2, 0.2, 0.7, 0.7, 1), u = c(0.2, 0.19, 0.7, 0.5)),
    list(name = "decreasing weights", c = c(0.9, 0.5, 0.7, 0.2, 1), u = seq(0, 1.1, by = 0.05)),
    list(name = "NaN weights", c = c(NaN, 0.3, NaN, 0.2, 1, NaN), u = c(0.1, 0.25, 0.3, 0.99, 1)),
    list(name = "infinite weights", c = c(-Inf, 0.5, Inf, Inf), u = c(-Inf, 0, 0.5, 1e300, Inf)),
    list(name = "one weight", c = 1, u = c(0, 0.5, 1, NaN)),
    list(name = "no draw", c = w, u = double())
  )
  # The wrapper takes u in [0, 1] and nondecreasing weights; the entry takes
  # any, as the routine does.
  for (case in cases) {
    want <- rawPick(case$c, case$u)
    expect_identical(entryPick(case$c, case$u), want, label = case$name)
    if (!anyNA(c(case$c, case$u)) && !is.unsorted(case$c) && all(case$u >= 0 & case$u <= 1)) {
      expect_identical(pickScenario(case$c, case$u), want, label = case$name)
    }
  }
  expect_identical(entryPick(double(), c(0.1, 0.9)), c(0L, 0L))
  set.seed(3)
  u <- runif(1000)
  set.seed(3)
  expect_identical(pickScenario(w, n = 1000), rawPick(w, u))
})

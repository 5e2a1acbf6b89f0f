# Minimum covers of H itself through the R boundary: the adapter's result
# and checks, and weighted draws of covers (drawScenarios), all checked
# against exhaustive enumeration in plain R.

# Every minimum cover of the lines over columns 1..p, by trying all column
# sets in increasing size; each cover ascending, the list sorted.
bruteCovers <- function(lines, p) {
  if (length(lines) == 0L) return(list(integer()))
  for (r in 0:p) {
    sets <- if (r == 0L) list(integer()) else combn(p, r, simplify = FALSE)
    hits <- Filter(function(s) all(vapply(lines, function(l) any(l %in% s), logical(1))), sets)
    if (length(hits)) return(lapply(hits, as.integer))
  }
  list()
}

coverKey <- function(columns) paste(columns, collapse = " ")

coverCases <- list(
  "two by two overlap, three covers" = list(lines = list(c(1, 2), c(1, 2), c(2, 3), c(1, 3)),
                                            p = 3),
  "two parts and a free column" = list(lines = list(c(1, 2), c(3, 4), c(4, 5)), p = 6),
  "a five-cycle" = list(lines = list(c(1, 2), c(2, 3), c(3, 4), c(4, 5), c(1, 5)), p = 5),
  "duplicate lines and repeated columns" = list(lines = list(c(2, 2, 3), c(3, 2), c(1, 4)),
                                                p = 4),
  "a forced column" = list(lines = list(3, c(1, 3), c(1, 2)), p = 3)
)

findCovers <- function(lines, p, maxScenarios = 1e5, maxMemoryMB = 1024) {
  .Call(tarvex:::tarvex_findMinimumCovers, lapply(lines, as.integer), as.integer(p),
        as.double(maxScenarios), as.double(maxMemoryMB))
}

test_that("the adapter returns the exact minimum covers, counted and by parts", {
  for (name in names(coverCases)) {
    case <- coverCases[[name]]
    want <- bruteCovers(lapply(case$lines, unique), case$p)
    res <- findCovers(case$lines, case$p)
    expect_named(res, c("feasible", "rank", "count", "scenarios", "complete", "parts",
                        "logCount"))
    expect_equal(res$logCount, log(length(want)), tolerance = 1e-14, label = name)
    expect_true(res$feasible, label = name)
    expect_identical(res$rank, length(want[[1]]), label = name)
    expect_identical(res$count, as.double(length(want)), label = name)
    expect_setequal(vapply(res$scenarios, coverKey, ""), vapply(want, coverKey, ""))
    expect_true(res$complete, label = name)
    expect_identical(prod(vapply(res$parts, `[[`, 0, "count")), res$count, label = name)
    expect_identical(sum(vapply(res$parts, `[[`, 0L, "rank")), res$rank, label = name)
  }
})

test_that("the adapter caps the listing but not the count, and reports infeasible lines", {
  case <- coverCases[["a five-cycle"]]
  capped <- findCovers(case$lines, case$p, maxScenarios = 2)
  expect_length(capped$scenarios, 2L)
  expect_false(capped$complete)
  expect_identical(capped$count, 5)
  infeasible <- findCovers(list(1L, integer()), 2L)
  expect_false(infeasible$feasible)
  expect_identical(infeasible$rank, NA_integer_)
  expect_identical(infeasible$count, 0)
  expect_length(infeasible$scenarios, 0L)
  none <- findCovers(list(), 3L)
  expect_identical(none$rank, 0L)
  expect_identical(none$count, 1)
})

test_that("the adapter checks every argument it receives", {
  f <- tarvex:::tarvex_findMinimumCovers
  cases <- list(
    "lines not a list" = list(list(1:2, 2L, 10, 1),
                              "Argument 'lines' must be a list of integer vectors"),
    "a line of doubles" = list(list(list(1), 2L, 10, 1),
                               "Argument 'lines' must be a list of integer vectors"),
    "column above p" = list(list(list(3L), 2L, 10, 1),
                            "Argument 'lines' must hold column numbers between 1 and 'p'"),
    "column zero" = list(list(list(0L), 2L, 10, 1),
                         "Argument 'lines' must hold column numbers between 1 and 'p'"),
    "NA column" = list(list(list(NA_integer_), 2L, 10, 1),
                       "Argument 'lines' must hold column numbers between 1 and 'p'"),
    "negative p" = list(list(list(), -1L, 10, 1),
                        "Argument 'p' must be a single whole number >= 0"),
    "two p" = list(list(list(), c(1L, 2L), 10, 1),
                   "Argument 'p' must be a single whole number >= 0"),
    "negative cap" = list(list(list(), 1L, -1, 1),
                          "Argument 'maxScenarios' must be a single number >= 0"),
    "integer cap" = list(list(list(), 1L, 1L, 1),
                         "Argument 'maxScenarios' must be a single number >= 0"),
    "zero memory" = list(list(list(), 1L, 10, 0),
                         "Argument 'maxMemoryMB' must be a single number > 0")
  )
  for (name in names(cases)) {
    args <- cases[[name]][[1]]
    expect_error(.Call(f, args[[1]], args[[2]], args[[3]], args[[4]]), cases[[name]][[2]],
                 fixed = TRUE, label = name)
  }
  g <- tarvex:::tarvex_drawMinimumCovers
  expect_error(.Call(g, list(1L), 2L, c(1, -1), 1, 1),
               "Argument 'weights' must hold positive finite numbers", fixed = TRUE)
  expect_error(.Call(g, list(1L), 2L, 1, 1, 1),
               "Argument 'weights' must be a double vector with one weight per column",
               fixed = TRUE)
  expect_error(.Call(g, list(1L), 2L, c(1, 1), 1.5, 1),
               "Argument 'n' must be a single whole number >= 0", fixed = TRUE)
})

test_that("drawn covers follow the product of their column weights", {
  set.seed(20261222)
  n <- 4000
  for (name in names(coverCases)) {
    case <- coverCases[[name]]
    weights <- seq(0.5, by = 0.75, length.out = case$p)
    covers <- bruteCovers(lapply(case$lines, unique), case$p)
    expected <- vapply(covers, function(s) prod(weights[s]), 0)
    expected <- expected / sum(expected)
    draws <- drawScenarios(case$lines, n = n, weights = weights)
    expect_true(is.integer(draws))
    expect_identical(dim(draws), c(length(covers[[1]]), as.integer(n)))
    keys <- apply(draws, 2L, coverKey)
    observed <- table(factor(keys, levels = vapply(covers, coverKey, ""))) / n
    expect_identical(sum(observed), 1, label = name)
    # Five standard deviations of a binomial proportion.
    tolerance <- 5 * sqrt(expected * (1 - expected) / n) + 1e-9
    expect_true(all(abs(observed - expected) <= tolerance), label = name)
  }
})

test_that("every input form gives the same reproducible draws", {
  lines <- coverCases[["two parts and a free column"]]$lines
  H <- t(vapply(lines, function(l) as.numeric(seq_len(6) %in% l), numeric(6)))
  weights <- c(1, 2, 3, 4, 5, 6)
  drawWith <- function(res) {
    set.seed(7)
    drawScenarios(res, n = 50, weights = weights)
  }
  fromList <- drawWith(lines)
  expect_identical(drawWith(H), fromList)
  expect_identical(drawWith(H == 1), fromList)
  expect_identical(drawWith(list(lines = lapply(lines, as.integer), p = 6L, rank = 2L,
                                 count = 4)), fromList)
  # A list of lines with its column count as attribute, as findScenarios() takes it.
  expect_identical(drawWith(structure(lines, p = 6L)), fromList)
  expect_identical(dim(fromList), c(2L, 50L))
  expect_identical(dim(drawScenarios(lines, n = 0, weights = weights)), c(2L, 0L))
  expect_identical(dim(drawScenarios(matrix(0, 0, 3), n = 2)), c(0L, 2L))
  set.seed(7)
  uniform <- drawScenarios(lines, n = 2000)
  # Two covers, {1, 4} and {2, 4}, equally likely without weights.
  keys <- table(apply(uniform, 2L, coverKey)) / 2000
  expect_identical(names(keys), c("1 4", "2 4"))
  expect_true(all(abs(keys - 0.5) < 0.05))
})

test_that("drawScenarios refuses bad input with an error naming the argument", {
  lines <- list(c(1, 2), c(2, 3))
  cases <- list(
    list(quote(drawScenarios(list(1, integer()), n = 1)),
         "Argument 'res' has a line without columns: no hitting scenario exists"),
    list(quote(drawScenarios(lines, n = -1)),
         "Argument 'n' must be a single whole number in [0, 2147483647]"),
    list(quote(drawScenarios(lines, weights = c(1, NA, 1))),
         "Argument 'weights' must hold one positive finite weight per column"),
    list(quote(drawScenarios(lines, weights = c(1, 0, 1))),
         "Argument 'weights' must hold one positive finite weight per column"),
    list(quote(drawScenarios(lines, weights = c(1, 1))),
         "Argument 'res' must hold lines of whole column numbers between 1 and the column count"),
    # The "p" attribute is the column count: the weights must match it.
    list(quote(drawScenarios(structure(lines, p = 5L), weights = c(1, 1, 1))),
         "Argument 'weights' must hold one positive finite weight per column"),
    list(quote(drawScenarios(structure(lines, p = 2L))),
         "Argument 'res' must have a \"p\" attribute of at least its largest column number"),
    list(quote(drawScenarios(list(c(1.5, 2)))),
         "Argument 'res' must hold lines of whole column numbers between 1 and the column count"),
    list(quote(drawScenarios("H")),
         "Argument 'res' must be a result of findScenarios(), a list of lines or a hitting matrix"),
    list(quote(drawScenarios(matrix(2, 1, 1))), "Argument 'res' must hold only 0 and 1"),
    list(quote(drawScenarios(lines, maxMemoryMB = 0)),
         "Argument 'maxMemoryMB' must be a single positive number"),
    list(quote(drawScenarios(lines, n = 2^31 - 1)),
         "Argument 'n' asks for more draws than 'maxMemoryMB' holds: each takes at least 48 bytes"),
    list(quote(drawScenarios(lines, n = 1e5, maxMemoryMB = 1)),
         "Argument 'n' asks for more draws than 'maxMemoryMB' holds: each takes at least 48 bytes")
  )
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
})

# Bad input, each row in a child R (expectCasesInChild): column counts out
# of range or of the wrong type, lines of the wrong type, memory beyond
# its limit and a result that holds no lines of H.
pError <- "Argument 'res$p' must be a single whole number in [0, 16777216]"
coversBadInput <- list(
  errorCase("drawScenarios: dim beyond its values", "drawScenarios(lyingMatrix(TRUE, c(3L, 3L)))",
            cellsError("res")),
  errorCase("drawScenarios: p -1", "drawScenarios(list(lines = list(1L), p = -1))", pError),
  errorCase("drawScenarios: p 2^31", "drawScenarios(list(lines = list(1L), p = 2^31))", pError),
  errorCase("drawScenarios: two p", "drawScenarios(list(lines = list(1L), p = c(3, 4)))", pError),
  errorCase("drawScenarios: infinite p", "drawScenarios(list(lines = list(1L), p = Inf))", pError),
  errorCase("drawScenarios: NA p", "drawScenarios(list(lines = list(1L), p = NA))", pError),
  errorCase("drawScenarios: p 1e9", "drawScenarios(list(lines = list(1L), p = 1e9))", pError),
  errorCase("drawScenarios: Date p",
            'drawScenarios(list(lines = list(1L), p = as.Date("2020-01-01")))', pError),
  errorCase("drawScenarios: a Date line", 'drawScenarios(list(1L, as.Date("1970-01-03")))',
            paste("Argument 'res' must hold lines of whole column numbers between 1 and the column",
                  "count")),
  errorCase("drawScenarios: a column beyond the column cap", "drawScenarios(list(1L, 2^31))",
            paste("Argument 'res' must hold lines of whole column numbers between 1 and the column",
                  "count")),
  errorCase("drawScenarios: weights beyond maxMemoryMB",
            "drawScenarios(list(lines = list(1L), p = 2^24), maxMemoryMB = 10)",
            paste("Argument 'res' has 16777216 columns, whose weights need about 256 MB,",
                  "above maxMemoryMB = 10")),
  errorCase("drawScenarios: NA maxMemoryMB", "drawScenarios(list(1L), maxMemoryMB = NA)",
            "Argument 'maxMemoryMB' must be a single positive number"),
  errorCase("drawScenarios: a result of the projection",
            "drawScenarios(findScenarios(exampleH, quiet = TRUE))",
            paste("Argument 'res' must be a result of findScenarios(H, method = \"exact\",",
                  "project = FALSE), which keeps the lines of H,",
                  "or H itself: a result with project = TRUE holds the projected lines only"))
)

test_that("bad input to drawScenarios ends in its error, and R survives", {
  expectCasesInChild(coversBadInput)
})

# The comb of n teeth: the line 1..n and the teeth {i, n + i}. Its minimum
# covers take one column of each tooth, not all of them above n: rank n and
# 2^n - 1 covers. The search nests a level a tooth, so 5000 teeth nest
# deeper than the 4000 levels that the calling thread's stack held.
combH <- function(n) {
  structure(c(list(seq_len(n)), lapply(seq_len(n), function(i) c(i, n + i))), p = 2 * n)
}

isCombCover <- function(cover, n) {
  length(cover) == n && identical(sort((cover - 1L) %% n + 1L), seq_len(n)) && any(cover <= n)
}

test_that("a comb too deep for the calling thread's stack is counted, listed and drawn", {
  n <- 5000L
  # The listing retraces the search with the first cover of every component
  # on the way: the first covers of this comb need more than the default
  # 1024 MB, its count alone less.
  expect_identical(findScenarios(combH(n), method = "exact", project = FALSE,
                                 maxScenarios = 0)$rank, n)
  res <- findScenarios(combH(n), method = "exact", project = FALSE, maxScenarios = 3,
                       maxMemoryMB = 4096)
  expect_identical(res$rank, n)
  expect_equal(res$logCount, n * log(2), tolerance = 1e-12)
  expect_false(res$complete)
  first <- seq_len(n)
  expect_identical(res$scenarios,
                   list(first, c(first[-n], 2L * n), c(first[-c(n - 1L, n)], n, 2L * n - 1L)))
  set.seed(5)
  draws <- drawScenarios(res, n = 2)
  expect_identical(dim(draws), c(n, 2L))
  expect_true(isCombCover(draws[, 1], n))
  expect_true(isCombCover(draws[, 2], n))
  set.seed(5)
  expect_identical(drawScenarios(res, n = 2), draws)
})

# The comb of n teeth of w columns: the line 1..n and the teeth of i and
# w - 1 columns of their own. Its minimum covers take one column of each
# tooth, not all of them above n: rank n and w^n - (w - 1)^n covers in one
# part, for 2050 teeth of 256 columns about 10^4937, more than a long double
# holds.
wideCombH <- function(n, w) {
  teeth <- lapply(seq_len(n), function(i) c(i, n + (i - 1L) * (w - 1L) + seq_len(w - 1L)))
  structure(c(list(seq_len(n)), teeth), p = n * w)
}

# The tooth of each column of the wide comb.
wideCombTooth <- function(column, n, w) {
  ifelse(column <= n, column, (column - n - 1L) %/% (w - 1L) + 1L)
}

test_that("one part with more minimum covers than a long double holds is counted and drawn", {
  n <- 2050L
  w <- 256L
  res <- findScenarios(wideCombH(n, w), method = "exact", project = FALSE, maxScenarios = 0)
  expect_identical(res$rank, n)
  expect_length(res$parts, 1L)
  expect_identical(res$count, Inf)
  expect_gt(res$logCount, 4933 * log(10))
  expect_equal(res$logCount, n * log(w) + log1p(-exp(n * log1p(-1 / w))), tolerance = 1e-14)
  # Columns 1..n weigh w - 1 and the others 1: a tooth takes its column up
  # to n with probability 1/2, 1025 of them a draw (standard deviation 22.6).
  set.seed(6)
  draws <- drawScenarios(res, n = 8, weights = rep(c(w - 1, 1), c(n, n * (w - 1L))))
  expect_identical(dim(draws), c(n, 8L))
  for (k in 1:8) {
    expect_identical(sort(wideCombTooth(draws[, k], n, w)), seq_len(n))
    expect_true(any(draws[, k] <= n))
  }
  # Five standard deviations (64) either side of 8 times 1025.
  expect_lt(abs(sum(draws <= n) - 8 * 1025), 320)
})

test_that("a deep search past the memory limit is refused with a text naming maxMemoryMB", {
  expect_error(findScenarios(combH(20000L), method = "exact", project = FALSE, maxScenarios = 0),
               "more component lists than the memory limit (maxMemoryMB) holds", fixed = TRUE)
  expect_error(drawScenarios(combH(5000L), n = 1, maxMemoryMB = 16),
               "more component lists than the memory limit (maxMemoryMB) holds", fixed = TRUE)
})

# The projection search on the vertex cover of a random cubic graph on 48
# vertices (72 lines of two columns), where the search starts from the
# smallest cover rank once no refused block could show: its scenarios, in
# order, and its console trace are those the search from the column count
# gave, kept in fixtures/cubic-cover-48/ (scenarios.txt: one scenario a line,
# its 1-based columns; console.txt: the trace).

test_that("the cubic cover gives the scenarios and trace of the search from the column count", {
  fixture <- test_path("fixtures", "cubic-cover-48")
  edges <- do.call(rbind, lapply(strsplit(readLines(file.path(fixture, "edges.txt")), " "),
                                 as.integer))
  H <- matrix(0, nrow(edges), 48L)
  H[cbind(seq_len(nrow(edges)), edges[, 1L])] <- 1
  H[cbind(seq_len(nrow(edges)), edges[, 2L])] <- 1
  want <- lapply(strsplit(readLines(file.path(fixture, "scenarios.txt")), " "), as.integer)
  trace <- capture.output(res <- findScenarios(H, verbose = TRUE))
  expect_identical(trace, readLines(file.path(fixture, "console.txt")))
  expect_identical(res$scenarios, want)
  expect_identical(res$rank, 28L)
  expect_identical(res$groups, list())
  expect_identical(res$refused, 0)
  expect_identical(capture.output(quiet <- findScenarios(H)), character(0))
  expect_identical(quiet$scenarios, want)
})

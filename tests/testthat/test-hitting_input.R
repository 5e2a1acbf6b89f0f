# The forms of a hitting matrix and the list of lines they become.

test_that("hittingLines gives the same lines for every form of H, and a method extends it", {
  H <- rbind(c(1, 1, 0, 0), c(0, 0, 0, 0), c(0, 1, 1, 1))
  want <- structure(list(1:2, integer(), 2:4), p = 4L)
  forms <- list(matrix = H, logical = H == 1, "data frame" = as.data.frame(H),
                dgCMatrix = Matrix::Matrix(H, sparse = TRUE),
                list = structure(list(c(2, 1), integer(), c(4, 3, 2, 3)), p = 4))
  for (name in names(forms)) {
    expect_identical(hittingLines(forms[[name]]), want, label = name)
  }
  expect_error(hittingLines("H"),
               "Argument 'H' must be a matrix, a data frame, a Matrix object or a list of lines",
               fixed = TRUE)
  expect_error(hittingLines(matrix(2), arg = "res"),
               "Argument 'res' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA",
               fixed = TRUE)
  # A method for a class of the user's own reaches every solver.
  registerS3method("hittingLines", "edgeTable", function(H, arg = "H", ...) {
    structure(lapply(seq_len(nrow(H)), function(i) sort(c(H$from[i], H$to[i]))),
              p = max(H$from, H$to))
  }, envir = asNamespace("tarvex"))
  edges <- structure(data.frame(from = c(1L, 2L, 3L), to = c(2L, 3L, 1L)),
                     class = c("edgeTable", "data.frame"))
  covers <- findScenarios(edges, method = "exact", project = FALSE)
  expect_identical(covers$scenarios, list(1:2, c(1L, 3L), 2:3))
  expect_identical(findScenarios(edges)$scenarios, covers$scenarios)
})

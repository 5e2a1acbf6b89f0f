#' Max-times products
#'
#' In max-times algebra the sum of ordinary linear algebra becomes a maximum.
#' `maxTimesInner()` is the largest of the products `x[k] * y[k]`, floored at
#' 0 (all-negative products give 0). `maxTimesProduct()` is the max-times
#' product of `t(A)` and `B`, accumulated into `C`: each cell of the result is
#' the largest of its incoming value and the products of the matching
#' columns, so `C` acts as the floor of every cell. NaN products are skipped;
#' NA values are refused.
#'
#' @param x,y Numeric vectors of the same length.
#' @param A An n x m numeric matrix.
#' @param B An n x q numeric matrix.
#' @param C An m x q numeric matrix of floors; zeros by default.
#' @return `maxTimesInner()`: a single number. `maxTimesProduct()`: the m x q
#'   result matrix.
#' @examples
#' maxTimesInner(c(2, 3), c(4, 1))
#' maxTimesProduct(matrix(1:4, 2), matrix(c(5, 6), 2))
#' @export
maxTimesInner <- function(x, y) {
  checkDouble(x, "x", allowNaN = TRUE)
  checkDouble(y, "y", allowNaN = TRUE)
  if (length(x) != length(y)) stopArg("y", "must have the same length as 'x'")
  .C("tarvexInner", length(x), as.double(x), as.double(y), double(1),
     NAOK = TRUE, PACKAGE = "tarvex")[[4L]]
}

#' @rdname maxTimesInner
#' @export
maxTimesProduct <- function(A, B, C = matrix(0, ncol(A), ncol(B))) {
  checkMatrix(A, "A", allowNaN = TRUE)
  checkMatrix(B, "B", allowNaN = TRUE)
  if (nrow(A) != nrow(B)) stopArg("B", "must have as many rows as 'A'")
  checkMatrix(C, "C", allowNaN = TRUE)
  if (!identical(dim(C), c(ncol(A), ncol(B)))) {
    stopArg("C", "must be an ncol(A) x ncol(B) matrix")
  }
  out <- .C("tarvexInner2", nrow(A), ncol(A), ncol(B), doubleData(A),
            doubleData(B), C = as.double(C), NAOK = TRUE, PACKAGE = "tarvex")$C
  result <- matrix(out, ncol(A), ncol(B))
  if (!is.null(colnames(A)) || !is.null(colnames(B))) {
    dimnames(result) <- list(colnames(A), colnames(B))
  }
  result
}

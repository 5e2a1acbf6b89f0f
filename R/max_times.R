#' Max-times products
#'
#' In max-times algebra the sum of ordinary linear algebra becomes a maximum.
#' `maxTimesInner()` is the largest of the products `x[k] * y[k]`, floored at
#' 0 (all-negative products give 0). `maxTimesProduct()` is the max-times
#' analogue of `A %*% B`: cell `(i, j)` of the result is the largest of
#' `C[i, j]` and the products `A[i, k] * B[k, j]`, so `C` acts as the floor of
#' every cell. NaN products are skipped; NA values are refused.
#'
#' Both read their arguments where R holds them. `maxTimesProduct(A, B, C)`
#' gives what the `.C` routine `tarvexInner2` gives for `t(A)` and `B`
#' accumulated into `C`: `.C("tarvexInner2", nrow(B), nrow(A), ncol(B),
#' t(A), B, C = C, PACKAGE = "tarvex")$C`, as an `nrow(A) x ncol(B)` matrix.
#' A large product runs in chunks of result columns and can be interrupted
#' between them; the interrupt then reaches the caller as R's own interrupt
#' condition.
#'
#' @param x,y Numeric vectors of the same length.
#' @param A An m x n numeric matrix.
#' @param B An n x q numeric matrix.
#' @param C An m x q numeric matrix of floors; zeros when left out.
#' @return `maxTimesInner()`: a single number. `maxTimesProduct()`: the m x q
#'   result matrix, with the row names of `A` and the column names of `B`.
#' @seealso [sampleMedians()] and [cumulativeWeights()] for the other numeric
#'   routines; [tarvex-package] for the raw `.C` routines.
#' @examples
#' maxTimesInner(c(2, 3), c(4, 1))
#' A <- rbind(c(1, 2), c(3, 4))
#' maxTimesProduct(A, c(5, 6))
#' # The max-times analogue of A %*% B, cell by cell:
#' B <- matrix(c(5, 6, 1, 0), 2)
#' outer(1:2, 1:2, Vectorize(function(i, j) max(0, A[i, ] * B[, j])))
#' maxTimesProduct(A, B)
#' @export
maxTimesInner <- function(x, y) {
  # Two doubles go straight to the entry, which checks their lengths and NA
  # with the texts below: at small n the checks would cost more than the
  # product.
  if (is.double(x) && is.double(y)) return(.Call(tarvex_maxTimesInner, x, y))
  if (!is.numeric(x)) stopArg("x", "must be a numeric vector")
  if (!is.numeric(y)) stopArg("y", "must be a numeric vector")
  if (length(x) != length(y)) stopArg("y", "must have the same length as 'x'")
  .Call(tarvex_maxTimesInner, doubleData(x), doubleData(y))
}

#' @rdname maxTimesInner
#' @export
maxTimesProduct <- function(A, B, C) {
  checkNumericMatrix(A, "A")
  if (is.numeric(B) && is.null(dim(B))) B <- matrix(B, ncol = 1L)
  checkNumericMatrix(B, "B")
  if (nrow(B) != ncol(A)) stopArg("B", "must have as many rows as 'A' has columns")
  if (missing(C)) {
    C <- NULL
  } else {
    checkNumericMatrix(C, "C")
    if (!identical(dim(C), c(nrow(A), ncol(B)))) {
      stopArg("C", "must be an nrow(A) x ncol(B) matrix")
    }
    C <- doubleMatrix(C)
  }
  result <- .Call(tarvex_maxTimesProduct, doubleMatrix(A), doubleMatrix(B), C)
  if (!is.null(rownames(A)) || !is.null(colnames(B))) {
    dimnames(result) <- list(rownames(A), colnames(B))
  }
  result
}

checkNumericMatrix <- function(x, arg) {
  if (!is.matrix(x)) stopArg(arg, "must be a matrix")
  checkCells(x, arg)
  if (!is.numeric(x)) stopArg(arg, "must be a numeric matrix")
  invisible(x)
}

# Argument checks shared by the wrappers. Each stops with an error that names
# the argument, without the call, so users see the check that failed.

stopArg <- function(arg, what) {
  stop(sprintf("Argument '%s' %s", arg, what), call. = FALSE)
}

# A numeric (double or integer, not logical) vector; NA is refused, NaN is
# allowed only when allowNaN is TRUE.
checkDouble <- function(x, arg, allowNaN = FALSE) {
  if (!is.numeric(x)) stopArg(arg, "must be a numeric vector")
  # anyNA() is one pass that allocates nothing; the element-wise test runs
  # only when it finds an NA or a NaN.
  if (anyNA(x)) {
    missing <- if (allowNaN) is.na(x) & !is.nan(x) else is.na(x)
    if (any(missing)) stopArg(arg, "must not contain NA")
  }
  invisible(x)
}

# x as doubles for an input of .C, which reads the data alone: a double
# matrix goes as it is, without the copy as.double() makes to drop its
# attributes.
doubleData <- function(x) if (is.double(x)) x else as.double(x)

# A matrix as doubles for a .Call entry that reads its dimensions too.
doubleMatrix <- function(x) {
  if (!is.double(x)) storage.mode(x) <- "double"
  x
}

checkMatrix <- function(x, arg, allowNaN = FALSE) {
  if (!is.matrix(x)) stopArg(arg, "must be a matrix")
  checkCells(x, arg)
  if (!is.numeric(x)) stopArg(arg, "must be a numeric matrix")
  checkDouble(x, arg, allowNaN)
}

# A single whole number in [lower, upper].
checkCount <- function(x, arg, lower = 0, upper = .Machine$integer.max) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != round(x) ||
      x < lower || x > upper) {
    stopArg(arg, sprintf("must be a single whole number in [%s, %s]",
                         format(lower), format(upper)))
  }
  as.integer(x)
}

# FALSE when x is a vector whose dim attribute does not give as many values
# as x holds (or has a negative or NA extent). R keeps the two consistent,
# but an object read back by unserialize() or made by native code may claim
# more values than it has, and base R's subscripting reads such a matrix out
# of bounds.
holdsCells <- function(x) {
  if (!is.atomic(x) || is.null(dim(x))) return(TRUE)
  d <- as.double(dim(x))
  isTRUE(all(d >= 0) && length(x) == prod(d))
}

checkCells <- function(x, arg) {
  if (!holdsCells(x)) {
    stopArg(arg, sprintf("must be a matrix of nrow(%s) * ncol(%s) values", arg, arg))
  }
}

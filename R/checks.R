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

# One of choices, or a unique abbreviation, as match.arg() takes it (the
# default vector of choices gives the first). A value that is no single
# string is refused here, with the argument's name: match.arg() would name
# only its own 'arg'.
checkChoice <- function(x, choices, arg) {
  if (!identical(x, choices) && !(is.character(x) && length(x) == 1L && !is.na(x))) {
    stopArg(arg, paste("must be one of", paste0("\"", choices, "\"", collapse = ", ")))
  }
  match.arg(x, choices)
}

# A single number of at least 0 (Inf allowed) as a count of things to show,
# rounded down.
checkShown <- function(x, arg) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x < 0) {
    stopArg(arg, "must be a single number of at least 0")
  }
  floor(x)
}

# A data frame of numeric columns as a double matrix with its names (and
# its row names, unless they are the automatic ones); otherwise an error
# with the text what.
frameMatrix <- function(x, arg, what) {
  plain <- vapply(x, function(column) is.numeric(column) && is.null(dim(column)), logical(1))
  if (!all(plain)) stopArg(arg, what)
  rows <- if (.row_names_info(x) > 0) row.names(x) else NULL
  matrix(as.double(unlist(x, use.names = FALSE)), nrow(x), ncol(x),
         dimnames = list(rows, names(x)))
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

# A point set: a numeric matrix with two rows.
checkPoints <- function(x, arg) {
  checkMatrix(x, arg, allowNaN = TRUE)
  if (nrow(x) != 2L) stopArg(arg, "must have 2 rows (x and y)")
  invisible(x)
}

checkPair <- function(x, arg) {
  checkDouble(x, arg, allowNaN = TRUE)
  if (length(x) != 2L) stopArg(arg, "must have length 2")
  invisible(x)
}

checkNumber <- function(x, arg) {
  checkDouble(x, arg, allowNaN = TRUE)
  if (length(x) != 1L) stopArg(arg, "must be a single number")
  invisible(x)
}

# The interval from lower to upper as the error texts write it: a bracket
# for a closed end, a parenthesis for an open one ("(-1, 1)", "[0, Inf]").
intervalText <- function(lower, upper, open) {
  sprintf("%s%s, %s%s", if (open[1L]) "(" else "[", format(lower), format(upper),
          if (open[2L]) ")" else "]")
}

# Whether every value of the numeric x lies in the interval; NaN never does.
# min() and max() are a pass each that allocates nothing (range() copies x).
inInterval <- function(x, lower, upper, open) {
  if (!length(x)) return(TRUE)
  if (anyNA(x)) return(FALSE)
  low <- min(x)
  high <- max(x)
  (if (open[1L]) low > lower else low >= lower) && (if (open[2L]) high < upper else high <= upper)
}

# A single number in an interval; open gives the ends that are left out.
checkNumberIn <- function(x, arg, lower, upper, open = c(FALSE, FALSE)) {
  checkNumber(x, arg)
  if (!inInterval(x, lower, upper, open)) {
    stopArg(arg, paste("must be a single number in", intervalText(lower, upper, open)))
  }
  invisible(x)
}

# Numbers that all lie in an interval.
checkNumbersIn <- function(x, arg, lower, upper, open = c(FALSE, FALSE)) {
  checkDouble(x, arg, allowNaN = TRUE)
  if (!inInterval(x, lower, upper, open)) {
    stopArg(arg, paste("must hold numbers in", intervalText(lower, upper, open)))
  }
  invisible(x)
}

# Values a weight can be formed from: finite and nonzero (0, infinities and
# NaN give no weight, only infinities or NaN for every scenario).
checkWeightBase <- function(x, arg) {
  checkDouble(x, arg, allowNaN = TRUE)
  if (anyNA(x) || !all(is.finite(x)) || any(x == 0)) {
    stopArg(arg, "must hold finite numbers other than 0")
  }
  invisible(x)
}

# Cumulative weights to draw from: at least one, nondecreasing, no NaN.
checkCumulative <- function(x, arg) {
  checkDouble(x, arg, allowNaN = TRUE)
  if (!length(x)) stopArg(arg, "must hold at least one cumulative weight")
  if (anyNA(x) || is.unsorted(x)) stopArg(arg, "must be nondecreasing and free of NaN")
  invisible(x)
}

# The column count of a hitting matrix given as a field of argument arg.
checkColumnCount <- function(p, arg) {
  checkCount(p, arg, lower = 0, upper = maxColumns)
}

# lines as a list of integer vectors after checking that every entry is a
# column number in 1 .. p.
checkLineList <- function(lines, p) {
  ok <- is.list(lines) && all(vapply(lines, function(line) {
    is.numeric(line) && !anyNA(line) && all(line == round(line)) && all(line >= 1 & line <= p)
  }, logical(1)))
  if (!ok) stopArg("res", "must hold lines of whole column numbers between 1 and the column count")
  lapply(lines, as.integer)
}

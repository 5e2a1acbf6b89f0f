# The forms a hitting matrix H may take, turned into the two forms the solvers
# read: a dense matrix for the library's own search, and a list of lines (the
# 1-based columns of each row) for the minimum covers of H itself. Sparse
# input reaches the list form without a dense copy, so its memory scales with
# the number of 1s.

hValueError <- "must be a matrix of 0 and 1 (or TRUE and FALSE) without NA"

# Largest column count of a hitting matrix (2^24, as the file reader).
maxColumns <- 16777216L

isMatrixClass <- function(H) isS4(H) && methods::is(H, "Matrix")

# H as a plain matrix for the library's own search. A data frame, a Matrix
# object or a list of lines is made dense, refused when the dense copy
# exceeds maxMemoryMB; anything else goes as it is, and the native entry
# checks its type and values.
denseHittingMatrix <- function(H, arg, maxMemoryMB) {
  checkCells(H, arg)
  if (is.data.frame(H) && !hasLinesMethod(H)) return(dataFrameMatrix(H, arg))
  if (isMatrixClass(H) || (is.list(H) && !is.object(H)) || hasLinesMethod(H)) {
    lines <- hittingLines(H, arg)
    checkDenseSize(length(lines), lineColumns(lines), arg, maxMemoryMB)
    M <- linesToMatrix(lines, lineColumns(lines), logical = TRUE)
    dimnames(M) <- lineDimnames(H)
    return(M)
  }
  H
}

# The names a sparse matrix or a list of lines gives its lines and columns,
# as the dimnames of the dense matrix it stands for: a Matrix object's own,
# and for a list the names of its elements as line names (a list has no
# column names). NULL when there are none, as for a matrix without them.
lineDimnames <- function(H) {
  names <- if (isMatrixClass(H)) dimnames(H) else if (hasPlainLines(H)) list(names(H), NULL)
  if (is.null(names[[1L]]) && is.null(names[[2L]])) NULL else names
}

dataFrameMatrix <- function(H, arg) {
  fit <- vapply(H, function(column) is.logical(column) || is.numeric(column), logical(1))
  if (!all(fit)) stopArg(arg, "must be a data frame of 0/1 or logical columns")
  if (!ncol(H)) return(matrix(0L, nrow(H), 0L))
  M <- as.matrix(H)
  rownames(M) <- if (.row_names_info(H) > 0) row.names(H) else NULL
  M
}

# The dense copy costs 4 bytes a cell in R and about as much again in the
# solver's own rows.
checkDenseSize <- function(rows, columns, arg, maxMemoryMB) {
  megabytes <- 8 * as.double(rows) * as.double(columns) / 2^20
  if (megabytes > maxMemoryMB) {
    stopArg(arg, sprintf(paste("is too large for the projection method: its %d x %d dense copy",
                               "needs about %.0f MB, above maxMemoryMB = %s"),
                         rows, columns, megabytes, format(maxMemoryMB)))
  }
}

# The 0/1 matrix of lines of 1-based columns; logical (FALSE and TRUE) when
# asked, the form a result keeps, so that it needs no second copy.
linesToMatrix <- function(lines, p, logical = FALSE) {
  M <- matrix(if (logical) FALSE else 0L, length(lines), p)
  M[cbind(rep.int(seq_along(lines), lengths(lines)), unlist(lines, use.names = FALSE))] <-
    if (logical) TRUE else 1L
  M
}

# Whether the projection reads H as its lines: a sparse matrix or a plain
# list of lines, whose lines hittingLines() gives ascending and each column
# once. Other forms (and classes with a lines method of their own) are read
# as a dense matrix.
hasPlainLines <- function(H) isMatrixClass(H) || (is.list(H) && !is.object(H))

# The column count of a list of lines: its "p" attribute.
lineColumns <- function(lines) attr(lines, "p")

#' The lines of a hitting matrix
#'
#' Every form of hitting matrix that [findScenarios()] and [drawScenarios()]
#' take, as the list of lines the minimum-cover engine reads: one integer
#' vector of the ascending 1-based columns of each row, with the column count
#' as attribute `"p"`. Sparse input reaches this form without a dense copy.
#' `hittingLines()` is an S3 generic: a method for another class of matrix
#' (a spatial object, a graph) returns the same list and lets every solver
#' take that class.
#'
#' @param H The hitting matrix: a logical or 0/1 matrix, a data frame of 0/1
#'   or logical columns, a sparse matrix of the Matrix package, or a list of
#'   lines (vectors of 1-based column numbers) with the column count as
#'   attribute `"p"` (the largest column number when it has none).
#' @param arg The argument name that error messages give.
#' @param ... Passed on to methods.
#' @return A list of integer vectors with attribute `"p"`.
#' @seealso [readHittingSets()], which reads this form from a file.
#' @examples
#' hittingLines(rbind(c(1, 1, 0), c(0, 1, 1)))
#' hittingLines(list(c(3, 1), 2))
#' @export
hittingLines <- function(H, arg = "H", ...) {
  # arg goes into every error text, so it is checked before any of them.
  if (!is.character(arg) || length(arg) != 1L || is.na(arg)) {
    stop("Argument 'arg' must be a single string", call. = FALSE)
  }
  UseMethod("hittingLines")
}

#' @rdname hittingLines
#' @export
hittingLines.matrix <- function(H, arg = "H", ...) {
  checkLineColumns(denseLines(H, arg), arg)
}

#' @rdname hittingLines
#' @export
hittingLines.data.frame <- function(H, arg = "H", ...) {
  checkLineColumns(denseLines(dataFrameMatrix(H, arg), arg), arg)
}

#' @rdname hittingLines
#' @export
hittingLines.list <- function(H, arg = "H", ...) {
  checkLineColumns(listLines(H, arg), arg)
}

#' @rdname hittingLines
#' @export
hittingLines.default <- function(H, arg = "H", ...) {
  # Matrix objects are S4 classes of their own package; a list of another
  # class is read as a list of lines.
  if (isMatrixClass(H)) return(checkLineColumns(sparseLines(H, arg), arg))
  if (is.list(H) && !isS4(H)) return(hittingLines.list(H, arg))
  stopArg(arg, "must be a matrix, a data frame, a Matrix object or a list of lines")
}

# Whether H is of a class with a hittingLines() method of its own (one that a
# user or another package registered), which then reads it.
hasLinesMethod <- function(H) {
  own <- class(H)[1L]
  !own %in% c("matrix", "array", "data.frame", "list") &&
    is.function(utils::getS3method("hittingLines", own, optional = TRUE,
                                   envir = asNamespace("tarvex")))
}

checkLineColumns <- function(lines, arg) {
  if (lineColumns(lines) > maxColumns) {
    stopArg(arg, sprintf("must have at most %d columns", maxColumns))
  }
  lines
}

denseLines <- function(H, arg) {
  checkCells(H, arg)
  if (!is.logical(H) && !is.numeric(H)) stopArg(arg, hValueError)
  if (anyNA(H) || (is.numeric(H) && !all(H == 0 | H == 1))) stopArg(arg, hValueError)
  cells <- which(H != 0, arr.ind = TRUE)
  # Column-major order lists each row's columns in ascending order.
  structure(splitByLine(unname(cells[, 2L]), cells[, 1L], nrow(H)), p = ncol(H))
}

sparseLines <- function(H, arg) {
  # Matrix's coercions read the slots as they are: a slot set past the
  # validity check (slot(H, "p", check = FALSE) <- ...) is refused first.
  valid <- methods::validObject(H, test = TRUE, complete = TRUE)
  if (!isTRUE(valid)) stopArg(arg, paste("must be a valid Matrix object:", valid))
  if (!methods::is(H, "CsparseMatrix") || !methods::is(H, "generalMatrix")) {
    H <- methods::as(methods::as(H, "CsparseMatrix"), "generalMatrix")
  }
  rows <- H@i + 1L
  columns <- rep.int(seq_len(ncol(H)), diff(H@p))
  if (methods::.hasSlot(H, "x")) {
    values <- H@x
    if (anyNA(values) || (is.numeric(values) && !all(values == 0 | values == 1))) {
      stopArg(arg, hValueError)
    }
    keep <- values != 0
    rows <- rows[keep]
    columns <- columns[keep]
  }
  # Column-major order lists each row's columns in ascending order.
  structure(splitByLine(columns, rows, nrow(H)), p = ncol(H))
}

# The checks and the sorting look at all columns at once rather than line by
# line: a list of many short lines (the edges of a graph) would otherwise
# cost an R call per line.
listLines <- function(H, arg) {
  flat <- unlist(H, use.names = FALSE)
  if (is.null(flat)) flat <- integer(0)
  numeric <- all(vapply(H, is.numeric, logical(1)))
  if (!numeric || anyNA(flat) || !all(flat >= 1 & flat == round(flat))) {
    stopArg(arg, "must be a list of vectors of 1-based column numbers")
  }
  largest <- max(0, flat)
  p <- attr(H, "p")
  if (is.null(p)) p <- largest
  if (!is.numeric(p) || length(p) != 1L || is.na(p) || p < largest) {
    stopArg(arg, "must have a \"p\" attribute of at least its largest column number")
  }
  if (p > maxColumns) stopArg(arg, sprintf("must have at most %d columns", maxColumns))
  structure(sortedLines(as.integer(flat), lengths(H, use.names = FALSE)), p = as.integer(p))
}

# The columns of each line ascending and each once, from all columns in line
# order and the length of each line.
sortedLines <- function(columns, lengths) {
  line <- rep.int(seq_along(lengths), lengths)
  order <- order(line, columns, method = "radix")
  line <- line[order]
  columns <- columns[order]
  n <- length(columns)
  first <- c(TRUE, line[-1L] != line[-n] | columns[-1L] != columns[-n])
  splitByLine(columns[first], line[first], length(lengths))
}

# The columns of each of n lines, from the columns and their line numbers
# (whole numbers in 1..n). The factor is built from the line numbers as its
# codes: factor() would turn every one of them into text first, which on a
# graph of many edges costs more than the rest of reading it.
splitByLine <- function(columns, lines, n) {
  codes <- structure(as.integer(lines), levels = as.character(seq_len(n)), class = "factor")
  unname(split.default(columns, codes))
}

#' Read hitting sets from a text file
#'
#' Reads the common text layout of hitting-set (hypergraph) instances: a
#' header line `p hs N M` announcing N columns and M sets, then one line per
#' set holding its 1-based column numbers separated by blanks. Lines starting
#' with `c` are comments, and blank lines are skipped. A `0` on a set's line,
#' as some files end their lines, is not a column and is dropped.
#'
#' The file is read by the package's own reader, a block at a time, so a line
#' of any length costs no more memory than the columns it holds, and a long
#' read stops on an interrupt or a time limit of [setTimeLimit()]. Every
#' column number must be written in decimal digits and lie between 0 and N,
#' and N and M must lie below 2^31; a file that breaks a rule (a token such
#' as `x`, `NA`, `1.5` or `0x10`, a nul byte, a column beyond N, a set count
#' other than M) is refused with an error naming the line. Lines end with LF,
#' CRLF or CR; blanks are spaces, tabs, vertical tabs and form feeds.
#'
#' @param file A file name or a connection. A file name of size 0 is read
#'   as empty without being opened, so a device or a named pipe given by
#'   name (which report size 0) holds no header. A file compressed by gzip,
#'   bzip2 or xz is read decompressed, as [file()] reads it. A file
#'   connection that is not open is read through one of its own and left as
#'   it was; another connection that is not open (a [pipe()], a [url()]) is
#'   opened for the read in binary mode and closed (destroyed) after it. A
#'   connection already open is read from where it stands and left open; one
#'   open in text mode is read by [readLines()], which cuts a line at a nul
#'   byte before the reader can see it.
#' @return A list of integer vectors, the ascending columns of each set, with
#'   the column count N as attribute `"p"`: the list form of a hitting matrix
#'   that [findScenarios()] takes.
#' @seealso [findScenarios()] for the minimum covers of the sets.
#' @examples
#' file <- tempfile(fileext = ".hgr")
#' writeLines(c("c four sets over three columns", "p hs 3 4",
#'              "1 2", "1 2", "2 3", "1 3"), file)
#' H <- readHittingSets(file)
#' H
#' unlink(file)
#' @export
readHittingSets <- function(file) {
  named <- is.character(file) && length(file) == 1L && !is.na(file)
  if (!named && !inherits(file, "connection")) {
    stopArg("file", "must be a file name or a connection")
  }
  if (named) {
    # /dev/zero would never end and a named pipe would be waited on.
    if (isTRUE(file.size(file) == 0)) return(readConnectionSets(NULL))
    sets <- .Call(tarvex_readHittingSetsFile, file)
    if (!is.null(sets)) return(sets)
    file <- gzfile(file)
  } else if (inherits(file, c("file", "gzfile", "bzfile", "xzfile")) && !isOpen(file) &&
             !summary(file)$description %in% c("", "stdin", "clipboard")) {
    # Read through a connection of its own, which gzfile() opens in binary
    # mode and decompresses as file() does, so the caller's stays as it was.
    file <- gzfile(summary(file)$description)
  }
  readConnectionSets(file)
}

# Bytes (or, from a connection open in text mode, lines) handed in pieces to
# the native reader; NULL is a connection that holds nothing.
readConnectionSets <- function(con) {
  reader <- .Call(tarvex_newHittingSetsReader)
  if (!is.null(con)) {
    if (!isOpen(con)) {
      open(con, "rb")
      on.exit(close(con), add = TRUE)
    }
    binary <- identical(summary(con)$text, "binary")
    repeat {
      chunk <- if (binary) readBin(con, "raw", 65536L) else readLines(con, 4096L, warn = FALSE)
      if (!length(chunk)) break
      .Call(tarvex_feedHittingSetsReader, reader, chunk)
    }
  }
  .Call(tarvex_feedHittingSetsReader, reader, NULL)
}

# The integer 0/1 form of a hitting matrix, after checking it; for callers
# that take a plain matrix only.
checkHittingMatrix <- function(H, arg) {
  if (!is.matrix(H)) stopArg(arg, "must be a matrix")
  checkCells(H, arg)
  if (!is.logical(H) && !is.numeric(H)) stopArg(arg, "must be a logical or numeric matrix")
  if (anyNA(H)) stopArg(arg, "must not contain NA")
  if (is.numeric(H) && !all(H == 0 | H == 1)) stopArg(arg, "must hold only 0 and 1")
  if (ncol(H) > maxColumns) stopArg(arg, sprintf("must have at most %d columns", maxColumns))
  matrix(as.integer(H), nrow(H), ncol(H))
}

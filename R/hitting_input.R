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
  if (is.data.frame(H)) return(dataFrameMatrix(H, arg))
  if (isMatrixClass(H) || (is.list(H) && !is.object(H))) {
    lines <- hittingLines(H, arg)
    checkDenseSize(length(lines), lineColumns(lines), arg, maxMemoryMB)
    return(linesToMatrix(lines, lineColumns(lines)))
  }
  H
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

linesToMatrix <- function(lines, p) {
  M <- matrix(0L, length(lines), p)
  M[cbind(rep.int(seq_along(lines), lengths(lines)), unlist(lines, use.names = FALSE))] <- 1L
  M
}

# The column count of a list of lines: its "p" attribute.
lineColumns <- function(lines) attr(lines, "p")

# H as a list of lines: one integer vector of ascending 1-based columns per
# row, with the column count as attribute "p".
hittingLines <- function(H, arg) {
  lines <- if (is.data.frame(H)) {
    denseLines(dataFrameMatrix(H, arg), arg)
  } else if (is.matrix(H)) {
    denseLines(H, arg)
  } else if (isMatrixClass(H)) {
    sparseLines(H, arg)
  } else if (is.list(H)) {
    listLines(H, arg)
  } else {
    stopArg(arg, "must be a matrix, a data frame, a Matrix object or a list of lines")
  }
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
  lines <- split.default(unname(cells[, 2L]), factor(cells[, 1L], levels = seq_len(nrow(H))))
  structure(lapply(unname(lines), sort.int), p = ncol(H))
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
  lines <- split.default(columns, factor(rows, levels = seq_len(nrow(H))))
  structure(unname(lines), p = ncol(H))
}

listLines <- function(H, arg) {
  fit <- vapply(H, function(l) is.numeric(l) && !anyNA(l) && all(l >= 1 & l == round(l)),
                logical(1))
  if (!all(fit)) stopArg(arg, "must be a list of vectors of 1-based column numbers")
  largest <- max(0, unlist(H, use.names = FALSE))
  p <- attr(H, "p")
  if (is.null(p)) p <- largest
  if (!is.numeric(p) || length(p) != 1L || is.na(p) || p < largest) {
    stopArg(arg, "must have a \"p\" attribute of at least its largest column number")
  }
  if (p > maxColumns) stopArg(arg, sprintf("must have at most %d columns", maxColumns))
  lines <- lapply(unname(H), function(l) sort.int(unique.default(as.integer(l))))
  structure(lines, p = as.integer(p))
}

#' Read hitting sets from a text file
#'
#' Reads the common text layout of hitting-set (hypergraph) instances: a
#' header line `p hs N M` announcing N columns and M sets, then one line per
#' set holding its 1-based column numbers separated by blanks. Lines starting
#' with `c` are comments, and blank lines are skipped. A trailing `0` on a
#' set's line, as some files end their lines, is not a column and is dropped.
#'
#' @param file A file name or a connection. A file name of size 0 is read
#'   as empty without being opened, so a device or a named pipe given by
#'   name (which report size 0) holds no header.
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
  # /dev/zero would be read as one line without end, which R's readLines()
  # does not survive, and a named pipe would be waited on.
  empty <- named && isTRUE(file.size(file) == 0)
  text <- if (empty) character() else trimws(readLines(file, warn = FALSE))
  text <- text[nzchar(text) & !startsWith(text, "c")]
  if (!length(text) || !grepl("^p\\s+hs\\s+[0-9]+\\s+[0-9]+$", text[1L])) {
    stop("the file must start with a header line \"p hs N M\"", call. = FALSE)
  }
  header <- as.numeric(strsplit(text[1L], "\\s+")[[1L]][3:4])
  sets <- text[-1L]
  if (length(sets) != header[2L]) {
    stop(sprintf("the header announces %.0f sets, the file holds %d", header[2L], length(sets)),
         call. = FALSE)
  }
  lines <- lapply(strsplit(sets, "\\s+"), function(fields) {
    columns <- suppressWarnings(as.numeric(fields))
    if (anyNA(columns) || any(columns != round(columns))) {
      stop("every set must be a line of whole column numbers", call. = FALSE)
    }
    columns <- columns[columns != 0]
    if (any(columns < 1 | columns > header[1L])) {
      stop(sprintf("column numbers must lie between 1 and %.0f", header[1L]), call. = FALSE)
    }
    sort.int(unique.default(as.integer(columns)))
  })
  structure(lines, p = as.integer(header[1L]))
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

#' Run the file driver on a matrix file
#'
#' `runDriver()` runs the native driver `tests` once, end to end, in the
#' directory `dir`: it reads the 0/1 hitting matrix from the file
#' "matrix.txt" there (the row count, the column count, then the entries row
#' by row, all whitespace-separated), writes its copy "matrix1.txt", solves
#' it, prints the must-hit groups and the hitting scenarios on R's console
#' and writes them to "MHGI.txt" (groups) and "HHJs.txt" (scenarios), with
#' 1-based column numbers; then it prints the elapsed processor time in
#' seconds. A refused block of the search also writes "Js.txt".
#'
#' The driver uses these fixed file names in the working directory, so
#' concurrent runs need one directory each. The working directory of the R
#' session is changed for the run and restored afterwards, also on error. The
#' driver's text reaches R's console when the run has returned, where
#' [capture.output()] and [sink()] see it (in `Rscript`, R's console is the
#' process's standard output). The native driver outside R writes the same
#' text to standard output.
#' The three result files "matrix1.txt", "MHGI.txt" and "HHJs.txt" are one
#' set, in place whole or not at all: each is written to a temporary name
#' beside it, and all three are renamed into place only after every one was
#' written completely, so the directory holds either all the previous files
#' or all the new ones, never a mix. A "matrix.txt" that cannot be read
#' (missing, not a regular file, a number outside the 32-bit range, a size
#' above 2^24 cells) is an error naming it, and nothing is written. A result
#' file that cannot be written completely (a read-only directory, a full
#' disk, a name taken by a directory) makes the driver print one line naming
#' it; then no file is renamed, every previous file keeps its content, and
#' `runDriver()` stops with an error naming the file.
#'
#' A long run can be interrupted, or stopped by [setTimeLimit()], during the
#' search or while the files are written: it then puts no result file in
#' place (the previous ones stay as they were, and no temporary file is
#' left) and ends with R's own interrupt condition or time-limit error. An
#' interrupt that comes while the files are renamed ends the call the same
#' way, with every new file in place.
#'
#' @param dir The directory holding "matrix.txt"; the result files are
#'   written there. Defaults to the working directory.
#' @return The paths of "matrix1.txt", "MHGI.txt" and "HHJs.txt" in `dir`,
#'   invisibly.
#' @examples
#' dir <- tempfile("tarvex-")
#' dir.create(dir)
#' file.copy(system.file("extdata", "matrix-groups.txt", package = "tarvex"),
#'           file.path(dir, "matrix.txt"))
#' runDriver(dir)
#' readLines(file.path(dir, "HHJs.txt"))
#' unlink(dir, recursive = TRUE)
#' @export
runDriver <- function(dir = ".") {
  if (!is.character(dir) || length(dir) != 1L || is.na(dir)) {
    stopArg("dir", "must be a single directory path")
  }
  if (!dir.exists(dir)) stopArg("dir", "must be an existing directory")
  old <- setwd(dir)
  on.exit(setwd(old), add = TRUE)
  .C("tests", PACKAGE = "tarvex")
  invisible(file.path(dir, c("matrix1.txt", "MHGI.txt", "HHJs.txt")))
}

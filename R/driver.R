#' Run the file driver on a matrix file
#'
#' `runDriver()` runs the native driver `tests` once, end to end, in the
#' directory `dir`: it reads the 0/1 hitting matrix from the file
#' "matrix.txt" there (the row count, the column count, then the entries row
#' by row, all whitespace-separated), writes its copy "matrix1.txt", solves
#' it, prints the must-hit groups and the hitting scenarios on standard output
#' and writes them to "MHGI.txt" (groups) and "HHJs.txt" (scenarios), with
#' 1-based column numbers; then it prints the elapsed processor time in
#' seconds. A refused block of the search also writes "Js.txt".
#'
#' The driver uses these fixed file names in the working directory, so
#' concurrent runs need one directory each. The working directory of the R
#' session is changed for the run and restored afterwards, also on error. The
#' driver writes through the C library's standard output, which R's console
#' functions such as [sink()] and [capture.output()] do not see; run it in a
#' child process (for example with [system2()] and `Rscript`) to capture it.
#' A long search can be interrupted: the run then finishes with the
#' scenarios found so far, writes its files and stops with the error
#' "interrupted".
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

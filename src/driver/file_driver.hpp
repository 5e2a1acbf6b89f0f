// The end-to-end run behind the driver entry point `tests`.
#pragma once

#include <string>

/// How one run of the driver ended.
struct fileDriverOutcome {
  /// Empty when every file was read and written whole; otherwise the line
  /// printed for the first file that failed ("cannot write HHJs.txt: ...",
  /// or the reader's refusal of "matrix.txt").
  std::string failure;
  /// True when a stop request (searchShouldStop) ended the run early: no
  /// result file was put in place and nothing was printed after the stop.
  bool stopped = false;
  /// True when "matrix.txt" was refused: nothing was solved or written.
  bool refused = false;
};

// Reads "matrix.txt" from the working directory, prints its counts, writes
// the copy "matrix1.txt", solves its lines, prints the result, writes
// "MHGI.txt" and "HHJs.txt" and prints the elapsed processor time in seconds.
// Every file name is fixed, so concurrent runs need separate directories.
//
// The three result files are one set, in place whole or not at all: each is
// written to a temporary file beside its name and all three are renamed into
// place only once every one is complete. A file that cannot be written
// prints one line naming it and makes the outcome a failure; then no file is
// renamed and all keep their previous content. A stop request before the
// renames (during the search or the writing) puts none in place either. A
// matrix file that is refused (unreadable, not a regular file, a number
// outside 32 bits, a size above kMaxMatrixCells) prints its refusal and ends
// the run before anything is written. Keeps nothing; an out-of-memory
// exception leaves after every copy and temporary file is freed.
fileDriverOutcome runFileDriver();

// The end-to-end run behind the driver entry point `tests`.
#pragma once

// Reads "matrix.txt" from the working directory, prints its counts, writes
// the copy "matrix1.txt", solves its lines, prints the result, writes
// "MHGI.txt" and "HHJs.txt" and prints the elapsed processor time in seconds.
// Every file name is fixed, so concurrent runs need separate directories.
// Keeps nothing; an out-of-memory exception leaves after every copy is freed.
void runFileDriver();

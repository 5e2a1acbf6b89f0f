// .Call entries of the hitting-set file reader, used by readHittingSets().
#pragma once

#include <Rinternals.h>

extern "C" {
// path: one file name. Returns the sets as a list of integer vectors with the
// column count as attribute "p", or NULL for a compressed file, which the
// caller reads through a connection.
SEXP tarvex_readHittingSetsFile(SEXP path);
// A reader to be fed the bytes of a connection piece by piece.
SEXP tarvex_newHittingSetsReader(void);
// reader: from tarvex_newHittingSetsReader; chunk: a raw vector of bytes, a
// character vector of lines (each read as if ended by "\n"), or NULL to end
// the input. Returns NULL, or at the end the sets as the file entry does.
SEXP tarvex_feedHittingSetsReader(SEXP reader, SEXP chunk);
}

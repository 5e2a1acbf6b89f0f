// .Call entries that only the test suite uses.
#pragma once

#include <Rinternals.h>

// hold: TRUE or FALSE. Holds every stop poll of the library until a stop
// comes (see holdStopPolls in r/boundary.hpp), or releases them; returns the
// previous setting.
extern "C" SEXP tarvex_holdStopPolls(SEXP hold);

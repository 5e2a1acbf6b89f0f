// Hooks for the test suite. A test of stopping must pass on any machine, yet
// the work a long call does in a given time differs by orders of magnitude
// between machines; holding the stop polls makes the call wait at its first
// poll until the interrupt or the time limit arrives, however fast it runs.
#include "r/test_hooks_call.hpp"

#include <Rinternals.h>

#include "r/boundary.hpp"

extern "C" SEXP tarvex_holdStopPolls(SEXP hold) {
  if (TYPEOF(hold) != LGLSXP || XLENGTH(hold) != 1 || LOGICAL(hold)[0] == NA_LOGICAL) {
    Rf_errorcall(R_NilValue, "Argument 'hold' must be TRUE or FALSE");
  }
  return Rf_ScalarLogical(tarvex::holdStopPolls(LOGICAL(hold)[0] != 0) ? TRUE : FALSE);
}

// Registers every routine R may call. Each .C routine has a typed argument
// array and its count is taken from that array, so R itself refuses a call
// with the wrong number or types of arguments. Dynamic lookup is turned off,
// while the plain names stay usable: .C("tarvexInner", ..., PACKAGE = "tarvex").
// Loading also makes R's console the library's console.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "r/c_routines_call.hpp"
#include "r/conditional_draws_call.hpp"
#include "r/console_relay.hpp"
#include "r/covers_call.hpp"
#include "r/driver_call.hpp"
#include "r/hitting_sets_call.hpp"
#include "r/kernel_summaries_call.hpp"
#include "r/lines_matrix.hpp"
#include "r/numeric_call.hpp"
#include "r/scenarios_call.hpp"
#include "r/test_hooks_call.hpp"

namespace {

// A routine's address as R's registration table holds it. The detour
// through void (*)() is the cast that the compiler accepts between function
// types; R calls the routine with the arguments its table entry declares.
template <typename Function>
DL_FUNC routine(Function* f) {
  return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(f));
}

R_NativePrimitiveArgType tarvexInner_t[] = {INTSXP, REALSXP, REALSXP, REALSXP};
R_NativePrimitiveArgType tarvexInner2_t[] = {INTSXP, INTSXP, INTSXP, REALSXP, REALSXP, REALSXP};
// The first argument of getWeights is never read. R cannot take "any type"
// in a .C table (it would coerce to it and fail), so it is typed as integer.
R_NativePrimitiveArgType getWeights_t[] = {INTSXP, REALSXP, REALSXP, REALSXP, INTSXP,
                                           INTSXP, INTSXP,  INTSXP,  REALSXP};
R_NativePrimitiveArgType pickWeight_t[] = {INTSXP, REALSXP, REALSXP, INTSXP};
R_NativePrimitiveArgType HP2dC_t[] = {REALSXP, REALSXP, REALSXP, INTSXP,
                                      REALSXP, INTSXP,  REALSXP, REALSXP};
R_NativePrimitiveArgType getGridC_t[] = {REALSXP, REALSXP, INTSXP, REALSXP};
R_NativePrimitiveArgType getMedianC_t[] = {INTSXP, INTSXP, REALSXP, REALSXP};
R_NativePrimitiveArgType getMDPC_t[] = {INTSXP, INTSXP, REALSXP, REALSXP, REALSXP, REALSXP};

#define TARVEX_CDEF(name) \
  { #name, routine(&name), static_cast < int>(sizeof(name##_t) / sizeof(name##_t[0])), name##_t }

const R_CMethodDef cMethods[] = {TARVEX_CDEF(tarvexInner),
                                 TARVEX_CDEF(tarvexInner2),
                                 TARVEX_CDEF(getWeights),
                                 TARVEX_CDEF(pickWeight),
                                 TARVEX_CDEF(HP2dC),
                                 TARVEX_CDEF(getGridC),
                                 TARVEX_CDEF(getMedianC),
                                 TARVEX_CDEF(getMDPC),
                                 // The driver takes no arguments: no type array, count 0.
                                 {"tests", routine(&tests), 0, nullptr},
                                 {nullptr, nullptr, 0, nullptr}};

const R_CallMethodDef callMethods[] = {
    {"tarvex_findScenarios", routine(&tarvex_findScenarios), 2},
    {"tarvex_bandExceedance", routine(&tarvex_bandExceedance), 5},
    {"tarvex_gaussianKernel2d", routine(&tarvex_gaussianKernel2d), 5},
    {"tarvex_gridPoints", routine(&tarvex_gridPoints), 3},
    {"tarvex_findScenariosExact", routine(&tarvex_findScenariosExact), 3},
    {"tarvex_findScenariosExactLines", routine(&tarvex_findScenariosExactLines), 5},
    {"tarvex_maxTimesInner", routine(&tarvex_maxTimesInner), 2},
    {"tarvex_maxTimesProduct", routine(&tarvex_maxTimesProduct), 3},
    {"tarvex_pickScenarios", routine(&tarvex_pickScenarios), 2},
    {"tarvex_cumulativeWeights", routine(&tarvex_cumulativeWeights), 5},
    {"tarvex_sampleMedians", routine(&tarvex_sampleMedians), 1},
    {"tarvex_emptyRows", routine(&tarvex_emptyRows), 1},
    {"tarvex_findMinimumCovers", routine(&tarvex_findMinimumCovers), 4},
    {"tarvex_minimumCoverRank", routine(&tarvex_minimumCoverRank), 3},
    {"tarvex_drawMinimumCovers", routine(&tarvex_drawMinimumCovers), 5},
    {"tarvex_hittingMatrix", routine(&tarvex_hittingMatrix), 3},
    {"tarvex_checkObservations", routine(&tarvex_checkObservations), 4},
    {"tarvex_conditionalSample", routine(&tarvex_conditionalSample), 9},
    {"tarvex_holdStopPolls", routine(&tarvex_holdStopPolls), 1},
    {"tarvex_readHittingSetsFile", routine(&tarvex_readHittingSetsFile), 1},
    {"tarvex_newHittingSetsReader", routine(&tarvex_newHittingSetsReader), 0},
    {"tarvex_feedHittingSetsReader", routine(&tarvex_feedHittingSetsReader), 2},
    {nullptr, nullptr, 0}};

#undef TARVEX_CDEF

}  // namespace

extern "C" void R_init_tarvex(DllInfo* dll) {
  R_registerRoutines(dll, cMethods, callMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  tarvex::registerLinesMatrix(dll);
  // Every text the library prints reaches R's console from now on.
  tarvex::installRConsole();
}

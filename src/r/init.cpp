// Registers every routine R may call. Each .C routine has a typed argument
// array and its count is taken from that array, so R itself refuses a call
// with the wrong number or types of arguments. Dynamic lookup is turned off,
// while the plain names stay usable: .C("tarvexInner", ..., PACKAGE = "tarvex").
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "numeric/max_times.hpp"
#include "numeric/samples.hpp"
#include "numeric/weights.hpp"
#include "r/c_entries.hpp"
#include "r/covers_call.hpp"
#include "r/driver_entry.hpp"
#include "r/numeric_calls.hpp"
#include "r/samples_call.hpp"
#include "r/sampling_call.hpp"
#include "r/scenarios_call.hpp"

namespace {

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

#define TARVEX_CDEF(name)                                                    \
  {                                                                          \
#name, reinterpret_cast < DL_FUNC>(&name),                               \
        static_cast < int>(sizeof(name##_t) / sizeof(name##_t[0])), name##_t \
  }

const R_CMethodDef cMethods[] = {TARVEX_CDEF(tarvexInner),
                                 TARVEX_CDEF(tarvexInner2),
                                 TARVEX_CDEF(getWeights),
                                 TARVEX_CDEF(pickWeight),
                                 TARVEX_CDEF(HP2dC),
                                 TARVEX_CDEF(getGridC),
                                 TARVEX_CDEF(getMedianC),
                                 TARVEX_CDEF(getMDPC),
                                 // The driver takes no arguments: no type array, count 0.
                                 {"tests", reinterpret_cast<DL_FUNC>(&tests), 0, nullptr},
                                 {nullptr, nullptr, 0, nullptr}};

const R_CallMethodDef callMethods[] = {
    {"tarvex_findScenarios", reinterpret_cast<DL_FUNC>(&tarvex_findScenarios), 2},
    {"tarvex_bandExceedance", reinterpret_cast<DL_FUNC>(&tarvex_bandExceedance), 5},
    {"tarvex_findScenariosExact", reinterpret_cast<DL_FUNC>(&tarvex_findScenariosExact), 2},
    {"tarvex_maxTimesInner", reinterpret_cast<DL_FUNC>(&tarvex_maxTimesInner), 2},
    {"tarvex_maxTimesProduct", reinterpret_cast<DL_FUNC>(&tarvex_maxTimesProduct), 3},
    {"tarvex_pickScenarios", reinterpret_cast<DL_FUNC>(&tarvex_pickScenarios), 2},
    {"tarvex_cumulativeWeights", reinterpret_cast<DL_FUNC>(&tarvex_cumulativeWeights), 5},
    {"tarvex_sampleMedians", reinterpret_cast<DL_FUNC>(&tarvex_sampleMedians), 1},
    {"tarvex_emptyRows", reinterpret_cast<DL_FUNC>(&tarvex_emptyRows), 1},
    {"tarvex_findMinimumCovers", reinterpret_cast<DL_FUNC>(&tarvex_findMinimumCovers), 4},
    {"tarvex_drawMinimumCovers", reinterpret_cast<DL_FUNC>(&tarvex_drawMinimumCovers), 5},
    {"tarvex_hittingMatrix", reinterpret_cast<DL_FUNC>(&tarvex_hittingMatrix), 3},
    {"tarvex_checkObservations", reinterpret_cast<DL_FUNC>(&tarvex_checkObservations), 4},
    {"tarvex_conditionalSample", reinterpret_cast<DL_FUNC>(&tarvex_conditionalSample), 9},
    {nullptr, nullptr, 0}};

#undef TARVEX_CDEF

}  // namespace

extern "C" void R_init_tarvex(DllInfo* dll) {
  R_registerRoutines(dll, cMethods, callMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}

// Registers every routine R may call. Each .C routine has a typed argument
// array and its count is taken from that array, so R itself refuses a call
// with the wrong number or types of arguments. Dynamic lookup is turned off,
// while the plain names stay usable: .C("tarvexInner", ..., PACKAGE = "tarvex").
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include "numeric/max_times.hpp"

namespace {

R_NativePrimitiveArgType tarvexInner_t[] = {INTSXP, REALSXP, REALSXP, REALSXP};
R_NativePrimitiveArgType tarvexInner2_t[] = {INTSXP,  INTSXP,  INTSXP,
                                             REALSXP, REALSXP, REALSXP};

#define TARVEX_CDEF(name) \
  {#name, reinterpret_cast<DL_FUNC>(&name), \
   static_cast<int>(sizeof(name##_t) / sizeof(name##_t[0])), name##_t}

const R_CMethodDef cMethods[] = {
    TARVEX_CDEF(tarvexInner),
    TARVEX_CDEF(tarvexInner2),
    {nullptr, nullptr, 0, nullptr}};

const R_CallMethodDef callMethods[] = {
    {nullptr, nullptr, 0}};

#undef TARVEX_CDEF

}  // namespace

extern "C" void R_init_tarvex(DllInfo* dll) {
  R_registerRoutines(dll, cMethods, callMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}

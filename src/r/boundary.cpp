// Helpers of the R boundary that must not be inlined into every entry point:
// interrupt checks and R allocations run where an R error cannot long-jump
// over C++ frames, and the optional silencing of standard output.
#include "r/boundary.hpp"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define tarvex_dup _dup
#define tarvex_dup2 _dup2
#define tarvex_close _close
#define tarvex_open _open
static const char* const kNullDevice = "NUL";
#else
#include <fcntl.h>
#include <unistd.h>
#define tarvex_dup dup
#define tarvex_dup2 dup2
#define tarvex_close close
#define tarvex_open open
static const char* const kNullDevice = "/dev/null";
#endif

#include <R_ext/Utils.h>

namespace tarvex {
namespace {

void checkInterrupt(void*) { R_CheckUserInterrupt(); }

struct buildCall {
  SEXP (*build)(void*);
  void* data;
  SEXP result;
};

void runBuild(void* raw) {
  auto* call = static_cast<buildCall*>(raw);
  call->result = call->build(call->data);
  R_PreserveObject(call->result);
}

}  // namespace

bool userInterruptPending() { return R_ToplevelExec(checkInterrupt, nullptr) == FALSE; }

SEXP buildProtected(SEXP (*build)(void* data), void* data) {
  buildCall call{build, data, R_NilValue};
  if (R_ToplevelExec(runBuild, &call) == FALSE) throw std::bad_alloc();
  return call.result;
}

SEXP releaseBuilt(SEXP built) {
  PROTECT(built);
  R_ReleaseObject(built);
  return built;
}

scopedStdoutSilence::scopedStdoutSilence(bool active) {
  if (!active) return;
  std::fflush(stdout);
  saved_ = tarvex_dup(1);
  if (saved_ < 0) return;
  const int sink = tarvex_open(kNullDevice, O_WRONLY);
  if (sink < 0 || tarvex_dup2(sink, 1) < 0) {
    if (sink >= 0) tarvex_close(sink);
    tarvex_close(saved_);
    saved_ = -1;
    return;
  }
  tarvex_close(sink);
}

scopedStdoutSilence::~scopedStdoutSilence() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  tarvex_dup2(saved_, 1);
  tarvex_close(saved_);
}

}  // namespace tarvex

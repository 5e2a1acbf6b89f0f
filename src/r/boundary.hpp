// The one way native code is entered from R. callGuarded runs a body that
// may throw; a C++ exception never crosses into R. Its message is copied into
// a plain buffer, every object of the body has been destroyed by the time the
// catch block ends, and only then does Rf_error long-jump back to R, over
// frames that own nothing.
#pragma once

#include <R_ext/Error.h>
#include <Rinternals.h>

#include <cstdio>
#include <exception>
#include <new>

namespace tarvex {

// Room for an error text; longer messages are cut.
constexpr std::size_t kErrorBufferSize = 512;

template <typename Body>
void callGuarded(const char* routine, Body&& body) {
  char message[kErrorBufferSize];
  bool failed = false;
  try {
    body();
  } catch (const std::bad_alloc&) {
    std::snprintf(message, sizeof message, "%s: out of memory", routine);
    failed = true;
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s: %s", routine, e.what());
    failed = true;
  } catch (...) {
    std::snprintf(message, sizeof message, "%s: unknown C++ exception", routine);
    failed = true;
  }
  if (failed) Rf_error("%s", message);
}

}  // namespace tarvex

namespace tarvex {

// True when the user asked R to interrupt. R_CheckUserInterrupt would
// long-jump out of the caller; run inside R_ToplevelExec it cannot, and a
// jump shows up as a FALSE return instead.
bool userInterruptPending();

// Runs build inside R_ToplevelExec so that an R error raised while
// allocating R objects (out of memory) cannot jump over C++ frames; throws
// std::bad_alloc instead. The result is preserved until released with
// releaseBuilt, so it survives the protect stack of the top-level context.
SEXP buildProtected(SEXP (*build)(void* data), void* data);

// Unpreserves a result of buildProtected and returns it, protected once on
// the protect stack; the caller UNPROTECTs it.
SEXP releaseBuilt(SEXP built);

// While alive, standard output (file descriptor 1) goes to the null device;
// used to keep the solvers' console text off the screen on request.
class scopedStdoutSilence {
 public:
  explicit scopedStdoutSilence(bool active);
  ~scopedStdoutSilence();
  scopedStdoutSilence(const scopedStdoutSilence&) = delete;
  scopedStdoutSilence& operator=(const scopedStdoutSilence&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace tarvex

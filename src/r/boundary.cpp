// Helpers of the R boundary that must not be inlined into every entry point:
// the stop requests of R (interrupts and time limits) seen without a
// long-jump and raised after the C++ scope, R allocations run where an R
// error cannot long-jump over C++ frames.
//
// R checks its time limits only inside R_ProcessEvents, which raises an R
// error when one is reached. The probe calls it in a top-level context of its
// own (so no handler of the caller is visible and nothing jumps over our
// frames) with an exiting error handler (so the default handler never prints
// or runs options(error = )) and with interrupts held back (so the probe
// cannot start an interrupt of its own). R clears the limit before raising,
// so the message is kept and raised again, once, after the C++ scope.
#include "r/boundary.hpp"

#include <R.h>
#include <R_ext/GraphicsEngine.h>
#include <R_ext/Utils.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tarvex {
namespace {

enum class stopCause { none, interrupt, error };

// What stopRequested saw during the current call; read and cleared by
// raisePendingCondition. R runs entries on its one main thread.
stopCause pendingCause = stopCause::none;
char pendingMessage[kErrorBufferSize];
std::chrono::steady_clock::time_point nextProbe;
// When any call last looked at R's time limits.
std::chrono::steady_clock::time_point lastProbe;
// Set only by the test suite (holdStopPolls): a poll that sees no stop waits
// for one instead of returning.
bool holdingPolls = false;

SEXP processEvents(void*) {
  R_ProcessEvents();
  return R_NilValue;
}

// Keeps the message of the error that R_ProcessEvents raised.
SEXP keepError(SEXP condition, void*) {
  const char* text = "reached time limit";
  if (TYPEOF(condition) == VECSXP && XLENGTH(condition) > 0) {
    SEXP message = VECTOR_ELT(condition, 0);
    if (TYPEOF(message) == STRSXP && XLENGTH(message) > 0) text = CHAR(STRING_ELT(message, 0));
  }
  std::snprintf(pendingMessage, sizeof pendingMessage, "%s", text);
  pendingCause = stopCause::error;
  return R_NilValue;
}

void probeEvents(void*) { R_tryCatchError(processEvents, nullptr, keepError, nullptr); }

// Runs R_ProcessEvents so that nothing can escape from it; true when it
// raised an error (a time limit), whose message is then kept.
bool timeLimitReached() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextProbe) return false;
  nextProbe = now + std::chrono::milliseconds(kTimeLimitProbeMilliseconds);
  lastProbe = now;
  const Rboolean suspended = R_interrupts_suspended;
  R_interrupts_suspended = TRUE;
  const Rboolean finished = R_ToplevelExec(probeEvents, nullptr);
  R_interrupts_suspended = suspended;
  if (!finished && pendingCause == stopCause::none) {
    std::snprintf(pendingMessage, sizeof pendingMessage, "%s", "interrupted");
    pendingCause = stopCause::error;
  }
  return pendingCause == stopCause::error;
}

bool pollStop(void*) { return stopRequested(); }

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

bool userInterruptPending() { return R_interrupts_pending != 0; }

bool stopRequested() {
  for (;;) {
    if (pendingCause != stopCause::none) return true;
    if (userInterruptPending()) {
      pendingCause = stopCause::interrupt;
      return true;
    }
    if (timeLimitReached()) return true;
    if (!holdingPolls) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHeldPollSleepMilliseconds));
  }
}

bool holdStopPolls(bool hold) {
  const bool previous = holdingPolls;
  holdingPolls = hold;
  return previous;
}

bool stopPending() { return pendingCause != stopCause::none; }

void probeTimeLimitIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProbe < std::chrono::milliseconds(kTimeLimitProbeMilliseconds)) return;
  nextProbe = now;
  timeLimitReached();
}

scopedStopPoll::scopedStopPoll() : poll_(pollStop, nullptr, pollStop) {
  pendingCause = stopCause::none;
  nextProbe =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitProbeMilliseconds);
}

void raisePendingCondition() {
  const stopCause cause = pendingCause;
  pendingCause = stopCause::none;
  if (cause == stopCause::none) return;
  if (cause == stopCause::interrupt) {
    // Raises R's interrupt condition; an interrupt that has meanwhile been
    // taken elsewhere still ends the call.
    R_CheckUserInterrupt();
    Rf_error("interrupted");
  }
  char message[kErrorBufferSize];
  std::memcpy(message, pendingMessage, sizeof message);
  Rf_error("%s", message);
}

SEXP buildProtected(SEXP (*build)(void* data), void* data) {
  buildCall call{build, data, R_NilValue};
  // Interrupts are held back while R allocates: an interrupt would end the
  // top-level context as a failure that reads as no memory. It stays
  // pending, and the call's next poll (or R, after it) takes it.
  const Rboolean suspended = R_interrupts_suspended;
  R_interrupts_suspended = TRUE;
  const Rboolean built = R_ToplevelExec(runBuild, &call);
  R_interrupts_suspended = suspended;
  if (built == FALSE) throw std::bad_alloc();
  return call.result;
}

SEXP releaseBuilt(SEXP built) {
  PROTECT(built);
  R_ReleaseObject(built);
  return built;
}

}  // namespace tarvex

// The one way native code is entered from R. callGuarded runs a body that
// may throw; a C++ exception never crosses into R. Its message is copied into
// a plain buffer, every object of the body has been destroyed by the time the
// catch block ends, and only then does Rf_error long-jump back to R, over
// frames that own nothing.
#pragma once

#include <R_ext/Error.h>
#include <Rinternals.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "control/search_control.hpp"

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
    // Native messages that already name the routine are passed on as they are.
    const std::size_t length = std::strlen(routine);
    const bool named = std::strncmp(e.what(), routine, length) == 0 && e.what()[length] == ':';
    if (named) {
      std::snprintf(message, sizeof message, "%s", e.what());
    } else {
      std::snprintf(message, sizeof message, "%s: %s", routine, e.what());
    }
    failed = true;
  } catch (...) {
    std::snprintf(message, sizeof message, "%s: unknown C++ exception", routine);
    failed = true;
  }
  if (failed) Rf_error("%s", message);
}

}  // namespace tarvex

namespace tarvex {

// Stopping a long native call from R. Inside the C++ scope of an entry only
// flags are read: stopRequested() never long-jumps and runs no user R code,
// so no condition handler or options(error =) hook runs inside the native
// frame. Once the scope has closed, raisePendingCondition() raises R's own
// condition for the cause it saw: the interrupt condition for a user
// interrupt (tryCatch(interrupt = ) sees it), or the time-limit error of
// setTimeLimit(), once. The recipe for an entry:
//
//   tarvex::callGuarded("name", [&] {
//     const tarvex::scopedStopPoll poll;   // the solver's searchShouldStop
//     ... long work; a loop of its own calls tarvex::stopRequested() ...
//   });
//   tarvex::raisePendingCondition();       // returns when nothing stopped it
//
// A numeric routine above a size threshold runs in chunks of a fraction of a
// second and asks stopRequested() between them.

// True when R has a user interrupt pending. Reads R's flag only: no R code
// runs and nothing is raised.
bool userInterruptPending();

// True when the running call should stop: a user interrupt is pending, or a
// time limit of setTimeLimit() has been reached (looked at no more often than
// every kTimeLimitProbeMilliseconds, in a context of its own with interrupts
// held back and the resulting error caught, so nothing is printed or run).
// The cause is remembered for raisePendingCondition.
bool stopRequested();

// Milliseconds between two looks at R's time limits.
constexpr int kTimeLimitProbeMilliseconds = 50;

// For an entry that R calls many times in a row, each call too short to
// reach a poll of its own (the conditional draws of one observation after
// another): looks at R's time limits at once when kTimeLimitProbeMilliseconds
// have passed since the last look of any call, so the limit is met within a
// probe interval of calls. The entry must then raise the pending condition
// whatever its outcome (stopPending() tells), or the limit, which R clears
// as it reports it, would be lost.
void probeTimeLimitIfDue();

// For the test suite only: while held, a call of stopRequested that sees no
// stop does not return but waits until an interrupt or a time limit comes,
// so a test of stopping needs no work that outlasts its limit, only work that
// reaches one poll; the call then stops at that poll on any machine. Gives
// the previous setting.
bool holdStopPolls(bool hold);

// Milliseconds a held poll sleeps between two looks at R's flags.
constexpr int kHeldPollSleepMilliseconds = 5;

// While alive, the solver's stop polls (searchShouldStop) ask stopRequested,
// and a cause remembered from an earlier call is forgotten.
class scopedStopPoll {
 public:
  scopedStopPoll();
  scopedStopPoll(const scopedStopPoll&) = delete;
  scopedStopPoll& operator=(const scopedStopPoll&) = delete;

 private:
  scopedSearchPoll poll_;
};

// After the C++ scope of an entry: raises R's condition for the stop that
// stopRequested saw, and forgets it; returns when there was none.
void raisePendingCondition();

// True when stopRequested has seen a cause that raisePendingCondition will
// raise.
bool stopPending();

// Runs build inside R_ToplevelExec so that an R error raised while
// allocating R objects (out of memory) cannot jump over C++ frames; throws
// std::bad_alloc instead. The result is preserved until released with
// releaseBuilt, so it survives the protect stack of the top-level context.
SEXP buildProtected(SEXP (*build)(void* data), void* data);

// Unpreserves a result of buildProtected and returns it, protected once on
// the protect stack; the caller UNPROTECTs it.
SEXP releaseBuilt(SEXP built);

}  // namespace tarvex

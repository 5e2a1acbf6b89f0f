// Runs a deep recursion on a stack of its own. A thread's usual stack (8 MB
// on Linux, less on other systems and inside some hosts) bounds how deep a
// recursive search may nest; rather than rewrite a search around an explicit
// stack, the caller hands it to runOnLargeStack, which starts a thread whose
// stack reserves as many bytes as the work may need. The reservation is
// address space only: pages are committed when the recursion first touches
// them, so a shallow run costs no more memory than it uses.
//
// The calling thread waits for the worker and meanwhile stands in for it:
// every kLargeStackPollMilliseconds it asks the stop poll installed in the
// calling thread (searchShouldStopNow) and passes a stop on through a flag
// that the worker's own installed poll reads, so the worker never calls the
// caller's poll, which may be bound to its thread (R's flags); a task that
// must run on the calling thread (R's random generator) is handed over with
// runOnCallerThread. An exception thrown by the work is carried back and
// rethrown in the calling thread, and the nodes the worker counted are added
// to the caller's count. When no thread can be started (resource limits) the
// work runs inline on the calling thread's own stack.
#pragma once

#include <cstddef>
#include <functional>

namespace tarvex {

/// Milliseconds between two asks of the caller's poll while a worker runs.
constexpr int kLargeStackPollMilliseconds = 5;

/// Bytes asked of the system beyond the stack the caller wants: the
/// thread's own records (its thread-local storage may sit on its stack) and
/// the frames of the runner above the work.
constexpr std::size_t kLargeStackSlack = std::size_t{1} << 20;

/// How one run went.
struct largeStackRun {
  bool onLargeStack = false;     ///< false: no thread could be started, the work ran inline
  std::size_t deepestBytes = 0;  ///< most stack below the work's start that largeStackLeft saw
};

// Runs work() on a new thread with at least stackBytes of stack and waits
// for it (see above); rethrows what work() throws. Falls back to running
// work() inline when the thread cannot be started. work must not call R or
// anything bound to the calling thread except through runOnCallerThread.
largeStackRun runOnLargeStack(std::size_t stackBytes, const std::function<void()>& work);

// Bytes of the large stack left below the frame of the function that calls
// this, or SIZE_MAX when the current thread runs on no large stack (its own
// stack's size is then unknown here).
std::size_t largeStackLeft();

// Bytes of the large stack used above the frame of the function that calls
// this (from the start of the work), or 0 on a thread that runs on no large
// stack.
std::size_t largeStackUsed();

// Runs task() on the thread that waits for the large stack this thread runs
// on and returns once it has run, rethrowing what it threw; on any other
// thread runs task() at once. For work that must stay on the caller's thread.
void runOnCallerThread(const std::function<void()>& task);

}  // namespace tarvex

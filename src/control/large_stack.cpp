// The large-stack runner of large_stack.hpp over POSIX threads: the standard
// library's threads cannot be given a stack size. The worker and the waiting
// caller share one record under one mutex and one condition variable: the
// worker's end, a task it hands to the caller, and the stop flag the caller
// raises (an atomic, since the worker's poll reads it without the lock).
// The worker measures its stack from the frame of its entry, which sits
// below the thread's own records at the top of the reservation.
#include "control/large_stack.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>

#include "control/search_control.hpp"

namespace tarvex {
namespace {

/// How long each side of a task handed over waits awake for the other
/// before it sleeps on the condition variable: a draw hands over a uniform
/// at every level, microseconds apart, and waking a sleeping thread takes
/// tens of microseconds, more than the work between two of them.
constexpr auto kSpinTime = std::chrono::microseconds(200);

// Waits awake up to kSpinTime for ready() to hold; true when it does.
template <typename Ready>
bool spinFor(Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  do {
    for (int k = 0; k < 64; ++k) {
      if (ready()) return true;
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

/// What the worker and its waiting caller share.
struct sharedRun {
  const std::function<void()>* work = nullptr;
  std::size_t usable = 0;         ///< bytes of stack the work may use
  std::atomic<bool> stop{false};  ///< raised by the caller, read by the worker's poll
  std::mutex mutex;               ///< guards everything below
  std::condition_variable changed;
  bool done = false;
  /// A task for the caller, while asked, and whether it has run: atomics, as
  /// each side also spins on them for a moment before it sleeps.
  std::atomic<const std::function<void()>*> request{nullptr};
  std::atomic<bool> requestDone{false};
  std::exception_ptr requestError;
  std::exception_ptr error;  ///< what the work threw
  std::uint64_t nodes = 0;   ///< nodes the worker counted
  /// Addresses of the worker's stack: the top of the work, the lowest the
  /// work may reach, and the lowest largeStackLeft saw.
  std::uintptr_t top = 0, low = 0, deepest = 0;
};

/// The run whose worker is this thread, if any.
thread_local sharedRun* current = nullptr;

bool readStop(void* data) {
  return static_cast<sharedRun*>(data)->stop.load(std::memory_order_relaxed);
}

std::uintptr_t frameAddress() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

void* workerMain(void* data) {
  auto* run = static_cast<sharedRun*>(data);
  run->top = frameAddress();
  run->low = run->top - run->usable;
  run->deepest = run->top;
  current = run;
  {
    const scopedSearchPoll poll(readStop, run, readStop);
    try {
      (*run->work)();
    } catch (...) {
      run->error = std::current_exception();
    }
  }
  current = nullptr;
  const std::lock_guard<std::mutex> lock(run->mutex);
  run->nodes = searchNodeCount();
  run->done = true;
  run->changed.notify_all();
  return nullptr;
}

// The stack size to ask for: the work's bytes and the slack, in whole pages,
// and at least the system's least.
std::size_t reservation(std::size_t stackBytes) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t unit = page > 0 ? static_cast<std::size_t>(page) : 4096;
  std::size_t bytes = stackBytes + kLargeStackSlack;
  bytes = (bytes + unit - 1) / unit * unit;
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  if (least > 0 && bytes < static_cast<std::size_t>(least)) bytes = static_cast<std::size_t>(least);
  return bytes;
}

// Starts the worker with every asynchronous signal blocked, so that the
// process's signals (an interrupt, a profiler's tick) reach the caller's
// thread as before; faults stay with the thread that causes them.
bool startWorker(pthread_t& thread, std::size_t stackBytes, sharedRun& run) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = false;
  if (pthread_attr_setstacksize(&attributes, reservation(stackBytes)) == 0) {
    sigset_t blocked, previous;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
      sigdelset(&blocked, fault);
    }
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    started = pthread_create(&thread, &attributes, workerMain, &run) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  pthread_attr_destroy(&attributes);
  return started;
}

// Runs the task the worker handed over, with the lock released meanwhile.
void serveRequest(sharedRun& run, std::unique_lock<std::mutex>& lock) {
  const std::function<void()>* task = run.request;
  lock.unlock();
  std::exception_ptr error;
  try {
    (*task)();
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  run.requestError = error;
  run.requestDone = true;
  run.changed.notify_all();
}

// The caller's side while the worker runs: serves its tasks and asks the
// caller's poll on time, whatever wakes it.
void waitForWorker(sharedRun& run) {
  using clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(kLargeStackPollMilliseconds);
  auto nextPoll = clock::now() + interval;
  std::unique_lock<std::mutex> lock(run.mutex);
  const auto pending = [&] { return run.request != nullptr && !run.requestDone; };
  while (!run.done) {
    if (pending()) {
      serveRequest(run, lock);
      // The next task of a draw follows within microseconds: wait for it awake.
      lock.unlock();
      spinFor(pending);
      lock.lock();
    } else if (clock::now() >= nextPoll) {
      nextPoll = clock::now() + interval;
      if (run.stop.load(std::memory_order_relaxed)) continue;
      lock.unlock();
      const bool stop = searchShouldStopNow();
      lock.lock();
      if (stop) run.stop.store(true, std::memory_order_relaxed);
    } else {
      run.changed.wait_until(lock, nextPoll, [&] { return run.done || pending(); });
    }
  }
}

}  // namespace

largeStackRun runOnLargeStack(std::size_t stackBytes, const std::function<void()>& work) {
  largeStackRun outcome;
  sharedRun run;
  run.work = &work;
  run.usable = stackBytes;
  pthread_t thread;
  if (!startWorker(thread, stackBytes, run)) {
    work();
    return outcome;
  }
  waitForWorker(run);
  pthread_join(thread, nullptr);
  addSearchNodes(run.nodes);
  outcome.onLargeStack = true;
  outcome.deepestBytes = static_cast<std::size_t>(run.top - run.deepest);
  if (run.error) std::rethrow_exception(run.error);
  return outcome;
}

std::size_t largeStackLeft() {
  if (current == nullptr) return std::numeric_limits<std::size_t>::max();
  const std::uintptr_t at = frameAddress();
  if (at < current->deepest) current->deepest = at;
  return at > current->low ? static_cast<std::size_t>(at - current->low) : 0;
}

std::size_t largeStackUsed() {
  if (current == nullptr) return 0;
  const std::uintptr_t at = frameAddress();
  return at < current->top ? static_cast<std::size_t>(current->top - at) : 0;
}

void runOnCallerThread(const std::function<void()>& task) {
  sharedRun* run = current;
  if (run == nullptr) {
    task();
    return;
  }
  std::unique_lock<std::mutex> lock(run->mutex);
  run->requestDone = false;
  run->request = &task;
  run->changed.notify_all();
  lock.unlock();
  const auto served = [&] { return run->requestDone.load(); };
  spinFor(served);
  lock.lock();
  run->changed.wait(lock, served);
  run->request = nullptr;
  std::exception_ptr error = run->requestError;
  run->requestError = nullptr;
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

}  // namespace tarvex

// The per-thread poll state behind searchShouldStop. It is set only while a
// scopedSearchPoll is alive, so no poll state outlives a solve. Beside it
// runs a plain per-thread node counter, which only benchmarks read and reset.
#include "solver/search_control.hpp"

namespace tarvex {
namespace {

struct pollState {
  searchPoll poll = nullptr;
  void* data = nullptr;
  bool stopped = false;
  std::uint32_t countdown = kSearchPollInterval;
};

thread_local pollState state;
thread_local std::uint64_t nodeCount = 0;
// Innermost live record of this thread, not owned; the older ones are reached through previous_.
thread_local scopedRefusalRecord* refusals = nullptr;

}  // namespace

bool searchShouldStop() {
  if (state.poll == nullptr) return false;
  if (state.stopped) return true;
  // With the interval at 4096, calls 1 to 4095 leave 4095 down to 1 and return here; call 4096
  // reaches 0 and polls.
  if (--state.countdown > 0) return false;
  state.countdown = kSearchPollInterval;
  state.stopped = state.poll(state.data);
  return state.stopped;
}

// Polls without waiting for the countdown and restarts it, so searchShouldStop next polls a full
// interval later.
bool searchShouldStopNow() {
  if (state.poll == nullptr) return false;
  if (state.stopped) return true;
  state.countdown = kSearchPollInterval;
  state.stopped = state.poll(state.data);
  return state.stopped;
}

// Must be read before the scopedSearchPoll ends, since its destructor puts the outer flag back.
bool searchWasStopped() { return state.stopped; }

void countSearchNode() { ++nodeCount; }

std::uint64_t searchNodeCount() { return nodeCount; }

void resetSearchNodeCount() { nodeCount = 0; }

// The initialisers save the outer state before the body overwrites it, so nested scopes must end
// in reverse order.
scopedSearchPoll::scopedSearchPoll(searchPoll poll, void* data)
    : previousPoll_(state.poll),
      previousData_(state.data),
      previousStopped_(state.stopped),
      previousCountdown_(state.countdown) {
  state.poll = poll;
  state.data = data;
  state.stopped = false;
  state.countdown = kSearchPollInterval;
}

// A stop seen by the inner poll is dropped here, and the outer countdown resumes where it paused.
scopedSearchPoll::~scopedSearchPoll() {
  state.poll = previousPoll_;
  state.data = previousData_;
  state.stopped = previousStopped_;
  state.countdown = previousCountdown_;
}

scopedRefusalRecord::scopedRefusalRecord() : previous_(refusals) { refusals = this; }

scopedRefusalRecord::~scopedRefusalRecord() { refusals = previous_; }

std::int64_t scopedRefusalRecord::count() const { return count_; }

std::int64_t scopedRefusalRecord::largest() const { return largest_; }

// Only the innermost record is updated: products 5, 9, 7 leave count_ 3 and largest_ 9.
bool recordRefusal(std::int64_t product) {
  if (refusals == nullptr) return false;
  ++refusals->count_;
  if (product > refusals->largest_) refusals->largest_ = product;
  return true;
}

}  // namespace tarvex

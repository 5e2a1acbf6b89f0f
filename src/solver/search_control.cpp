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

}  // namespace

bool searchShouldStop() {
  if (state.poll == nullptr) return false;
  if (state.stopped) return true;
  if (--state.countdown > 0) return false;
  state.countdown = kSearchPollInterval;
  state.stopped = state.poll(state.data);
  return state.stopped;
}

bool searchWasStopped() { return state.stopped; }

void countSearchNode() { ++nodeCount; }

std::uint64_t searchNodeCount() { return nodeCount; }

void resetSearchNodeCount() { nodeCount = 0; }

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

scopedSearchPoll::~scopedSearchPoll() {
  state.poll = previousPoll_;
  state.data = previousData_;
  state.stopped = previousStopped_;
  state.countdown = previousCountdown_;
}

}  // namespace tarvex

// The per-thread poll state behind searchShouldStop. It is set only while a
// scopedSearchPoll is alive, so no state outlives a solve.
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

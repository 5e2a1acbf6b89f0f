// The per-thread poll state behind searchShouldStop: the installed poll, a
// countdown of steps and the time of the last poll. It is set only while a
// scopedSearchPoll is alive, so no poll state outlives a solve. Beside it
// runs a plain per-thread node counter, which only benchmarks read and reset.
#include "control/search_control.hpp"

#include <chrono>

namespace tarvex {
namespace {

struct pollState {
  searchPoll poll = nullptr;
  searchPoll clockPoll = nullptr;
  void* data = nullptr;
  bool stopped = false;
  std::uint32_t countdown = kSearchPollInterval;
  // Steady-clock milliseconds of the last poll.
  std::int64_t lastPoll = 0;
};

thread_local pollState state;
thread_local std::uint64_t nodeCount = 0;
thread_local scopedRefusalRecord* refusals = nullptr;

std::int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool askPoll() {
  state.countdown = kSearchPollInterval;
  state.lastPoll = nowMilliseconds();
  state.stopped = state.poll(state.data);
  return state.stopped;
}

}  // namespace

bool searchShouldStop() {
  if (state.poll == nullptr) return false;
  if (state.stopped) return true;
  if (--state.countdown > 0) return false;
  return askPoll();
}

bool searchShouldStopNow() {
  if (state.poll == nullptr) return false;
  if (state.stopped) return true;
  return askPoll();
}

bool searchShouldStopIfDue() {
  if (state.clockPoll == nullptr || state.stopped) return false;
  const std::int64_t now = nowMilliseconds();
  if (now - state.lastPoll < kSearchPollMilliseconds) return false;
  state.lastPoll = now;
  state.stopped = state.clockPoll(state.data);
  return state.stopped;
}

bool searchWasStopped() { return state.stopped; }

void countSearchNode() { ++nodeCount; }

std::uint64_t searchNodeCount() { return nodeCount; }

void resetSearchNodeCount() { nodeCount = 0; }

void addSearchNodes(std::uint64_t nodes) { nodeCount += nodes; }

scopedSearchPoll::scopedSearchPoll(searchPoll poll, void* data, searchPoll clockPoll)
    : previousPoll_(state.poll),
      previousClockPoll_(state.clockPoll),
      previousData_(state.data),
      previousStopped_(state.stopped),
      previousCountdown_(state.countdown),
      previousLastPoll_(state.lastPoll) {
  state.poll = poll;
  state.clockPoll = clockPoll;
  state.data = data;
  state.stopped = false;
  state.countdown = kSearchPollInterval;
  state.lastPoll = nowMilliseconds();
}

scopedSearchPoll::~scopedSearchPoll() {
  state.poll = previousPoll_;
  state.clockPoll = previousClockPoll_;
  state.data = previousData_;
  state.stopped = previousStopped_;
  state.countdown = previousCountdown_;
  state.lastPoll = previousLastPoll_;
}

scopedRefusalRecord::scopedRefusalRecord() : previous_(refusals) { refusals = this; }

scopedRefusalRecord::~scopedRefusalRecord() { refusals = previous_; }

std::int64_t scopedRefusalRecord::count() const { return count_; }

std::int64_t scopedRefusalRecord::largest() const { return largest_; }

bool recordRefusal(std::int64_t product) {
  if (refusals == nullptr) return false;
  ++refusals->count_;
  if (product > refusals->largest_) refusals->largest_ = product;
  return true;
}

}  // namespace tarvex

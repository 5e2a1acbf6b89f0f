// The large-stack runner: the work runs on another thread whose stack holds
// what the calling thread's could not, what it throws comes back, a stop
// asked of the caller's poll reaches it, tasks it hands over run on the
// caller's thread, and the nodes it counts are the caller's afterwards.
#include "control/large_stack.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "control/counting_poll.hpp"
#include "control/search_control.hpp"

namespace {

using tarvex_test::countingPoll;

constexpr std::size_t kNoLargeStack = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

TEST(LargeStack, WorkRunsOnAnotherThreadWithTheStackAsked) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker = caller;
  std::size_t left = 0;
  const tarvex::largeStackRun run = tarvex::runOnLargeStack(64 * kMegabyte, [&] {
    worker = std::this_thread::get_id();
    left = tarvex::largeStackLeft();
  });
  ASSERT_TRUE(run.onLargeStack);
  EXPECT_NE(worker, caller);
  EXPECT_GT(left, 63 * kMegabyte);
  EXPECT_LE(left, 64 * kMegabyte);
  EXPECT_EQ(tarvex::largeStackLeft(), kNoLargeStack);
}

// Each level holds a kilobyte that the compiler cannot drop and reads the
// stack left; returns the least it saw.
std::size_t nest(int levels) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(levels);
  const std::size_t here = tarvex::largeStackLeft();
  if (levels == 0) return here;
  const std::size_t below = nest(levels - 1);
  return below + static_cast<std::size_t>(frame[0] != static_cast<char>(levels));
}

TEST(LargeStack, ARecursionFarBeyondEightMegabytesCompletes) {
  const int levels = 64 * 1024;  // 64 MB and more of frames
  std::size_t least = 0;
  const tarvex::largeStackRun run =
      tarvex::runOnLargeStack(1024 * kMegabyte, [&] { least = nest(levels); });
  ASSERT_TRUE(run.onLargeStack);
  EXPECT_GT(run.deepestBytes, 64 * kMegabyte);
  EXPECT_LT(least, 1024 * kMegabyte - 64 * kMegabyte);
}

TEST(LargeStack, ExceptionsOfTheWorkAndOfItsTasksComeBack) {
  const auto throwsLength = [] { throw std::length_error("too deep"); };
  try {
    tarvex::runOnLargeStack(kMegabyte, throwsLength);
    FAIL() << "the work's exception was lost";
  } catch (const std::length_error& error) {
    EXPECT_EQ(std::string(error.what()), "too deep");
  }
  std::string seen;
  tarvex::runOnLargeStack(kMegabyte, [&] {
    try {
      tarvex::runOnCallerThread([] { throw std::invalid_argument("from the caller"); });
    } catch (const std::invalid_argument& error) {
      seen = error.what();
    }
  });
  EXPECT_EQ(seen, "from the caller");
}

TEST(LargeStack, TasksRunOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  int onCaller = 0;
  tarvex::runOnLargeStack(kMegabyte, [&] {
    for (int k = 0; k < 100; ++k) {
      tarvex::runOnCallerThread([&] { onCaller += std::this_thread::get_id() == caller; });
    }
  });
  EXPECT_EQ(onCaller, 100);
  int inline_ = 0;
  tarvex::runOnCallerThread([&] { ++inline_; });  // no large stack: runs here
  EXPECT_EQ(inline_, 1);
}

TEST(LargeStack, AStopAskedOfTheCallersPollReachesTheWorker) {
  countingPoll counter;
  counter.stopAt = 3;
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  std::uint64_t steps = 0;
  tarvex::runOnLargeStack(kMegabyte, [&] {
    // Work no machine finishes: only the stop ends it.
    while (!tarvex::searchShouldStop()) ++steps;
  });
  EXPECT_EQ(counter.asked, 3);
  EXPECT_GT(steps, 0u);
  EXPECT_TRUE(tarvex::searchWasStopped());
}

TEST(LargeStack, WithoutAPollTheWorkerIsNeverStopped) {
  bool stopped = true;
  tarvex::runOnLargeStack(kMegabyte, [&] {
    stopped = false;
    for (int k = 0; k < 4 * static_cast<int>(tarvex::kSearchPollInterval); ++k) {
      stopped = stopped || tarvex::searchShouldStop();
    }
    stopped = stopped || tarvex::searchShouldStopNow();
  });
  EXPECT_FALSE(stopped);
  EXPECT_FALSE(tarvex::searchWasStopped());
}

TEST(LargeStack, TheWorkersNodesAreAddedToTheCallers) {
  tarvex::resetSearchNodeCount();
  tarvex::countSearchNode();
  tarvex::runOnLargeStack(kMegabyte, [] {
    for (int k = 0; k < 7; ++k) tarvex::countSearchNode();
  });
  EXPECT_EQ(tarvex::searchNodeCount(), 8u);
  tarvex::resetSearchNodeCount();
}

}  // namespace

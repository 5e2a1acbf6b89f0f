// The stop poll and the node counter: how often the installed poll is
// asked, that a stop stays a stop, that a scope restores what it found, and
// that nothing stops without a poll.
#include "control/search_control.hpp"

#include <gtest/gtest.h>

#include "control/counting_poll.hpp"

namespace {

using tarvex_test::countingPoll;

TEST(SearchControl, NothingStopsWithoutAPoll) {
  // Three whole intervals pass the point where a poll would be asked, so the absence of a poll is
  // met there too.
  for (int k = 0; k < 3 * static_cast<int>(tarvex::kSearchPollInterval); ++k) {
    ASSERT_FALSE(tarvex::searchShouldStop());
  }
  EXPECT_FALSE(tarvex::searchShouldStopNow());
  tarvex::workPoll work;
  EXPECT_FALSE(work.shouldStop(10 * tarvex::kWorkPerPoll));
  EXPECT_FALSE(tarvex::searchWasStopped());
}

// With stopAt 3, two intervals of steps make two asks that answer no; interval - 1 further steps
// ask nothing, and the next one makes the third ask, which stops.
TEST(SearchControl, StepsAskOncePerIntervalAndAStopStays) {
  countingPoll counter;
  counter.stopAt = 3;
  // The scope holds a pointer to the counter, so the counter is declared first and outlives it.
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  const int interval = static_cast<int>(tarvex::kSearchPollInterval);
  for (int k = 0; k < 2 * interval; ++k) ASSERT_FALSE(tarvex::searchShouldStop());
  EXPECT_EQ(counter.asked, 2);
  for (int k = 0; k + 1 < interval; ++k) ASSERT_FALSE(tarvex::searchShouldStop());
  EXPECT_TRUE(tarvex::searchShouldStop());
  EXPECT_EQ(counter.asked, 3);
  EXPECT_TRUE(tarvex::searchShouldStop());
  EXPECT_TRUE(tarvex::searchShouldStopNow());
  EXPECT_EQ(counter.asked, 3);  // a stop is not asked again
  EXPECT_TRUE(tarvex::searchWasStopped());
}

TEST(SearchControl, WorkAsksOncePerBudgetOfUnits) {
  countingPoll counter;
  const tarvex::scopedSearchPoll poll(countingPoll::ask, &counter);
  tarvex::workPoll work;
  // Four quarters must fill the budget exactly, which needs kWorkPerPoll to be a multiple of 4;
  // otherwise the fourth call would fall short and not ask.
  const std::int64_t quarter = tarvex::kWorkPerPoll / 4;
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(work.shouldStop(quarter));
  EXPECT_EQ(counter.asked, 0);
  EXPECT_FALSE(work.shouldStop(quarter));
  EXPECT_EQ(counter.asked, 1);
  EXPECT_FALSE(work.shouldStop(3 * tarvex::kWorkPerPoll));  // one long step, one ask
  EXPECT_EQ(counter.asked, 2);
}

// The outer poll stops at its first ask. The inner scope must start unstopped and ask only its own
// counter; when it ends, the outer stop is back without a second ask, so outer.asked stays 1.
TEST(SearchControl, AScopeRestoresThePollAndTheStopItFound) {
  countingPoll outer;
  outer.stopAt = 1;
  const tarvex::scopedSearchPoll outerPoll(countingPoll::ask, &outer);
  EXPECT_TRUE(tarvex::searchShouldStopNow());
  {
    countingPoll inner;
    const tarvex::scopedSearchPoll innerPoll(countingPoll::ask, &inner);
    EXPECT_FALSE(tarvex::searchWasStopped());
    EXPECT_FALSE(tarvex::searchShouldStopNow());
    EXPECT_EQ(inner.asked, 1);
  }
  EXPECT_TRUE(tarvex::searchWasStopped());
  EXPECT_EQ(outer.asked, 1);
}

TEST(SearchControl, TheNodeCounterCountsAndResets) {
  // The count outlives a single test, so it is cleared before counting.
  tarvex::resetSearchNodeCount();
  for (int k = 0; k < 5; ++k) tarvex::countSearchNode();
  EXPECT_EQ(tarvex::searchNodeCount(), 5u);
  tarvex::resetSearchNodeCount();
  EXPECT_EQ(tarvex::searchNodeCount(), 0u);
}

TEST(SearchControl, RefusalsAreRecordedOnlyWhileARecordIsInstalled) {
  // This refusal comes before the record exists and must not appear in its count of 2.
  EXPECT_FALSE(tarvex::recordRefusal(7));
  const tarvex::scopedRefusalRecord record;
  EXPECT_TRUE(tarvex::recordRefusal(161051));
  // The smaller value comes second, so largest() must keep the maximum and not the latest.
  EXPECT_TRUE(tarvex::recordRefusal(100001));
  EXPECT_EQ(record.count(), 2);
  EXPECT_EQ(record.largest(), 161051);
}

}  // namespace

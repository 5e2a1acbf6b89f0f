// Native checks of the scenario keeper on its own: each mode fed a script of
// scenarios, blocks and lowered best ranks as a search would feed it, and
// what it holds, whether it asks for a second run and what that run keeps.
#include "solver/scenario_keeper.hpp"

#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::indicator;
using tarvex_test::ScopedTempDir;

// One step of a search as the keeper sees it: a scenario, a block of
// disjoint lines on top of a scenario, or a lowered best rank.
struct step {
  // A scenario step reads only J, a block step reads J and lines, and a lowered step reads only
  // bestRank; the three builders leave the other fields empty or zero.
  enum kind { scenario, block, lowered } what;
  indexVector J;
  lineList lines;
  std::int32_t bestRank = 0;
};

step scenarioStep(indexVector J) { return {step::scenario, std::move(J), {}, 0}; }
// The lines come first here although J comes first in the struct, so a table row reads as "these
// lines on top of this J".
step blockStep(lineList lines, indexVector J) { return {step::block, std::move(J), lines, 0}; }
step loweredStep(std::int32_t best) { return {step::lowered, {}, {}, best}; }

// Plays the steps in order, since a lowered best rank has to reach the keeper between the
// scenarios around it. The script stays untouched, so the same one can be fed again for the second
// run.
void feed(scenarioKeeper& keep, const std::vector<step>& script) {
  for (const step& s : script) {
    if (s.what == step::scenario) keep.keepScenario(s.J);
    if (s.what == step::lowered) keep.bestLowered(s.bestRank);
    if (s.what != step::block) continue;
    std::vector<const indexVector*> lines;
    // The keeper takes pointers to the lines, not the lines themselves; these point into the
    // script, which outlives the keepBlock call.
    for (const indexVector& line : s.lines) lines.push_back(&line);
    keep.keepBlock(lines, s.J);
  }
}

// The table fills these fields by position, so a field added or moved here must be added or moved
// in every row.
struct keeperCase {
  const char* name;
  std::size_t budget;
  bool distinct;
  lineList cover;  // the lines every scenario must hit
  std::vector<step> script;
  lineList held;        // after the first run
  bool replay;          // a second run is asked for
  std::int32_t final;   // the final best rank handed to the second run
  lineList replayed;    // what the second run, fed the same script, keeps
  std::string console;  // of the first run
};

class ScenarioKeeperForSolve : public testing::TestWithParam<keeperCase> {};

// Feeds the script once and checks the list, the console text and the wish for a second run; where
// one is wanted, it feeds the same script to the same keeper again and checks the list anew.
TEST_P(ScenarioKeeperForSolve, HoldsWhatThePruningKeeps) {
  const keeperCase& c = GetParam();
  // A refused block can leave a "Js.txt" in the working directory, so each case works in a scratch
  // one.
  ScopedTempDir dir;
  std::vector<const indexVector*> cover;
  for (const indexVector& line : c.cover) cover.push_back(&line);
  lineList found;
  // The keeper writes its scenarios into found, which is why the test reads the list there and
  // never asks the keeper for it.
  scenarioKeeper keep = scenarioKeeper::forSolve(found, c.budget, c.distinct, cover);
  EXPECT_EQ(captureStdout([&] { feed(keep, c.script); }), c.console);
  EXPECT_EQ(found, c.held);
  // A wrong answer must end the case here, as going on could start a replay the keeper never asked
  // for.
  ASSERT_EQ(keep.needsReplay(), c.replay);
  if (!c.replay) return;
  keep.startReplay(c.final);
  EXPECT_EQ(captureStdout([&] { feed(keep, c.script); }), "");  // a second run prints nothing
  EXPECT_EQ(found, c.replayed);
  EXPECT_FALSE(keep.needsReplay());
}

// The rank is the number of columns set: entries 0 to 2 have rank 2, entry 3 has rank 3 and entry
// 4 has rank 1. The table picks them by index for those ranks, so changing the order changes what
// its cases test.
const std::vector<indexVector> kJ = {indicator(4, {0, 1}), indicator(4, {0, 2}),
                                     indicator(4, {1, 2}), indicator(4, {0, 1, 2}),
                                     indicator(4, {3})};

// Two lines of 400 and 300 columns: 120000 combinations, above the limit.
lineList hugeBlock() {
  indexVector a, b;
  for (int k = 0; k < 400; ++k) a.push_back(k);
  // Columns 400 to 699 follow on from the first line's 0 to 399, which keeps the lines disjoint
  // and gives the 700 columns used for J in the refused case.
  for (int k = 400; k < 700; ++k) b.push_back(k);
  return {a, b};
}

// With cover line {0, 1}, kJ[4] holds only column 3 and misses it, so the list already held is
// emptied and the replay returns all three scenarios, repeat included. In lowerBestResumesHolding
// two scenarios of rank 3 overrun the budget of 1, but a best rank of 1 makes both irrelevant, so
// kJ[4] is held and no replay is needed. The block {0, 1}, {2} on an empty J gives one scenario
// per choice of a column from each line: {0, 2} and {1, 2}.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioKeeperForSolve,
    testing::Values(keeperCase{"holdingDropsRepeats",
                               10,
                               true,
                               {{0, 1}},
                               {scenarioStep(kJ[0]), scenarioStep(kJ[1]), scenarioStep(kJ[0])},
                               {kJ[0], kJ[1]},
                               false,
                               0,
                               {},
                               ""},
                    keeperCase{"holdingKeepsRepeatsWhenNotDistinct",
                               10,
                               false,
                               {{0, 1}},
                               {scenarioStep(kJ[0]), scenarioStep(kJ[0])},
                               {kJ[0], kJ[0]},
                               false,
                               0,
                               {},
                               ""},
                    keeperCase{"loweredBestDropsHigherRanks",
                               10,
                               true,
                               {},
                               {scenarioStep(kJ[3]), loweredStep(2), scenarioStep(kJ[0])},
                               {kJ[0]},
                               false,
                               0,
                               {},
                               ""},
                    keeperCase{"nonCoverEndsHoldingAndReplayKeepsRepeats",
                               10,
                               true,
                               {{0, 1}},
                               {scenarioStep(kJ[0]), scenarioStep(kJ[4]), scenarioStep(kJ[0])},
                               {},
                               true,
                               2,
                               {kJ[0], kJ[4], kJ[0]},
                               ""},
                    keeperCase{"overBudgetCountsThenReplays",
                               1,
                               true,
                               {},
                               {scenarioStep(kJ[0]), scenarioStep(kJ[1]), scenarioStep(kJ[2])},
                               {},
                               true,
                               2,
                               {kJ[0], kJ[1], kJ[2]},
                               ""},
                    keeperCase{"lowerBestResumesHolding",
                               1,
                               true,
                               {},
                               {scenarioStep(kJ[3]), scenarioStep(indicator(4, {1, 2, 3})),
                                loweredStep(1), scenarioStep(kJ[4])},
                               {kJ[4]},
                               false,
                               0,
                               {},
                               ""},
                    keeperCase{"replayKeepsOnlyTheFinalRank",
                               1,
                               true,
                               {},
                               {scenarioStep(kJ[3]), scenarioStep(indicator(4, {1, 2, 3})),
                                scenarioStep(kJ[0]), scenarioStep(kJ[1])},
                               {},
                               true,
                               2,
                               {kJ[0], kJ[1]},
                               ""},
                    keeperCase{"blockEnumeratedIntoHolding",
                               10,
                               true,
                               {},
                               {blockStep({{0, 1}, {2}}, indicator(4, {}))},
                               {indicator(4, {0, 2}), indicator(4, {1, 2})},
                               false,
                               0,
                               {},
                               ""},
                    keeperCase{
                        "refusedBlockPrintsInTheFirstRunOnly",
                        1,
                        true,
                        {},
                        {blockStep(hugeBlock(), indicator(700, {})),
                         scenarioStep(indicator(700, {0})), scenarioStep(indicator(700, {1}))},
                        {},
                        true,
                        1,
                        {indicator(700, {0}), indicator(700, {1})},
                        "400 300 Total size of H larger than 120000! Aborted.\n"}),
    [](const testing::TestParamInfo<keeperCase>& info) { return std::string(info.param.name); });

// This mode adds behind what the caller's list already holds and prunes nothing: the repeated
// kJ[0] stays, and both copies, of rank 2, survive the best rank lowered to 1. The block line {0,
// 1} on top of column 3 adds {0, 3} and {1, 3}.
TEST(ScenarioKeeperEverything, AppendsEveryScenarioAndBlock) {
  lineList Js{kJ[4]};
  scenarioKeeper keep = scenarioKeeper::everything(Js);
  feed(keep, {scenarioStep(kJ[0]), scenarioStep(kJ[0]), loweredStep(1),
              blockStep({{0, 1}}, indicator(4, {3}))});
  EXPECT_EQ(Js, (lineList{kJ[4], kJ[0], kJ[0], indicator(4, {0, 3}), indicator(4, {1, 3})}));
  EXPECT_FALSE(keep.needsReplay());
}

// Ignores its data pointer, so the test can install it with nullptr.
bool stopNow(void*) { return true; }

// Every mode answers the search's poll with searchShouldStop.
TEST(ScenarioKeeperPoll, AsksTheInstalledPollInEveryMode) {
  lineList found;
  const std::vector<const indexVector*> cover;
  scenarioKeeper keep = scenarioKeeper::forSolve(found, 1, true, cover);
  EXPECT_FALSE(keep.shouldStop());  // nothing installed
  // Two scenarios against a budget of 1 make the keeper ask for a second run, which takes the test
  // from the first mode to the replaying one.
  feed(keep, {scenarioStep(kJ[0]), scenarioStep(kJ[1])});
  ASSERT_TRUE(keep.needsReplay());
  keep.startReplay(2);
  const tarvex::scopedSearchPoll poll(stopNow, nullptr);
  bool stopped = false;
  // A single call need not reach the installed poll, so the loop allows a whole interval of calls
  // for it to be asked; the bound makes a keeper that never asks fail the test instead of hanging
  // it.
  for (std::uint32_t k = 0; k < tarvex::kSearchPollInterval && !stopped; ++k) {
    stopped = keep.shouldStop();
  }
  EXPECT_TRUE(stopped);
}

}  // namespace

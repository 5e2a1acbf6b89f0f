// The table of sub-problem bounds: a bound belongs to a set of present
// lines, whatever path of erasures led to it and whatever the scenario; it
// only rises; sets that differ in one line, in any word of the live bits,
// are told apart; and over thousands of sets, through the table's growth, a
// lookup gives the bound stored for its own set or nothing, never another
// set's.
#include "solver/subproblem_bounds.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "solver/search_state.hpp"

namespace {

// Lines {0}, {1}, ..., {count-1}: erasing column c takes out line c alone.
lineList singletonLines(int count) {
  lineList H;
  for (int c = 0; c < count; ++c) H.push_back({c});
  return H;
}

// Erases the lines holding each column in turn.
void erase(searchState& state, std::initializer_list<std::int32_t> columns) {
  for (std::int32_t c : columns) state.eraseLinesHolding(c);
}

TEST(SubproblemBounds, ABoundOnlyRisesAndNonPositiveBoundsAreNotKept) {
  const lineList H = {{0, 1}, {1, 2}, {3}};
  searchState state(H, indexVector(4, 0));
  subproblemBounds bounds;
  EXPECT_EQ(bounds.lookup(state), 0);
  bounds.store(state, 0);
  bounds.store(state, -3);
  EXPECT_EQ(bounds.lookup(state), 0);
  bounds.store(state, 2);
  EXPECT_EQ(bounds.lookup(state), 2);
  bounds.store(state, 1);
  EXPECT_EQ(bounds.lookup(state), 2);
  bounds.store(state, 5);
  EXPECT_EQ(bounds.lookup(state), 5);
}

// The tree below a node depends on its present lines alone: the order of
// the erasures and the working scenario do not enter the key.
TEST(SubproblemBounds, TheKeyIsTheSetOfPresentLines) {
  const lineList H = {{0, 1}, {1, 2}, {3}, {4, 5}};
  searchState state(H, indexVector(6, 0));
  subproblemBounds bounds;
  const std::size_t start = state.mark();
  erase(state, {0, 3});  // leaves lines 1 and 3
  bounds.store(state, 4);
  state.restoreTo(start);
  EXPECT_EQ(bounds.lookup(state), 0) << "all four lines";
  erase(state, {3, 0});
  EXPECT_EQ(bounds.lookup(state), 4) << "the same erasures in the other order";
  state.restoreTo(start);
  erase(state, {3});
  EXPECT_EQ(bounds.lookup(state), 0) << "one erasure fewer";
  erase(state, {1});  // line 0 goes with line 1: only line 3 is left
  EXPECT_EQ(bounds.lookup(state), 0) << "one line more erased";

  indexVector other(6, 0);
  other[5] = 1;
  searchState elsewhere(H, other);
  erase(elsewhere, {3, 0});
  EXPECT_EQ(bounds.lookup(elsewhere), 4) << "another scenario, the same lines";
}

// 130 lines fill three words of live bits; sets that differ in one line of
// any word are different keys.
TEST(SubproblemBounds, SetsDifferingInOneLineOfAnyWordAreApart) {
  const int count = 130;
  const lineList H = singletonLines(count);
  searchState state(H, indexVector(count, 0));
  subproblemBounds bounds;
  const std::size_t start = state.mark();
  for (std::int32_t line = 0; line < count; ++line) {
    state.eraseLinesHolding(line);
    bounds.store(state, 1 + line % 50);
    state.restoreTo(start);
  }
  EXPECT_EQ(bounds.lookup(state), 0) << "no line erased";
  for (std::int32_t line = 0; line < count; ++line) {
    state.eraseLinesHolding(line);
    ASSERT_EQ(bounds.lookup(state), 1 + line % 50) << "line " << line << " erased";
    state.restoreTo(start);
  }
}

// Every subset of 12 lines (4096 keys, through several doublings of the
// table): a lookup gives the set's own bound or, for a bound the table
// had to forget, 0; never the bound of another set. Most are remembered
// (a table that forgets them all loses the search its speed).
TEST(SubproblemBounds, ThousandsOfSetsNeverGetAnotherSetsBound) {
  const int count = 12;
  const lineList H = singletonLines(count);
  searchState state(H, indexVector(count, 0));
  subproblemBounds bounds;
  const std::size_t start = state.mark();
  const auto boundOf = [](unsigned present) { return static_cast<std::int32_t>(1 + present % 97); };
  const auto visit = [&](unsigned present) {
    for (std::int32_t c = 0; c < count; ++c) {
      if ((present >> c & 1U) == 0) state.eraseLinesHolding(c);
    }
  };
  const unsigned sets = 1U << count;
  for (unsigned present = 0; present < sets; ++present) {
    visit(present);
    bounds.store(state, boundOf(present));
    state.restoreTo(start);
  }
  unsigned remembered = 0;
  for (unsigned present = 0; present < sets; ++present) {
    visit(present);
    const std::int32_t found = bounds.lookup(state);
    if (found != 0) {
      ASSERT_EQ(found, boundOf(present)) << "set " << present;
      ++remembered;
    }
    state.restoreTo(start);
  }
  EXPECT_GE(remembered, sets * 9 / 10);
}

}  // namespace

// The column-range rule in one table: every solver that takes a caller's H
// and a scenario length refuses a column outside 0 .. length-1 with
// std::out_of_range, before it prints or changes anything, and accepts the
// same H once the column is in range.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using ColumnSets = std::vector<std::vector<std::int32_t>>;

// Crosses a table of solver calls with a table of H. Each entry of solvers() wraps one solver in
// the common SolverCall signature and converts the column sets to the list or array it takes. The
// test starts seen as a copy of the input, and wrappers that keep H in a local variable overwrite
// it with that H when an exception passes through. Wrappers that pass a temporary leave seen
// alone.
lineList asList(const ColumnSets& sets) {
  lineList H;
  for (const auto& s : sets) H.push_back(indexVector(s.begin(), s.end()));
  return H;
}

lineArray asArray(const ColumnSets& sets) {
  lineArray H;
  for (const auto& s : sets) H.push_back(indexVector(s.begin(), s.end()));
  return H;
}

// p must not be negative, since the cast would turn it into a huge length. In the checkJs row this
// vector is the only thing that carries p to the solver.
indexVector zeros(int p) { return indexVector(static_cast<std::size_t>(p), 0); }

// Runs one solver on H with scenarios of length p; H is passed by reference
// where the solver edits it in place, so the row can check it is untouched.
using SolverCall = std::function<void(const ColumnSets& sets, int p, ColumnSets& seen)>;

// Overloaded for lists and arrays, so the wrappers read H back in the same way whichever container
// their solver edits.
ColumnSets backToSets(const lineList& H) {
  ColumnSets sets;
  for (const indexVector& line : H) sets.emplace_back(line.begin(), line.end());
  return sets;
}

ColumnSets backToSets(const lineArray& H) {
  ColumnSets sets;
  for (const indexVector& line : H) sets.emplace_back(line.begin(), line.end());
  return sets;
}

struct Solver {
  const char* name;
  SolverCall call;
};

const std::vector<Solver>& solvers() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Solver> all = {
      {"list getMustHitIndexTypeII",
       [](const ColumnSets& sets, int p, ColumnSets& seen) {
         lineList H = asList(sets);
         indexVector J = zeros(p), unused;
         std::int32_t rank = 0;
         try {
           getMustHitIndexTypeII(H, J, unused, rank);
         } catch (...) {
           // H is copied out before the exception goes on to the test's own handler. After a
           // normal return seen is left alone, because a solver that accepts H may edit it.
           seen = backToSets(H);
           throw;
         }
       }},
      {"list decomposeHR returning scenarios",
       [](const ColumnSets& sets, int p, ColumnSets&) {
         std::int32_t best = p;
         decomposeHR(asList(sets), zeros(p), 0, best, false);
       }},
      {"list decomposeHR into Js",
       [](const ColumnSets& sets, int p, ColumnSets& seen) {
         lineList H = asList(sets), Js;
         std::int32_t best = p;
         try {
           decomposeHR(H, zeros(p), Js, 0, best, false);
         } catch (...) {
           seen = backToSets(H);
           throw;
         }
       }},
      {"solveNiceH",
       [](const ColumnSets& sets, int p, ColumnSets&) { solveNiceH(asList(sets), p); }},
      {"array getMustHitIndexTypeII",
       [](const ColumnSets& sets, int p, ColumnSets& seen) {
         lineArray H = asArray(sets);
         indexVector J = zeros(p), unused;
         std::int32_t count = 0;
         try {
           getMustHitIndexTypeII(H, J, unused, count);
         } catch (...) {
           seen = backToSets(H);
           throw;
         }
       }},
      {"array decomposeHR",
       [](const ColumnSets& sets, int p, ColumnSets&) {
         std::int32_t best = p;
         decomposeHR(asArray(sets), zeros(p), 0, best);
       }},
      {"exact mode",
       [](const ColumnSets& sets, int p, ColumnSets&) { findMinimumCoversExact(asList(sets), p); }},
      {"array checkJs", [](const ColumnSets& sets, int p,
                           ColumnSets&) { checkJs(asArray(sets), lineArray{zeros(p)}); }},
  };
  return all;
}

struct RangeCase {
  const char* name;
  ColumnSets H;
  int p;
  bool refused;
};

// With p = 3 the valid columns are 0, 1 and 2, so {0, 2} passes and the 3 in {1, 3} is refused.
// With p = 0 no column is valid, so {0} is refused, while an H without lines has nothing to
// refuse.
const RangeCase kRangeCases[] = {
    {"every column in range", {{0, 1}, {1, 2}, {0, 2}}, 3, false},
    {"the last column is p - 1", {{2}, {0, 2}}, 3, false},
    {"a column equal to p", {{0, 1}, {1, 3}}, 3, true},
    {"a column far beyond p", {{0}, {7, 9}}, 3, true},
    {"a negative column", {{-1, 1}, {0}}, 3, true},
    {"any column with p = 0", {{0}}, 0, true},
    {"no line with p = 0", {}, 0, false},
};

TEST(ColumnRange, EverySolverRefusesBeforeChangingOrPrinting) {
  for (const Solver& solver : solvers()) {
    for (const RangeCase& c : kRangeCases) {
      // Both names go into failure messages, which would otherwise not tell which pair of the
      // nested loops failed.
      SCOPED_TRACE(std::string(solver.name) + ": " + c.name);
      ColumnSets seen = c.H;
      bool threw = false;
      const std::string out = tarvex_test::captureStdout([&] {
        // Only std::out_of_range is caught here. An exception of another type leaves the lambda
        // and fails the test.
        try {
          solver.call(c.H, c.p, seen);
        } catch (const std::out_of_range& e) {
          threw = true;
          // Only the shared tail of the message is looked for, so the text in front of the colon
          // may differ between solvers.
          EXPECT_NE(std::string(e.what()).find(": a column of H lies outside the scenario"),
                    std::string::npos);
        }
      });
      EXPECT_EQ(threw, c.refused);
      // Output and H are compared only after a refusal, since a solver that accepts H is free to
      // print and to edit.
      if (c.refused) {
        EXPECT_EQ(out, "");
        EXPECT_EQ(seen, c.H);
      }
    }
  }
}

}  // namespace

// Differential checks of the in-place search against the copying search
// (reference_solver.hpp): on thousands of random small H, under
// every flag and count, the scenarios in order, the best rank, the console
// text, the "Js.txt" file and what is left of the caller's H must all agree.
// Inputs include what callers are not expected to pass (unsorted lines,
// repeated columns, empty lines, J already set, best ranks at or below the
// rank), since the exported functions take whatever they are given.
#include "solver/search_state.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "instance_families.hpp"
#include "reference_solver.hpp"
#include "solver/rank_seed.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;

struct randomCase {
  lineList H;
  indexVector J;
  lineList Js;  // scenarios the caller already holds
  std::int32_t rank = 0;
  std::int32_t bestRank = 0;
  std::int32_t count = 0;
  bool disjointTest = false, disjointCountFlag = false, lineSort = false;
};

// What one run leaves behind, to be compared whole.
struct outcome {
  lineList H, Js;
  std::int32_t bestRank = 0;
  std::string console, file;
};

void expectSame(const outcome& got, const outcome& want, const std::string& label) {
  EXPECT_EQ(got.Js, want.Js) << label;
  EXPECT_EQ(got.bestRank, want.bestRank) << label;
  EXPECT_EQ(got.H, want.H) << label;
  EXPECT_EQ(got.console, want.console) << label;
  EXPECT_EQ(got.file, want.file) << label;
}

class caseMaker {
 public:
  explicit caseMaker(unsigned seed) : rng_(seed) {}

  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(rng_); }

  // Lines mostly of distinct columns, ascending, with now and then a repeat,
  // a shuffled line or an empty one.
  lineList lines(int p, int count, int width) {
    lineList H;
    for (int l = 0; l < count; ++l) {
      indexVector line;
      const int size = upTo(12) == 0 ? 0 : 1 + upTo(width - 1);
      for (int k = 0; k < size; ++k) line.push_back(upTo(p - 1));
      if (upTo(3) != 0) {
        std::sort(line.begin(), line.end());
        if (upTo(5) != 0) line.erase(std::unique(line.begin(), line.end()), line.end());
      }
      H.push_back(line);
    }
    return H;
  }

  randomCase make() {
    randomCase c;
    const int p = 1 + upTo(9);
    c.H = lines(p, upTo(9), 1 + upTo(4));
    c.J.assign(static_cast<std::size_t>(p), 0);
    if (upTo(6) == 0) {
      for (std::int32_t& v : c.J) v = upTo(4) == 0 ? upTo(2) : 0;
    }
    if (upTo(4) == 0) c.Js.push_back(indexVector(static_cast<std::size_t>(p), 1));
    c.rank = upTo(6) == 0 ? upTo(3) : 0;
    c.bestRank = upTo(5) == 0 ? c.rank - 1 + upTo(4) : p;
    c.count = upTo(5) - 1;
    c.disjointTest = upTo(1) == 1;
    c.disjointCountFlag = upTo(1) == 1;
    c.lineSort = upTo(1) == 1;
    return c;
  }

 private:
  std::mt19937 rng_;
};

// Runs body on copies of the case and collects all it leaves behind; the
// caller provides a scratch working directory.
template <typename Body>
outcome runCase(const randomCase& c, Body body) {
  std::remove("Js.txt");
  outcome o;
  o.H = c.H;
  o.Js = c.Js;
  o.bestRank = c.bestRank;
  o.console = captureStdout([&] { body(o.H, o.Js, o.bestRank); });
  o.file = readFile("Js.txt");
  return o;
}

constexpr int kCases = 12000;

TEST(SearchDifferential, CoreMatchesCopyingSearch) {
  caseMaker make(101);
  ScopedTempDir dir;
  for (int i = 0; i < kCases; ++i) {
    const randomCase c = make.make();
    const auto run = [&](auto core) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        core(H, c.J, Js, c.rank, best, c.count, c.disjointTest, c.disjointCountFlag);
      });
    };
    expectSame(run(decomposeHRv4Core), run(tarvex_reference::decomposeHRv4Core),
               "core case " + std::to_string(i));
  }
}

TEST(SearchDifferential, EntryMatchesCopyingSearch) {
  caseMaker make(202);
  ScopedTempDir dir;
  for (int i = 0; i < kCases; ++i) {
    const randomCase c = make.make();
    const auto run = [&](auto entry) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        entry(H, c.J, Js, c.rank, best, c.disjointTest, c.disjointCountFlag, c.lineSort);
      });
    };
    expectSame(run(decomposeHRv4), run(tarvex_reference::decomposeHRv4),
               "entry case " + std::to_string(i));
  }
}

// The pruning variant, followed by the pruning and the check its caller
// makes, gives what the plain search and the same two give.
TEST(SearchDifferential, PruningMatchesSearchThenRemoval) {
  caseMaker make(303);
  ScopedTempDir dir;
  for (int i = 0; i < kCases; ++i) {
    const randomCase c = make.make();
    const auto run = [&](auto entry) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        entry(H, c.J, Js, c.rank, best, c.disjointTest, c.disjointCountFlag, c.lineSort);
        removeHighRankJs(Js, best);
        checkJs(H, Js);
      });
    };
    expectSame(run(decomposeHRv4Pruning), run(tarvex_reference::decomposeHRv4),
               "pruning case " + std::to_string(i));
  }
}

TEST(SearchDifferential, SolveMatchesCopyingSolve) {
  caseMaker make(404);
  for (int i = 0; i < kCases; ++i) {
    randomCase c = make.make();
    const int p = 1 + make.upTo(11);
    c.H = make.lines(p, make.upTo(14), 1 + make.upTo(4));
    hittingScenarios got({}, {}), want({}, {});
    const std::string gotText = captureStdout([&] { got = solveH2(c.H, p); });
    const std::string wantText = captureStdout([&] { want = tarvex_reference::solveH2(c.H, p); });
    const std::string label = "solve case " + std::to_string(i);
    EXPECT_EQ(got.mustHitGroupIndex, want.mustHitGroupIndex) << label;
    EXPECT_EQ(got.Js, want.Js) << label;
    EXPECT_EQ(gotText, wantText) << label;
  }
}

// Wider and deeper H, where the search runs many levels and most pruning
// happens; fewer cases, as each costs more.
TEST(SearchDifferential, DeeperSearchesMatch) {
  caseMaker make(505);
  ScopedTempDir dir;
  for (int i = 0; i < 2000; ++i) {
    randomCase c;
    const int p = 8 + make.upTo(10);
    c.H = make.lines(p, 10 + make.upTo(20), 2 + make.upTo(2));
    c.J.assign(static_cast<std::size_t>(p), 0);
    c.bestRank = p;
    const auto run = [&](auto entry) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        entry(H, c.J, Js, 0, best, true, true, true);
      });
    };
    expectSame(run(decomposeHRv4), run(tarvex_reference::decomposeHRv4),
               "deep case " + std::to_string(i));
  }
}

// Structured families at sizes the copying search finishes: vertex covers of
// cubic graphs (many ties, deep trees), tie-heavy lines of two and three
// columns, lines of twenty to thirty columns (too wide for pair slots), many
// lines of three columns over a few columns (long thin), and a few lines of
// forty columns over a hundred and more (wide and sparse). Each through the
// plain search, the solve's search with its pruning, and the whole solve.
struct familyCase {
  std::string name;
  lineList H;
  std::int32_t p;
};

std::vector<familyCase> families() {
  std::mt19937 rng(808);
  std::vector<familyCase> out;
  for (int i = 0; i < 40; ++i) {
    const int n = 4 + 2 * (i % 10);  // 6 to 39 lines
    out.push_back({"cubic " + std::to_string(i), tarvex_families::cubicGraphLines(n, rng), n});
  }
  for (int i = 0; i < 60; ++i) {
    const int p = 8 + i % 12, width = 2 + i % 2;
    out.push_back(
        {"ties " + std::to_string(i), tarvex_families::tiedLines(p, p + i % 9, width, rng), p});
  }
  for (int i = 0; i < 30; ++i) {
    const int p = 40 + i, width = 20 + i % 11;
    out.push_back(
        {"wide " + std::to_string(i), tarvex_families::tiedLines(p, 4 + i % 5, width, rng), p});
  }
  for (int i = 0; i < 20; ++i) {
    const int p = 6 + i % 4;
    out.push_back(
        {"thin " + std::to_string(i), tarvex_families::tiedLines(p, 20 + 2 * i, 3, rng), p});
  }
  for (int i = 0; i < 10; ++i) {
    const int p = 80 + 5 * i;
    out.push_back(
        {"sparse wide " + std::to_string(i), tarvex_families::tiedLines(p, 4, 36, rng), p});
  }
  return out;
}

// What a family case leaves through the plain search, the solve's search
// with the pruning and check of its caller, and the whole solve.
struct familyOutcome {
  outcome plain, pruned;
  hittingScenarios solve{{}, {}};
  std::string solveText;
};

template <typename Search, typename Solve>
familyOutcome runFamily(const familyCase& f, Search search, Search pruning, Solve solve) {
  randomCase c;
  c.H = f.H;
  c.J.assign(static_cast<std::size_t>(f.p), 0);
  c.bestRank = f.p;
  const auto run = [&](Search entry, bool prune) {
    return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
      entry(H, c.J, Js, 0, best, true, true, true);
      if (!prune) return;
      removeHighRankJs(Js, best);
      checkJs(H, Js);
    });
  };
  familyOutcome o;
  o.plain = run(search, false);
  o.pruned = run(pruning, true);
  o.solveText = captureStdout([&] { o.solve = solve(f.H, f.p); });
  return o;
}

familyOutcome referenceFamily(const familyCase& f) {
  return runFamily(f, tarvex_reference::decomposeHRv4, tarvex_reference::decomposeHRv4,
                   tarvex_reference::solveH2);
}

void expectFamilyMatches(const familyCase& f, const familyOutcome& want, const std::string& label) {
  const familyOutcome got = runFamily(f, decomposeHRv4, decomposeHRv4Pruning, solveH2);
  expectSame(got.plain, want.plain, label);
  expectSame(got.pruned, want.pruned, label + " pruning");
  EXPECT_EQ(got.solve.mustHitGroupIndex, want.solve.mustHitGroupIndex) << label;
  EXPECT_EQ(got.solve.Js, want.solve.Js) << label;
  EXPECT_EQ(got.solveText, want.solveText) << label;
}

TEST(SearchDifferential, FamiliesMatch) {
  ScopedTempDir dir;
  for (const familyCase& f : families()) expectFamilyMatches(f, referenceFamily(f), f.name);
}

using typeTwoMode = searchState::typeTwoMode;
const std::pair<typeTwoMode, const char*> kTypeTwoWays[] = {{typeTwoMode::tracked, "tracked"},
                                                            {typeTwoMode::masked, "masked"},
                                                            {typeTwoMode::counted, "counted"},
                                                            {typeTwoMode::scanned, "scanned"}};

// The state finds the lone type-II column in one of four ways chosen by the
// shape of H, and the cases above reach only some of them at their sizes:
// every way, forced, on random cases and on every family.
TEST(SearchDifferential, EveryTypeTwoWayMatches) {
  ScopedTempDir dir;
  for (const auto& [way, name] : kTypeTwoWays) {
    const searchState::scopedTypeTwoMode forced(way);
    caseMaker make(909);
    for (int i = 0; i < kCases / 4; ++i) {
      const randomCase c = make.make();
      const std::string label = std::string(name) + " case " + std::to_string(i);
      const auto core = [&](auto search) {
        return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
          search(H, c.J, Js, c.rank, best, c.count, c.disjointTest, c.disjointCountFlag);
        });
      };
      expectSame(core(decomposeHRv4Core), core(tarvex_reference::decomposeHRv4Core), label);
      const auto pruned = [&](auto entry, bool prune) {
        return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
          entry(H, c.J, Js, c.rank, best, c.disjointTest, c.disjointCountFlag, c.lineSort);
          if (!prune) return;
          removeHighRankJs(Js, best);
          checkJs(H, Js);
        });
      };
      expectSame(pruned(decomposeHRv4Pruning, true), pruned(tarvex_reference::decomposeHRv4, true),
                 label + " pruning");
    }
  }
  for (const familyCase& f : families()) {
    const familyOutcome want = referenceFamily(f);
    for (const auto& [way, name] : kTypeTwoWays) {
      const searchState::scopedTypeTwoMode forced(way);
      expectFamilyMatches(f, want, std::string(name) + " " + f.name);
    }
  }
}

// A block too large to enumerate is refused with its text and file; an
// invalid column -1 stops its node with the dump; H given as Js too.
TEST(SearchDifferential, RareCasesMatch) {
  lineList wide;
  for (int l = 0; l < 3; ++l) {
    indexVector line;
    for (int k = 0; k < 47; ++k) line.push_back(47 * l + k);
    wide.push_back(line);
  }
  wide.push_back({0, 47});
  struct rare {
    const char* name;
    randomCase c;
  };
  const rare cases[] = {
      {"refusedBlock", {wide, indexVector(141, 0), {}, 0, 141, 0, true, true, true}},
      {"refusedBlockByCount", {wide, indexVector(141, 0), {}, 0, 141, 3, false, true, true}},
      {"minusOneStopsNode", {{{0, -1, 1}}, indexVector(2, 0), {}, 0, 5, -1, false, false, false}},
      {"minusOneFirst", {{{-1, 0}}, indexVector(2, 0), {}, 0, 5, -1, false, true, false}},
  };
  ScopedTempDir dir;
  for (const rare& r : cases) {
    const randomCase& c = r.c;
    const auto run = [&](auto core) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        core(H, c.J, Js, c.rank, best, c.count, c.disjointTest, c.disjointCountFlag);
      });
    };
    expectSame(run(decomposeHRv4Core), run(tarvex_reference::decomposeHRv4Core), r.name);
  }
}

TEST(SearchDifferential, LinesGivenAsJsToo) {
  const auto run = [](auto core) {
    lineList H{{0, 1}, {1, 2}, {2, 3}};
    std::int32_t best = 4;
    const std::string text =
        captureStdout([&] { core(H, indexVector(4, 0), H, 0, best, 0, true, true); });
    return std::make_pair(H, std::make_pair(best, text));
  };
  EXPECT_EQ(run(decomposeHRv4Core), run(tarvex_reference::decomposeHRv4Core));
}

struct pollBudget {
  int left;
};

bool stopWhenSpent(void* data) { return --static_cast<pollBudget*>(data)->left < 0; }

// True when every scenario of part stands in whole, in the same order.
bool isSubsequence(const lineList& part, const lineList& whole) {
  auto at = whole.begin();
  for (const indexVector& J : part) {
    at = std::find(at, whole.end(), J);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

// A search stopped by its poll after a few polls: the solve's search stops
// where the plain search stops, with the same best rank, H, text and file.
// When it had let scenarios go to stay within its budget it is not run
// again, so it keeps those of the plain search's that it still held, in
// order; otherwise it keeps exactly what the plain search and the solve's
// pruning keep.
//
// Both searches start from the column count here: a search that starts from
// the smallest cover rank visits other nodes (and its cover engine polls
// too), so it stops elsewhere.
TEST(SearchDifferential, StoppedSearchesMatch) {
  std::mt19937 rng(606);
  ScopedTempDir dir;
  const scopedRankSeedMode fromColumnCount(rankSeedMode::never);
  int stopped = 0, whole = 0;
  for (int i = 0; i < 120; ++i) {
    randomCase c;
    c.H = tarvex_families::tiedLines(32, 64, 2, rng);
    c.J.assign(32, 0);
    c.bestRank = 32;
    bool wasStopped = false;
    const auto run = [&](auto entry) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        pollBudget budget{i % 6};
        tarvex::scopedSearchPoll poll(stopWhenSpent, &budget);
        entry(H, c.J, Js, 0, best, true, true, true);
        wasStopped = tarvex::searchWasStopped();
        removeHighRankJs(Js, best);
        checkJs(H, Js);
      });
    };
    const outcome plain = run(decomposeHRv4);
    const outcome pruning = run(decomposeHRv4Pruning);
    const std::string label = "stopped case " + std::to_string(i);
    EXPECT_EQ(pruning.bestRank, plain.bestRank) << label;
    EXPECT_EQ(pruning.H, plain.H) << label;
    EXPECT_EQ(pruning.console, plain.console) << label;
    EXPECT_EQ(pruning.file, plain.file) << label;
    EXPECT_TRUE(isSubsequence(pruning.Js, plain.Js)) << label;
    if (!wasStopped) {
      EXPECT_EQ(pruning.Js, plain.Js) << label;
    }
    stopped += wasStopped ? 1 : 0;
    whole += wasStopped && pruning.Js == plain.Js ? 1 : 0;
  }
  EXPECT_GT(stopped, 10);
  EXPECT_GT(whole, 0);
}

struct pollCount {
  std::uint64_t polls = 0, stopAt = UINT64_MAX;
};

bool stopAtPoll(void* data) {
  auto* count = static_cast<pollCount*>(data);
  return ++count->polls >= count->stopAt;
}

// The second run of the solve's search polls too: a stop that comes at its
// first poll ends it there.
TEST(SearchDifferential, SecondRunPollsForAStop) {
  std::mt19937 rng(707);
  int secondRuns = 0;
  for (int i = 0; i < 12 && secondRuns < 3; ++i) {
    const int p = 30 + i % 8;
    const lineList lines = tarvex_families::tiedLines(p, 2 * p, 2, rng);
    const auto search = [&](auto entry, pollCount& count) {
      lineList H = lines, Js;
      std::int32_t best = p;
      tarvex::scopedSearchPoll poll(stopAtPoll, &count);
      tarvex::resetSearchNodeCount();
      captureStdout([&] {
        entry(H, indexVector(static_cast<std::size_t>(p), 0), Js, 0, best, true, true, true);
      });
      return tarvex::searchNodeCount();
    };
    pollCount plainCount, bothCount;
    const std::uint64_t firstRun = search(decomposeHRv4, plainCount);
    const std::uint64_t both = search(decomposeHRv4Pruning, bothCount);
    if (bothCount.polls <= plainCount.polls) continue;  // the second run made no poll
    ++secondRuns;
    pollCount count;
    count.stopAt = plainCount.polls + 1;  // the second run's first poll
    const std::uint64_t stoppedAfter = search(decomposeHRv4Pruning, count);
    EXPECT_EQ(count.polls, count.stopAt) << i;
    EXPECT_LT(stoppedAfter, both) << i;
    EXPECT_GE(stoppedAfter, firstRun) << i;
  }
  EXPECT_GT(secondRuns, 0);
}

// Every node counts once, the first included, and a reset starts again.
TEST(SearchNodeCount, CountsEveryNodeOfTheSearch) {
  lineList H{{0, 1}, {1, 2}, {2, 3}};
  lineList Js;
  std::int32_t best = 4;
  tarvex::resetSearchNodeCount();
  captureStdout([&] { decomposeHRv4(H, indexVector(4, 0), Js, 0, best, true, true, true); });
  // The first node, then the branches on columns 1 and 0, which both recurse.
  EXPECT_EQ(tarvex::searchNodeCount(), 3u);
  tarvex::resetSearchNodeCount();
  EXPECT_EQ(tarvex::searchNodeCount(), 0u);
}

}  // namespace

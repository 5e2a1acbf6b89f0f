// Differential checks of the in-place search against the copying search
// (reference_solver.hpp): on thousands of random small H, under
// every flag and count, the scenarios in order, the best rank, the console
// text, the "Js.txt" file and what is left of the caller's H must all agree.
// Inputs include what callers are not expected to pass (unsorted lines,
// repeated columns, empty lines, J already set, best ranks at or below the
// rank), since the exported functions take whatever they are given.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "reference_solver.hpp"
#include "solver/search_control.hpp"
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

constexpr int kCases = 4000;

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

// Lines of two columns from shuffled rounds of p columns, so that every
// column is hit about equally often: searches of tens of thousands of nodes.
lineList tiedLines(int p, int count, std::mt19937& rng) {
  lineList H;
  indexVector pool;
  for (int l = 0; l < count; ++l) {
    if (pool.size() < 2) {
      indexVector round(static_cast<std::size_t>(p));
      for (int c = 0; c < p; ++c) round[static_cast<std::size_t>(c)] = c;
      std::shuffle(round.begin(), round.end(), rng);
      pool.insert(pool.end(), round.begin(), round.end());
    }
    indexVector line{pool[0], pool[1]};
    pool.erase(pool.begin(), pool.begin() + 2);
    std::sort(line.begin(), line.end());
    line.erase(std::unique(line.begin(), line.end()), line.end());
    H.push_back(line);
  }
  return H;
}

struct pollBudget {
  int left;
};

bool stopWhenSpent(void* data) { return --static_cast<pollBudget*>(data)->left < 0; }

// A search stopped by its poll after a few polls: the solve's search, which
// here often runs twice (it visits more nodes than the plain one), stops
// where the plain search stops and keeps what the plain search and the
// solve's pruning keep.
TEST(SearchDifferential, StoppedSearchesMatch) {
  std::mt19937 rng(606);
  ScopedTempDir dir;
  int stoppedTwice = 0;
  for (int i = 0; i < 120; ++i) {
    randomCase c;
    c.H = tiedLines(24, 48, rng);
    c.J.assign(24, 0);
    c.bestRank = 24;
    bool stopped = false;
    std::uint64_t nodes = 0;
    const auto run = [&](auto entry) {
      return runCase(c, [&](lineList& H, lineList& Js, std::int32_t& best) {
        pollBudget budget{i % 6};
        tarvex::scopedSearchPoll poll(stopWhenSpent, &budget);
        tarvex::resetSearchNodeCount();
        entry(H, c.J, Js, 0, best, true, true, true);
        stopped = tarvex::searchWasStopped();
        nodes = tarvex::searchNodeCount() - nodes;
        removeHighRankJs(Js, best);
        checkJs(H, Js);
      });
    };
    const outcome plain = run(decomposeHRv4);
    const outcome pruning = run(decomposeHRv4Pruning);
    expectSame(pruning, plain, "stopped case " + std::to_string(i));
    stoppedTwice += stopped && nodes > 0 ? 1 : 0;  // more nodes: a second run
  }
  EXPECT_GT(stoppedTwice, 10);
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

// Checks of the lower bounds and the dominated columns of the cover engine
// on residual sub-problems: on every small H (and on random larger ones),
// after every way of choosing and excluding its columns, no bound exceeds
// the rank of the residual found by trying every subset of its undecided
// columns, under every budget, and dropping the dominated columns (with
// the columns the drops force) keeps that rank; the bounds are tight where the relaxed cover is;
// and the rank alone and the count of the whole engine match on every small graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "covers/cover_engine.hpp"
#include "covers_reference.hpp"

namespace tarvex {

// The tests' view of the engine: its reduced lines, and the bounds of the
// residual left by a choice of decisions, as the search would ask them.
class coverEngineProbe {
 public:
  explicit coverEngineProbe(const coverProblem& H) : memory_{std::size_t(1) << 26, 0} {
    engine_ =
        std::make_unique<coverEngine>(H.columns, H.lines, std::vector<long double>{}, &memory_);
  }
  std::int32_t columns() const { return engine_->columns_; }
  /// The reduced lines over the engine's columns, each as a bit mask.
  std::vector<std::uint32_t> lineMasks() const {
    std::vector<std::uint32_t> masks;
    for (std::int32_t l = 0; l < engine_->lineCount_; ++l) {
      std::uint32_t m = 0;
      for (std::int32_t j = engine_->lineStart_[l]; j < engine_->lineStart_[l + 1]; ++j)
        m |= 1U << engine_->lineCols_[j];
      masks.push_back(m);
    }
    return masks;
  }
  enum class which { lower, relaxed, pairs };
  /// The bound of the residual after choosing the columns of `chosen` and
  /// excluding those of `excluded`; every decision is undone after.
  std::int32_t bound(std::uint32_t chosen, std::uint32_t excluded, std::int32_t budget, which w) {
    coverEngine& e = *engine_;
    const coverEngine::component k = residual(chosen, excluded);
    std::int32_t got = 0;
    if (!e.lineStack_.empty()) {
      got = w == which::lower     ? e.lowerBound(k, budget)
            : w == which::relaxed ? e.relaxedBound(k, budget)
                                  : e.pairBound(k);
    }
    undo(chosen, excluded);
    return got;
  }
  /// A probe of the rank alone (as counting runs one) of the residual after
  /// those decisions, under `bound` and within `nodes` nodes; the engine
  /// must be left unstopped.
  coverValue probe(std::uint32_t chosen, std::uint32_t excluded, std::int32_t bound,
                   std::uint64_t nodes, bool* stopped) {
    coverEngine& e = *engine_;
    const coverEngine::component k = residual(chosen, excluded);
    coverValue got{true, 0, 1, 1};
    if (!e.lineStack_.empty()) got = e.rankProbe(k, 0, bound, nodes);
    *stopped = e.stopped_ || e.rankOnly_ || e.probing_;
    e.compStack_.clear();
    undo(chosen, excluded);
    return got;
  }
  /// Solves the whole engine, counting, with the searches of the whole
  /// part for its rank alone started by a count of `nodes` nodes and
  /// allowed that many at least; false when it stopped.
  bool solveWithWholeProbes(std::uint64_t nodes) {
    engine_->wholeFloor_ = nodes;
    return engine_->solve(true);
  }
  const coverEngine& engine() const { return *engine_; }
  /// The rank alone of the engine's lines under `bound`, by the
  /// reductions and branchings of graphs (cover_graph_rank.cpp) from the
  /// top, with no bound asked first; false, and nothing solved, where
  /// merged twins leave the engine a line of other than two columns.
  bool graphRank(std::int32_t bound, coverValue* got) {
    coverEngine& e = *engine_;
    const coverEngine::component k = residual(0, 0);
    if (!e.graphComponent(k)) return false;
    e.rankOnly_ = true;
    *got = e.graphRank(k, 0, bound);
    e.rankOnly_ = false;
    e.compStack_.clear();
    return true;
  }
  /// Proves the rank alone with the local search begun once a search
  /// under one bound took `nodes` nodes; whether it began.
  bool solveRankWithLocalSearchAfter(std::uint64_t nodes) {
    engine_->localFloor_ = nodes;
    EXPECT_TRUE(engine_->solve(false));
    return engine_->local_ != nullptr;
  }
  /// The columns that the rank alone drops as dominated in the first
  /// component of that residual, those that the drops force, and the
  /// columns of that component.
  struct drops {
    std::uint32_t dropped = 0, forced = 0, component = 0;
  };
  drops dominated(std::uint32_t chosen, std::uint32_t excluded) {
    coverEngine& e = *engine_;
    drops got;
    const coverEngine::component whole = residual(chosen, excluded);
    e.compStack_.clear();
    e.findComponents({whole.lineBegin, whole.lineEnd, 0, 0});
    const coverEngine::component k = e.compStack_.front();
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) got.component |= 1U << e.colStack_[i];
    e.excludeDominated(k);
    e.followDominance(0);
    for (std::int32_t c : e.forcedStack_) {
      got.forced |= 1U << c;
      e.unchoose(c);
    }
    for (std::int32_t c : e.dominatedStack_) {
      got.dropped |= 1U << c;
      e.unexclude(c);
    }
    e.forcedStack_.clear();
    e.dominatedStack_.clear();
    e.compStack_.clear();
    undo(chosen, excluded);
    return got;
  }

 private:
  coverEngine::component residual(std::uint32_t chosen, std::uint32_t excluded) {
    coverEngine& e = *engine_;
    for (std::int32_t c = 0; c < e.columns_; ++c) {
      if (chosen >> c & 1U) e.choose(c);
      if (excluded >> c & 1U) e.exclude(c);
    }
    e.lineStack_.clear();
    e.colStack_.clear();
    for (std::int32_t l = 0; l < e.lineCount_; ++l) {
      if (e.hitBy_[l] == 0) e.lineStack_.push_back(l);
    }
    for (std::int32_t c = 0; c < e.columns_; ++c) {
      bool used = false;
      for (std::int32_t l : e.lineStack_) {
        for (std::int32_t j = e.lineStart_[l]; j < e.lineStart_[l + 1]; ++j)
          used = used || e.lineCols_[j] == c;
      }
      if (used && e.decided_[c] == 0) e.colStack_.push_back(c);
    }
    return {0, e.lineStack_.size(), 0, e.colStack_.size()};
  }
  void undo(std::uint32_t chosen, std::uint32_t excluded) {
    coverEngine& e = *engine_;
    for (std::int32_t c = 0; c < e.columns_; ++c) {
      if (chosen >> c & 1U) e.unchoose(c);
      if (excluded >> c & 1U) e.unexclude(c);
    }
  }
  coverMemory memory_;
  std::unique_ptr<coverEngine> engine_;
};

}  // namespace tarvex

namespace {

using tarvex::coverEngineProbe;
using tarvex::coverProblem;
using which = coverEngineProbe::which;

// The rank of the residual: the fewest undecided columns that hit every
// line not hit by `chosen`; -1 when some such line has none.
int residualRank(const std::vector<std::uint32_t>& masks, int columns, std::uint32_t chosen,
                 std::uint32_t excluded) {
  const std::uint32_t open = ((1U << columns) - 1) & ~chosen & ~excluded;
  int best = -1;
  for (std::uint32_t s = open;; s = (s - 1) & open) {
    const bool hits = std::all_of(masks.begin(), masks.end(), [&](std::uint32_t m) {
      return (m & chosen) != 0 || (m & s) != 0;
    });
    if (hits && (best < 0 || __builtin_popcount(s) < best)) best = __builtin_popcount(s);
    if (s == 0) break;
  }
  return best;
}

// Calls check(H, name) on every H of four lines over four columns, lines
// in ascending order of their masks (the order of the lines does not
// matter to a bound or a probe); returns how many.
template <typename Check>
int forEverySmallH(Check check) {
  int problems = 0;
  for (std::uint32_t a = 1; a < 16; ++a) {
    for (std::uint32_t b = a; b < 16; ++b) {
      for (std::uint32_t c = b; c < 16; ++c) {
        for (std::uint32_t d = c; d < 16; ++d) {
          coverProblem H{4, {}};
          for (std::uint32_t m : {a, b, c, d}) {
            std::vector<std::int32_t> line;
            for (int j = 0; j < 4; ++j) {
              if (m >> j & 1U) line.push_back(j);
            }
            H.lines.push_back(line);
          }
          check(H, "lines " + std::to_string(a) + " " + std::to_string(b) + " " +
                       std::to_string(c) + " " + std::to_string(d));
          ++problems;
        }
      }
    }
  }
  return problems;
}

// Calls check(H, name) on `trials` random H of 5-8 columns and 4-10 lines.
template <typename Check>
void forRandomH(unsigned seed, int trials, Check check) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < trials; ++trial) {
    const int p = 5 + trial % 4, lines = 4 + trial % 7;
    const coverProblem H = tarvex_test::randomProblem(rng, p, lines, 0.25 + 0.05 * (trial % 5));
    check(H, "trial " + std::to_string(trial));
  }
}

// Every bound of every residual of H under every budget up to past its
// rank, and the rank of every residual without its dominated columns.
void expectBoundsBelowRank(const coverProblem& H, const std::string& name) {
  coverEngineProbe probe(H);
  const std::vector<std::uint32_t> masks = probe.lineMasks();
  const int p = probe.columns();
  std::uint32_t chosen = 0;
  for (std::uint32_t decided = 0; decided < (1U << p); ++decided) {
    // Each decided column chosen or excluded: the choices run over the
    // subsets of `decided`.
    for (chosen = decided;; chosen = (chosen - 1) & decided) {
      const std::uint32_t excluded = decided & ~chosen;
      const int rank = residualRank(masks, p, chosen, excluded);
      if (rank >= 0) {
        const coverEngineProbe::drops d =
            rank > 0 ? probe.dominated(chosen, excluded) : coverEngineProbe::drops{};
        ASSERT_EQ((d.dropped | d.forced) & ~d.component, 0U) << name;
        ASSERT_EQ(d.dropped & d.forced, 0U) << name;
        ASSERT_EQ(residualRank(masks, p, chosen | d.forced, excluded | d.dropped) +
                      __builtin_popcount(d.forced),
                  rank)
            << name << " chosen " << chosen << " excluded " << excluded << " dropped " << d.dropped
            << " forced " << d.forced;
        for (int budget = 0; budget <= rank + 1; ++budget) {
          for (const which w : {which::lower, which::relaxed, which::pairs}) {
            ASSERT_LE(probe.bound(chosen, excluded, budget, w), rank)
                << name << " chosen " << chosen << " excluded " << excluded << " budget " << budget
                << " bound " << static_cast<int>(w);
          }
        }
      }
      if (chosen == 0) break;
    }
  }
}

// Every probe of the rank alone of every residual of H, under every bound
// up to past its rank and every allowance of nodes: a probe that cuts has
// met a rank past the bound and gives a lower bound on it, one that is
// allowed enough nodes finds the rank itself, and none leaves the engine
// stopped. The probes of one H share its cache, as those of a search do.
void expectProbesKeepTheRank(const coverProblem& H, const std::string& name) {
  coverEngineProbe probe(H);
  const std::vector<std::uint32_t> masks = probe.lineMasks();
  const int p = probe.columns();
  for (std::uint32_t decided = 0; decided < (1U << p); ++decided) {
    for (std::uint32_t chosen = decided;; chosen = (chosen - 1) & decided) {
      const std::uint32_t excluded = decided & ~chosen;
      const int rank = residualRank(masks, p, chosen, excluded);
      for (int bound = 0; rank >= 0 && bound <= rank + 1; ++bound) {
        for (const std::uint64_t nodes : {1, 2, 3, 1000}) {
          bool stopped = true;
          const tarvex::coverValue got = probe.probe(chosen, excluded, bound, nodes, &stopped);
          const std::string at = name + " chosen " + std::to_string(chosen) + " excluded " +
                                 std::to_string(excluded) + " bound " + std::to_string(bound) +
                                 " nodes " + std::to_string(nodes);
          ASSERT_FALSE(stopped) << at;
          if (!got.within) {
            ASSERT_GT(rank, bound) << at;
            ASSERT_GT(got.rank, bound) << at;
            ASSERT_LE(got.rank, rank) << at;
          } else if (nodes == 1000) {
            ASSERT_EQ(got.rank, rank) << at;
          } else {
            ASSERT_LE(got.rank, bound) << at;
          }
          if (nodes == 1000) {
            ASSERT_EQ(got.within, rank <= bound) << at;
          }
        }
      }
      if (chosen == 0) break;
    }
  }
}

TEST(CoverBounds, ProbesOfTheRankKeepItOnEverySmallH) {
  EXPECT_EQ(forEverySmallH(expectProbesKeepTheRank), 3060);
}

TEST(CoverBounds, ProbesOfTheRankKeepItOnRandomH) { forRandomH(72, 200, expectProbesKeepTheRank); }

// Counting with the searches of the whole part for its rank alone started
// after a count of 1, 2, 4 or 8 nodes and allowed as few, or never
// started: whether they run out under the first bound, a later one or
// none, the rank and the count are those of the exhaustive walk.
TEST(CoverBounds, CountsWhereSearchesOfTheRankRunOut) {
  std::mt19937 rng(515);
  for (int trial = 0; trial < 150; ++trial) {
    const int p = 6 + trial % 9;
    const coverProblem H =
        tarvex_test::randomProblem(rng, p, 6 + trial % 11, 0.15 + 0.05 * (trial % 4));
    const tarvex_test::reference want = tarvex_test::exhaustiveCovers(H);
    if (want.rank < 0) continue;
    for (const std::uint64_t nodes : {1, 2, 4, 8, 1000000}) {
      coverEngineProbe probe(H);
      const std::string at = "trial " + std::to_string(trial) + " nodes " + std::to_string(nodes);
      ASSERT_TRUE(probe.solveWithWholeProbes(nodes)) << at;
      EXPECT_EQ(probe.engine().rank(), want.rank) << at;
      EXPECT_EQ(probe.engine().count(), static_cast<long double>(want.covers.size())) << at;
    }
  }
}

TEST(CoverBounds, BoundsAndDominanceKeepTheRankOnEverySmallH) {
  EXPECT_EQ(forEverySmallH(expectBoundsBelowRank), 3060);
}

TEST(CoverBounds, BoundsAndDominanceKeepTheRankOnRandomH) {
  forRandomH(71, 300, expectBoundsBelowRank);
}

struct tightCase {
  const char* name;
  coverProblem H;
  std::int32_t want;  ///< the Lagrangian bound asked to pass want - 1
};

// Where the relaxed cover is integral or its value has a known ceiling,
// the Lagrangian bound reaches it.
TEST(CoverBounds, RelaxedBoundReachesTheRelaxedCover) {
  const tightCase cases[] = {
      {"disjoint triples", {9, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}}, 3},
      {"triangle of triples", {6, {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}, {1, 3, 5}}}, 2},
      // The Fano plane: seven lines of three, each column in three; the
      // relaxed cover is 7/3, so the bound is 3 (the rank is 3 as well).
      {"Fano plane",
       {7, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {1, 3, 5}, {1, 4, 6}, {2, 3, 6}, {2, 4, 5}}},
       3},
  };
  for (const tightCase& c : cases) {
    coverEngineProbe probe(c.H);
    EXPECT_EQ(probe.bound(0, 0, c.want - 1, which::relaxed), c.want) << c.name;
  }
}

// The dominating sets of every graph on five vertices (lines: the closed
// neighbourhoods), where dominated columns abound: the rank alone and the
// rank and count agree with every subset tried.
TEST(CoverBounds, EverySmallGraphsDominatingSets) {
  const int n = 5;
  const std::vector<std::pair<int, int>> pairs = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                                  {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  tarvex::coverLimits rankOnly;
  rankOnly.countCovers = false;
  for (std::uint32_t edges = 0; edges < (1U << pairs.size()); ++edges) {
    coverProblem H{n, std::vector<std::vector<std::int32_t>>(n)};
    for (int v = 0; v < n; ++v) H.lines[v].push_back(v);
    for (std::size_t e = 0; e < pairs.size(); ++e) {
      if (!(edges >> e & 1U)) continue;
      H.lines[pairs[e].first].push_back(pairs[e].second);
      H.lines[pairs[e].second].push_back(pairs[e].first);
    }
    const std::string name = "edges " + std::to_string(edges);
    const tarvex_test::reference want = tarvex_test::exhaustiveCovers(H);
    EXPECT_EQ(tarvex::findMinimumCovers(H, rankOnly).rank, want.rank) << name;
    const tarvex::minimumCovers got = tarvex::findMinimumCovers(H);
    EXPECT_EQ(got.rank, want.rank) << name;
    EXPECT_EQ(got.count, static_cast<double>(want.covers.size())) << name;
  }
}

// The rank alone of one long cycle: dominated and forced columns peel it a
// column at a time, all in one level of the search, so it never nests as
// deep as its length.
TEST(CoverBounds, RankAloneOfALongCycleStaysShallow) {
  coverProblem H{20000, {}};
  for (int i = 0; i < H.columns; ++i) H.lines.push_back({i, (i + 1) % H.columns});
  tarvex::coverLimits rankOnly;
  rankOnly.countCovers = false;
  const tarvex::minimumCovers got = tarvex::findMinimumCovers(H, rankOnly);
  EXPECT_EQ(got.rank, 10000);
}

}  // namespace

namespace {

// Components of more lines than counting splits by separators: the rank
// alone, which branches on the column of most short lines in them too,
// proves the rank that counting proves.
TEST(CoverBounds, RankAloneOfLargeComponentsIsTheCountedRank) {
  std::mt19937 rng(9);
  std::vector<std::pair<std::string, coverProblem>> cases;
  for (int trial = 0; trial < 2; ++trial) {
    // A random cubic multigraph of 136 columns: about 204 lines of two.
    cases.push_back({"cubic " + std::to_string(trial), tarvex_test::randomCubic(rng, 136)});
  }
  for (int trial = 0; trial < 2; ++trial) {
    const int p = 50;
    std::uniform_int_distribution<int> column(0, p - 1);
    coverProblem H{p, {}};
    for (int l = 0; l < 205; ++l) H.lines.push_back({column(rng), column(rng), column(rng)});
    cases.push_back({"three-column lines " + std::to_string(trial), H});
  }
  tarvex::coverLimits rankOnly;
  rankOnly.countCovers = false;
  for (const auto& [name, H] : cases) {
    const tarvex::minimumCovers counted = tarvex::findMinimumCovers(H);
    EXPECT_GT(counted.count, 0) << name;
    EXPECT_EQ(tarvex::findMinimumCovers(H, rankOnly).rank, counted.rank) << name;
  }
}

}  // namespace

namespace {

// The proof of the rank alone with the local search from its first bound
// on (and with it begun only after 1e6 nodes, that is never): the rank is
// the exhaustive one on every small H and on random ones, so a cover the
// local search finds settles the rank only where the bounds have reached it.
void expectRankWithLocalSearch(const coverProblem& H, const std::string& name) {
  for (const std::uint64_t after : {1, 1000000}) {
    coverEngineProbe probe(H);
    const int want = residualRank(probe.lineMasks(), probe.columns(), 0, 0);
    const bool began = probe.solveRankWithLocalSearchAfter(after);
    EXPECT_EQ(probe.engine().rank(), want) << name << " after " << after;
    if (after == 1000000) {
      EXPECT_FALSE(began) << name;
    }
  }
}

TEST(CoverBounds, RankAloneWithLocalSearchOnEverySmallH) {
  EXPECT_EQ(forEverySmallH(expectRankWithLocalSearch), 3060);
}

TEST(CoverBounds, RankAloneWithLocalSearchOnRandomH) {
  forRandomH(73, 400, expectRankWithLocalSearch);
}

// The rank alone of every graph on six vertices (its vertex covers: lines
// of two columns), where graphs branch by degree with mirrors, with the
// local search from the first bound and without: the rank of every subset
// tried.
TEST(CoverBounds, RankAloneOfEveryGraphOnSixVertices) {
  const int n = 6;
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) pairs.push_back({a, b});
  }
  int graphs = 0;
  for (std::uint32_t edges = 1; edges < (1U << pairs.size()); ++edges) {
    coverProblem H{n, {}};
    std::vector<std::uint32_t> masks;
    for (std::size_t e = 0; e < pairs.size(); ++e) {
      if (!(edges >> e & 1U)) continue;
      H.lines.push_back({pairs[e].first, pairs[e].second});
      masks.push_back(1U << pairs[e].first | 1U << pairs[e].second);
    }
    const int want = residualRank(masks, n, 0, 0);
    for (const std::uint64_t after : {1, 16}) {
      coverEngineProbe probe(H);
      probe.solveRankWithLocalSearchAfter(after);
      ASSERT_EQ(probe.engine().rank(), want) << "edges " << edges << " after " << after;
    }
    ++graphs;
  }
  EXPECT_EQ(graphs, 32767);
}

// The reductions and branchings of graphs for the rank alone, which
// choose the columns that dominate a neighbour and branch on columns of
// two lines (cover_graph_rank.cpp), on every graph of seven vertices with
// at most three lines a vertex: asked from the top under a bound below the
// rank, at it and above it (no bound cuts the top, so they are the first
// step), each is within exactly where the bound admits the rank of every
// subset tried, and gives that rank. (The whole proof of the rank alone
// on every graph of six vertices is above.)
TEST(CoverBounds, RankAloneOfEverySparseGraphOnSevenVertices) {
  const int n = 7;
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) pairs.push_back({a, b});
  }
  int graphs = 0, branched = 0;
  for (std::uint32_t edges = 1; edges < (1U << pairs.size()); ++edges) {
    coverProblem H{n, {}};
    std::vector<std::uint32_t> masks;
    std::vector<int> degree(n, 0);
    bool sparse = true;
    for (std::size_t e = 0; e < pairs.size() && sparse; ++e) {
      if (!(edges >> e & 1U)) continue;
      H.lines.push_back({pairs[e].first, pairs[e].second});
      masks.push_back(1U << pairs[e].first | 1U << pairs[e].second);
      sparse = ++degree[pairs[e].first] <= 3 && ++degree[pairs[e].second] <= 3;
    }
    if (!sparse) continue;
    const int want = residualRank(masks, n, 0, 0);
    for (const std::int32_t bound : {want - 1, want, want + 2}) {
      coverEngineProbe probe(H);
      tarvex::coverValue got;
      if (!probe.graphRank(bound, &got)) break;
      const std::string name = "edges " + std::to_string(edges) + " bound " + std::to_string(bound);
      ASSERT_EQ(got.within, bound >= want) << name;
      if (got.within) {
        ASSERT_EQ(got.rank, want) << name;
      } else {
        ASSERT_GT(got.rank, bound) << name;
        ASSERT_LE(got.rank, want) << name;
      }
      branched += probe.engine().nodes() > 1 && got.within;
    }
    ++graphs;
  }
  EXPECT_EQ(graphs, 236925);
  EXPECT_GT(branched, 0);
}

// Past the reach of the exhaustive walk: the rank alone of random cubic
// graphs, sparse random graphs, random lines of three to five columns and
// lines of two to five mixed, where the searches under one bound take
// enough nodes for the local search to begin, is the rank that counting
// proves; once with the local search from the first bound.
TEST(CoverBounds, RankAloneWithLocalSearchIsTheCountedRank) {
  std::mt19937 rng(2718);
  std::vector<std::pair<std::string, coverProblem>> cases;
  for (int trial = 0; trial < 60; ++trial) {
    const int family = trial % 4, p = 30 + (trial / 4) % 5 * 8;
    std::uniform_int_distribution<int> column(0, p - 1);
    coverProblem H{p, {}};
    if (family == 0) H = tarvex_test::randomCubic(rng, p);
    for (int l = 0; family > 0 && l < 2 * p; ++l) {
      const int width = family == 1 ? 2 : family == 2 ? 3 + l % 3 : 2 + l % 4;
      std::vector<std::int32_t> line;
      for (int j = 0; j < width; ++j) line.push_back(column(rng));
      H.lines.push_back(line);
    }
    cases.push_back({"family " + std::to_string(family) + " trial " + std::to_string(trial), H});
  }
  int began = 0;
  for (const auto& [name, H] : cases) {
    const tarvex::minimumCovers counted = tarvex::findMinimumCovers(H);
    for (const std::uint64_t after : {1, 16}) {
      coverEngineProbe probe(H);
      began += probe.solveRankWithLocalSearchAfter(after) && after == 16;
      EXPECT_EQ(probe.engine().rank(), counted.rank) << name << " after " << after;
    }
  }
  // The default start is met on some of them, so this checks it too.
  EXPECT_GT(began, 0);
}

}  // namespace

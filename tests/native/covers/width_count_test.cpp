// The count by elimination (covers/width_count.hpp): against a walk over
// every subset on all small cases with class sizes, weights and decided
// columns; against closed forms on paths, cycles and windows; its refusals
// (too wide, too much work or memory, weights not whole, counts that are not
// exact below 2^64); and the cover engine with and without it, whose ranks,
// counts, listings and draws must be the same bit for bit.
#include "covers/width_count.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "covers/cover_engine.hpp"
#include "covers/minimum_covers.hpp"

namespace {

using tarvex::countByElimination;
using tarvex::widthComponent;
using tarvex::widthExact;

constexpr std::uint64_t kAnyWork = std::uint64_t{1} << 40;
constexpr std::size_t kAnyRoom = std::size_t{1} << 30;

/// Lines over columns 0..n-1 as the engine holds them, with each column's
/// state (0 open, 1 chosen, 2 excluded), class size and class weight.
struct residual {
  std::int32_t columns = 0;
  std::vector<std::vector<std::int32_t>> lines;
  std::vector<std::uint8_t> decided;
  std::vector<long double> sizes, weights;
};

/// The component of the lines no chosen column hits, over their open
/// columns, in the engine's compressed form.
struct laidOut {
  std::vector<std::int32_t> lineStart{0}, lineCols, lines, columns;
  widthComponent view(const residual& r) const {
    return {lineStart.data(), lineCols.data(), r.decided.data(), lines.data(),    lines.size(),
            columns.data(),   columns.size(),  r.sizes.data(),   r.weights.data()};
  }
};

laidOut layOut(const residual& r) {
  laidOut out;
  std::vector<bool> used(static_cast<std::size_t>(r.columns), false);
  for (std::size_t l = 0; l < r.lines.size(); ++l) {
    bool hit = false;
    for (std::int32_t c : r.lines[l]) {
      out.lineCols.push_back(c);
      hit = hit || r.decided[c] == 1;
    }
    out.lineStart.push_back(static_cast<std::int32_t>(out.lineCols.size()));
    if (hit) continue;
    out.lines.push_back(static_cast<std::int32_t>(l));
    for (std::int32_t c : r.lines[l]) used[c] = used[c] || r.decided[c] == 0;
  }
  for (std::int32_t c = 0; c < r.columns; ++c) {
    if (used[c]) out.columns.push_back(c);
  }
  return out;
}

/// Every subset of the open columns: the least size of one that hits every
/// line not yet hit, with the number and the weighted number of them
/// (rank -1 when none does).
struct bruteValue {
  std::int32_t rank = -1;
  unsigned long long count = 0, weight = 0;
};

bruteValue everySubset(const residual& r) {
  bruteValue best;
  for (std::uint32_t s = 0; s < (1u << r.columns); ++s) {
    bool fits = true;
    for (std::int32_t c = 0; c < r.columns && fits; ++c) fits = !(s >> c & 1u) || r.decided[c] == 0;
    for (const auto& line : r.lines) {
      bool hit = false;
      for (std::int32_t c : line) hit = hit || r.decided[c] == 1 || (s >> c & 1u) != 0;
      fits = fits && hit;
    }
    if (!fits) continue;
    const std::int32_t rank = __builtin_popcount(s);
    unsigned long long count = 1, weight = 1;
    for (std::int32_t c = 0; c < r.columns; ++c) {
      if (!(s >> c & 1u)) continue;
      count *= static_cast<unsigned long long>(r.sizes[c]);
      weight *= static_cast<unsigned long long>(r.weights[c]);
    }
    if (best.rank < 0 || rank < best.rank) best = {rank, 0, 0};
    if (rank == best.rank) {
      best.count += count;
      best.weight += weight;
    }
  }
  return best;
}

// Lines of 1-3 columns over n columns, `perColumn` lines a column on
// average; class sizes 1-3, weights 1-5 times them, and about a third of the
// columns decided when `decide`.
residual randomResidual(std::int32_t n, double perColumn, bool decide, std::mt19937& rng) {
  residual r;
  r.columns = n;
  std::uniform_int_distribution<std::int32_t> column(0, n - 1), size(1, 3), times(1, 5),
      state(0, 5);
  const auto lines = static_cast<std::int32_t>(perColumn * n + 1);
  for (std::int32_t l = 0; l < lines; ++l) {
    std::vector<std::int32_t> line;
    for (std::int32_t i = size(rng); i > 0; --i) line.push_back(column(rng));
    r.lines.push_back(line);
  }
  for (std::int32_t c = 0; c < n; ++c) {
    const std::int32_t s = state(rng);
    r.decided.push_back(!decide || s > 1 ? 0 : static_cast<std::uint8_t>(s + 1));
    r.sizes.push_back(size(rng));
    r.weights.push_back(r.sizes.back() * times(rng));
  }
  return r;
}

struct smallCase {
  std::string name;
  double perColumn;
  bool decide;
};

TEST(WidthCount, EverySmallCaseAgreesWithEverySubset) {
  const std::vector<smallCase> cases = {{"sparse lines", 0.5, false},
                                        {"a line a column", 1.0, false},
                                        {"dense lines", 2.5, false},
                                        {"sparse lines, columns decided", 0.5, true},
                                        {"dense lines, columns decided", 2.5, true}};
  std::mt19937 rng(7);
  std::int32_t counted = 0;
  for (const smallCase& c : cases) {
    for (std::int32_t n = 1; n <= 10; ++n) {
      for (int trial = 0; trial < 40; ++trial) {
        const residual r = randomResidual(n, c.perColumn, c.decide, rng);
        const laidOut k = layOut(r);
        const bruteValue want = everySubset(r);
        // The engine never hands over a line left without an open column.
        if (want.rank < 0 || k.lines.empty()) continue;
        SCOPED_TRACE(c.name + ", " + std::to_string(n) + " columns, trial " +
                     std::to_string(trial));
        widthExact got;
        ASSERT_TRUE(countByElimination(k.view(r), 12, kAnyWork, kAnyRoom, got));
        EXPECT_EQ(got.rank, want.rank);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.weight, want.weight);
        ++counted;
      }
    }
  }
  EXPECT_GT(counted, 1000);
}

// n columns of one class size and weight, lines from `lineOf`.
residual shaped(std::int32_t n, std::int32_t lines, long double size, long double weight,
                const std::function<std::vector<std::int32_t>(std::int32_t)>& lineOf) {
  residual r;
  r.columns = n;
  for (std::int32_t l = 0; l < lines; ++l) r.lines.push_back(lineOf(l));
  r.decided.assign(static_cast<std::size_t>(n), 0);
  r.sizes.assign(static_cast<std::size_t>(n), size);
  r.weights.assign(static_cast<std::size_t>(n), weight);
  return r;
}

std::uint64_t binomial(std::uint64_t n, std::uint64_t k) {
  std::uint64_t b = 1;
  for (std::uint64_t i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

std::uint64_t power(std::uint64_t b, std::int32_t e) {
  std::uint64_t p = 1;
  while (e-- > 0) p *= b;
  return p;
}

struct closedForm {
  std::string name;
  residual lines;
  std::int32_t rank;
  std::uint64_t covers;  ///< minimum covers of the columns, before class sizes
};

TEST(WidthCount, PathsCyclesAndWindowsMatchTheirClosedForms) {
  std::vector<closedForm> cases;
  for (std::int32_t n : {2, 3, 40, 41, 2001}) {
    // The path's minimum vertex covers: n/2 + 1 for even n, one for odd.
    cases.push_back({"path of " + std::to_string(n),
                     shaped(n, n - 1, n <= 100 ? 2 : 1, n <= 100 ? 3 : 1,
                            [](std::int32_t l) {
                              return std::vector<std::int32_t>{l, l + 1};
                            }),
                     n / 2, n % 2 == 0 ? static_cast<std::uint64_t>(n / 2 + 1) : 1});
  }
  for (std::int32_t n : {3, 4, 40, 41, 999}) {
    cases.push_back({"cycle of " + std::to_string(n),
                     shaped(n, n, n <= 100 ? 2 : 1, n <= 100 ? 3 : 1,
                            [n](std::int32_t l) {
                              return std::vector<std::int32_t>{l, (l + 1) % n};
                            }),
                     (n + 1) / 2, n % 2 == 0 ? 2u : static_cast<std::uint64_t>(n)});
  }
  // Every window of w consecutive of n = q w + r columns: q columns, one in
  // each w, the w - 1 - r spare steps shared among q + 1 gaps.
  for (const auto& [n, w] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {100, 10}, {1000, 3}, {10005, 5}, {57, 6}}) {
    const std::int32_t q = n / w, r = n % w;
    cases.push_back(
        {"windows of " + std::to_string(w) + " over " + std::to_string(n),
         shaped(n, n - w + 1, n <= 100 ? 2 : 1, n <= 100 ? 3 : 1,
                [w](std::int32_t l) {
                  std::vector<std::int32_t> line;
                  for (std::int32_t i = 0; i < w; ++i) line.push_back(l + i);
                  return line;
                }),
         q, binomial(static_cast<std::uint64_t>(w - 1 - r + q), static_cast<std::uint64_t>(q))});
  }
  for (const closedForm& c : cases) {
    SCOPED_TRACE(c.name);
    const laidOut k = layOut(c.lines);
    widthExact got;
    ASSERT_TRUE(countByElimination(k.view(c.lines), 12, kAnyWork, kAnyRoom, got));
    const auto size = static_cast<std::uint64_t>(c.lines.sizes[0]);
    const auto weight = static_cast<std::uint64_t>(c.lines.weights[0]);
    EXPECT_EQ(got.rank, c.rank);
    EXPECT_EQ(got.count, c.covers * power(size, c.rank));
    EXPECT_EQ(got.weight, c.covers * power(weight, c.rank));
  }
}

struct refusal {
  std::string name;
  residual lines;
  std::int32_t cap;
  std::uint64_t work;
  std::size_t room;
};

residual withSizes(residual r, std::vector<long double> sizes, std::vector<long double> weights) {
  r.sizes = std::move(sizes);
  r.weights = std::move(weights);
  return r;
}

TEST(WidthCount, RefusesWhatItCannotCountExactly) {
  const auto pair = [](std::int32_t) { return std::vector<std::int32_t>{0, 1}; };
  const residual clique = shaped(16, 120, 1, 1, [](std::int32_t l) {
    std::int32_t a = 0, left = l;
    while (left >= 15 - a) left -= 15 - a++;
    return std::vector<std::int32_t>{a, a + 1 + left};
  });
  const residual longLine = shaped(14, 1, 1, 1, [](std::int32_t) {
    std::vector<std::int32_t> line;
    for (std::int32_t i = 0; i < 14; ++i) line.push_back(i);
    return line;
  });
  const residual path = shaped(40, 39, 1, 1, [](std::int32_t l) {
    return std::vector<std::int32_t>{l, l + 1};
  });
  const long double half = 9223372036854775808.0L;  // 2^63
  const std::vector<refusal> cases = {
      {"a clique of 16 columns is wider than 12", clique, 12, kAnyWork, kAnyRoom},
      {"a line of 14 columns alone is wider than 12", longLine, 12, kAnyWork, kAnyRoom},
      {"more work than allowed", path, 12, 10, kAnyRoom},
      {"no room for the tables", path, 12, kAnyWork, 16},
      {"a weight that is not a whole number",
       withSizes(shaped(2, 1, 1, 1, pair), {1, 1}, {1, 1.5L}), 12, kAnyWork, kAnyRoom},
      {"a count of 2^64 + 1", withSizes(shaped(2, 1, 1, 1, pair), {half, half + 1}, {1, 1}), 12,
       kAnyWork, kAnyRoom},
      {"a weighted count of 2^64 + 1",
       withSizes(shaped(2, 1, 1, 1, pair), {1, 1}, {half, half + 1}), 12, kAnyWork, kAnyRoom},
      {"a count of 3 * 2^64",
       shaped(4, 3, 4294967296.0L, 1,
              [](std::int32_t l) {
                return std::vector<std::int32_t>{l, l + 1};
              }),
       12, kAnyWork, kAnyRoom},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const laidOut k = layOut(c.lines);
    widthExact got;
    EXPECT_FALSE(countByElimination(k.view(c.lines), c.cap, c.work, c.room, got));
  }
}

TEST(WidthCount, CountsJustBelowTheCutOffAreExact) {
  if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double holds fewer whole numbers here";
  const auto pathLine = [](std::int32_t l) { return std::vector<std::int32_t>{l, l + 1}; };
  const long double below = 9223372036854775807.0L;  // 2^63 - 1
  // Two classes of 2^63 - 1 on one line: 2^64 - 2 covers, the most it gives.
  residual line = withSizes(shaped(2, 1, 1, 1, pathLine), {below, below}, {1, 1});
  widthExact got;
  ASSERT_TRUE(countByElimination(layOut(line).view(line), 12, kAnyWork, kAnyRoom, got));
  EXPECT_EQ(got.count, std::numeric_limits<std::uint64_t>::max() - 1);
  EXPECT_EQ(got.weight, 2u);
  // A path of four columns of 2^31 each: 3 * 2^62 covers. Its worse choices
  // (all four taken, 2^124) stick at the top and must not reach the count.
  residual path = shaped(4, 3, 2147483648.0L, 1, pathLine);
  ASSERT_TRUE(countByElimination(layOut(path).view(path), 12, kAnyWork, kAnyRoom, got));
  EXPECT_EQ(got.count, 3 * (std::uint64_t{1} << 62));
  // A star whose leaves are huge classes: only its centre counts.
  residual star =
      withSizes(shaped(4, 3, 1, 1,
                       [](std::int32_t l) {
                         return std::vector<std::int32_t>{0, l + 1};
                       }),
                {5, 1099511627776.0L, 1099511627776.0L, 1099511627776.0L}, {7, 2, 2, 2});
  ASSERT_TRUE(countByElimination(layOut(star).view(star), 12, kAnyWork, kAnyRoom, got));
  EXPECT_EQ(got.rank, 1);
  EXPECT_EQ(got.count, 5u);
  EXPECT_EQ(got.weight, 7u);
}

}  // namespace

namespace tarvex {

namespace {

/// The observable results of one engine: its rank, count and weight, the
/// first 1000 covers, 20 draws of a fixed seed and its nodes.
struct engineResults {
  std::int32_t rank = 0;
  long double count = 0, weight = 0;
  coverList listed;
  std::vector<std::vector<std::int32_t>> draws;
  std::uint64_t nodes = 0;
};

engineResults solveWith(const coverProblem& H, const std::vector<long double>& weights,
                        bool width) {
  coverMemory memory{std::size_t{1} << 28, 0};
  coverEngine engine(H.columns, H.lines, weights, &memory);
  engine.countNarrowByElimination(width);
  engineResults r;
  EXPECT_TRUE(engine.solve());
  r.rank = engine.rank();
  r.count = static_cast<long double>(engine.count());
  r.weight = static_cast<long double>(engine.weight());
  r.nodes = engine.nodes();
  r.listed = engine.list(1000);
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20; ++i) r.draws.push_back(engine.draw([&] { return unit(rng); }));
  return r;
}

}  // namespace

TEST(WidthCount, TheEngineGivesTheSameResultsWithAndWithoutIt) {
  struct engineCase {
    std::string name;
    coverProblem H;
  };
  std::vector<engineCase> cases;
  const auto band = [](std::int32_t n, std::int32_t w) {
    coverProblem H{n, {}};
    for (std::int32_t s = 0; s + w <= n; ++s) {
      std::vector<std::int32_t> line;
      for (std::int32_t i = 0; i < w; ++i) line.push_back(s + i);
      H.lines.push_back(line);
    }
    return H;
  };
  cases.push_back({"windows of 5 over 300", band(300, 5)});
  cases.push_back({"windows of 2 over 201", band(201, 2)});
  coverProblem ladder{300, {}};
  for (std::int32_t i = 0; i + 2 < 300; i += 2) {
    ladder.lines.push_back({i, i + 1});
    ladder.lines.push_back({i, i + 2});
    ladder.lines.push_back({i + 1, i + 3});
  }
  cases.push_back({"a ladder of 150 rungs", ladder});
  std::mt19937 rng(11);
  for (int t = 0; t < 6; ++t) {
    // A path with short lines near it: narrow but irregular.
    coverProblem H{200, {}};
    std::uniform_int_distribution<std::int32_t> start(0, 195), step(0, 4), size(2, 3);
    for (std::int32_t c = 0; c + 1 < H.columns; ++c) H.lines.push_back({c, c + 1});
    for (int l = 0; l < 100; ++l) {
      const std::int32_t s = start(rng);
      std::vector<std::int32_t> line;
      for (std::int32_t i = size(rng); i > 0; --i) line.push_back(s + step(rng));
      H.lines.push_back(line);
    }
    cases.push_back({"a random band " + std::to_string(t), H});
  }
  for (const engineCase& c : cases) {
    std::vector<std::vector<long double>> weightings = {{}};
    std::vector<long double> whole, real;
    for (std::int32_t j = 0; j < c.H.columns; ++j) {
      whole.push_back(1 + j % 3);
      real.push_back(0.5L + (j % 5) * 0.25L);
    }
    weightings.push_back(whole);
    weightings.push_back(real);
    for (std::size_t w = 0; w < weightings.size(); ++w) {
      SCOPED_TRACE(c.name + ", weighting " + std::to_string(w));
      const engineResults with = solveWith(c.H, weightings[w], true);
      const engineResults without = solveWith(c.H, weightings[w], false);
      EXPECT_EQ(with.rank, without.rank);
      EXPECT_EQ(with.count, without.count);
      EXPECT_EQ(with.weight, without.weight);
      EXPECT_EQ(with.listed, without.listed);
      EXPECT_EQ(with.draws, without.draws);
      // Unit weights let the count by elimination take over: fewer nodes.
      if (w == 0) {
        EXPECT_LT(with.nodes, without.nodes);
      }
    }
  }
}

}  // namespace tarvex

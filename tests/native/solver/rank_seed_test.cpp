// The solve's search started from the smallest cover rank of its lines
// against the search started from the column count: on a table of generated
// families the must-hit groups, the scenarios in order, the console text and
// "Js.txt" must agree byte for byte. Two built cases hold a block that the
// search refuses: above the final best rank, where only the search from the
// column count meets it (so the seed waits), and at the final best rank,
// where both meet it.
#include "solver/rank_seed.hpp"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "instance_families.hpp"
#include "solver/solve.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;

// What one solve leaves behind, to be compared whole.
struct solveOutcome {
  lineList groups, Js;
  std::string console, file;
  std::uint64_t nodes = 0;
};

solveOutcome solveIn(const lineList& H, std::int32_t p, rankSeedMode mode) {
  ScopedTempDir dir;
  const scopedRankSeedMode seeding(mode);
  solveOutcome got;
  tarvex::resetSearchNodeCount();
  got.console = captureStdout([&] {
    const hittingScenarios result = solveH2(H, p);
    got.groups = result.mustHitGroupIndex;
    got.Js = result.Js;
  });
  got.nodes = tarvex::searchNodeCount();
  got.file = readFile("Js.txt");
  return got;
}

void expectSame(const solveOutcome& got, const solveOutcome& want, const std::string& label) {
  EXPECT_EQ(got.groups, want.groups) << label;
  EXPECT_EQ(got.Js, want.Js) << label;
  EXPECT_EQ(got.console, want.console) << label;
  EXPECT_EQ(got.file, want.file) << label;
}

// A random 0/1 matrix of n lines over p columns, each entry 1 with
// probability density, as lines (an empty line gets one random column).
lineList randomMatrix(int n, int p, double density, std::mt19937& rng) {
  std::bernoulli_distribution one(density);
  lineList H;
  for (int i = 0; i < n; ++i) {
    indexVector line;
    for (int c = 0; c < p; ++c) {
      if (one(rng)) line.push_back(c);
    }
    if (line.empty()) line.push_back(static_cast<std::int32_t>(rng() % static_cast<unsigned>(p)));
    H.push_back(line);
  }
  return H;
}

// m distinct edges of a random graph on n vertices.
lineList randomGraph(int n, int m, std::mt19937& rng) {
  lineList H;
  while (static_cast<int>(H.size()) < m) {
    const auto a = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n));
    const auto b = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n));
    const indexVector edge{std::min(a, b), std::max(a, b)};
    if (a != b && std::find(H.begin(), H.end(), edge) == H.end()) H.push_back(edge);
  }
  return H;
}

// k copies of a random block of n lines over p columns, each on columns of
// its own: the product of independent problems.
lineList blockProduct(int k, int n, int p, std::mt19937& rng) {
  lineList H;
  for (int b = 0; b < k; ++b) {
    for (indexVector line : randomMatrix(n, p, 0.4, rng)) {
      for (std::int32_t& c : line) c += b * p;
      H.push_back(line);
    }
  }
  return H;
}

// Lines of one to five columns, as the differential benchmark of the covers
// draws them.
lineList shortLines(int n, int p, std::mt19937& rng) {
  lineList H;
  std::discrete_distribution<int> size({5, 30, 25, 20, 20});
  for (int i = 0; i < n; ++i) {
    indexVector line;
    const int k = std::min(p, size(rng) + 1);
    while (static_cast<int>(line.size()) < k) {
      const auto c = static_cast<std::int32_t>(rng() % static_cast<unsigned>(p));
      if (std::find(line.begin(), line.end(), c) == line.end()) line.push_back(c);
    }
    std::sort(line.begin(), line.end());
    H.push_back(line);
  }
  return H;
}

// The edges of an r by c grid.
lineList gridEdges(int r, int c) {
  lineList H;
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) {
      if (j + 1 < c) H.push_back({i * c + j, i * c + j + 1});
      if (i + 1 < r) H.push_back({i * c + j, (i + 1) * c + j});
    }
  }
  return H;
}

struct family {
  std::string name;
  std::int32_t p;
  std::function<lineList(std::mt19937&)> make;
};

std::vector<family> families() {
  using tarvex_families::cubicGraphLines;
  using tarvex_families::tiedLines;
  return {
      {"cubic-vc-24", 24, [](std::mt19937& g) { return cubicGraphLines(24, g); }},
      {"cubic-vc-40", 40, [](std::mt19937& g) { return cubicGraphLines(40, g); }},
      {"cubic-vc-48", 48, [](std::mt19937& g) { return cubicGraphLines(48, g); }},
      {"gnm-30-45", 30, [](std::mt19937& g) { return randomGraph(30, 45, g); }},
      {"gnm-40-60", 40, [](std::mt19937& g) { return randomGraph(40, 60, g); }},
      {"gnm-24-70", 24, [](std::mt19937& g) { return randomGraph(24, 70, g); }},
      {"matrix-square-sparse", 30, [](std::mt19937& g) { return randomMatrix(30, 30, 0.1, g); }},
      {"matrix-square-dense", 12, [](std::mt19937& g) { return randomMatrix(12, 12, 0.5, g); }},
      {"matrix-long-thin", 12, [](std::mt19937& g) { return randomMatrix(100, 12, 0.3, g); }},
      {"matrix-short-wide", 60, [](std::mt19937& g) { return randomMatrix(8, 60, 0.3, g); }},
      {"matrix-sparse-wide", 200, [](std::mt19937& g) { return randomMatrix(40, 200, 0.04, g); }},
      {"ties-k2", 30, [](std::mt19937& g) { return tiedLines(30, 60, 2, g); }},
      {"ties-k3", 24, [](std::mt19937& g) { return tiedLines(24, 48, 3, g); }},
      {"ties-wide-k6", 48, [](std::mt19937& g) { return tiedLines(48, 24, 6, g); }},
      {"ties-thin", 12, [](std::mt19937& g) { return tiedLines(12, 200, 3, g); }},
      {"ties-thin-wider", 20, [](std::mt19937& g) { return tiedLines(20, 160, 3, g); }},
      {"matrix-long-thin-many", 16, [](std::mt19937& g) { return randomMatrix(160, 16, 0.2, g); }},
      {"block-product", 24, [](std::mt19937& g) { return blockProduct(4, 8, 6, g); }},
      {"short-lines", 40, [](std::mt19937& g) { return shortLines(50, 40, g); }},
      {"grid-5x6", 30, [](std::mt19937&) { return gridEdges(5, 6); }},
  };
}

// Every family, three draws each: the seeded search gives what the search
// from the column count gives, and it does start from a seed (it visits
// fewer nodes on the cubic covers, where it first runs from the column count
// and then starts again from the seed).
TEST(RankSeed, FamiliesMatchTheSearchFromTheColumnCount) {
  std::mt19937 rng(20261225);
  std::uint64_t seededNodes = 0, plainNodes = 0;
  int solved = 0, cases = 0;
  for (const family& f : families()) {
    for (int draw = 0; draw < 3; ++draw) {
      const lineList H = f.make(rng);
      const std::string label = f.name + " draw " + std::to_string(draw);
      const solveOutcome plain = solveIn(H, f.p, rankSeedMode::never);
      const solveOutcome seeded = solveIn(H, f.p, rankSeedMode::chosen);
      expectSame(seeded, plain, label);
      solved += plain.Js.empty() ? 0 : 1;
      ++cases;
      if (f.name.rfind("cubic", 0) == 0) {
        seededNodes += seeded.nodes;
        plainNodes += plain.nodes;
      }
    }
  }
  EXPECT_LT(seededNodes, plainNodes);
  EXPECT_GT(solved, cases * 3 / 4);  // most cases have shared lines to search
}

// Lines that each share every column with exactly one other line (a column
// is an edge between the two lines that hold it): count big lines of size
// columns each, pairwise disjoint, and hanging off each big line by its
// columns (size - 1) / 2 pairs of small lines and one triangle of them. The
// one smallest cover takes, per big line, the edge to its triangle, the
// triangle's far edge and each pair's edge. The search meets the small lines
// first, in the order of their columns, and covers each triangle with two of
// its own edges, so its first leaves are blocks of all the big lines, one
// rank per big line above the smallest cover; size ** count above the limit
// refuses them.
lineList bigLinesAmongPairs(int count, int size) {
  const int pairs = (size - 1) / 2;
  std::vector<indexVector> pairLines, triangleLines, bigLines;
  std::int32_t next = 0;
  for (int b = 0; b < count * pairs; ++b, ++next) {
    pairLines.push_back({next});
    pairLines.push_back({next});
  }
  for (int b = 0; b < count; ++b, next += 3) {
    triangleLines.push_back({next, next + 1});
    triangleLines.push_back({next, next + 2});
    triangleLines.push_back({next + 1, next + 2});
  }
  for (int b = 0; b < count; ++b) {
    indexVector big;
    for (int q = 0; q < 2 * pairs; ++q) {
      pairLines[static_cast<std::size_t>(b * 2 * pairs + q)].push_back(next);
      big.push_back(next++);
    }
    triangleLines[static_cast<std::size_t>(b * 3)].push_back(next);
    big.push_back(next++);
    bigLines.push_back(big);
  }
  lineList H(pairLines.begin(), pairLines.end());
  H.insert(H.end(), triangleLines.begin(), triangleLines.end());
  H.insert(H.end(), bigLines.begin(), bigLines.end());
  return H;
}

std::int32_t columnsOf(const lineList& H) {
  std::int32_t p = 0;
  for (const indexVector& line : H) {
    for (std::int32_t c : line) p = std::max(p, c + 1);
  }
  return p;
}

// Five big lines of eleven columns: the search from the column count refuses
// blocks of 2 * 11^5 combinations at ranks above the final best rank 35. The
// search from the smallest cover rank alone never meets them and prints
// nothing; the seeded solve prints them as before.
TEST(RankSeed, RefusalAboveTheFinalRankIsPrintedAsBefore) {
  const lineList H = bigLinesAmongPairs(5, 11);
  const std::int32_t p = columnsOf(H);
  const solveOutcome plain = solveIn(H, p, rankSeedMode::never);
  const std::string refusal = "2 11 11 11 11 11 Total size of H larger than 322102! Aborted.\n";
  EXPECT_EQ(plain.console, "reorder H. oTV.\n" + refusal + refusal);
  EXPECT_EQ(plain.file, "322102 ");
  ASSERT_EQ(plain.Js.size(), 1u);
  EXPECT_EQ(getRank(plain.Js.front()), 35);
  expectSame(solveIn(H, p, rankSeedMode::chosen), plain, "chosen");
  const solveOutcome always = solveIn(H, p, rankSeedMode::always);
  EXPECT_EQ(always.console, "reorder H. oTV.\n");
  EXPECT_EQ(always.file, "<missing>");
  EXPECT_EQ(always.Js, plain.Js);
}

// A block refused at the final best rank itself (two forced columns, then
// lines of 100 and 1001 columns): every search meets it, at the same place.
TEST(RankSeed, RefusalAtTheFinalRankIsPrintedByAll) {
  indexVector first, second;
  for (std::int32_t c = 1; c <= 100; ++c) first.push_back(c);
  for (std::int32_t c = 102; c <= 1102; ++c) second.push_back(c);
  indexVector linkFirst{0}, linkSecond{101};
  linkFirst.insert(linkFirst.end(), first.begin(), first.end());
  linkSecond.insert(linkSecond.end(), second.begin(), second.end());
  const lineList H{{0}, linkFirst, first, {101}, linkSecond, second};
  const solveOutcome plain = solveIn(H, 1103, rankSeedMode::never);
  EXPECT_NE(plain.console.find("Aborted."), std::string::npos);
  EXPECT_EQ(plain.file, "100100 ");
  expectSame(solveIn(H, 1103, rankSeedMode::chosen), plain, "chosen");
  expectSame(solveIn(H, 1103, rankSeedMode::always), plain, "always");
}

TEST(RankSeed, RefusalFreeRanks) {
  const auto pointers = [](const lineList& H) {
    std::vector<const indexVector*> lines;
    for (const indexVector& line : H) lines.push_back(&line);
    return lines;
  };
  // Pairs of columns: no disjoint set of them reaches 100000 combinations.
  const lineList pairs{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  EXPECT_EQ(refusalFreeRanks(pointers(pairs)), INT32_MAX);
  // Lines of 100 and 1001 columns: their block is refused at rank 2 above
  // the lines, so only ranks up to 1 are free.
  indexVector first, second;
  for (std::int32_t c = 0; c < 100; ++c) first.push_back(c);
  for (std::int32_t c = 100; c < 1101; ++c) second.push_back(c);
  const lineList wide{first, second};
  EXPECT_LE(refusalFreeRanks(pointers(wide)), 1);
  // The pairs and triangles: the refused blocks rank 40; a packing of one
  // half per line proves 37 free.
  const lineList hanging = bigLinesAmongPairs(5, 11);
  EXPECT_EQ(refusalFreeRanks(pointers(hanging)), 37);
}

TEST(RankSeed, SmallestCoverRank) {
  const lineList cycle{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}};
  std::vector<const indexVector*> lines;
  for (const indexVector& line : cycle) lines.push_back(&line);
  EXPECT_EQ(smallestCoverRank(lines, 5).rank, 3);
  const indexVector empty;
  lines.push_back(&empty);
  EXPECT_EQ(smallestCoverRank(lines, 5).rank, -1);
}

}  // namespace

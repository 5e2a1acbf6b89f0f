// The listing along the columns' order (covers/ordered_listing.hpp): the
// first covers at several caps against a walk over every subset, on a
// table of narrow cases (intervals, paths, cycles, ladders, bands, twin
// classes) and on random narrow lines; its refusals (too many lines across
// a cut, too many states unless a budget admits them, classes of many
// members); and findMinimumCovers, which lists such parts with it, against
// the same walk.
#include "covers/ordered_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "covers/minimum_covers.hpp"
#include "covers/reductions.hpp"
#include "covers_reference.hpp"

namespace {

using tarvex::coverProblem;
using tarvex::orderedLines;
using tarvex::orderedListing;
using tarvex_test::exhaustiveCovers;

constexpr std::size_t kAnyRoom = std::size_t{1} << 30;

/// The lines of H reduced and over twin classes, as the engine holds them.
struct classLines {
  tarvex::columnClasses classes;
  std::vector<std::int32_t> lineStart{0}, lineCols;
  orderedLines view() const {
    return {static_cast<std::int32_t>(classes.lines.size()),
            lineStart.data(),
            lineCols.data(),
            static_cast<std::int32_t>(classes.memberStart.size() - 1),
            classes.memberStart.data(),
            classes.members.data()};
  }
};

classLines laidOut(const coverProblem& H) {
  classLines out;
  out.classes = tarvex::mergeTwinColumns(tarvex::reduceLines(H.lines, H.columns), H.columns);
  for (const auto& line : out.classes.lines) {
    out.lineCols.insert(out.lineCols.end(), line.begin(), line.end());
    out.lineStart.push_back(static_cast<std::int32_t>(out.lineCols.size()));
  }
  return out;
}

coverProblem intervals(int p, int width) {
  coverProblem H{p, {}};
  for (int i = 0; i + width <= p; ++i) {
    std::vector<std::int32_t> line;
    for (int c = i; c < i + width; ++c) line.push_back(c);
    H.lines.push_back(line);
  }
  return H;
}

coverProblem cycle(int p) {
  coverProblem H{p, {}};
  for (int i = 0; i < p; ++i) H.lines.push_back({i, (i + 1) % p});
  return H;
}

coverProblem ladder(int rungs) {
  coverProblem H{2 * rungs, {}};
  for (int i = 0; i < rungs; ++i) {
    H.lines.push_back({2 * i, 2 * i + 1});
    if (i + 1 < rungs) {
      H.lines.push_back({2 * i, 2 * i + 2});
      H.lines.push_back({2 * i + 1, 2 * i + 3});
    }
  }
  return H;
}

/// Random lines of up to `size` columns within `reach` of their first.
coverProblem band(std::mt19937& rng, int p, int lines, int size, int reach) {
  coverProblem H{p, {}};
  for (int l = 0; l < lines; ++l) {
    const int first = static_cast<int>(rng() % static_cast<unsigned>(p));
    std::vector<std::int32_t> line{first};
    const int more = static_cast<int>(rng() % static_cast<unsigned>(size));
    for (int i = 0; i < more; ++i)
      line.push_back(std::min(p - 1, first + static_cast<int>(rng() % (reach + 1U))));
    H.lines.push_back(line);
  }
  return H;
}

struct namedCase {
  std::string name;
  coverProblem H;
};

std::vector<namedCase> narrowCases() {
  std::vector<namedCase> cases{
      {"one line", {5, {{1, 3, 4}}}},
      {"single columns", {4, {{2}, {0}, {3}}}},
      {"path of 9", intervals(9, 2)},
      {"windows of 3 over 14", intervals(14, 3)},
      {"windows of 5 over 17", intervals(17, 5)},
      {"cycle of 7", cycle(7)},
      {"cycle of 12", cycle(12)},
      {"ladder of 8", ladder(8)},
      // Twins: columns 0, 5 and 9 lie in the same lines, as do 2 and 3.
      {"twins far apart",
       {10, {{0, 1, 5, 9}, {0, 5, 9, 2, 3}, {2, 3, 4}, {4, 6}, {6, 7, 8}, {8, 9, 0, 5}}}},
      {"long line over short ones",
       {12, {{0, 11}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {2, 3}}}},
      {"contained lines", {8, {{0, 1, 2}, {1}, {1, 2, 3, 4}, {5, 6}, {4, 5, 6, 7}}}},
  };
  std::mt19937 rng(20261226);
  for (int i = 0; i < 40; ++i) {
    const int p = 6 + static_cast<int>(rng() % 13);
    cases.push_back({"band " + std::to_string(i),
                     band(rng, p, 2 + static_cast<int>(rng() % 18), 1 + static_cast<int>(rng() % 4),
                          1 + static_cast<int>(rng() % 5))});
  }
  return cases;
}

std::vector<std::vector<std::int32_t>> firstOf(const std::vector<std::vector<std::int32_t>>& all,
                                               std::size_t cap) {
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(cap, all.size()))};
}

TEST(OrderedListing, FirstCoversEqualEverySubsetsOnNarrowCases) {
  for (const namedCase& c : narrowCases()) {
    const auto want = exhaustiveCovers(c.H);
    const classLines lines = laidOut(c.H);
    orderedListing ordered;
    ASSERT_TRUE(ordered.build(lines.view(), kAnyRoom)) << c.name;
    EXPECT_EQ(ordered.rank(), want.rank) << c.name;
    for (std::size_t cap : {1, 2, 3, 10, 1000}) {
      EXPECT_EQ(ordered.first(cap), firstOf(want.covers, cap)) << c.name << " cap " << cap;
    }
  }
}

TEST(OrderedListing, FindMinimumCoversListsNarrowPartsAsEverySubset) {
  for (const namedCase& c : narrowCases()) {
    const auto want = exhaustiveCovers(c.H);
    for (std::size_t cap : {1, 3, 10, 100000}) {
      tarvex::coverLimits limits;
      limits.maxListed = cap;
      const tarvex::minimumCovers got = tarvex::findMinimumCovers(c.H, limits);
      EXPECT_EQ(got.rank, want.rank) << c.name;
      EXPECT_EQ(got.count, static_cast<double>(want.covers.size())) << c.name;
      EXPECT_EQ(got.listed, firstOf(want.covers, cap)) << c.name << " cap " << cap;
      EXPECT_EQ(got.complete, cap >= want.covers.size()) << c.name << " cap " << cap;
    }
  }
}

TEST(OrderedListing, RefusesWhatIsNotNarrowAlongTheOrder) {
  // 65 lines across the cut after column 64: each pairs a column below it
  // with one above.
  coverProblem crossing{130, {}};
  for (int i = 0; i < 65; ++i) crossing.lines.push_back({i, 65 + i});
  orderedListing ordered;
  EXPECT_FALSE(ordered.build(laidOut(crossing).view(), kAnyRoom));
  EXPECT_FALSE(ordered.built());
  // 40 lines across the cut, but a cut with 2^20 states and more.
  coverProblem wide{80, {}};
  for (int i = 0; i < 40; ++i) wide.lines.push_back({i, 40 + i});
  EXPECT_FALSE(ordered.build(laidOut(wide).view(), kAnyRoom));
  // Narrow, but no room for its states.
  const coverProblem path = intervals(200, 2);
  EXPECT_FALSE(ordered.build(laidOut(path).view(), 1000));
  EXPECT_TRUE(ordered.build(laidOut(path).view(), kAnyRoom));
  // Ten lines across the middle of 20 columns: 2^10 states there, more in
  // all than the default caps allow, listed once a budget admits them.
  coverProblem halves{20, {}};
  for (int i = 0; i < 10; ++i) halves.lines.push_back({i, 10 + i});
  const classLines laid = laidOut(halves);
  EXPECT_FALSE(ordered.build(laid.view(), kAnyRoom));
  EXPECT_FALSE(ordered.build(laid.view(), kAnyRoom, 2000));
  ASSERT_TRUE(ordered.build(laid.view(), kAnyRoom, std::size_t{1} << 16));
  const auto want = exhaustiveCovers(halves);
  for (std::size_t cap : {1, 7, 1024, 5000})
    EXPECT_EQ(ordered.first(cap), firstOf(want.covers, cap));
  // Three classes of 2000 members: listed over the classes instead.
  coverProblem twins{4000, {{}, {}}};
  for (int c = 0; c < 4000; ++c) twins.lines[c % 3 == 0 ? 0 : 1].push_back(c);
  for (int c = 0; c < 4000; c += 5) twins.lines[0].push_back(c);
  EXPECT_FALSE(ordered.build(laidOut(twins).view(), kAnyRoom));
}

}  // namespace

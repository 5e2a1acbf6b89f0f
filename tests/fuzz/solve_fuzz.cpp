// Fuzz target of the top-level solver: getH and solveH2 on small 0/1
// matrices decoded from the fuzzer's bytes (first byte: column count 1..16,
// second: row count 0..16, then one bit per cell, row by row). Besides
// crashes it checks the result against facts computed here independently:
// the must-hit groups are exactly the projected lines that share no column,
// in order, hence pairwise disjoint; every scenario is a 0/1 indicator of
// length p holding no group column, all scenarios have one rank and none
// repeats; each scenario with the groups covers every non-empty line; and
// there are scenarios exactly when there are shared lines.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"

namespace {

using namespace tarvex_fuzz;

constexpr std::int32_t kMaxColumns = 16;
constexpr std::int32_t kMaxRows = 16;
constexpr std::uint32_t kFuzzPolls = 64;

// Hit counts of the columns over the lines.
std::vector<int> hitCounts(const lineList& lines, std::int32_t p) {
  std::vector<int> counts(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : lines) {
    for (std::int32_t c : line) ++counts[static_cast<std::size_t>(c)];
  }
  return counts;
}

// Each non-empty line cut to its columns of greatest hit count, repeats
// dropped (first kept).
lineList projected(const lineList& lines, std::int32_t p) {
  const std::vector<int> counts = hitCounts(lines, p);
  lineList out;
  for (const indexVector& line : lines) {
    if (line.empty()) continue;
    int best = 0;
    for (std::int32_t c : line) best = std::max(best, counts[static_cast<std::size_t>(c)]);
    indexVector kept;
    for (std::int32_t c : line) {
      if (counts[static_cast<std::size_t>(c)] == best) kept.push_back(c);
    }
    if (std::find(out.begin(), out.end(), kept) == out.end()) out.push_back(kept);
  }
  return out;
}

// The projected lines none of whose columns another projected line holds.
lineList groupsOf(const lineList& projection, std::int32_t p) {
  const std::vector<int> counts = hitCounts(projection, p);
  lineList groups;
  for (const indexVector& line : projection) {
    const bool alone = std::all_of(line.begin(), line.end(), [&](std::int32_t c) {
      return counts[static_cast<std::size_t>(c)] <= 1;
    });
    if (alone) groups.push_back(line);
  }
  return groups;
}

bool pairwiseDisjoint(const lineList& groups, std::int32_t p) {
  const std::vector<int> counts = hitCounts(groups, p);
  return std::all_of(counts.begin(), counts.end(), [](int n) { return n <= 1; });
}

bool holdsAll(const indexVector& line, const indexVector& group) {
  return std::all_of(group.begin(), group.end(), [&](std::int32_t c) {
    return std::find(line.begin(), line.end(), c) != line.end();
  });
}

// J, with one column from each group, hits every non-empty line: a line
// whose projection is a group holds that whole group.
bool coversWithGroups(const indexVector& J, const lineList& lines, const lineList& groups) {
  for (const indexVector& line : lines) {
    if (line.empty() || hits(J, line)) continue;
    const bool byGroup = std::any_of(groups.begin(), groups.end(),
                                     [&](const indexVector& g) { return holdsAll(line, g); });
    if (!byGroup) return false;
  }
  return true;
}

void checkScenarios(const hittingScenarios& result, const lineList& lines, std::int32_t p,
                    bool shared) {
  require(allIndicators(result.Js, static_cast<std::size_t>(p)), "scenario is not a p-indicator");
  require(allDistinct(result.Js), "a scenario repeats");
  require(shared == !result.Js.empty(), "scenarios exist exactly when lines are shared");
  for (const indexVector& J : result.Js) {
    require(ones(J) == ones(result.Js.front()), "scenarios of different ranks");
    for (const indexVector& g : result.mustHitGroupIndex)
      require(!hits(J, g), "scenario holds a group column");
    require(coversWithGroups(J, lines, result.mustHitGroupIndex), "scenario misses a line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  byteReader in(data, size);
  const std::int32_t p = 1 + in.below(kMaxColumns);
  const std::int32_t rows = in.below(kMaxRows + 1);
  const lineArray M = readBitMatrix(in, rows, p);
  const lineList lines = linesOf(M);
  require(getH(M) == lines, "getH differs from the rows' columns");
  const searchBudget budget(kFuzzPolls);
  const hittingScenarios result = solveH2(lines, p);
  if (budget.stopped()) return 0;
  const lineList projection = projected(lines, p);
  const lineList groups = groupsOf(projection, p);
  require(result.mustHitGroupIndex == groups, "groups are not the unshared projected lines");
  require(pairwiseDisjoint(result.mustHitGroupIndex, p), "groups overlap");
  checkScenarios(result, lines, p, projection.size() > groups.size());
  return 0;
}

// Projection of H onto its most-hit columns. A column's hit count is the
// number of lines holding it; a scenario of smallest rank can always take, on
// every line, one of that line's most-hit columns, so each line is cut down to
// those columns before the search. The projection compares only the hit
// counts, so it counts them in one pass instead of building the table.
// Repeated projections are dropped as they are made: a projection equal to
// one kept before is left out, found through a hash of the kept lines. That
// keeps the first of equal lines and the order of the rest, exactly as
// erasing every later equal line pairwise would, in time linear in the size
// of H. Both passes poll searchShouldStop once per line.
#include "solver/projection.hpp"

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "control/search_control.hpp"
#include "model/console.hpp"

namespace {

// One line seen as its columns in place.
struct lineView {
  const std::int32_t* columns;
  std::size_t size;
};

std::vector<std::size_t> columnHitCounts(const lineList& H, std::int32_t p) {
  std::vector<std::size_t> counts(static_cast<std::size_t>(p), 0);
  for (const indexVector& line : H) {
    for (std::int32_t c : line) ++counts[static_cast<std::size_t>(c)];
  }
  return counts;
}

std::vector<std::size_t> columnHitCounts(const packedLines& H, std::int32_t p) {
  std::vector<std::size_t> counts(static_cast<std::size_t>(p), 0);
  for (std::int32_t c : H.columns) ++counts[static_cast<std::size_t>(c)];
  return counts;
}

// The columns of a non-empty line whose hit count is the greatest in it.
indexVector projectLine(lineView line, const std::vector<std::size_t>& counts) {
  indexVector kept{line.columns[0]};
  std::size_t best = counts[static_cast<std::size_t>(line.columns[0])];
  for (std::size_t k = 1; k < line.size; ++k) {
    const std::size_t count = counts[static_cast<std::size_t>(line.columns[k])];
    if (count == best) {
      kept.push_back(line.columns[k]);
    } else if (count > best) {
      kept.assign(1, line.columns[k]);
      best = count;
    }
  }
  return kept;
}

struct lineHash {
  std::size_t operator()(const indexVector* line) const {
    std::size_t h = line->size();
    for (std::int32_t c : *line) h = (h ^ static_cast<std::uint32_t>(c)) * 0x100000001b3ULL;
    return h;
  }
};

struct lineEqual {
  bool operator()(const indexVector* a, const indexVector* b) const { return *a == *b; }
};

// The projection being built: the distinct projected lines, in order of
// their first appearance.
class projectionBuilder {
 public:
  explicit projectionBuilder(std::vector<std::size_t> counts) : counts_(std::move(counts)) {}

  // Projects one line of H; false when the caller asked to stop.
  bool add(lineView line) {
    if (tarvex::searchShouldStop()) return false;
    if (line.size == 0) {
      tarvex::consolePuts("Warning! H has an all-zero line in projectH2().");
      return true;
    }
    indexVector projected = projectLine(line, counts_);
    if (kept_.count(&projected) != 0) return true;
    result_.push_back(std::move(projected));
    kept_.insert(&result_.back());
    return true;
  }

  lineList take() { return std::move(result_); }

 private:
  std::vector<std::size_t> counts_;
  lineList result_;
  std::unordered_set<const indexVector*, lineHash, lineEqual> kept_;
};

}  // namespace

void getColumnHits(lineArray& table, const lineList& H) {
  std::int32_t r = 0;
  for (const indexVector& line : H) {
    for (std::int32_t c : line) table[static_cast<std::size_t>(c)].push_back(r);
    ++r;
  }
}

lineList projectH1(const lineList& H, std::int32_t p) {
  projectionBuilder builder(columnHitCounts(H, p));
  for (const indexVector& line : H) {
    if (!builder.add({line.data(), line.size()})) break;
  }
  return builder.take();
}

lineList projectPackedLines(const packedLines& H, std::int32_t p) {
  projectionBuilder builder(columnHitCounts(H, p));
  for (std::size_t r = 0; r + 1 < H.starts.size(); ++r) {
    const std::size_t start = H.starts[r];
    if (!builder.add({H.columns.data() + start, H.starts[r + 1] - start})) break;
  }
  return builder.take();
}

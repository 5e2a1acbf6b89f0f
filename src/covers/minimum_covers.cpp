// The entry points of the minimum-cover engine. H is split into the
// connected parts of its line-column graph (union-find over the columns of
// each line), each part is handed to its own coverEngine over columns
// renumbered 0..q-1 in ascending order, and the results are combined: ranks
// add, counts multiply, and the listing is the first maxListed unions of
// one cover of each part (the first of a product come from the first of
// each factor). A draw draws each part on its own.
#include "covers/minimum_covers.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>

#include "control/large_stack.hpp"
#include "control/search_control.hpp"
#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Bytes a listed cover of rank r takes beside its columns: the vector
/// itself and the allocator's bookkeeping.
constexpr std::size_t kListedOverhead = sizeof(std::vector<std::int32_t>) + 16;

void checkColumns(const coverProblem& H, const char* function) {
  if (H.columns < 0) {
    throw std::out_of_range(std::string(function) + ": the column count must not be negative");
  }
  for (const auto& line : H.lines) {
    for (std::int32_t c : line) {
      if (c < 0 || c >= H.columns) {
        throw std::out_of_range(std::string(function) + ": column " + std::to_string(c) +
                                " is outside 0.." + std::to_string(H.columns - 1));
      }
    }
  }
}

bool hasEmptyLine(const coverProblem& H) {
  return std::any_of(H.lines.begin(), H.lines.end(), [](const auto& l) { return l.empty(); });
}

/// One connected part of H over its own columns.
struct partInput {
  std::vector<std::int32_t> columns;             ///< global columns, ascending
  std::vector<std::vector<std::int32_t>> lines;  ///< local columns
};

std::int32_t findRoot(std::vector<std::int32_t>& parent, std::int32_t c) {
  while (parent[c] != c) c = parent[c] = parent[parent[c]];
  return c;
}

// The parts of H in ascending order of their first column. The columns
// that occur in a line are numbered densely first, so the work and memory
// follow the number of 1s of H, not p.
std::vector<partInput> splitParts(const coverProblem& H) {
  std::vector<std::int32_t> used;
  for (const auto& line : H.lines) used.insert(used.end(), line.begin(), line.end());
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  const auto dense = [&](std::int32_t c) {
    return static_cast<std::int32_t>(std::lower_bound(used.begin(), used.end(), c) - used.begin());
  };
  std::vector<std::int32_t> parent(used.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (const auto& line : H.lines) {
    const std::int32_t first = dense(line.front());
    for (std::int32_t c : line) parent[findRoot(parent, dense(c))] = findRoot(parent, first);
  }
  std::vector<partInput> parts;
  std::vector<std::int32_t> partOfRoot(used.size(), -1), partOf(used.size()), localOf(used.size());
  for (std::size_t d = 0; d < used.size(); ++d) {
    std::int32_t& part = partOfRoot[findRoot(parent, static_cast<std::int32_t>(d))];
    if (part < 0) {
      part = static_cast<std::int32_t>(parts.size());
      parts.emplace_back();
    }
    partOf[d] = part;
    localOf[d] = static_cast<std::int32_t>(parts[part].columns.size());
    parts[part].columns.push_back(used[d]);
  }
  for (const auto& line : H.lines) {
    std::vector<std::int32_t> local;
    local.reserve(line.size());
    for (std::int32_t c : line) local.push_back(localOf[dense(c)]);
    parts[partOf[dense(line.front())]].lines.push_back(std::move(local));
  }
  return parts;
}

/// The engines of the parts, solved.
struct solvedParts {
  std::vector<partInput> inputs;
  std::vector<std::unique_ptr<coverEngine>> engines;
  coverMemory memory;
  bool stopped = false;
};

// The nesting the engines may reach on the parts: every level decides a
// column, so a part nests at most one level deeper than its columns; a part
// of one line does not nest.
std::size_t nestingBound(const std::vector<partInput>& parts) {
  std::size_t levels = 1;
  for (const partInput& part : parts) {
    if (part.lines.size() > 1) levels = std::max(levels, part.columns.size() + 1);
  }
  return levels;
}

// The stack the parts' search is given: none (the calling thread's own)
// when it nests no deeper than any stack allows, else kCoverStackPerLevel a
// level, at most half the memory budget. The reservation is address space:
// the engine counts the stack it uses against its memory limit beside its
// component lists, and refuses to nest past either (cover_engine.hpp).
std::size_t stackFor(const std::vector<partInput>& parts, std::size_t budget) {
  const std::size_t levels = nestingBound(parts);
  if (levels <= static_cast<std::size_t>(kCoverInlineDepth)) return 0;
  return std::min(levels * kCoverStackPerLevel, budget / 2);
}

// Runs work on the calling thread without a stack of its own, else on a
// large stack of stackBytes and the engine's reserve.
void runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
  if (stackBytes == 0) {
    work();
  } else {
    runOnLargeStack(stackBytes + kCoverStackReserve, work);
  }
}

// byWidth: whether narrow components may be counted by elimination
// (covers/width_count.hpp); inOrder: whether the parts are to be listed, so
// that those narrow along their columns' order are listed that way
// (covers/ordered_listing.hpp) and, needing no cache from the search, are
// counted by elimination too.
void solveParts(std::vector<partInput> inputs, const std::vector<double>* weights,
                std::size_t cacheBytes, bool countCovers, bool byWidth, bool inOrder,
                solvedParts& solved) {
  solved.inputs = std::move(inputs);
  solved.memory.limit = cacheBytes;
  for (const partInput& part : solved.inputs) {
    std::vector<long double> w;  // none: every weight 1, which the engine knows
    if (weights != nullptr) {
      w.resize(part.columns.size());
      for (std::size_t j = 0; j < w.size(); ++j) w[j] = (*weights)[part.columns[j]];
    }
    solved.engines.push_back(std::make_unique<coverEngine>(
        static_cast<std::int32_t>(part.columns.size()), part.lines, std::move(w), &solved.memory));
    const bool ordered = inOrder && !solved.stopped && solved.engines.back()->planOrderedListing();
    solved.engines.back()->countNarrowByElimination(byWidth || ordered);
    solved.engines.back()->branchForCountAlone(byWidth && countCovers);
    if (solved.stopped) continue;
    solved.stopped = !solved.engines.back()->solve(countCovers);
  }
}

// The covers of a part in its global columns; the renumbering keeps the order.
coverList globalCovers(coverList covers, const partInput& part) {
  for (auto& cover : covers) {
    for (std::int32_t& c : cover) c = part.columns[c];
  }
  return covers;
}

// Throws when listing `covers` covers of rank `rank` would pass the budget.
void checkListing(long double covers, std::int32_t rank, std::size_t cap, std::size_t budget) {
  const long double listed = std::min(covers, static_cast<long double>(cap));
  const long double bytes =
      listed * static_cast<long double>(kListedOverhead + sizeof(std::int32_t) * rank);
  if (bytes > static_cast<long double>(budget)) {
    throw std::length_error("findMinimumCovers: listing " + std::to_string(std::llround(listed)) +
                            " covers needs about " + std::to_string(std::llround(bytes)) +
                            " bytes, more than the memory limit allows; list fewer covers");
  }
}

// Fills in the parts' columns, ranks and counts and the whole's rank and
// count; returns the count unrounded.
wideCount summariseParts(const solvedParts& solved, minimumCovers& result) {
  wideCount count = 1;
  for (std::size_t i = 0; i < solved.inputs.size(); ++i) {
    const coverEngine& e = *solved.engines[i];
    coverPart part;
    part.columns = solved.inputs[i].columns;
    part.rank = e.rank();
    part.count = static_cast<double>(e.count());
    part.complete = false;
    result.parts.push_back(std::move(part));
    count *= e.count();
    result.nodes += e.nodes();
    result.logCount += static_cast<double>(e.count().log());
    result.rank += e.rank();
  }
  result.count = static_cast<double>(count);
  return count;
}

// Throws unless the listings of the parts and of the whole fit in the half
// of the memory budget that the caches leave.
void checkListings(const minimumCovers& result, const wideCount& count, const coverLimits& limits) {
  const std::size_t budget = limits.maxMemoryBytes - limits.maxMemoryBytes / 2;
  std::size_t listed = 0;
  for (const coverPart& part : result.parts) {
    checkListing(part.count, part.rank, limits.maxListed, budget - listed);
    listed += static_cast<std::size_t>(std::min<long double>(part.count, limits.maxListed)) *
              (kListedOverhead + sizeof(std::int32_t) * part.rank);
  }
  checkListing(static_cast<long double>(count), result.rank, limits.maxListed, budget - listed);
}

// Lists the first covers of each part and of the whole.
void listCovers(solvedParts& solved, const wideCount& count, const coverLimits& limits,
                minimumCovers& result) {
  checkListings(result, count, limits);
  std::vector<coverList> partLists;
  for (std::size_t i = 0; i < result.parts.size() && !result.stopped; ++i) {
    coverPart& part = result.parts[i];
    partLists.push_back(globalCovers(solved.engines[i]->list(limits.maxListed), solved.inputs[i]));
    result.stopped = solved.engines[i]->stopped();
    part.complete = !result.stopped && static_cast<double>(partLists.back().size()) >= part.count;
  }
  if (!result.stopped) result.listed = firstUnions(partLists, limits.maxListed);
  for (std::size_t i = 0; i < partLists.size(); ++i) {
    result.parts[i].covers = std::move(partLists[i]);
  }
}

// The parts solved, counted and listed under the limits.
minimumCovers solveAndList(std::vector<partInput> inputs, const coverLimits& limits) {
  minimumCovers result;
  solvedParts solved;
  // A listing walks the cache that the search leaves, which a count by
  // elimination does not fill: listing 1000 covers of the 10000 columns of
  // interval lines took 102 s after it against 79 s after the search. Only
  // the parts listed along their columns' order, which needs no cache, are
  // counted by elimination when they are listed (60 ms then). The
  // draws retrace the search likewise, so drawMinimumCovers never counts
  // by elimination either (100 draws of 100 columns of interval lines took
  // a tenth longer after it).
  solveParts(std::move(inputs), nullptr, limits.maxMemoryBytes / 2, limits.countCovers,
             limits.maxListed == 0, limits.countCovers && limits.maxListed > 0, solved);
  const wideCount count = summariseParts(solved, result);
  result.stopped = solved.stopped;
  if (!limits.countCovers) {
    result.count = result.logCount = std::nan("");
    for (coverPart& part : result.parts) part.count = std::nan("");
    result.complete = false;
    return result;
  }
  const bool tooMany = limits.wholeOrNone && count > static_cast<long double>(limits.maxListed);
  if (!result.stopped && !tooMany) listCovers(solved, count, limits, result);
  result.complete = !result.stopped && static_cast<long double>(result.listed.size()) >= count;
  return result;
}

// n draws from the solved parts; uniform is asked on the calling thread.
std::vector<std::vector<std::int32_t>> drawFromParts(solvedParts& solved, std::size_t n,
                                                     const std::function<double()>& uniform) {
  std::vector<std::vector<std::int32_t>> draws;
  if (solved.stopped) return draws;
  for (std::size_t d = 0; d < n; ++d) {
    // A draw of small parts never reaches a poll of its own.
    if (searchShouldStop()) return draws;
    std::vector<std::int32_t> cover;
    for (std::size_t i = 0; i < solved.engines.size(); ++i) {
      for (std::int32_t c : solved.engines[i]->draw(uniform)) {
        cover.push_back(solved.inputs[i].columns[c]);
      }
      if (solved.engines[i]->stopped()) return draws;
    }
    std::sort(cover.begin(), cover.end());
    draws.push_back(std::move(cover));
  }
  return draws;
}

}  // namespace

minimumCovers findMinimumCovers(const coverProblem& H, const coverLimits& limits) {
  checkColumns(H, "findMinimumCovers");
  if (hasEmptyLine(H)) {
    minimumCovers result;
    result.feasible = false;
    result.rank = -1;
    result.count = 0;
    result.logCount = -HUGE_VAL;
    return result;
  }
  std::vector<partInput> inputs = splitParts(H);
  const std::size_t stack = stackFor(inputs, limits.maxMemoryBytes);
  minimumCovers result;
  runWithStack(stack, [&] { result = solveAndList(std::move(inputs), limits); });
  return result;
}

std::vector<std::vector<std::int32_t>> drawMinimumCovers(const coverProblem& H,
                                                         const std::vector<double>& weights,
                                                         std::size_t n,
                                                         const std::function<double()>& uniform,
                                                         const coverLimits& limits) {
  checkColumns(H, "drawMinimumCovers");
  if (weights.size() != static_cast<std::size_t>(H.columns)) {
    throw std::invalid_argument("drawMinimumCovers: weights must hold one entry per column");
  }
  for (double w : weights) {
    if (!(w > 0) || !std::isfinite(w)) {
      throw std::invalid_argument("drawMinimumCovers: every weight must be positive and finite");
    }
  }
  if (hasEmptyLine(H)) {
    throw std::invalid_argument("drawMinimumCovers: a line without columns has no cover");
  }
  std::vector<partInput> inputs = splitParts(H);
  const std::size_t stack = stackFor(inputs, limits.maxMemoryBytes);
  std::vector<std::vector<std::int32_t>> draws;
  if (stack == 0) {
    solvedParts solved;
    solveParts(std::move(inputs), &weights, limits.maxMemoryBytes, true, false, false, solved);
    return drawFromParts(solved, n, uniform);
  }
  // The uniforms may come from a generator bound to the calling thread (R's).
  const std::function<double()> callerUniform = [&uniform] {
    double u = 0;
    runOnCallerThread([&] { u = uniform(); });
    return u;
  };
  runOnLargeStack(stack + kCoverStackReserve, [&] {
    solvedParts solved;
    solveParts(std::move(inputs), &weights, limits.maxMemoryBytes, true, false, false, solved);
    draws = drawFromParts(solved, n, callerUniform);
  });
  return draws;
}

}  // namespace tarvex

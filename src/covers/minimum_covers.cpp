// The entry points of the minimum-cover engine. H is split into the
// connected parts of its line-column graph (union-find over the columns of
// each line), each part is handed to its own coverEngine over columns
// renumbered 0..q-1 in ascending order, and the results are combined: ranks
// add, counts multiply. Listing and drawing walk the columns in ascending
// order and decide each one in turn, asking the engine of its part whether a
// minimum cover is still reachable with it and without it; taking "with it"
// first gives the covers in ascending lexicographic order, and weighing the
// two answers by their weighted counts gives an exact weighted draw.
#include "covers/minimum_covers.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>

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

// The parts of H in ascending order of their first column, and for every
// global column its part (-1 for none) and local number.
std::vector<partInput> splitParts(const coverProblem& H, std::vector<std::int32_t>& partOf,
                                  std::vector<std::int32_t>& localOf) {
  const std::size_t p = static_cast<std::size_t>(H.columns);
  std::vector<std::int32_t> parent(p);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> used(p, false);
  for (const auto& line : H.lines) {
    for (std::int32_t c : line) {
      used[c] = true;
      parent[findRoot(parent, c)] = findRoot(parent, line.front());
    }
  }
  std::vector<partInput> parts;
  std::vector<std::int32_t> partOfRoot(p, -1);
  partOf.assign(p, -1);
  localOf.assign(p, -1);
  for (std::size_t c = 0; c < p; ++c) {
    if (!used[c]) continue;
    std::int32_t& part = partOfRoot[findRoot(parent, static_cast<std::int32_t>(c))];
    if (part < 0) {
      part = static_cast<std::int32_t>(parts.size());
      parts.emplace_back();
    }
    partOf[c] = part;
    localOf[c] = static_cast<std::int32_t>(parts[part].columns.size());
    parts[part].columns.push_back(static_cast<std::int32_t>(c));
  }
  for (const auto& line : H.lines) {
    std::vector<std::int32_t> local;
    local.reserve(line.size());
    for (std::int32_t c : line) local.push_back(localOf[c]);
    parts[partOf[line.front()]].lines.push_back(std::move(local));
  }
  return parts;
}

/// The engines of the parts, solved.
struct solvedParts {
  std::vector<partInput> inputs;
  std::vector<std::unique_ptr<coverEngine>> engines;
  std::vector<std::int32_t> partOf, localOf;
  coverMemory memory;
  bool stopped = false;
};

void solveParts(const coverProblem& H, const std::vector<double>* weights, std::size_t cacheBytes,
                solvedParts& solved) {
  solved.inputs = splitParts(H, solved.partOf, solved.localOf);
  solved.memory.limit = cacheBytes;
  for (const partInput& part : solved.inputs) {
    std::vector<long double> w(part.columns.size(), 1.0L);
    if (weights != nullptr) {
      for (std::size_t j = 0; j < w.size(); ++j) w[j] = (*weights)[part.columns[j]];
    }
    solved.engines.push_back(std::make_unique<coverEngine>(
        static_cast<std::int32_t>(part.columns.size()), part.lines, std::move(w), &solved.memory));
    if (solved.stopped) continue;
    solved.stopped = !solved.engines.back()->solve();
  }
}

/// One column of a walk: its engine, local and global number.
struct walkColumn {
  coverEngine* engine;
  std::int32_t local, global;
};

// Lists the minimum covers over the columns, ascending lexicographically, up
// to cap. Every engine's residual must have minimum covers of its budget.
class coverLister {
 public:
  coverLister(std::vector<walkColumn> columns, std::vector<coverEngine*> engines, std::size_t cap,
              std::vector<std::vector<std::int32_t>>& out)
      : columns_(std::move(columns)), engines_(std::move(engines)), cap_(cap), out_(out) {}

  void run() { listFrom(0); }
  bool stopped() const { return stopped_; }

 private:
  bool allHit() const {
    return std::all_of(engines_.begin(), engines_.end(),
                       [](coverEngine* e) { return e->allHit(); });
  }

  // Decides columns from `at` on: each open column is taken (and the rest
  // listed recursively) and then left out, as long as leaving it out keeps a
  // minimum cover reachable.
  void listFrom(std::size_t at) {
    if (out_.size() >= cap_ || stopped_) return;
    if (allHit()) {
      out_.push_back(chosen_);
      return;
    }
    const std::size_t mark = excluded_.size();
    for (; at < columns_.size(); ++at) {
      const walkColumn& w = columns_[at];
      if (!w.engine->isOpen(w.local)) continue;
      const coverStep step = w.engine->examine(w.local);
      if (w.engine->stopped()) stopped_ = true;
      if (stopped_) break;
      if (step.includeOk) {
        w.engine->choose(w.local);
        chosen_.push_back(w.global);
        listFrom(at + 1);
        chosen_.pop_back();
        w.engine->unchoose(w.local);
        if (out_.size() >= cap_ || stopped_) break;
      }
      if (!step.excludeOk) break;
      w.engine->exclude(w.local);
      excluded_.push_back(at);
    }
    for (std::size_t i = excluded_.size(); i > mark; --i) {
      const walkColumn& w = columns_[excluded_[i - 1]];
      w.engine->unexclude(w.local);
    }
    excluded_.resize(mark);
  }

  std::vector<walkColumn> columns_;
  std::vector<coverEngine*> engines_;
  std::size_t cap_;
  std::vector<std::vector<std::int32_t>>& out_;
  std::vector<std::int32_t> chosen_;
  std::vector<std::size_t> excluded_;
  bool stopped_ = false;
};

std::vector<walkColumn> walkOf(const solvedParts& solved, const std::vector<std::size_t>& parts) {
  std::vector<walkColumn> walk;
  for (std::size_t part : parts) {
    const partInput& in = solved.inputs[part];
    for (std::size_t j = 0; j < in.columns.size(); ++j) {
      walk.push_back({solved.engines[part].get(), static_cast<std::int32_t>(j), in.columns[j]});
    }
  }
  std::sort(walk.begin(), walk.end(),
            [](const walkColumn& a, const walkColumn& b) { return a.global < b.global; });
  return walk;
}

// Throws when listing `covers` covers of rank `rank` would pass the budget.
void checkListing(long double covers, std::int32_t rank, std::size_t cap, std::size_t budget) {
  const long double listed = std::min(covers, static_cast<long double>(cap));
  const long double bytes =
      listed * static_cast<long double>(kListedOverhead + sizeof(std::int32_t) * rank);
  if (bytes > static_cast<long double>(budget)) {
    throw std::length_error("findMinimumCovers: listing " + std::to_string(std::llround(listed)) +
                            " covers needs about " + std::to_string(std::llround(bytes)) +
                            " bytes, more than maxMemoryBytes allows; lower maxListed");
  }
}

// Lists the covers of the given parts into out; false when stopped.
bool listParts(solvedParts& solved, const std::vector<std::size_t>& parts, std::size_t cap,
               std::vector<std::vector<std::int32_t>>& out) {
  std::vector<coverEngine*> engines;
  for (std::size_t part : parts) engines.push_back(solved.engines[part].get());
  coverLister lister(walkOf(solved, parts), engines, cap, out);
  lister.run();
  return !lister.stopped();
}

// One weighted draw over the walk; false when stopped.
bool drawOne(const std::vector<walkColumn>& walk, const std::function<double()>& uniform,
             std::vector<std::int32_t>& cover) {
  std::vector<std::pair<std::size_t, bool>> decided;
  bool stopped = false;
  for (std::size_t at = 0; at < walk.size(); ++at) {
    const walkColumn& w = walk[at];
    if (!w.engine->isOpen(w.local)) continue;
    const coverStep step = w.engine->examine(w.local);
    if (w.engine->stopped()) {
      stopped = true;
      break;
    }
    const long double total = step.includeWeight + step.excludeWeight;
    const bool take =
        step.includeOk &&
        (!step.excludeOk || static_cast<long double>(uniform()) * total < step.includeWeight);
    if (take) {
      w.engine->choose(w.local);
      cover.push_back(w.global);
    } else {
      w.engine->exclude(w.local);
    }
    decided.emplace_back(at, take);
  }
  for (std::size_t i = decided.size(); i > 0; --i) {
    const walkColumn& w = walk[decided[i - 1].first];
    if (decided[i - 1].second) {
      w.engine->unchoose(w.local);
    } else {
      w.engine->unexclude(w.local);
    }
  }
  return !stopped;
}

}  // namespace

minimumCovers findMinimumCovers(const coverProblem& H, const coverLimits& limits) {
  checkColumns(H, "findMinimumCovers");
  minimumCovers result;
  if (hasEmptyLine(H)) {
    result.feasible = false;
    result.rank = -1;
    result.count = 0;
    return result;
  }
  solvedParts solved;
  solveParts(H, nullptr, limits.maxMemoryBytes / 2, solved);
  long double count = 1;
  for (std::size_t i = 0; i < solved.inputs.size(); ++i) {
    coverPart part;
    part.columns = solved.inputs[i].columns;
    const coverEngine& e = *solved.engines[i];
    part.rank = e.rank();
    part.count = static_cast<double>(e.count());
    part.complete = false;
    result.parts.push_back(std::move(part));
    count *= e.count();
    result.rank += e.rank();
  }
  result.count = static_cast<double>(count);
  if (solved.stopped) {
    result.stopped = true;
    result.complete = false;
    return result;
  }
  const std::size_t listBudget = limits.maxMemoryBytes - limits.maxMemoryBytes / 2;
  std::size_t listed = 0;
  for (const coverPart& part : result.parts) {
    checkListing(part.count, part.rank, limits.maxListed, listBudget - listed);
    listed += static_cast<std::size_t>(std::min<long double>(part.count, limits.maxListed)) *
              (kListedOverhead + sizeof(std::int32_t) * part.rank);
  }
  checkListing(count, result.rank, limits.maxListed, listBudget - listed);
  for (std::size_t i = 0; i < result.parts.size() && !result.stopped; ++i) {
    coverPart& part = result.parts[i];
    result.stopped = !listParts(solved, {i}, limits.maxListed, part.covers);
    part.complete = !result.stopped && static_cast<double>(part.covers.size()) >= part.count;
  }
  if (!result.stopped) {
    std::vector<std::size_t> all(result.parts.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    result.stopped = !listParts(solved, all, limits.maxListed, result.listed);
  }
  result.complete = !result.stopped && static_cast<long double>(result.listed.size()) >= count;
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
  solvedParts solved;
  solveParts(H, &weights, limits.maxMemoryBytes, solved);
  std::vector<std::vector<std::int32_t>> draws;
  if (solved.stopped) return draws;
  std::vector<std::size_t> all(solved.inputs.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  const std::vector<walkColumn> walk = walkOf(solved, all);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::int32_t> cover;
    if (!drawOne(walk, uniform, cover)) break;
    draws.push_back(std::move(cover));
  }
  return draws;
}

}  // namespace tarvex

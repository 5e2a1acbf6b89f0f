// The count by elimination of width_count.hpp: a minimum-degree elimination
// order of the component's column graph, then bucket elimination over it
// with exact whole numbers. Both stop as soon as a limit is passed, so a
// component too wide for the count costs an order cut short, not a table.
#include "covers/width_count.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "control/search_control.hpp"

namespace tarvex {
namespace {

/// A value that reached this stays there: it stands for "2^64 - 1 or more".
constexpr std::uint64_t kStuck = std::numeric_limits<std::uint64_t>::max();
/// Counts below this are whole numbers that a long double holds exactly,
/// and that kStuck does not stand for.
constexpr std::uint64_t kExactBelow =
    LDBL_MANT_DIG >= 64 ? kStuck : std::uint64_t{1} << (LDBL_MANT_DIG < 64 ? LDBL_MANT_DIG : 0);
/// The rank of a choice that leaves a line without a column.
constexpr std::int32_t kNoCover = std::numeric_limits<std::int32_t>::max();

std::uint64_t sumStuck(std::uint64_t a, std::uint64_t b) {
  std::uint64_t s = 0;
  return __builtin_add_overflow(a, b, &s) ? kStuck : s;
}

std::uint64_t productStuck(std::uint64_t a, std::uint64_t b) {
  std::uint64_t p = 0;
  return __builtin_mul_overflow(a, b, &p) ? kStuck : p;
}

/// One entry of a table: the fewest columns taken, the number of ways and
/// their weighted number.
struct entry {
  std::int32_t rank = kNoCover;
  std::uint64_t count = 0, weight = 0;
};

/// The component over its own columns 0..n-1 (positions among its open
/// columns): each line's open columns, and each column's class size and
/// weight as whole numbers.
struct localProblem {
  std::int32_t columns = 0;
  std::vector<std::int32_t> lineStart{0}, lineCols;
  std::vector<std::uint64_t> count, weight;
};

// A class size or weight as a whole number below kExactBelow, or 0 when it
// is not one (0 and fractions included).
std::uint64_t wholeValue(long double x) {
  if (!(x >= 1) || x >= static_cast<long double>(kExactBelow) || std::floor(x) != x) return 0;
  return static_cast<std::uint64_t>(x);
}

// The component over its own columns; false when a weight is not a whole
// number or a line alone is wider than the cap.
bool localForm(const widthComponent& k, std::int32_t cap, localProblem& p) {
  p.columns = static_cast<std::int32_t>(k.columnCount);
  for (std::size_t i = 0; i < k.columnCount; ++i) {
    p.count.push_back(wholeValue(k.multiplicity[k.columns[i]]));
    p.weight.push_back(wholeValue(k.weights[k.columns[i]]));
    if (p.count.back() == 0 || p.weight.back() == 0) return false;
  }
  const std::int32_t* const first = k.columns;
  const std::int32_t* const last = k.columns + k.columnCount;
  for (std::size_t i = 0; i < k.lineCount; ++i) {
    const std::int32_t l = k.lines[i];
    for (std::int32_t j = k.lineStart[l]; j < k.lineStart[l + 1]; ++j) {
      const std::int32_t c = k.lineCols[j];
      if (k.decided[c] != 0) continue;
      p.lineCols.push_back(static_cast<std::int32_t>(std::lower_bound(first, last, c) - first));
    }
    if (static_cast<std::int32_t>(p.lineCols.size()) - p.lineStart.back() > cap + 1) return false;
    p.lineStart.push_back(static_cast<std::int32_t>(p.lineCols.size()));
  }
  return true;
}

/// The edges of the column graph, as an open-addressing set of pair keys
/// (1 + the key; 0 marks a free slot) in one array that doubles when half
/// full: an elimination inserts up to cap^2 / 2 fill edges, and a node per
/// insert (std::unordered_set) cost more than the rest of the order.
class edgeSet {
 public:
  explicit edgeSet(std::size_t expected) {
    std::size_t size = 64;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, 0);
  }
  std::size_t size() const { return used_; }
  // Adds the key; false when it was there.
  bool insert(std::uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    return place(slots_, key + 1);
  }

 private:
  bool place(std::vector<std::uint64_t>& slots, std::uint64_t stored) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = (stored * 0x9E3779B97F4A7C15ULL) >> 20 & mask;; i = (i + 1) & mask) {
      if (slots[i] == stored) return false;
      if (slots[i] == 0) {
        slots[i] = stored;
        ++used_;
        return true;
      }
    }
  }
  void grow() {
    std::vector<std::uint64_t> larger(2 * slots_.size(), 0);
    used_ = 0;
    for (std::uint64_t stored : slots_) {
      if (stored != 0) place(larger, stored);
    }
    slots_.swap(larger);
  }
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

/// A minimum-degree elimination order: the columns in order, and the
/// neighbours each had when it went (ascending), its bucket's other columns.
struct eliminationPlan {
  std::vector<std::int32_t> order, position;
  std::vector<std::int32_t> scopeStart{0}, scope;
};

// The column graph of p and its minimum-degree elimination, ties to the
// lowest column; false once the least degree left passes the cap. Edges
// are kept in one hash set, so a column met by many lines (a hub) costs
// each elimination beside it the fill alone, not a pass over its list;
// the lists keep eliminated columns, skipped when read.
bool eliminate(const localProblem& p, std::int32_t cap, eliminationPlan& plan) {
  const std::size_t n = static_cast<std::size_t>(p.columns);
  std::vector<std::vector<std::int32_t>> adjacent(n);
  std::vector<std::int32_t> degree(n, 0);
  edgeSet edges(p.lineCols.size() + 2 * n);
  // Each column has at most cap neighbours left when it goes, so a graph
  // of width cap or less has at most n cap edges, fill included.
  const std::size_t most = n * static_cast<std::size_t>(cap);
  const auto join = [&](std::int32_t a, std::int32_t b) {
    if (a == b || edges.size() > most) return;
    const auto key = static_cast<std::uint64_t>(std::min(a, b)) * n + std::max(a, b);
    if (!edges.insert(key)) return;
    adjacent[a].push_back(b);
    adjacent[b].push_back(a);
    ++degree[a];
    ++degree[b];
  };
  for (std::size_t l = 0; l + 1 < p.lineStart.size(); ++l) {
    for (std::int32_t i = p.lineStart[l]; i < p.lineStart[l + 1]; ++i) {
      for (std::int32_t j = i + 1; j < p.lineStart[l + 1]; ++j) join(p.lineCols[i], p.lineCols[j]);
    }
  }
  if (edges.size() > most) return false;
  using item = std::pair<std::int32_t, std::int32_t>;
  std::priority_queue<item, std::vector<item>, std::greater<item>> queue;
  for (std::size_t c = 0; c < n; ++c) queue.push({degree[c], static_cast<std::int32_t>(c)});
  std::vector<bool> gone(n, false);
  plan.position.assign(n, 0);
  std::vector<std::int32_t> live;
  while (!queue.empty()) {
    const auto [d, v] = queue.top();
    queue.pop();
    if (gone[v] || d != degree[v]) continue;
    if (d > cap) return false;
    live.clear();
    for (std::int32_t u : adjacent[v]) {
      if (!gone[u]) live.push_back(u);
    }
    std::sort(live.begin(), live.end());
    gone[v] = true;
    plan.position[v] = static_cast<std::int32_t>(plan.order.size());
    plan.order.push_back(v);
    plan.scope.insert(plan.scope.end(), live.begin(), live.end());
    plan.scopeStart.push_back(static_cast<std::int32_t>(plan.scope.size()));
    std::vector<std::int32_t>().swap(adjacent[v]);
    for (std::int32_t u : live) --degree[u];
    for (std::size_t i = 0; i < live.size(); ++i) {
      for (std::size_t j = i + 1; j < live.size(); ++j) join(live[i], live[j]);
    }
    for (std::int32_t u : live) queue.push({degree[u], u});
  }
  return edges.size() <= most;
}

/// What goes into each bucket (by position in the order): the lines whose
/// first eliminated column it is, and the tables of earlier buckets whose
/// first eliminated column it is; tables of no column form the value.
struct bucketPlan {
  std::vector<std::vector<std::int32_t>> lines, tables;
  std::vector<std::int32_t> roots;
};

// The first eliminated of columns [first, last), by position.
std::int32_t firstGone(const eliminationPlan& plan, const std::int32_t* first,
                       const std::int32_t* last) {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  for (const std::int32_t* c = first; c != last; ++c) best = std::min(best, plan.position[*c]);
  return best;
}

// Places the lines and tables, and checks the work and the bytes of the
// tables alive at once against their limits.
bool placeBuckets(const localProblem& p, const eliminationPlan& plan, std::uint64_t work,
                  std::size_t room, bucketPlan& buckets) {
  const std::size_t n = plan.order.size();
  buckets.lines.assign(n, {});
  buckets.tables.assign(n, {});
  for (std::size_t l = 0; l + 1 < p.lineStart.size(); ++l) {
    const std::int32_t at =
        firstGone(plan, p.lineCols.data() + p.lineStart[l], p.lineCols.data() + p.lineStart[l + 1]);
    buckets.lines[at].push_back(static_cast<std::int32_t>(l));
  }
  std::uint64_t visits = 0;
  std::size_t alive = 0, most = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t* const first = plan.scope.data() + plan.scopeStart[i];
    const std::int32_t* const last = plan.scope.data() + plan.scopeStart[i + 1];
    const std::size_t cells = std::size_t{1} << (last - first);
    visits += 2 * cells * (1 + buckets.tables[i].size()) + cells * buckets.lines[i].size();
    if (visits > work) return false;
    alive += cells;
    most = std::max(most, alive);
    for (std::int32_t t : buckets.tables[i]) {
      alive -= std::size_t{1} << (plan.scopeStart[t + 1] - plan.scopeStart[t]);
    }
    if (first == last) {
      buckets.roots.push_back(static_cast<std::int32_t>(i));
    } else {
      buckets.tables[firstGone(plan, first, last)].push_back(static_cast<std::int32_t>(i));
    }
  }
  return most <= room / sizeof(entry);
}

/// Where the bits of a bucket's choice (bit 0 its own column, bit j + 1 its
/// j-th neighbour) land in the index of one table read in it, by the low
/// and the high half of the choice.
struct gather {
  std::int32_t lowBits = 0;
  std::vector<std::uint32_t> low, high;
  std::uint32_t operator()(std::uint32_t choice) const {
    return low[choice & ((1u << lowBits) - 1)] | high[choice >> lowBits];
  }
};

// The gather of a table over `table` (ascending) read in the bucket of
// column v over `scope` (ascending), into g (its halves reused): each bit of
// the choice to the position of its column in the table, or nowhere.
void gatherFor(std::int32_t v, const std::int32_t* scope, std::int32_t width,
               const std::int32_t* table, std::int32_t tableWidth, gather& g) {
  std::array<std::uint32_t, 33> target{};
  for (std::int32_t b = 0; b <= width; ++b) {
    const std::int32_t c = b == 0 ? v : scope[b - 1];
    const std::int32_t* at = std::lower_bound(table, table + tableWidth, c);
    if (at != table + tableWidth && *at == c) target[b] = 1u << (at - table);
  }
  g.lowBits = (width + 1) / 2;
  const std::int32_t highBits = width + 1 - g.lowBits;
  const auto fill = [&](std::vector<std::uint32_t>& half, std::int32_t bits, std::int32_t from) {
    half.assign(std::size_t{1} << bits, 0);
    for (std::uint32_t m = 1; m < half.size(); ++m) {
      const std::int32_t b = __builtin_ctz(m);
      half[m] = half[m & (m - 1)] | target[from + b];
    }
  };
  fill(g.low, g.lowBits, 0);
  fill(g.high, highBits, g.lowBits);
}

// Takes the value of one more independent piece into `into` (ranks add,
// counts multiply); false when it has no cover.
bool joinInto(entry& into, const entry& part) {
  if (part.rank == kNoCover) return false;
  into.rank += part.rank;
  into.count = productStuck(into.count, part.count);
  into.weight = productStuck(into.weight, part.weight);
  return true;
}

// Keeps the better of two values, or adds their counts on equal ranks.
void keepBetter(entry& best, const entry& other) {
  if (other.rank < best.rank) {
    best = other;
  } else if (other.rank == best.rank && other.rank != kNoCover) {
    best.count = sumStuck(best.count, other.count);
    best.weight = sumStuck(best.weight, other.weight);
  }
}

/// The tables of the elimination, each alive from its bucket to the one that reads it.
class bucketElimination {
 public:
  bucketElimination(const localProblem& p, const eliminationPlan& plan, const bucketPlan& buckets)
      : p_(p), plan_(plan), buckets_(buckets), tables_(plan.order.size()) {}

  // Every bucket in order; false when a stop request came.
  bool run() {
    workPoll poll;
    for (std::size_t i = 0; i < plan_.order.size(); ++i) {
      const std::int32_t width = plan_.scopeStart[i + 1] - plan_.scopeStart[i];
      if (poll.shouldStop(std::int64_t{2} << width)) return false;
      sumOut(i);
    }
    return true;
  }

  // The value of the whole: the product of the tables of no column.
  entry value() const {
    entry total{0, 1, 1};
    for (std::int32_t r : buckets_.roots) {
      if (!joinInto(total, tables_[r][0])) return entry{};
    }
    return total;
  }

 private:
  // The table of bucket i: for each choice of its neighbours, the better of
  // taking its column and leaving it out, the lines of the bucket kept hit.
  void sumOut(std::size_t i) {
    const std::int32_t v = plan_.order[i];
    const std::int32_t* const scope = plan_.scope.data() + plan_.scopeStart[i];
    const std::int32_t width = plan_.scopeStart[i + 1] - plan_.scopeStart[i];
    std::vector<std::uint32_t>& lineMasks = lineMasks_;
    lineMasks.clear();
    for (std::int32_t l : buckets_.lines[i]) lineMasks.push_back(lineMask(l, v, scope, width));
    const std::vector<std::int32_t>& read = buckets_.tables[i];
    if (gathers_.size() < read.size()) gathers_.resize(read.size());
    for (std::size_t g = 0; g < read.size(); ++g) {
      const std::int32_t* const table = plan_.scope.data() + plan_.scopeStart[read[g]];
      gatherFor(v, scope, width, table, plan_.scopeStart[read[g] + 1] - plan_.scopeStart[read[g]],
                gathers_[g]);
    }
    const std::vector<gather>& gathers = gathers_;
    std::vector<entry>& out = tables_[i];
    out.assign(std::size_t{1} << width, entry{});
    for (std::uint32_t a = 0; a < out.size(); ++a) {
      entry taken{1, p_.count[v], p_.weight[v]};
      if (readTables(i, gathers, (a << 1) | 1u, taken)) keepBetter(out[a], taken);
      bool hit = true;
      for (std::uint32_t m : lineMasks) hit = hit && (a & m) != 0;
      entry left{0, 1, 1};
      if (hit && readTables(i, gathers, a << 1, left)) keepBetter(out[a], left);
    }
    for (std::int32_t t : buckets_.tables[i]) std::vector<entry>().swap(tables_[t]);
  }

  // The bits among the bucket's neighbours of the other columns of line l.
  std::uint32_t lineMask(std::int32_t l, std::int32_t v, const std::int32_t* scope,
                         std::int32_t width) const {
    std::uint32_t mask = 0;
    for (std::int32_t j = p_.lineStart[l]; j < p_.lineStart[l + 1]; ++j) {
      const std::int32_t c = p_.lineCols[j];
      if (c != v) mask |= 1u << (std::lower_bound(scope, scope + width, c) - scope);
    }
    return mask;
  }

  // Joins into `into` the entries of the tables read in bucket i for one
  // choice; false when one has no cover.
  bool readTables(std::size_t i, const std::vector<gather>& gathers, std::uint32_t choice,
                  entry& into) const {
    for (std::size_t g = 0; g < buckets_.tables[i].size(); ++g) {
      if (!joinInto(into, tables_[buckets_.tables[i][g]][gathers[g](choice)])) return false;
    }
    return true;
  }

  const localProblem& p_;
  const eliminationPlan& plan_;
  const bucketPlan& buckets_;
  std::vector<std::vector<entry>> tables_;
  /// Scratch of sumOut, kept from bucket to bucket: the lines' masks and
  /// the gathers of the tables read (as many as the most read so far).
  std::vector<std::uint32_t> lineMasks_;
  std::vector<gather> gathers_;
};

// Bytes the order and the buckets may take at most: the edges of a graph
// of width cap (n cap, each in the set at most half full and in two lists),
// each column's neighbours, and the lines.
std::size_t orderBytes(const localProblem& p, std::int32_t cap) {
  const auto n = static_cast<std::size_t>(p.columns);
  const std::size_t edges = n * static_cast<std::size_t>(cap);
  return edges * (4 * sizeof(std::uint64_t) + 2 * sizeof(std::int32_t)) +
         n * (static_cast<std::size_t>(cap) + 16) * sizeof(std::int32_t) +
         2 * p.lineCols.size() * sizeof(std::int32_t);
}

}  // namespace

bool countByElimination(const widthComponent& k, std::int32_t cap, std::uint64_t work,
                        std::size_t room, widthExact& exact) {
  localProblem p;
  eliminationPlan plan;
  bucketPlan buckets;
  if (k.columnCount == 0 || !localForm(k, cap, p)) return false;
  const std::size_t order = orderBytes(p, cap);
  if (order > room || !eliminate(p, cap, plan) ||
      !placeBuckets(p, plan, work, room - order, buckets)) {
    return false;
  }
  bucketElimination tables(p, plan, buckets);
  if (!tables.run()) return false;
  const entry total = tables.value();
  if (total.rank == kNoCover || total.count >= kExactBelow || total.weight >= kExactBelow)
    return false;
  exact = {total.rank, total.count, total.weight};
  return true;
}

bool widthCounter::count(const widthComponent& k, std::uint64_t hash, std::size_t room,
                         widthExact& exact) {
  if (failedKeys_.count(hash) != 0) return false;
  if (countByElimination(k, kWidthCap, kWidthWork, room, exact)) return true;
  if (failedKeys_.size() >= kFailedKept) failedKeys_.clear();
  failedKeys_.insert(hash);
  return false;
}

}  // namespace tarvex

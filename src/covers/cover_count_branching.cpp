// The search of a count that nothing lists or draws after it
// (coverEngine::branchForCountAlone). The listing and the draws retrace
// the count's own splits, so they and every count that today's search
// settles within kCountAloneAfter nodes keep that search as it is, and so
// do parts with lines of other than two columns. A count of a graph that
// passes those nodes is begun again another way, which may then sum
// its long doubles in another order (the last bits of a count past 2^64):
//  - the columns are ranked by an elimination of least fill (countOrder)
//    instead of least degree: on the column graphs of sparse random
//    graphs it puts smaller separators on top, so the residual splits into
//    components earlier and the cache shares them (G(1000, 1000), begun
//    at once, counts in 3.3k nodes instead of 21.6k);
//  - the rank of the part is proved first by the search of the rank alone,
//    which drops dominated columns and finds covers by local search, and
//    the count then searches under that rank alone, not under each bound
//    rising from the packing bound, every one of which below the rank is
//    a search that finds no cover.
// The cache is cleared before each of the two searches: the first's
// entries come from the other order, and the rank alone's hold no counts.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Columns past which the order by least fill is not formed: its rows of
/// bits take columns^2 / 8 bytes (2 MB at this size).
constexpr std::size_t kFillColumns = 4096;
/// Words of those rows the order may read before it gives up and the
/// minimum-degree order stays: a graph whose eliminations leave large
/// cliques costs the square of their size a step (G(2000, 2000) reads
/// 14M, random cubic graphs of 1000 vertices 25M; G(5000, 5000) passes it).
constexpr std::uint64_t kFillWork = std::uint64_t{1} << 28;

}  // namespace

// Ranks the columns by an elimination that takes next the column whose
// neighbours lack the fewest edges among them (then the one of fewest
// neighbours, then the smallest): its top columns sit on smaller
// separators than a minimum-degree elimination finds on the kernels of
// sparse random graphs, so the count splits them earlier. A stop, or more
// than kFillWork words read, leaves the minimum-degree order.
void coverEngine::countOrder() {
  const std::size_t p = static_cast<std::size_t>(columns_);
  if (p > kFillColumns || elimination_.empty()) return;
  const std::size_t words = (p + 63) / 64;
  std::vector<std::uint64_t> rows(p * words, 0);
  const auto row = [&](std::size_t c) { return rows.data() + c * words; };
  const auto set = [&](std::size_t a, std::size_t b) {
    row(a)[b / 64] |= std::uint64_t{1} << (b % 64);
  };
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      for (std::int32_t i = lineStart_[l]; i < lineStart_[l + 1]; ++i) {
        if (i != j)
          set(static_cast<std::size_t>(lineCols_[j]), static_cast<std::size_t>(lineCols_[i]));
      }
    }
  }
  std::uint64_t work = 0;
  std::vector<std::int32_t> degree(p, 0), fill(p, 0);
  std::vector<bool> gone(p, false), stale(p, true);
  std::vector<std::int32_t> around;
  const auto neighbours = [&](std::size_t c, std::vector<std::int32_t>& out) {
    out.clear();
    const std::uint64_t* r = row(c);
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = r[w]; bits != 0; bits &= bits - 1)
        out.push_back(
            static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
  };
  const auto fillOf = [&](std::size_t c) {
    const std::uint64_t* r = row(c);
    std::int64_t within = 0, d = 0;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = r[w]; bits != 0; bits &= bits - 1) {
        const std::uint64_t* s = row(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
        ++d;
        for (std::size_t u = 0; u < words; ++u) within += __builtin_popcountll(r[u] & s[u]);
      }
    }
    work += static_cast<std::uint64_t>(d + 1) * words;
    degree[c] = static_cast<std::int32_t>(d);
    fill[c] = static_cast<std::int32_t>((d * (d - 1) - within) / 2);
  };
  std::vector<std::int32_t> second, order(p, 0);
  for (std::int32_t position = 1; position <= static_cast<std::int32_t>(p); ++position) {
    std::size_t best = p;
    for (std::size_t c = 0; c < p; ++c) {
      if (gone[c]) continue;
      if (stale[c]) {
        fillOf(c);
        stale[c] = false;
      }
      if (best == p || fill[c] < fill[best] || (fill[c] == fill[best] && degree[c] < degree[best]))
        best = c;
    }
    gone[best] = true;
    order[best] = position;
    neighbours(best, around);
    // The neighbours become a clique, and best leaves the graph; the fill
    // changes for the neighbours and for their neighbours.
    for (std::int32_t a : around) {
      std::uint64_t* r = row(static_cast<std::size_t>(a));
      const std::uint64_t* b = row(best);
      for (std::size_t w = 0; w < words; ++w) r[w] |= b[w];
      r[static_cast<std::size_t>(a) / 64] &=
          ~(std::uint64_t{1} << (static_cast<std::size_t>(a) % 64));
      r[best / 64] &= ~(std::uint64_t{1} << (best % 64));
    }
    work += around.size() * words;
    for (std::int32_t a : around) {
      stale[static_cast<std::size_t>(a)] = true;
      neighbours(static_cast<std::size_t>(a), second);
      for (std::int32_t s : second) stale[static_cast<std::size_t>(s)] = true;
    }
    if (work > kFillWork || pollStop()) return;
  }
  elimination_ = std::move(order);
}

// Whether today's search of a count alone has spent its nodes: it then
// stops as a stop request would, and solveCountAlone begins again. Probes
// keep their own limit.
bool coverEngine::countSpent() {
  if (probing_ || nodes_ <= countUntil_) return false;
  stopped_ = abandoned_ = true;
  return true;
}

// Parts with lines of more than two columns keep today's search (a line
// of one column is an edge whose ends are twins): begun again, random
// lines of three columns took more nodes than they saved (rand3_150_300:
// 239k against 146k), where graphs save more than the nodes spent before
// (rand2_150_600: 566k against 796k).
bool coverEngine::solveCountAlone() {
  countAloneRunning_ = true;
  bool graph = true;
  for (std::int32_t l = 0; l < lineCount_ && graph; ++l)
    graph = lineStart_[l + 1] - lineStart_[l] <= 2;
  countUntil_ = graph ? nodes_ + countAloneAfter_ : ~std::uint64_t{0};
  bool done = solve(true);
  countUntil_ = ~std::uint64_t{0};
  if (abandoned_) {
    stopped_ = abandoned_ = false;
    clearCache();
    countOrder();
    done = solve(false);
    if (done) {
      countFrom_ = rank_;
      clearCache();
      done = solve(true);
    }
  }
  countAloneRunning_ = false;
  return done;
}

}  // namespace tarvex

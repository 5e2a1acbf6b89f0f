// Exact counts of minimum covers by elimination, for components of the cover
// engine (cover_engine.hpp) whose column graph is narrow: long interval
// lines, paths, cycles, thin grids. There the search meets its components
// one column at a time, while a dynamic programme over an elimination order
// of the columns costs about columns x 2^width.
//
// The columns are eliminated in a minimum-degree order of the graph in which
// two columns meet when they share a line (ties by the lowest column, so the
// order depends on the component alone). Eliminating a column sums it out
// of the tables over its neighbours at that time, its bucket: each entry of
// a table is, for one choice of its columns, the least number of columns
// taken among those already eliminated, the number of ways to take so few
// (each column counting its class size) and their weighted number (each
// counting its class weight). A line goes to the bucket of its first
// eliminated column, where it forbids leaving out all of its columns.
//
// The values are whole numbers, so they are kept exact: 64-bit integers that
// stick at 2^64 - 1 once a value reaches it, which no product or sum of
// counts and weights of at least 1 can bring back below. An answer is given
// only when the count and the weighted count are exact below the range in
// which a long double holds every whole number, and then the search, whose
// sums and products of such numbers round nothing, would find the same
// values bit for bit. Otherwise, or where the width, the work or the memory
// pass their limits, or a weight is not a whole number, no answer is given
// and the search runs as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tarvex {

/// One residual component as the cover engine holds it: its lines (not yet
/// hit) over the engine's compressed lines, of which the columns marked 0 in
/// `decided` are open, and its open columns, ascending.
struct widthComponent {
  const std::int32_t* lineStart = nullptr;  ///< lines of the part, compressed
  const std::int32_t* lineCols = nullptr;
  const std::uint8_t* decided = nullptr;  ///< per column: 0 open, else chosen or excluded
  const std::int32_t* lines = nullptr;    ///< the component's lines
  std::size_t lineCount = 0;
  const std::int32_t* columns = nullptr;  ///< its open columns, ascending
  std::size_t columnCount = 0;
  const long double* multiplicity = nullptr;  ///< per column: the members of its class
  const long double* weights = nullptr;       ///< per column: the summed weight of its class
};

/// The exact value of a component: its rank, the number of its minimum
/// covers and their weighted number.
struct widthExact {
  std::int32_t rank = 0;
  std::uint64_t count = 0;
  std::uint64_t weight = 0;
};

/// Widest elimination the count tries: a bucket of w neighbours fills a
/// table of 2^w entries. The wider parts of the benchmarks (road grids of
/// width 17, with 2^18 entries a bucket over 900 columns) the search counts
/// in a fraction of that.
constexpr std::int32_t kWidthCap = 12;
/// Entry visits (table entries times the tables read per entry) a count may
/// take: well under a second (a part of 10000 columns and width 5 takes
/// about a million of them in 40 ms, its order included).
constexpr std::uint64_t kWidthWork = std::uint64_t{1} << 27;

/// The exact value of component k by elimination, when its width is at most
/// `cap`, its work at most `work` and its order and tables fit `room` bytes, every
/// class size and weight is a whole number, and the counts are exact (see
/// the file's opening); false otherwise, or when a stop request came. Reads
/// k only.
bool countByElimination(const widthComponent& k, std::int32_t cap, std::uint64_t work,
                        std::size_t room, widthExact& exact);

/// Which components of one engine's search try the count: the components
/// of the part itself (the whole part, once split at the top) of at least
/// kWidthColumns columns, each once. Deeper components are left to the
/// search, whose cache shares their sub-components among the branches that
/// meet them, which a count by elimination does not: counting them too
/// halved the count of the dominating sets of a 17 x 17 triangulated grid,
/// but took 1.5 times as long on those of 300 random points and 1.15-1.25
/// times on grids and cubic graphs, whose failed tests cost that much.
class widthCounter {
 public:
  /// Components of fewer columns are left to the search, which counts them
  /// in a few nodes.
  static constexpr std::size_t kWidthColumns = 32;
  /// Hashes of failed components kept at most; past that they are forgotten.
  static constexpr std::size_t kFailedKept = std::size_t{1} << 16;

  /// Whether the component at nesting `depth` (one level a component, the
  /// components of the part at 1), of `columns` columns, tries the count.
  bool worthTrying(std::int32_t depth, std::size_t columns) const {
    return enabled_ && searching_ && depth <= 1 && columns >= kWidthColumns;
  }
  /// countByElimination on a component worthTrying admitted, with the hash
  /// of its cache key: a component that failed is not tried again when the
  /// search meets it under the next rising bound of the part.
  bool count(const widthComponent& k, std::uint64_t hash, std::size_t room, widthExact& exact);
  /// Off, no component tries the count (to compare with the search alone).
  void enable(bool on) { enabled_ = on; }
  /// Components try the count only while one of these lives, around the
  /// search of the rank and the counts. The listing and the draws retrace
  /// the search's splits, whose sub-components the search leaves in the
  /// cache, but a count by elimination leaves only its own: counting each
  /// residual they meet again by elimination costs them more than one
  /// search of it, after which the cache answers (listing 1000 covers of a
  /// path of 20000 columns took 3.6 s so, against 0.5 s).
  class searching {
   public:
    explicit searching(widthCounter& counter) : counter_(counter) { counter_.searching_ = true; }
    ~searching() { counter_.searching_ = false; }
    searching(const searching&) = delete;
    searching& operator=(const searching&) = delete;

   private:
    widthCounter& counter_;
  };

 private:
  bool enabled_ = true, searching_ = false;
  std::unordered_set<std::uint64_t> failedKeys_;  ///< hashes of the keys of failed components
};

}  // namespace tarvex

// What the solve's search may learn before it starts: the smallest rank of a
// cover of its lines, from the cover engine (covers/minimum_covers.hpp).
// Every scenario the search completes is its first node's rank plus columns
// that hit each of those lines, so none ranks below that rank plus the
// smallest cover; a search that starts its best rank there, instead of at
// the column count, reaches the same scenarios of the final best rank in the
// same order and skips the long descent through worse ones. What it skips
// can still show: a block of disjoint lines refused above the final best
// rank prints its sizes and writes "Js.txt". So the search starts there only
// once no block of its lines can be refused any more (refusalFreeRanks).
// Where the engine is quick on the search's lines, the search asks it too
// for the lines left at its larger nodes, and skips a node whose smallest
// cover cannot reach the best rank: that changes nothing it prints or keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "model/lines.hpp"

// When the solve's search starts from the smallest cover rank.
enum class rankSeedMode {
  /// Once no refused block can show any more: the results, trace and files
  /// are those of the search from the column count.
  chosen,
  /// Never: the search starts from the column count.
  never,
  /// Whenever the rank is known, whatever a refusal would print (for tests
  /// and benchmarks that compare the two searches).
  always,
};

// While alive, every solve in this thread starts its search as given.
class scopedRankSeedMode {
 public:
  explicit scopedRankSeedMode(rankSeedMode mode);
  ~scopedRankSeedMode();
  scopedRankSeedMode(const scopedRankSeedMode&) = delete;
  scopedRankSeedMode& operator=(const scopedRankSeedMode&) = delete;

 private:
  rankSeedMode previous_;
};

// The mode in force in this thread.
rankSeedMode currentRankSeedMode();

// The smallest number of columns that hold a column of each line, every
// column in 0..p-1, with the sub-problems the cover engine visited for it;
// rank -1 when it is not known: a line without columns, a stop through
// searchShouldStop(), or an engine past its memory or depth limits (the
// search then goes on without it).
struct coverRank {
  std::int32_t rank = -1;
  std::uint64_t nodes = 0;
};
coverRank smallestCoverRank(const std::vector<const indexVector*>& lines, std::int32_t p);

// A number k such that every block of these lines that the search could
// refuse (pairwise disjoint present lines whose sizes multiply to more than
// kDisjointEnumerationLimit) ranks more than k above the rank at which the
// search took the lines; INT32_MAX when no such block exists at all. Proven
// by bounds on the product of pairwise disjoint lines (by the lines they can
// hold, by the columns they share out) and, for the ranks, by a fractional
// packing of the lines: the columns taken above a block hit every other
// line, each column at most a packing's worth of them.
std::int32_t refusalFreeRanks(const std::vector<const indexVector*>& lines);

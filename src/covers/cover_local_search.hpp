// Covers found by a local search, the upper bounds of the cover engine
// when it proves the rank alone (cover_engine.hpp). The search keeps a set
// of columns one smaller than the best cover found and swaps one column out
// and one in at a time, towards hitting every line, with a weight on each
// line that grows while the line is missed, so lines missed often weigh
// more in the next swaps. Every step reads a bounded number of entries, and
// the search stops after a given number of them, so its cost is the
// caller's choice and the same on every machine; a fixed seed makes it
// repeat exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvex {

class coverLocalSearch {
 public:
  /// The lines over columns 0..columns-1 and their transpose, compressed
  /// as the engine keeps them: the columns of line l are
  /// lineCols[lineStart[l] .. lineStart[l + 1]), the lines of column c
  /// colLines[colStart[c] .. colStart[c + 1]). Every line holds a column.
  /// The arrays must outlive the search.
  coverLocalSearch(const std::vector<std::int32_t>& lineStart,
                   const std::vector<std::int32_t>& lineCols,
                   const std::vector<std::int32_t>& colStart,
                   const std::vector<std::int32_t>& colLines);
  /// Searches on for at most about `work` more entry reads, or until a
  /// cover of `floor` columns is found (none smaller exists); returns the
  /// size of the smallest cover found so far.
  std::int32_t improve(std::uint64_t work, std::int32_t floor);
  /// The smallest cover found so far, its columns ascending.
  const std::vector<std::int32_t>& best() const { return best_; }
  /// Entries read so far.
  std::uint64_t work() const { return work_; }

 private:
  void add(std::int32_t c);
  void remove(std::int32_t c);
  void raiseMissed();
  void keepBest();
  std::uint64_t nextRandom();

  const std::vector<std::int32_t>&lineStart_, &lineCols_, &colStart_, &colLines_;
  std::int32_t lines_ = 0, columns_ = 0;
  /// Per line: columns of the set in it, the sum of their numbers (which is
  /// the column itself when there is one), its weight, and its position in
  /// missed_ (or -1).
  std::vector<std::int32_t> hits_, missedAt_;
  std::vector<std::int64_t> sum_, weight_;
  /// Per column: whether in the set and its position in set_; its score
  /// (in the set: the weight of the lines only it hits, which leaving
  /// would miss; outside: the weight of the missed lines it would hit); and
  /// the step of its last move.
  std::vector<std::uint8_t> in_;
  std::vector<std::int32_t> setAt_;
  std::vector<std::int64_t> score_;
  std::vector<std::uint64_t> moved_;
  std::vector<std::int32_t> set_, missed_, best_;
  std::uint64_t step_ = 0, work_ = 0, random_ = 0x9E3779B97F4A7C15ULL;
  std::int32_t lastIn_ = -1, lastOut_ = -1;
  bool started_ = false;
};

}  // namespace tarvex

// The first minimum covers of a part that is narrow along its own columns'
// ascending order (interval lines, long paths and cycles, thin bands), one
// column at a time and with no search.
//
// Over the part's columns in ascending order, a cut before column i is
// crossed by the lines whose first column lies before i and whose last
// column lies at i or after; a state at the cut is the set of those lines
// not yet hit. Each line keeps one slot of a 64-bit mask from its first
// column to its last, reused once it ends, so a part whose cuts are each
// crossed by at most 64 lines has every state in one word. A forward pass
// gives the states that the choices of the columns before each cut can
// reach; a backward pass gives, for each, the fewest columns from the cut
// on that hit the lines it leaves, so the choices that still complete to a
// minimum cover are known at every cut. The covers then come out in
// ascending lexicographic order as a depth-first walk that tries each
// column taken before left out and never enters a choice that cannot
// complete: since minimum covers all have the same size, the one that
// takes a column comes before the one that leaves it out wherever they
// first differ. Runs of columns that only can be left out are skipped by
// pointers that the backward pass sets, so each cover costs its own size.
//
// The lines are those of the cover engine, over classes of twin columns,
// read back over the members: a line spans from the first member of its
// classes to the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "covers/listing_unions.hpp"

namespace tarvex {

/// A part's lines over classes of twin columns, and the classes' members.
struct orderedLines {
  std::int32_t lineCount = 0;
  const std::int32_t* lineStart = nullptr;  ///< lines over class columns, compressed
  const std::int32_t* lineCols = nullptr;
  std::int32_t classes = 0;
  const std::int32_t* memberStart = nullptr;  ///< members of class k, ascending
  const std::int32_t* members = nullptr;
};

class orderedListing {
 public:
  /// Lines crossing one cut at most: one bit of a state each.
  static constexpr std::int32_t kMostCrossing = 64;
  /// States of all cuts together at most (about 40 bytes each while built),
  /// and at most this many a column on average and at one cut: a part
  /// that is not narrow along its order passes them within a few columns.
  static constexpr std::size_t kMostStates = std::size_t{1} << 22;
  static constexpr std::size_t kStatesPerColumn = 16, kMostAtCut = 1024;
  /// Members a class may have on average: past that (two long lines of
  /// 10^5 columns over three classes) the walk over classes is cheaper.
  static constexpr std::size_t kMembersPerClass = 2;
  /// Bytes held per state once built.
  static constexpr std::size_t kStateBytes = 6 * sizeof(std::int32_t);

  /// Builds both passes; false when a cut is crossed by more than
  /// kMostCrossing lines, the states pass kMostStates or `room` bytes, or a
  /// stop request came (then nothing is kept).
  /// budget: when not 0, the states allowed in all and at one cut instead.
  bool build(const orderedLines& lines, std::size_t room, std::size_t budget = 0);
  bool built() const { return built_; }
  /// The size of a minimum cover, once built.
  std::int32_t rank() const { return rank_; }
  /// Bytes the built passes hold.
  std::size_t bytes() const { return states_ * kStateBytes; }
  /// The first `cap` minimum covers in ascending lexicographic order, over
  /// the members; call once built.
  coverList first(std::size_t cap) const;
  void clear();

 private:
  /// One state at one cut, by its place among the nodes of all cuts: its
  /// successors at the next cut when the column is taken and when it is
  /// left out (-1: a line would be left unhit), the fewest columns left to
  /// take from it, its cut, and the first node at or after it along the
  /// choices that only leave columns out where taking the column completes
  /// to a minimum cover (or the end). `both`: leaving the column out
  /// completes too.
  struct node {
    std::int32_t take = -1, leave = -1, rest = 0, cut = 0, jump = -1;
    bool both = false;
  };
  bool built_ = false;
  std::int32_t rank_ = 0;
  std::size_t states_ = 0;
  std::vector<std::int32_t> columns_;    ///< the members, ascending: the cuts' columns
  std::vector<std::size_t> layerStart_;  ///< nodes of cut i: [layerStart_[i], layerStart_[i+1])
  std::vector<node> nodes_;
};

}  // namespace tarvex

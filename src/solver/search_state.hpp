// The working state of one decomposition search, shared by all its nodes.
// Below its first node the search only ever erases whole lines of H (each
// branch drops the lines its column hits, each type-II step the lines of the
// fixed column) and never edits a line, so the H of every node is the H of
// the first node with some lines taken out, in the same order. The state
// therefore keeps those lines in place and threads the ones still present on
// a doubly linked list; a node unlinks what it erases and links it back, in
// reverse order, before it returns, which restores its parent's H exactly.
// The partial scenario is one indicator, set and restored the same way. The
// column-hit table of each type-II step lives in buffers that every node
// reuses, so a node allocates nothing unless it records a scenario; the
// whole state takes memory linear in the size of H and the column count.
#pragma once

#include <cstdint>
#include <vector>

#include "model/lines.hpp"

class searchState {
 public:
  // Threads the lines of H, in order, and takes J as the working scenario.
  // H must outlive the state and stay unchanged while it is in use; every
  // column of H must lie in 0..J.size()-1 (see searchableBy).
  searchState(const lineList& H, indexVector J);

  // True when the search can run on H and J this way: every column of H is a
  // valid position of J.
  static bool searchableBy(const lineList& H, const indexVector& J);

  /// The working scenario: J of the first node plus what the path fixed.
  indexVector J;

  std::int32_t liveCount() const { return liveCount_; }
  // Every line of the first node, present or not, in order.
  const std::vector<const indexVector*>& allLines() const { return lines_; }
  // The first line still present; the state must not be empty.
  const indexVector& frontLine() const { return *lines_[static_cast<std::size_t>(next_[head()])]; }
  // The lines still present, in order (a buffer reused by every call).
  const std::vector<const indexVector*>& liveLines();

  // How far the erasures go now; restoreTo(mark) undoes every later one.
  std::size_t mark() const { return trail_.size(); }
  // Takes out every present line holding column c, as reduceHBySingleHit.
  void eraseLinesHolding(std::int32_t c);
  void restoreTo(std::size_t mark);

  // The column that getMustHitIndexTypeIIv4 would fix on the present lines:
  // the one type-II must-hit index when there is exactly one, else -1. Needs
  // two or more present lines.
  std::int32_t loneTypeTwoColumn();
  // True when no column lies in two different present lines, as isHDisjoint.
  bool linesDisjoint();

 private:
  std::int32_t head() const { return static_cast<std::int32_t>(lines_.size()); }
  void unlink(std::int32_t id);
  void indexColumns(std::size_t entries);
  void listHolders(std::size_t entries);
  void buildColumnHits();
  void collectCandidates();
  bool isTypeTwo(std::int32_t c);
  std::uint32_t nextGeneration();

  std::vector<const indexVector*> lines_;
  std::vector<std::int32_t> next_, prev_;  // the present lines; lines_.size() is the head
  std::int32_t liveCount_ = 0;
  std::vector<char> live_;           // per line: still present
  std::vector<std::int32_t> trail_;  // erased lines, latest last
  std::vector<const indexVector*> liveBuffer_;
  // The lines of the first node holding column c, each once, ascending:
  // holders_[start_[c] .. holderEnd_[c]).
  std::vector<std::int32_t> holderEnd_, holders_;
  // Column-hit table of the present lines: the lines of column c are
  // hits_[start_[c] .. start_[c] + count_[c]), ascending; start_[c] leaves
  // room for every occurrence of c in the first node.
  std::vector<std::int32_t> count_, start_, hits_;
  std::vector<std::int32_t> distinct_;    // per column: its different lines
  std::vector<std::int32_t> touched_;     // columns with a non-zero count
  std::vector<std::int32_t> candidates_;  // columns hit twice or more
  bool tableValid_ = false;               // the table is that of the present lines
  // Scratch marks per column, valid where stamp_ equals the generation: the
  // last line met and the lines shared with the column under test.
  std::vector<std::uint32_t> stamp_;
  std::vector<std::int32_t> stampLine_, shared_;
  std::vector<std::int32_t> neighbours_;  // columns marked by the type-II test
  std::uint32_t generation_ = 0;
};

// The working state of one decomposition search, shared by all its nodes.
// Below its first node the search only ever erases whole lines of H (each
// branch drops the lines its column hits, each type-II step the lines of the
// fixed column) and never edits a line, so the H of every node is the H of
// the first node with some lines taken out, in the same order. The state
// therefore keeps those lines in place and threads the ones still present on
// a doubly linked list; a node unlinks what it erases and links it back, in
// reverse order, before it returns, which restores its parent's H exactly.
// Everything a node asks of its H (hit counts, whether the lines are pairwise
// disjoint, the lone type-II must-hit index) is kept up to date by the
// erasures, so a node costs what its erasures cost and nothing in the size of
// H; where few columns or few lines make it cheaper, it is instead counted
// from words of bits at the first query after a change. A restoration undoes
// what its erasure changed: from a log of what flipped, or, where an erasure
// touches more counts than the state has columns, by copying back the counts
// saved before it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/lines.hpp"
#include "solver/subproblem_bounds.hpp"

class searchState {
 public:
  // How the lone type-II column is found; chosen: by the shape of H.
  // tracked: every pair of columns held together by some line has a slot
  // with the present lines it shares and whether the two strictly intersect,
  // kept up to date by each erasure with the type-II columns as a count and
  // a sum. masked: each column keeps its lines as words of bits, an erasure
  // changes no count, and the first query after a change counts every
  // column's present lines from the live bits (few columns, or few lines,
  // against the counts an erasure would change). counted: the slots keep
  // only the shared lines and a query reads every slot (columns that meet
  // many others cost more to keep strictness on). scanned: no slots (wide
  // lines hold too many pairs); a query scans the present lines of each
  // column hit twice or more.
  enum class typeTwoMode { chosen, tracked, masked, counted, scanned };

  // While alive, every state built in this thread finds its lone type-II
  // column in the given way, whatever its lines: the results are the same in
  // every way, and tests reach each of them on small H.
  class scopedTypeTwoMode {
   public:
    explicit scopedTypeTwoMode(typeTwoMode mode);
    ~scopedTypeTwoMode();
    scopedTypeTwoMode(const scopedTypeTwoMode&) = delete;
    scopedTypeTwoMode& operator=(const scopedTypeTwoMode&) = delete;

   private:
    typeTwoMode previous_;
  };

  // Threads the lines of H, in order, and takes J as the working scenario.
  // H must outlive the state and stay unchanged while it is in use. Columns
  // outside 0..J.size()-1 are never indexed: no column-hit count, type-II
  // test or erasure sees them (branching on one is the caller's failure case).
  searchState(const lineList& H, indexVector J);

  /// The working scenario: J of the first node plus what the path fixed.
  indexVector J;

  std::int32_t liveCount() const { return liveCount_; }
  // Every line of the first node, present or not, in order.
  const std::vector<const indexVector*>& allLines() const { return lines_; }
  // The first line still present; the state must not be empty.
  const indexVector& frontLine() const { return *lines_[static_cast<std::size_t>(next_[head()])]; }
  // The lines still present, in order (a buffer reused by every call).
  const std::vector<const indexVector*>& liveLines();
  // Copies of the lines still present, in order, for a dump.
  lineList liveCopy() const;

  // How far the erasures go now; restoreTo(mark) undoes every later one.
  std::size_t mark() const { return trail_.size(); }
  // Takes out every present line holding column c, as reduceHBySingleHit.
  void eraseLinesHolding(std::int32_t c);
  void restoreTo(std::size_t mark);

  // The column that getMustHitIndexTypeIIv4 would fix on the present lines:
  // the one type-II must-hit index when there is exactly one, else -1. Needs
  // two or more present lines.
  std::int32_t loneTypeTwoColumn();
  // A lower bound on the columns that any scenario of the present lines adds:
  // the size of a set of pairwise disjoint present lines, picked greedily
  // front to back (no column hits two of them), when that size exceeds room;
  // otherwise some number not above room (the picking stops as soon as it
  // cannot pass room).
  std::int32_t disjointLinesBound(std::int32_t room);
  // A number that disjointLinesBound never exceeds, at once: the columns in
  // present lines over the fewest indexed columns a line of the first node
  // has (the present lines when that is 0).
  std::int32_t disjointLinesCeiling();
  // True when no column lies in two different present lines, as isHDisjoint.
  bool linesDisjoint() {
    countColumnsOfLines();
    return sharedColumns_ == 0;
  }

  // The set of present lines as words of bits (bit l of the line numbered l
  // in the first node) and a hash of it kept with every erasure.
  const std::vector<std::uint64_t>& liveBits() const { return liveBits_; }
  std::uint64_t liveHash() const { return liveHash_; }
  // True when some line holds a column outside 0..J.size()-1.
  bool hasUnindexedColumns() const { return unindexed_; }

 private:
  // A column beside another in some line, with the slot of the pair.
  struct adjacency {
    std::int32_t other, slot;
  };

  // Counts saved before an erasure that touched many of them: what
  // restoreTo copies back once the lines after mark are linked again.
  struct savedCounts {
    std::size_t mark, at, candidates;
    std::int32_t sharedColumns, usedColumns;
  };

  static std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }
  std::int32_t head() const { return static_cast<std::int32_t>(lines_.size()); }
  void indexLines();
  void indexPairs();
  std::size_t pairSlots() const;
  std::vector<std::pair<std::int32_t, std::int32_t>> linePairs(std::size_t slots) const;
  std::size_t indexNeighbours(const std::vector<std::pair<std::int32_t, std::int32_t>>& unique);
  typeTwoMode pairMode(typeTwoMode forced, std::size_t refreshes, std::size_t slots,
                       std::size_t pairs) const;
  void indexPairSlots(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                      const std::vector<std::pair<std::int32_t, std::int32_t>>& unique);
  void indexAdjacency(const std::vector<std::pair<std::int32_t, std::int32_t>>& unique);
  bool lineSetsPay() const;
  void indexLineSets();
  void countColumnsOfLines() {
    if (!countsFresh_) countFromLineSets();
  }
  void countFromLineSets();
  template <std::size_t fixedWords>
  void countFromLineSetsOf();
  std::int32_t loneTypeTwoByLineSets();
  void unlink(std::int32_t id);
  void relink(std::int32_t id);
  void linkBack(std::int32_t id);
  template <std::int32_t step>
  void countLine(std::int32_t id);
  template <std::int32_t step, bool listing, bool alone>
  void countColumnsOf(std::int32_t id);
  void listCandidate(std::int32_t c, std::int32_t before, std::int32_t after);
  void dropStrictPairs(std::int32_t id);
  void undoFlips(std::size_t mark);
  void refreshPair(std::size_t slot, std::int32_t c, std::int32_t d);
  void refreshColumn(std::int32_t c);
  void refreshColumnLogged(std::int32_t c);
  void flipLive(std::int32_t id);
  void saveCountsBefore(std::int32_t c);
  void eraseLineSet(std::int32_t c);
  void restoreCounts();
  std::int32_t disjointLinesByStamps(std::int32_t room);
  template <std::size_t words>
  std::int32_t disjointLinesByMasks(std::int32_t room);
  template <std::size_t words>
  std::int32_t disjointLinesByKeptAlone(std::int32_t room);
  bool isTypeTwoByScan(std::int32_t c);
  std::int32_t loneTypeTwoBySlots();
  std::uint32_t nextGeneration();

  std::vector<const indexVector*> lines_;
  std::vector<std::int32_t> next_, prev_;  // the present lines; lines_.size() is the head
  std::int32_t liveCount_ = 0;
  std::vector<char> live_;           // per line: still present
  std::vector<std::int32_t> trail_;  // erased lines, latest last
  std::vector<const indexVector*> liveBuffer_;
  std::vector<std::uint64_t> liveBits_, lineHash_;
  std::uint64_t liveHash_ = 0;
  bool unindexed_ = false;

  // Per line, its distinct indexed columns with how often the line holds
  // each: lineColumns_[lineStart_[l] .. lineStart_[l + 1]).
  std::vector<std::int32_t> lineStart_, lineColumns_, lineRepeats_;
  // Per column, the lines holding it, each once, ascending:
  // holders_[holderStart_[c] .. holderStart_[c + 1]).
  std::vector<std::int32_t> holderStart_, holders_;
  // Column-hit counts of the present lines: occurrences (the hit count of
  // the column-hit table) and distinct lines (in masked mode no occurrences,
  // and 2 for two or more lines).
  std::vector<std::int32_t> hits_, distinct_;
  std::int32_t sharedColumns_ = 0;  // columns in two or more present lines
  std::int32_t usedColumns_ = 0;    // columns in one or more present lines
  std::int32_t narrowestLine_ = 0;  // fewest indexed columns of a line
  // The columns hit twice or more, in no order, and where each stands
  // (counted and scanned modes; masked mode lists them at each count).
  std::vector<std::int32_t> candidates_, candidateAt_;

  // Type-II bookkeeping: per pair slot the present lines it shares and (when
  // tracked) whether the two columns strictly intersect now; per column how
  // many columns strictly intersect it, and the type-II columns as a count
  // and a sum, so that a lone one is read off at once.
  typeTwoMode mode_ = typeTwoMode::scanned;
  std::vector<std::int32_t> neighbourStart_;
  std::vector<adjacency> adjacent_;
  std::vector<std::int32_t> linePairStart_, linePairs_;
  std::vector<std::int32_t> slotEnds_;  // the two columns of each slot
  std::vector<std::int32_t> pairShared_;
  std::vector<char> pairStrict_, typeTwo_;
  std::vector<std::int32_t> crossings_;
  std::int64_t typeTwoCount_ = 0, typeTwoSum_ = 0;
  // What the erasures flipped (a slot s as s, a column c's type-II flag as
  // -1 - c), and per trailed line where its flips begin (tracked mode).
  std::vector<std::int32_t> flips_, flipStart_;
  std::size_t flipCount_ = 0;  // entries of flips_ in use

  // Counts saved before large erasures (counted and scanned modes), latest
  // last: hits_, distinct_, candidateAt_, candidates_ and pairShared_ in
  // turn from savedData_[at].
  std::vector<savedCounts> saved_;
  std::vector<std::int32_t> savedData_;

  // The scan's scratch: per column, marks valid where stamp_ equals the
  // generation, with the lines shared with the column under test.
  std::vector<std::uint32_t> stamp_;
  std::vector<std::int32_t> shared_, marked_;
  std::vector<std::int32_t> sharedLines_;  // disjointLinesBound's second pass

  // Where the columns fit in a few words: each line's indexed columns as
  // words of bits (maskWords_ per line), the columns of one present line
  // (distinct_ 1) likewise.
  std::size_t maskWords_ = 0;
  std::vector<std::uint64_t> lineMasks_, onceBits_;
  // Tracked mode with masks: per column the exclusive or of its present
  // lines' numbers (the one present line when there is one), per line how
  // many of its columns no other present line holds, and the present lines
  // with one or more such columns as bits like liveBits_.
  bool aloneKept_ = false;
  std::vector<std::int32_t> holderXor_, privateCount_;
  std::vector<std::uint64_t> aloneBits_;

  // Masked mode: per column the lines holding it (liveBits_.size() words
  // each), whether some line holds it twice or more, and whether the counts
  // are those of the present lines; the sets of the columns hit twice or
  // more, in the order of candidates_, for the query.
  std::vector<std::uint64_t> columnLines_, candidateLines_;
  std::vector<char> repeated_;
  bool countsFresh_ = true;
  std::uint32_t generation_ = 0;
};

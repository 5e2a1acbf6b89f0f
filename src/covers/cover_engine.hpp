// The search behind findMinimumCovers for one connected part of H: the rank,
// the number and the weighted number of its minimum covers, a listing of
// the lexicographically first of them and weighted draws among them.
//
// The engine works on the part's lines after the reductions of
// covers/reductions.hpp, over classes of twin columns: a class column
// counts as many covers as it has members and weighs their sum, and the
// listing and the draws put the members back.
//
// A residual sub-problem is the set of lines not yet hit, each restricted to
// its undecided columns. The engine chooses the forced columns (the last
// undecided column of a line), or else branches on the column that hits
// most lines (chosen, then excluded); it splits what is left into connected
// components and solves each on its own: a component's minimum covers are
// the unions of one minimum cover of each of its own components, so ranks
// add and counts multiply. Each solved component is kept in a cache, keyed
// by its lines and undecided columns, so a component met again along
// another path costs one look-up: this is what counts millions of covers
// without meeting them one by one. A component is cut once a lower bound
// exceeds the rank still allowed: a packing of lines that share no undecided
// column; where some line has three or more, a Lagrangian bound of the
// relaxed cover, whose multipliers (one per line) a few subgradient steps
// tune from the values the last component left; or, for its lines of two
// undecided columns, a largest matching of their bipartite double cover
// read as vertex-disjoint paths and cycles, which is at least the ceiling
// of the relaxed cover. The cut is never taken on equality, so ties
// survive and the counts stay exact. The whole part is searched under
// bounds rising from its packing bound, so the first bound that admits a
// cover is its rank and every cut is as tight as it can be. Counting
// never drops a dominated column (one whose open lines all hold another
// undecided column), since it can be in a minimum cover; proving the rank
// alone does, at every node, with the columns that the drops force, which
// keeps the rank and turns long paths and closed neighbourhoods into short
// searches; on graph components (lines of two columns each) it also
// takes the columns that dominate a neighbour, and branches on a column of
// two lines where none has four, else with mirrors; a cover found by local
// search settles the rank once the rising bounds reach its size. Counting
// borrows that search, less these graph rules and the local search, as a
// probe: before a component is branched on, a search of its rank alone of
// a few dozen nodes may prove the rank past the bound and cut it, where
// sampled components show that
// this saves more nodes than it costs; and the whole part, under each
// rising bound, is first searched for its rank alone while that stays
// cheap. What a probe proves is kept in the cache as lower bounds only.
// A part whose column graph is narrow is counted instead by elimination
// over its columns (width_count.hpp), where that gives the same values.
//
// Listing puts the covers in ascending lexicographic order of their
// member columns. A part that is narrow along its columns' ascending
// order is listed with no search, one column at a time by passes of
// states over that order (ordered_listing.hpp), needing nothing of the
// cache; the others follow the count. Each exact cache entry notes the
// column the count branched on and which of its branches hold minimum covers, so the
// listing follows the count's own splits without branching or solving
// again. A part with few enough covers (up to 16 times the cap, within the
// memory left) spells each out once along those splits, which the cache
// answers, and sorts them. Otherwise the listing goes from
// one cover to the next: the next after C is the first cover that agrees
// with C below one of its members m and leaves m out (its class may take a
// later member), for the largest m that has one. Such a query is answered
// on the residual of C's members below m where the cache knows its
// components or a bound rules it out; else the residual is solved, or the
// whole part is asked for its first cover with the members below m
// required and the others above m, along the search's own splits, which
// the cache answers (whichever of the two has cost less work so far). The
// first cover of a component under such constraints is the smaller of the
// first covers of the two branches at the search's branch column, and
// each query keeps its number of covers, so once all of them are listed
// its members are not asked again. A draw retraces the splits too, taking
// each branch with probability proportional to its weighted count.
//
// All state lives in arrays sized once (the trail is the recursion itself:
// every decision is undone on return), component line and column lists in
// two stacks that grow only while the recursion deepens. The cache is
// bounded by a shared memory budget and cleared when it would pass it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "covers/cover_local_search.hpp"
#include "covers/listing_unions.hpp"
#include "covers/ordered_listing.hpp"
#include "covers/wide_count.hpp"
#include "covers/width_count.hpp"

namespace tarvex {

#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TARVEX_ADDRESS_SANITIZER
/// Under the address sanitizer a level's frames are several times larger
/// (about 2.4 KB measured), so fewer levels fit a thread's own stack and
/// each level on a large stack is given more.
constexpr std::int32_t kCoverInlineDepth = 1000;
constexpr std::size_t kCoverStackPerLevel = 8192;
#else
/// Deepest nesting of the search, the listing and the draws on a stack of
/// unknown size (the calling thread's own): under 1 KB of stack a level, so
/// a few MB in all, well inside a thread's usual 8 MB.
constexpr std::int32_t kCoverInlineDepth = 4000;
/// Stack bytes that one level of the search, the listing or a draw takes at
/// most on a large stack (control/large_stack.hpp): 720 bytes measured in
/// the search and 770 in the listing of the deepest instances, with margin.
constexpr std::size_t kCoverStackPerLevel = 1024;
#endif
/// Stack that a search on a large stack keeps free below its deepest level,
/// for the work that does not nest (the unions of a listing, a sort).
constexpr std::size_t kCoverStackReserve = std::size_t{512} << 10;

/// Bytes the caches of one solve may hold together, shared by its engines.
struct coverMemory {
  std::size_t limit = 0;  ///< bytes allowed
  std::size_t used = 0;   ///< bytes held now
};

/// The value of a residual sub-problem under an upper bound on its rank; its
/// counts and weights go on past the range of a long double (wide_count.hpp).
struct coverValue {
  bool within = false;    ///< rank <= the bound asked; else only lower is known
  std::int32_t rank = 0;  ///< the rank when within, else a lower bound on it
  wideCount count = 0;    ///< number of minimum covers, when within
  wideCount weight = 0;   ///< sum over them of the product of column weights, when within
};

class coverEngine {
 public:
  /// lines: columns 0..columns-1 each, none empty; weights: one per
  /// column, or none for weights of 1.
  coverEngine(std::int32_t columns, const std::vector<std::vector<std::int32_t>>& lines,
              std::vector<long double> weights, coverMemory* memory);
  ~coverEngine();
  coverEngine(const coverEngine&) = delete;
  coverEngine& operator=(const coverEngine&) = delete;

  /// Solves the whole part; false when searchShouldStop() stopped it. With
  /// countCovers false only the rank is proven: a branch is cut once it
  /// cannot beat the best rank found, ties included, so count() and weight()
  /// mean nothing and list() and draw() must not be called.
  bool solve(bool countCovers = true);
  std::int32_t rank() const { return rank_; }
  wideCount count() const { return count_; }
  wideCount weight() const { return weight_; }
  bool stopped() const { return stopped_; }
  /// Sub-problems visited so far.
  std::uint64_t nodes() const { return nodes_; }
  /// Whether narrow components are counted by elimination (width_count.hpp),
  /// as they are by default; the values, listings and draws are the same.
  void countNarrowByElimination(bool on) { widthCounter_.enable(on); }
  /// Whether a count that passes kCountAloneAfter nodes (or `after`) may
  /// begin again by its own search (cover_count_branching.cpp): only for a
  /// count that nothing lists or draws after it, since the listing and the
  /// draws retrace the count's splits.
  static constexpr std::uint64_t kCountAloneAfter = std::uint64_t{1} << 16;
  void branchForCountAlone(bool on, std::uint64_t after = kCountAloneAfter) {
    countAlone_ = on;
    countAloneAfter_ = after;
  }

  /// Readies the listing along the columns' order (ordered_listing.hpp)
  /// before solve(); true when the part is narrow enough for it, and then
  /// list() needs nothing of the search's cache. budget: the states
  /// allowed in all and at one cut, when not the default caps (0).
  bool planOrderedListing(std::size_t budget = 0);
  /// The first `cap` minimum covers of the part in ascending lexicographic
  /// order; call after solve(). Empty when a stop came first (see stopped()).
  coverList list(std::size_t cap);
  /// One minimum cover of the part, drawn with probability proportional to
  /// the product of its columns' weights; call after solve(). uniform()
  /// returns doubles in [0,1).
  std::vector<std::int32_t> draw(const std::function<double()>& uniform);

 private:
  friend class coverEngineProbe;  ///< the native tests' view of the bounds
  /// Lines and undecided columns of a residual component: ranges of the stacks.
  struct component {
    std::size_t lineBegin, lineEnd, colBegin, colEnd;
  };
  /// How an exact value was found when it branched: the branch column, and
  /// which of its branches hold minimum covers, so the listing follows the
  /// same split without solving either branch again.
  struct splitNote {
    std::int32_t column = -1;   ///< -1: no branch (forced columns, one line, a bound)
    std::uint8_t branches = 0;  ///< kThroughHolds | kWithoutHolds
  };
  static constexpr std::uint8_t kThroughHolds = 1, kWithoutHolds = 2;
  /// One cache entry: an exact value, or a lower bound on the rank. The
  /// split note sits in the padding, so an entry is no larger with it.
  struct slot {
    std::uint64_t hash = 0;
    std::size_t keyAt = 0;
    std::uint32_t keyLength = 0;
    bool exact = false;
    std::uint8_t branches = 0;  ///< of the split note
    /// 1 + what lowerBound gives for the component at any budget from it
    /// up, where that needs no tuned multipliers; 0 when not known.
    std::uint16_t bounded = 0;
    std::int32_t rank = 0;
    std::int32_t column = -1;  ///< of the split note
    packedCount count, weight;
  };

  void nextEpoch();
  void choose(std::int32_t c);
  void unchoose(std::int32_t c);
  void exclude(std::int32_t c);
  void unexclude(std::int32_t c);
  struct listFrame;
  struct listWalk;
  /// The first minimum cover of a component under the listing's
  /// constraints, whether there is one, and how many there are.
  struct firstKept {
    bool holds = false;
    long double count = 0;
    std::vector<std::int32_t> cover;
  };
  /// What the cache tells of a component the listing meets: its rank, and
  /// where its entry is exact (noted), its number of covers and its split.
  struct knownComponent {
    std::int32_t rank = 0;
    bool noted = false;
    long double whole = -1;
    splitNote split;
  };
  knownComponent knownOrSolved(const component& k, std::int32_t bound);
  std::int32_t allowedFirst(std::int32_t c) const;
  long double allowedCount(std::int32_t c) const;
  std::int32_t requiredIn(std::size_t first, std::size_t last) const;
  void keepFirst(std::vector<std::int32_t> key, const firstKept& first);
  void dropFirsts();
  coverValue cachedRank(std::size_t first, std::size_t last);
  bool solvedHolds(std::size_t first, std::size_t last, std::int32_t rank);
  bool appendFirsts(std::size_t first, std::size_t last, std::int32_t rank, firstKept& into);
  bool firstOfChildren(std::size_t first, std::size_t last, std::int32_t rank,
                       std::int32_t required, firstKept& into);
  firstKept firstOfBranches(const component& k, std::int32_t rank, long double whole,
                            std::int32_t required, const splitNote& split);
  bool firstOfResidual(const component& k, std::int32_t rank, std::int32_t required,
                       firstKept& into, bool known);
  /// bound: the rank of the residual that k is a component of, at least k's.
  firstKept firstCover(const component& k, std::int32_t bound);
  firstKept firstOfPart(std::int32_t required);
  coverList takeOrdered(std::size_t cap);
  void settleListed(std::int32_t c);
  void moveAbove(std::int32_t x);
  firstKept firstOfResidualListed(std::int32_t required, std::int32_t budget);
  bool nextListed(listWalk& walk);
  bool spellResidual(const component& k, std::int32_t rank, std::vector<coverList>& lists,
                     long double* count, bool holds = false);
  coverList spellCovers(const component& k, std::int32_t bound);
  void drawChildren(const component& k, std::int32_t rank, const std::function<double()>& uniform,
                    std::vector<std::int32_t>& cover);
  void drawComponent(const component& k, std::int32_t rank, const std::function<double()>& uniform,
                     std::vector<std::int32_t>& cover);
  template <typename Visit>
  void forEachChild(const component& k, std::int32_t rank, Visit&& visit);
  wideCount branchWeight(const component& k, std::int32_t rank, std::int32_t c, bool take);
  /// changed: the columns decided on parent since it was found, if any,
  /// which may let the split be seen without a walk of all of it.
  std::size_t findComponents(const component& parent, const std::int32_t* changed = nullptr,
                             std::size_t changes = 0);
  bool staysWhole(const component& parent, const std::int32_t* changed, std::size_t changes);
  std::int32_t mergeRoot(std::int32_t s);
  /// lower: a lower bound on the rank of k, or -1 to bound it after the cache look-up.
  coverValue solveComponent(component k, std::int32_t lower, std::int32_t bound);
  /// Component k as the count by elimination reads it.
  widthComponent widthView(const component& k) const;
  coverValue solveAll(std::size_t first, std::size_t last, std::int32_t bound);
  coverValue solveForced(const component& k, std::int32_t bound);
  std::int32_t chooseForced(const component& k, wideCount& weight, wideCount& count);
  std::int32_t drawMember(std::int32_t c, const std::function<double()>& uniform) const;
  /// least: a lower bound on the rank of k.
  coverValue branchOn(const component& k, std::int32_t c, std::int32_t least, std::int32_t bound);
  coverValue childrenAfter(const component& k, std::int32_t bound,
                           const std::int32_t* changed = nullptr, std::size_t changes = 0);
  std::int32_t openDegree(std::int32_t c);
  void nextDegreeEpoch();
  bool dominated(std::int32_t c);
  std::size_t excludeDominated(const component& k);
  std::int32_t followDominance(std::size_t from);
  coverValue withoutDominated(const component& k, std::int32_t lower, std::int32_t bound);
  bool probeSpent();
  coverValue rankProbe(const component& k, std::int32_t lower, std::int32_t bound,
                       std::uint64_t nodes);
  coverValue probedSearch(const component& k, std::int32_t lower, std::int32_t bound);
  coverValue probedWhole(const component& all, std::int32_t bound);
  std::int32_t packingBound(const component& k, std::int32_t budget);
  std::int32_t lowerBound(const component& k, std::int32_t budget);
  /// Whether the last lowerBound read the Lagrangian multipliers, which it
  /// tunes: its value then depends on more than the component.
  bool tunedBound_ = false;
  std::int32_t pairBound(const component& k);
  void relaxationLayout(const component& k);
  double relaxedValue(std::size_t columns);
  double plusNegativeCosts(double value, std::size_t columns) const;
  std::int32_t relaxedBound(const component& k, std::int32_t budget);
  std::int32_t pairGraph(const component& k);
  void nextSeenStamp();
  bool augment(std::int32_t root);
  std::int32_t matchingPieces(std::int32_t columns);
  std::int32_t leastBlockingLine(std::int32_t c) const;
  void packLine(std::int32_t l);
  void bucketInsert(std::int32_t c);
  void bucketRemove(std::int32_t c);
  std::int32_t shortestFirstPacking(const component& k);
  std::int32_t branchColumn(const component& k);
  void countOrder();
  bool solveCountAlone();
  bool countSpent();
  bool graphComponent(const component& k) const;
  std::int32_t graphBranchColumn(const component& k);
  bool adjacentOpen(std::int32_t a, std::int32_t b) const;
  void openNeighbours(std::int32_t c);
  std::int32_t otherOpen(std::int32_t l, std::int32_t c) const;
  std::int32_t sharedLines();
  std::size_t chooseMirrors(std::int32_t c);
  coverValue branchWithMirrors(const component& k, std::int32_t c, std::int32_t least,
                               std::int32_t bound);
  std::int32_t chooseDominating(const component& k);
  std::int32_t pairColumn(const component& k);
  coverValue branchOnPair(const component& k, std::int32_t v, std::int32_t least,
                          std::int32_t bound);
  coverValue graphRank(const component& k, std::int32_t lower, std::int32_t bound);
  std::int32_t middleColumn(const component& k);
  /// Components of more lines than this branch on separators first when
  /// counting (see eliminationOrder), smaller ones on the column of most
  /// short lines: on small ones the bound prunes more than splitting saves.
  static constexpr std::size_t kSplitLines = 200;
  /// Walks staysWhole starts at most: past that the full walk is cheaper.
  static constexpr std::size_t kMostWalks = 32;
  /// staysWhole is tried while it finds one component in this many calls or
  /// fewer, else once in kWholeRetry calls.
  static constexpr std::uint64_t kWholeShare = 4, kWholeRetry = 16;
  /// Bounds kept with a cache entry are below this (see slot::bounded).
  static constexpr std::int32_t kMostKeptBound = 65535;
  /// Counts one level of nesting while alive; throws std::length_error
  /// past kCoverInlineDepth levels, or on a large stack once less than
  /// kCoverStackReserve of it is left or listBytes() and the stack in use
  /// pass the caches' limit.
  class depthGuard {
   public:
    explicit depthGuard(coverEngine& engine);
    ~depthGuard();
    depthGuard(const depthGuard&) = delete;
    depthGuard& operator=(const depthGuard&) = delete;

   private:
    coverEngine& engine_;
  };
  std::size_t listBytes() const;
  void eliminationOrder();
  std::int32_t greedyBound();
  std::int32_t localUpper(std::int32_t floor, std::uint64_t nodes, std::uint64_t reads);
  bool pollStop();

  std::uint64_t makeKey(const component& k);
  bool sameKey(const slot& s) const;
  slot* lookup(std::uint64_t hash);
  void store(std::uint64_t hash, const coverValue& v, splitNote split);
  bool charge(std::size_t bytes);
  bool makeRoom(std::size_t length, bool mayClear);
  void append(std::uint64_t hash, const coverValue& v, splitNote split);
  void keepBound(std::uint64_t hash, std::int32_t rank);
  void rehash(std::size_t slots);
  void clearCache();

  std::int32_t columns_ = 0, lineCount_ = 0;
  /// The reduced lines and their transpose, compressed.
  std::vector<std::int32_t> lineStart_, lineCols_, colStart_, colLines_;
  std::vector<long double> weights_;       ///< of each class column: its members' sum
  std::vector<long double> multiplicity_;  ///< members of each class column
  /// Members of class column k: members_[memberStart_[k] .. memberStart_[k+1]),
  /// ascending part columns, and the weight of each part column.
  std::vector<std::int32_t> memberStart_, members_;
  std::vector<long double> memberWeights_;
  std::vector<std::int32_t> elimination_;  ///< branching rank of each column, higher first
  std::vector<std::uint8_t> decided_;      ///< 0 undecided, 1 chosen, 2 excluded
  std::vector<std::int32_t> hitBy_;        ///< chosen columns in each line
  std::vector<std::int32_t> open_;         ///< undecided columns of each line
  std::vector<std::uint32_t> lineMark_, colMark_;
  std::vector<std::int32_t> colDegree_;  ///< scratch of packingBound
  /// The Lagrangian multiplier of each line, kept from one bound to the
  /// next as a warm start, and the reduced cost of each column (scratch).
  std::vector<double> multiplier_, reduced_, gradient_;
  /// Scratch of the Lagrangian bound: the undecided columns of a
  /// component's lines by position among its columns, the position of each
  /// column, and the lines' multipliers in the order of the lines.
  std::vector<std::int32_t> relaxStart_, relaxCols_, relaxLocal_;
  std::vector<double> relaxMultiplier_;
  /// Scratch of findComponents: component of each line and column, and the
  /// walk over lines and then columns (one slot each; staysWhole's walk too);
  /// queue_ is the walk of middleColumn.
  std::vector<std::int32_t> lineLabel_, colLabel_, lineQueue_, queue_;
  std::vector<std::int32_t> colParent_;  ///< scratch of middleColumn
  /// Scratch of staysWhole: for each start of its walk, the start it was
  /// merged into and the steps of the walk from it still queued.
  std::array<std::int32_t, kMostWalks + 1> mergeParent_{}, mergeQueued_{};
  /// Calls of staysWhole and those that found one component; calls passed over.
  std::uint64_t wholeTried_ = 0, wholeFound_ = 0, wholeTurn_ = 0;
  std::int32_t depth_ = 0;  ///< current nesting, see depthGuard
  /// Scratch of packingBound: columns in buckets by degree, doubly linked.
  std::vector<std::int32_t> bucketHead_, bucketNext_, bucketPrev_;
  std::int32_t lowest_ = 0;
  /// Scratch of pairBound: the graph of the two-column lines over the
  /// positions of the component's columns (position of each column, and the
  /// neighbours of each position), a matching of its bipartite double cover
  /// (position as left end, position as right end), the right ends met by
  /// the current search, and its explicit stack.
  std::vector<std::int32_t> colPosition_, pairStart_, pairAdjacent_;
  std::vector<std::int32_t> mateLeft_, mateRight_;
  std::vector<std::uint32_t> rightSeen_;
  std::uint32_t seenStamp_ = 0;
  struct augmentFrame {
    std::int32_t column, at, via;
  };
  std::vector<augmentFrame> augmentStack_;
  std::uint32_t epoch_ = 0;
  std::int32_t uncoveredCount_ = 0;
  std::int32_t emptied_ = 0;  ///< lines not hit with no undecided column left
  std::vector<std::int32_t> lineStack_, colStack_, forcedStack_, lowerStack_, dominatedStack_;
  std::vector<std::int32_t> mirrorStack_;  ///< mirrors chosen with a branching column
  /// Scratch of the graph branching: the neighbours of a column, the
  /// columns two lines away and how many neighbours each shares with it.
  std::vector<std::int32_t> around_, twoAway_, twoAwayCount_;
  std::vector<std::uint32_t> twoAwayStamp_;
  std::uint32_t twoAwayEpoch_ = 0;
  std::vector<component> compStack_;
  std::vector<slot> entries_;           ///< the cache's entries, in the order stored
  std::vector<std::uint32_t> table_;    ///< 1 + the position of an entry, or 0 for none
  std::vector<std::int32_t> keys_;      ///< the keys of the entries, one after another
  std::vector<std::int32_t> key_;       ///< the key being looked up or stored
  std::vector<std::int32_t> missing_;   ///< scratch of makeKey: the missing columns
  std::vector<std::int32_t> keyStack_;  ///< keys of the components being solved, innermost last
  /// The split of the last branchOn and its nesting (depth_), for the store
  /// of its component; a depth other than the storing level's means no split.
  splitNote lastSplit_;
  std::int32_t lastSplitDepth_ = -1;
  /// Hash of a cache key, for the first covers kept by the listing.
  struct keyHash {
    std::size_t operator()(const std::vector<std::int32_t>& key) const;
  };
  /// First covers of the components met by the listing, by key and constraints.
  std::unordered_map<std::vector<std::int32_t>, firstKept, keyHash> firsts_;
  std::size_t firstBytes_ = 0;  ///< bytes of firsts_ counted in memory_
  /// The listing's constraints: the member each class column must take, or
  /// -1; a class column without one may take its members above listAbove_.
  std::vector<std::int32_t> listRequired_;
  std::int32_t listAbove_ = -1;
  std::vector<std::int32_t> byLast_;  ///< class columns by their last member, ascending
  /// The work of the two ways of the listing to a residual the cache does
  /// not know: solves and their nodes, asks of the part and their first covers.
  struct listWork {
    std::uint64_t solves = 0, solveWork = 0, asks = 0, askWork = 0, firsts = 0;
  };
  listWork listed_;
  std::vector<std::int32_t> classOf_;  ///< class column of each member, for the listing
  coverMemory* memory_ = nullptr;
  std::size_t charged_ = 0;  ///< bytes of this cache counted in memory_
  std::int32_t rank_ = 0;
  wideCount count_ = 0, weight_ = 0;
  bool stopped_ = false;
  bool rankOnly_ = false;    ///< solve() proves the rank alone
  bool countAlone_ = false;  ///< see branchForCountAlone
  /// solveCountAlone is under way; the count's rising bounds start here;
  /// today's search under it stops past countUntil_ nodes.
  bool countAloneRunning_ = false;
  std::int32_t countFrom_ = 0;
  std::uint64_t countUntil_ = ~std::uint64_t{0}, countAloneAfter_ = kCountAloneAfter;
  /// A probe of the rank alone is under way (see probedSearch), and it ran
  /// out of nodes past probeUntil_.
  bool probing_ = false, abandoned_ = false;
  std::uint64_t probeUntil_ = 0;
  /// What probing is learnt to cost and save, in nodes, per size of component.
  struct probeSize {
    std::uint64_t turn = 0, next = 1, interval = 16;      ///< components met; next sample
    std::uint64_t probes = 0, samples = 0, searched = 0;  ///< nodes counting took at samples
    double cost = 0, saved = 0;                           ///< nodes in all probes; saved at samples
  };
  std::array<probeSize, 24> probeSizes_{};
  /// Scratch of dominated(): open degrees counted in this degreeEpoch_, and
  /// how many open lines of the column tried hold each column.
  std::vector<std::uint32_t> degreeStamp_, holdStamp_;
  std::vector<std::int32_t> degreeCache_, holdCount_;
  std::uint32_t degreeEpoch_ = 0, holdEpoch_ = 0;
  std::uint64_t dominanceReads_ = 0;  ///< entries of lines dominated() read
  std::uint64_t learning_ = 0;        ///< nodes of the probes that sampled
  /// Nodes the next probe of the whole part may take (see probedWhole): 0
  /// before the first, all ones once one ran out; and the nodes of a count
  /// under one bound that start them, the fewest they are allowed.
  std::uint64_t wholeProbes_ = 0, wholeFloor_ = 64;
  bool wholeLearnt_ = false;  ///< whether probing the whole part was learnt to pay
  /// The covers of the whole part that the proof of the rank alone finds
  /// by local search, begun once that proof costs enough (see localUpper).
  std::unique_ptr<coverLocalSearch> local_;
  /// Nodes a search under one bound takes before the local search begins:
  /// below that the rising bounds settle the rank at once.
  std::uint64_t localFloor_ = 16;
  std::uint64_t nodes_ = 0;
  widthCounter widthCounter_;     ///< which components are counted by elimination
  orderedListing ordered_;        ///< the listing along the columns' order, when planned
  std::size_t orderedBytes_ = 0;  ///< bytes of ordered_ counted in memory_
  /// Calls of chooseDominating, those that chose a column, calls passed over.
  std::uint64_t dominatingTried_ = 0, dominatingFound_ = 0, dominatingTurn_ = 0;
};

}  // namespace tarvex

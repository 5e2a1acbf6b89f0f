// Lets the caller of a long search stop it early. A caller installs a poll
// function for the duration of one solve with scopedSearchPoll; the searches
// call searchShouldStop() once per node, which asks the poll function every
// kSearchPollInterval nodes. Once a poll says stop, every later call says
// stop too, so the recursion unwinds through ordinary returns and releases
// its copies on the way. Without an installed poll function nothing is ever
// stopped and the cost is one counter per node. The searches also count their
// nodes per thread, so a benchmark can report how much of a tree it visited.
#pragma once

#include <cstdint>

namespace tarvex {

// Nodes between two polls: frequent enough for an interrupt to take effect
// within a fraction of a second, rare enough that polling costs nothing.
constexpr std::uint32_t kSearchPollInterval = 4096;

using searchPoll = bool (*)(void* data);

// True when the installed poll function has asked the search to stop.
bool searchShouldStop();

// True when a poll function installed in this thread asked to stop.
bool searchWasStopped();

// Counts one node of the decomposition in this thread. Allocates nothing and
// affects nothing but the count that searchNodeCount reads.
void countSearchNode();

// Nodes counted in this thread since the last resetSearchNodeCount (or since
// the thread started).
std::uint64_t searchNodeCount();

// Sets this thread's node count back to 0.
void resetSearchNodeCount();

// Installs poll (called with data) until the object goes out of scope, and
// restores what was installed before.
class scopedSearchPoll {
 public:
  scopedSearchPoll(searchPoll poll, void* data);
  ~scopedSearchPoll();
  scopedSearchPoll(const scopedSearchPoll&) = delete;
  scopedSearchPoll& operator=(const scopedSearchPoll&) = delete;

 private:
  searchPoll previousPoll_;
  void* previousData_;
  bool previousStopped_;
  std::uint32_t previousCountdown_;
};

// While alive, a disjoint block refused for its size is recorded here
// instead of being written to "Js.txt": a solve that works on data held in
// memory (the R-object solve) must not leave files in the working directory,
// and its caller learns of the refusal. The console line is printed as
// always.
class scopedRefusalRecord {
 public:
  scopedRefusalRecord();
  ~scopedRefusalRecord();
  scopedRefusalRecord(const scopedRefusalRecord&) = delete;
  scopedRefusalRecord& operator=(const scopedRefusalRecord&) = delete;

  /// Number of blocks refused while this record was installed.
  std::int64_t count() const;
  /// Largest combination count among them; 0 when none was refused.
  std::int64_t largest() const;

 private:
  scopedRefusalRecord* previous_;
  std::int64_t count_ = 0;
  std::int64_t largest_ = 0;
  friend bool recordRefusal(std::int64_t product);
};

// Records a refused block of product combinations in the installed
// scopedRefusalRecord; false when none is installed (the block then goes to
// "Js.txt").
bool recordRefusal(std::int64_t product);

}  // namespace tarvex

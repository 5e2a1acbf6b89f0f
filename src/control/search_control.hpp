// The one way to stop a long computation early. A caller installs a poll
// function for the duration of one solve with scopedSearchPoll; every phase
// that can run long (each search pass, the projection's removal of repeated
// lines, the enumeration of a disjoint block, the exact method) calls
// searchShouldStop() once per step, which asks the poll function every
// kSearchPollInterval steps; a phase whose steps are each long asks at once
// with searchShouldStopNow(). Once a poll says stop, every later call says
// stop too, so the recursion unwinds through ordinary returns and releases
// its copies on the way. The poll function must not throw or long-jump: the
// R boundary installs one that only reads flags (src/r/boundary.hpp).
// Without an installed poll function nothing is ever stopped and the cost is
// one branch per step. The searches also count their nodes per thread, so a
// benchmark can report how much of a tree it visited.
#pragma once

#include <cstdint>

namespace tarvex {

// Steps (search nodes, lines, enumerated scenarios) between two polls. The
// slowest step of the shipped benchmark instances takes tens of microseconds,
// so an interrupt takes effect well within half a second, while a poll (a
// flag read and a clock read) every few thousand steps costs nothing.
constexpr std::uint32_t kSearchPollInterval = 4096;

using searchPoll = bool (*)(void* data);

// One step of a long phase: true when the installed poll function has asked
// to stop (asked every kSearchPollInterval steps).
bool searchShouldStop();

// Asks the installed poll function at once, for a phase whose steps are each
// long; true when it asks to stop (or asked before).
bool searchShouldStopNow();

// Milliseconds after the last poll at which searchShouldStopIfDue asks again.
constexpr int kSearchPollMilliseconds = 50;

// For steps that do not count toward kSearchPollInterval (the scenarios of a
// disjoint block, whose number differs between the passes of one search):
// once kSearchPollMilliseconds have passed since the last poll, asks the
// clock poll installed beside the poll function, and is false otherwise or
// without one. A clock poll only looks (R's flags): the polls that the poll
// function sees are the same with or without these steps.
bool searchShouldStopIfDue();

// True when a poll function installed in this thread asked to stop.
bool searchWasStopped();

// Units of work (values read, kernel values formed) of a numeric loop between
// two polls: about a millisecond of work, so a stop takes effect well within
// half a second while a poll (a flag read and a clock read) costs nothing.
constexpr std::int64_t kWorkPerPoll = std::int64_t{1} << 20;

// For loops whose steps differ in size (samples of any length, rows of any
// width): counts the units of work a loop announces and asks the installed
// poll function at once each time kWorkPerPoll of them have gathered since
// it last asked. Without an installed poll function it never stops.
class workPoll {
 public:
  /// True when the poll says stop (now or before), with units about to be done.
  bool shouldStop(std::int64_t units) {
    gathered_ += units;
    if (gathered_ < kWorkPerPoll) return searchWasStopped();
    gathered_ = 0;
    return searchShouldStopNow();
  }

 private:
  std::int64_t gathered_ = 0;
};

// Counts one node of the decomposition in this thread. Allocates nothing and
// affects nothing but the count that searchNodeCount reads.
void countSearchNode();

// Nodes counted in this thread since the last resetSearchNodeCount (or since
// the thread started).
std::uint64_t searchNodeCount();

// Sets this thread's node count back to 0.
void resetSearchNodeCount();

// Adds nodes counted elsewhere (a worker thread of this one) to this thread's count.
void addSearchNodes(std::uint64_t nodes);

// Installs poll (called with data) until the object goes out of scope, and
// restores what was installed before; clockPoll, when given, is what
// searchShouldStopIfDue asks.
class scopedSearchPoll {
 public:
  scopedSearchPoll(searchPoll poll, void* data, searchPoll clockPoll = nullptr);
  ~scopedSearchPoll();
  scopedSearchPoll(const scopedSearchPoll&) = delete;
  scopedSearchPoll& operator=(const scopedSearchPoll&) = delete;

 private:
  searchPoll previousPoll_;
  searchPoll previousClockPoll_;
  void* previousData_;
  bool previousStopped_;
  std::uint32_t previousCountdown_;
  std::int64_t previousLastPoll_;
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

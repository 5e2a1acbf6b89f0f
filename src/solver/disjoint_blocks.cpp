// Disjoint-block solver. When the lines still to be hit share no column,
// every choice of one column per line is a scenario, all of the same rank, so
// they are listed directly instead of being searched for. The enumeration is
// an odometer over one choice per line, writing and clearing the chosen
// columns in a single working scenario, so it needs memory only for the
// choices and that scenario besides the results. A block with more
// combinations than the limit is refused with a console line and a one-number
// file "Js.txt", and the caller goes on without that block's scenarios.
#include "solver/disjoint_blocks.hpp"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "control/search_control.hpp"
#include "model/console.hpp"
#include "model/text_file.hpp"

namespace {

// Scenarios between two clock reads of the stop poll, less one (a mask).
constexpr std::uint32_t kScenariosPerClockRead = 255;

// Scenarios enumerated in this thread, over all blocks: a search may hand
// thousands of small blocks to the enumeration.
thread_local std::uint32_t scenariosTaken = 0;

constexpr std::int64_t kProductCeiling = std::numeric_limits<std::int64_t>::max();

// Sets the working scenario at the column of position `choice` in `line`.
void mark(indexVector& working, const indexVector& line, std::int32_t choice, std::int32_t value) {
  const std::int32_t column = line[static_cast<std::size_t>(choice)];
  working[static_cast<std::size_t>(column)] = value;
}

// The lines by position, so the odometer can step back and forth.
std::vector<const indexVector*> linesByPosition(const lineList& H) {
  std::vector<const indexVector*> lines;
  for (const indexVector& line : H) lines.push_back(&line);
  return lines;
}

}  // namespace

void enumerateDisjointLines(const std::vector<const indexVector*>& lines, const indexVector& J,
                            const std::function<void(const indexVector&)>& take) {
  const std::size_t last = lines.size() - 1;
  indexVector working = J;
  std::vector<std::int32_t> choice(lines.size(), -1);
  std::size_t j = 0;
  for (;;) {
    const indexVector& line = *lines[j];
    if (choice[j] >= 0) mark(working, line, choice[j], 0);
    if (++choice[j] == static_cast<std::int32_t>(line.size())) {
      choice[j] = -1;
      if (j == 0) return;
      --j;
      continue;
    }
    mark(working, line, choice[j], 1);
    if (j == last) {
      take(working);
      // Taking a scenario copies p entries and may check it against every
      // line, so a long enumeration asks for a stop on the clock, leaving
      // the search's own count of polls alone.
      if ((++scenariosTaken & kScenariosPerClockRead) == 0 && tarvex::searchShouldStopIfDue()) {
        return;
      }
    } else {
      ++j;
    }
  }
}

namespace {

// The exact product of the sizes, 0 for an empty line, saturating at the
// ceiling; works on lines and on their addresses alike.
template <typename Lines, typename SizeOf>
std::int64_t sizeProduct(const Lines& lines, SizeOf sizeOf) {
  std::int64_t product = 1;
  for (const auto& line : lines) {
    if (sizeOf(line) == 0) return 0;
  }
  for (const auto& line : lines) {
    const auto size = static_cast<std::int64_t>(sizeOf(line));
    product = product > kProductCeiling / size ? kProductCeiling : product * size;
  }
  return product;
}

}  // namespace

std::int64_t disjointSizeProduct(const lineList& H) {
  return sizeProduct(H, [](const indexVector& line) { return line.size(); });
}

void solveDisjointH(const lineList& H, const indexVector& J, lineList& Js) {
  solveDisjointLines(linesByPosition(H), J, Js);
}

std::int64_t disjointLinesProduct(const std::vector<const indexVector*>& lines) {
  return sizeProduct(lines, [](const indexVector* line) { return line->size(); });
}

void refuseDisjointLines(const std::vector<const indexVector*>& lines, std::int64_t product) {
  for (const indexVector* line : lines) {
    tarvex::consolePrintf("%d ", static_cast<int>(line->size()));
  }
  tarvex::consolePrintf("Total size of H larger than %" PRId64 "! Aborted.\n", product);
  if (tarvex::recordRefusal(product)) return;
  textFileWriter file("Js.txt");
  file.number(product);
  file.commit();
}

void solveDisjointLines(const std::vector<const indexVector*>& lines, const indexVector& J,
                        lineList& Js) {
  if (lines.empty()) return;
  const std::int64_t product = disjointLinesProduct(lines);
  if (product > kDisjointEnumerationLimit) {
    refuseDisjointLines(lines, product);
    return;
  }
  if (product == 0) return;
  enumerateDisjointLines(lines, J, [&Js](const indexVector& scenario) { Js.push_back(scenario); });
}

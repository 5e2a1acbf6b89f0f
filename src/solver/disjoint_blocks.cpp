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
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kProductCeiling = std::numeric_limits<std::int64_t>::max();

void refuse(const lineList& H, std::int64_t product) {
  for (const indexVector& line : H) {
    std::printf("%d ", static_cast<int>(line.size()));
  }
  std::printf("Total size of H larger than %" PRId64 "! Aborted.\n", product);
  std::FILE* file = std::fopen("Js.txt", "w");
  if (file == nullptr) return;
  std::fprintf(file, "%" PRId64 " ", product);
  std::fclose(file);
}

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

void enumerate(const lineList& H, const indexVector& J, lineList& Js) {
  const std::vector<const indexVector*> lines = linesByPosition(H);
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
      Js.push_back(working);
    } else {
      ++j;
    }
  }
}

}  // namespace

std::int64_t disjointSizeProduct(const lineList& H) {
  std::int64_t product = 1;
  for (const indexVector& line : H) {
    if (line.empty()) return 0;
  }
  for (const indexVector& line : H) {
    const auto size = static_cast<std::int64_t>(line.size());
    product = product > kProductCeiling / size ? kProductCeiling : product * size;
  }
  return product;
}

void solveDisjointH(const lineList& H, const indexVector& J, lineList& Js) {
  if (H.empty()) return;
  const std::int64_t product = disjointSizeProduct(H);
  if (product > kDisjointEnumerationLimit) {
    refuse(H, product);
    return;
  }
  if (product == 0) return;
  enumerate(H, J, Js);
}

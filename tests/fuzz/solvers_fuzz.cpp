// Fuzz target of the further solvers, list and array forms, on small inputs
// within their preconditions. The first byte picks the solver, the next two
// the column count (1..10) and the row count (0..8), then one bit per cell;
// with the selector's high bit set one line also gets a column outside
// 0..p-1, which every solver that takes a scenario length must refuse with
// std::out_of_range (the greedy walks, outside that rule, must only stay
// within memory). Each result is checked independently of the
// solver: every scenario a search returns is a 0/1 indicator of length p and
// a cover of the lines; reductions count what they mark and only erase lines
// they hit; the nice-H solver gives disjoint distinct lines covering H.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "fuzz_support.hpp"

namespace {

using namespace tarvex_fuzz;

constexpr std::int32_t kMaxColumns = 10;
constexpr std::int32_t kMaxRows = 8;
// The complete enumeration keeps every cover the walk meets, with no bound:
// it runs only when the product of the line sizes stays below this.
constexpr long long kMaxCompleteWalk = 20000;

struct fuzzInput {
  std::int32_t p;
  lineArray M;     // dense 0/1 rows
  lineList lines;  // their columns, ascending
  bool outOfRange;
};

// The lines of M, with column -1 or p appended to one line when asked.
fuzzInput decode(byteReader& in, bool outOfRange) {
  fuzzInput input;
  input.p = 1 + in.below(kMaxColumns);
  const std::int32_t rows = in.below(kMaxRows + 1);
  input.M = readBitMatrix(in, rows, input.p);
  input.lines = linesOf(input.M);
  input.outOfRange = outOfRange && !input.lines.empty();
  if (input.outOfRange) {
    auto line = input.lines.begin();
    std::advance(line, in.below(rows));
    line->push_back(in.bit() ? input.p : -1);
  }
  return input;
}

// The lines without the out-of-range columns: what the greedy walks are
// checked against.
lineList inRange(const lineList& lines, std::int32_t p) {
  lineList out;
  for (indexVector line : lines) {
    line.erase(
        std::remove_if(line.begin(), line.end(), [p](std::int32_t c) { return c < 0 || c >= p; }),
        line.end());
    out.push_back(line);
  }
  return out;
}

template <typename Scenarios>
void requireCovers(const Scenarios& Js, const lineList& lines, std::int32_t p) {
  require(allIndicators(Js, static_cast<std::size_t>(p)), "scenario is not a p-indicator");
  for (const indexVector& J : Js) require(covers(J, lines), "scenario misses a line");
}

// Lines left are lines of the input, in order; every line gone is hit by J.
void requireReduced(const lineList& before, const lineList& after, const indexVector& J) {
  auto left = after.begin();
  for (const indexVector& line : before) {
    if (left != after.end() && *left == line) {
      ++left;
    } else {
      require(hits(J, line), "a line was erased that the marked columns do not hit");
    }
  }
  require(left == after.end(), "the reduction left a line that was not there");
}

void listDecomposeReturning(const fuzzInput& in) {
  std::int32_t best = in.p;
  const lineList Js = decomposeHR(in.lines, indexVector(in.p, 0), 0, best, true);
  requireCovers(Js, in.lines, in.p);
}

void listDecomposeAppending(const fuzzInput& in) {
  lineList H = in.lines;
  lineList Js;
  std::int32_t best = in.p;
  decomposeHR(H, indexVector(in.p, 0), Js, 0, best, true);
  requireCovers(Js, in.lines, in.p);
}

void listTypeTwo(const fuzzInput& in) {
  lineList H = in.lines;
  indexVector J(in.p, 0);
  indexVector unused;
  std::int32_t rank = 0;
  getMustHitIndexTypeII(H, J, unused, rank);
  require(rank == ones(J), "rank differs from the marked columns");
  requireReduced(in.lines, H, J);
}

// Independent niceness: any two lines are disjoint or equal.
bool nice(const lineList& lines) {
  for (auto a = lines.begin(); a != lines.end(); ++a) {
    for (auto b = std::next(a); b != lines.end(); ++b) {
      indexVector shared;
      std::set_intersection(a->begin(), a->end(), b->begin(), b->end(), std::back_inserter(shared));
      if (!shared.empty() && *a != *b) return false;
    }
  }
  return true;
}

void listNice(const fuzzInput& in) {
  const bool isNice = HIsNice(in.lines);
  const lineList solved = solveNiceH(in.lines, in.p);
  // The independent test needs ascending lines, which -1 at the end breaks.
  if (in.outOfRange) return;
  require(isNice == nice(in.lines), "HIsNice disagrees");
  if (!isNice) return;
  lineList expected;
  for (const indexVector& line : in.lines) {
    if (!line.empty() && std::find(expected.begin(), expected.end(), line) == expected.end()) {
      expected.push_back(line);
    }
  }
  require(solved == expected, "a nice H does not give its distinct lines");
}

void runListSolver(std::uint8_t which, const fuzzInput& in) {
  switch (which % 4) {
    case 0:
      return listDecomposeReturning(in);
    case 1:
      return listDecomposeAppending(in);
    case 2:
      return listTypeTwo(in);
    default:
      return listNice(in);
  }
}

long long sizeProduct(const lineList& lines) {
  long long product = 1;
  for (const indexVector& line : lines) product *= static_cast<long long>(line.size());
  return product;
}

void arrayGreedy(const fuzzInput& in, const lineList& lines) {
  requireCovers(decomposeH(listToVector(in.lines), indexVector(in.p, 0), in.p), lines, in.p);
  requireCovers(decomposeHv1(in.M, static_cast<std::int32_t>(in.M.size()), in.p), lines, in.p);
  if (sizeProduct(lines) <= kMaxCompleteWalk) {
    requireCovers(decomposeHComplete(in.M, static_cast<std::int32_t>(in.M.size()), in.p), lines,
                  in.p);
  }
}

void arrayTypeTwo(const fuzzInput& in, const lineList& lines) {
  lineArray H = listToVector(in.lines);
  indexVector J(in.p, 0);
  indexVector unused;
  std::int32_t count = 0;
  getMustHitIndexTypeII(H, J, unused, count);
  require(count == ones(J), "count differs from the marked columns");
  requireReduced(in.lines, vectorToList(H), J);
  (void)lines;
}

void arrayDecompose(const fuzzInput& in, const lineList& lines) {
  std::int32_t best = in.p;
  const lineArray Js = decomposeHR(listToVector(in.lines), indexVector(in.p, 0), 0, best);
  requireCovers(Js, lines, in.p);
  const lineArray checked = checkJs(listToVector(in.lines), Js);
  require(allDistinct(checked), "checkJs kept a repeat");
  lineArray firsts;
  for (const indexVector& J : Js) {
    if (std::find(firsts.begin(), firsts.end(), J) == firsts.end()) firsts.push_back(J);
  }
  require(checked == firsts, "checkJs is not the first occurrences in order");
}

void runArraySolver(std::uint8_t which, const fuzzInput& in) {
  const lineList lines = inRange(in.lines, in.p);
  if (which % 3 == 0) return arrayGreedy(in, lines);
  try {
    if (which % 3 == 1) {
      arrayTypeTwo(in, lines);
    } else {
      arrayDecompose(in, lines);
    }
  } catch (const std::out_of_range&) {
    require(in.outOfRange, "an array solver refused columns within range");
    return;
  }
  require(!in.outOfRange, "an array solver took a column outside the scenario");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silenceStdout();
  enterTempDir();  // a refused disjoint block writes "Js.txt"
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  byteReader reader(data, size);
  const std::uint8_t selector = reader.next();
  const bool outOfRange = (selector & 0x80u) != 0;
  const fuzzInput in = decode(reader, outOfRange);
  const std::uint8_t which = selector & 0x7fu;
  if (which % 2 == 1) {
    runArraySolver(static_cast<std::uint8_t>(which / 2), in);
    return 0;
  }
  try {
    runListSolver(static_cast<std::uint8_t>(which / 2), in);
  } catch (const std::out_of_range&) {
    require(in.outOfRange, "a list solver refused columns within range");
    return 0;
  }
  require(!in.outOfRange, "a list solver took a column outside the scenario");
  return 0;
}

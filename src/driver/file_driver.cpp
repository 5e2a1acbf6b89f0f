// The driver: one run of the whole scenario machinery on the matrix file of
// the working directory, from reading to the result files. It holds no R
// headers, so native tests run it as they run any other function; the R entry
// point `tests` only guards and calls it.
//
// The matrix is held as one array of cells and its lines packed in one array
// of columns, so that a long matrix of short lines (the reader's cap allows
// 2^24 of them) costs a few bytes per line instead of a list node each; the
// lines are projected from that form, which gives the projection of solveH2,
// and the rest of the solve is solveH2's own (solveProjectedH2).
#include "driver/file_driver.hpp"

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "driver/matrix_reader.hpp"
#include "model/console.hpp"
#include "model/hitting_scenarios.hpp"
#include "model/reductions.hpp"
#include "model/text_file.hpp"
#include "solver/decomposition.hpp"
#include "solver/projection.hpp"
#include "solver/search_control.hpp"
#include "solver/solve.hpp"
#include "solver/validation.hpp"

namespace {

// "matrix1.txt": the counts and every cell, each as "%d ", on one line with
// no line end, as saveMatrix writes it. Returns "" or the failure.
std::string writeMatrixCopy(const matrixCells& matrix) {
  textFileWriter out("matrix1.txt");
  out.number(matrix.rows);
  out.number(matrix.cols);
  for (std::int32_t cell : matrix.cells) out.number(cell);
  if (out.commit()) return std::string();
  return "matrix1.txt: " + out.failureText();
}

// The lines of the matrix as getH makes them: the columns holding exactly 1.
packedLines linesOf(const matrixCells& matrix) {
  packedLines lines;
  lines.starts.reserve(static_cast<std::size_t>(matrix.rows) + 1);
  const auto width = static_cast<std::size_t>(matrix.cols);
  for (std::size_t i = 0; i < static_cast<std::size_t>(matrix.rows); ++i) {
    for (std::size_t j = 0; j < width; ++j) {
      if (matrix.cells[i * width + j] == 1) lines.columns.push_back(static_cast<std::int32_t>(j));
    }
    lines.starts.push_back(lines.columns.size());
  }
  return lines;
}

// Prints the line that names a file not written and keeps the first failure.
void noteFailure(fileDriverOutcome& outcome, const std::string& failure) {
  if (failure.empty()) return;
  tarvex::consolePrintf("cannot write %s\n", failure.c_str());
  if (outcome.failure.empty()) outcome.failure = "cannot write " + failure;
}

fileDriverOutcome readSolveAndWrite() {
  fileDriverOutcome outcome;
  matrixCells matrix = readMatrixFile();
  if (!matrix.refusal.empty()) {
    outcome.failure = matrix.refusal;
    outcome.refused = true;
    outcome.stopped = tarvex::searchWasStopped();
    return outcome;
  }
  tarvex::consolePrintf("%d,%d\n", matrix.rows, matrix.cols);
  noteFailure(outcome, writeMatrixCopy(matrix));
  const std::int32_t p = matrix.cols;
  lineList projection;
  {
    const packedLines lines = linesOf(matrix);
    matrix = matrixCells();
    projection = projectPackedLines(lines, p);
  }
  // A stop asked for between two polls still ends the run before the search
  // and before anything is written.
  if (tarvex::searchShouldStopNow()) {
    outcome.stopped = true;
    return outcome;
  }
  const hittingScenarios result = solveProjectedH2(std::move(projection), p);
  if (tarvex::searchShouldStopNow()) {
    outcome.stopped = true;
    return outcome;
  }
  result.show();
  noteFailure(outcome, result.saveFileReporting("MHGI.txt", "HHJs.txt"));
  return outcome;
}

}  // namespace

fileDriverOutcome runFileDriver() {
  const std::clock_t start = std::clock();
  const fileDriverOutcome outcome = readSolveAndWrite();
  if (outcome.stopped || outcome.refused) return outcome;
  const std::clock_t end = std::clock();
  // clock() counts in CLOCKS_PER_SEC units, which differ between platforms.
  tarvex::consolePrintf("time = %f\n", static_cast<double>(end - start) / CLOCKS_PER_SEC);
  return outcome;
}

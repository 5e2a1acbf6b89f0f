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
#include <memory>
#include <utility>
#include <vector>

#include "control/search_control.hpp"
#include "driver/matrix_reader.hpp"
#include "model/console.hpp"
#include "model/hitting_scenarios.hpp"
#include "model/reductions.hpp"
#include "model/text_file.hpp"
#include "solver/decomposition.hpp"
#include "solver/projection.hpp"
#include "solver/solve.hpp"
#include "solver/validation.hpp"

namespace {

// The result files of one run. Each is written to a temporary file beside
// its name and closed as soon as its bytes are known; none is renamed into
// place until all three are complete, so a run leaves either every previous
// file or every new one. The copy of the matrix is written before the solve,
// so the cells can be freed for it, but it waits like the others.
class resultFiles {
 public:
  resultFiles()
      : copy_(std::make_unique<textFileWriter>("matrix1.txt")),
        groups_(std::make_unique<textFileWriter>("MHGI.txt")),
        scenarios_(std::make_unique<textFileWriter>("HHJs.txt")) {
    // A long write (a hundred megabytes for a wide matrix) stops between
    // two blocks.
    for (textFileWriter* file : {copy_.get(), groups_.get(), scenarios_.get()}) {
      file->setStopCheck(tarvex::searchShouldStopNow);
    }
  }

  textFileWriter& copy() { return *copy_; }
  textFileWriter& groups() { return *groups_; }
  textFileWriter& scenarios() { return *scenarios_; }

  // Flushes and closes one file; "" or "<name>: <reason>", and "" when a
  // stop request abandoned it (searchWasStopped tells).
  static std::string finish(textFileWriter& file, const char* name) {
    if (file.finish() || tarvex::searchWasStopped()) return std::string();
    return std::string(name) + ": " + file.failureText();
  }

  // Renames every file into place; "" or the first that failed. A rename in
  // one directory fails only when the directory itself changed under the run.
  std::string replaceAll() {
    const std::pair<textFileWriter*, const char*> files[] = {
        {copy_.get(), "matrix1.txt"}, {groups_.get(), "MHGI.txt"}, {scenarios_.get(), "HHJs.txt"}};
    for (const auto& file : files) {
      if (!file.first->replace())
        return std::string(file.second) + ": " + file.first->failureText();
    }
    return std::string();
  }

 private:
  // On the heap: each holds a write buffer of 64 kB.
  std::unique_ptr<textFileWriter> copy_;
  std::unique_ptr<textFileWriter> groups_;
  std::unique_ptr<textFileWriter> scenarios_;
};

// "matrix1.txt": the counts and every cell, each as "%d ", on one line with
// no line end, as saveMatrix writes it.
void writeMatrixCopy(const matrixCells& matrix, textFileWriter& out) {
  out.number(matrix.rows);
  out.number(matrix.cols);
  for (std::int32_t cell : matrix.cells) out.number(cell);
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
  matrixCells matrix = readMatrixFile(0, 0);
  if (!matrix.refusal.empty()) {
    outcome.failure = matrix.refusal;
    outcome.refused = true;
    outcome.stopped = tarvex::searchWasStopped();
    return outcome;
  }
  tarvex::consolePrintf("%d,%d\n", matrix.rows, matrix.cols);
  resultFiles files;
  writeMatrixCopy(matrix, files.copy());
  noteFailure(outcome, resultFiles::finish(files.copy(), "matrix1.txt"));
  if (tarvex::searchWasStopped()) {
    outcome.stopped = true;
    return outcome;
  }
  const std::int32_t p = matrix.cols;
  lineList projection;
  {
    const packedLines lines = linesOf(matrix);
    matrix = matrixCells();
    projection = projectPackedLines(lines, p);
  }
  // A stop asked for between two polls still ends the run before the search
  // and before anything is put in place.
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
  result.writeGroupsFile(files.groups());
  noteFailure(outcome, resultFiles::finish(files.groups(), "MHGI.txt"));
  result.writeScenariosFile(files.scenarios());
  noteFailure(outcome, resultFiles::finish(files.scenarios(), "HHJs.txt"));
  // The last look before the renames: a stop that came while the files were
  // written leaves every previous file.
  if (tarvex::searchShouldStopNow()) {
    outcome.stopped = true;
    return outcome;
  }
  if (outcome.failure.empty()) noteFailure(outcome, files.replaceAll());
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

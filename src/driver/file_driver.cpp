// The driver: one run of the whole scenario machinery on the matrix file of
// the working directory, from reading to the result files. It holds no R
// headers, so native tests run it as they run any other function; the R entry
// point `tests` only guards and calls it.
#include "driver/file_driver.hpp"

#include <cstdio>
#include <ctime>

#include "driver/matrix_reader.hpp"
#include "model/dumps.hpp"
#include "model/hitting_scenarios.hpp"
#include "model/lines.hpp"
#include "solver/solve.hpp"

namespace {

void readSolveAndWrite() {
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  const lineArray matrix = readMatrix(nr, nc);
  std::printf("%d,%d\n", nr, nc);
  saveMatrix(matrix, nr, nc);
  const lineList H = getH(matrix);
  const hittingScenarios result = solveH2(H, nc);
  result.show();
  result.saveFile("MHGI.txt", "HHJs.txt");
}

}  // namespace

void runFileDriver() {
  const std::clock_t start = std::clock();
  readSolveAndWrite();
  const std::clock_t end = std::clock();
  // clock() counts in CLOCKS_PER_SEC units, which differ between platforms.
  std::printf("time = %f\n", static_cast<double>(end - start) / CLOCKS_PER_SEC);
}

// R entry point of the driver. The run goes through callGuarded, so an
// exception (running out of memory on a large matrix) becomes an R error only
// after every object of the run has been destroyed. Standard output is
// flushed on the way out, error or not, because R does not flush the C
// library's buffer of its own and the driver's text would otherwise appear
// late or be lost.
#include "driver/tests_entry.hpp"

#include <cstdio>

#include "driver/test_driver.hpp"
#include "numeric/r_boundary.hpp"

namespace {

struct FlushStdout {
  FlushStdout() = default;
  FlushStdout(const FlushStdout&) = delete;
  FlushStdout& operator=(const FlushStdout&) = delete;
  ~FlushStdout() { std::fflush(stdout); }
};

}  // namespace

extern "C" void tests(void) {
  tarvex::callGuarded("tests", [] {
    const FlushStdout flush;
    runTestsDriver();
  });
  std::fflush(stdout);
}

// R entry point of the driver. The run goes through callGuarded, so an
// exception (running out of memory on a large matrix) becomes an R error only
// after every object of the run has been destroyed. Standard output is
// flushed on the way out, error or not, because R does not flush the C
// library's buffer of its own and the driver's text would otherwise appear
// late or be lost. A long search polls for a user interrupt, as the in-memory
// solve does: it unwinds through ordinary returns, the run finishes with what
// it found, and the R error "interrupted" comes once every object is gone.
#include "r/driver_entry.hpp"

#include <cstdio>

#include "driver/file_driver.hpp"
#include "r/boundary.hpp"
#include "solver/search_control.hpp"

namespace {

struct FlushStdout {
  FlushStdout() = default;
  FlushStdout(const FlushStdout&) = delete;
  FlushStdout& operator=(const FlushStdout&) = delete;
  ~FlushStdout() { std::fflush(stdout); }
};

bool pollInterrupt(void*) { return tarvex::userInterruptPending(); }

}  // namespace

extern "C" void tests(void) {
  bool interrupted = false;
  tarvex::callGuarded("tests", [&] {
    const FlushStdout flush;
    const tarvex::scopedSearchPoll poll(pollInterrupt, nullptr);
    runFileDriver();
    interrupted = tarvex::searchWasStopped();
  });
  std::fflush(stdout);
  if (interrupted) Rf_error("interrupted");
}

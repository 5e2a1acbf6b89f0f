// R entry point of the driver. The run goes through callGuarded, so an
// exception (running out of memory on a large matrix) becomes an R error only
// after every object of the run has been destroyed. The driver's text goes
// to a console relay and reaches R's console when the run has returned,
// error or not, before any R error is raised. A long run polls for a stop
// request without running R code and unwinds through ordinary returns,
// writing no result file after the stop; R's own condition (interrupt, time
// limit) comes once every object is gone. A refused matrix file or a result file that could not be
// written completely ends the call with an R error naming the file, so the
// call never returns as a success in that case.
#include "r/driver_call.hpp"

#include <cstdio>

#include "control/search_control.hpp"
#include "driver/file_driver.hpp"
#include "r/boundary.hpp"
#include "r/console_relay.hpp"

extern "C" void tests(void) {
  bool stopped = false;
  char failure[tarvex::kErrorBufferSize] = "";
  tarvex::callGuarded("tests", [&] {
    const tarvex::scopedConsoleRelay relay(true);
    const tarvex::scopedStopPoll poll;
    const fileDriverOutcome outcome = runFileDriver();
    stopped = outcome.stopped;
    if (!stopped) std::snprintf(failure, sizeof failure, "%s", outcome.failure.c_str());
  });
  tarvex::raisePendingCondition();
  if (stopped) Rf_error("interrupted");
  // An interrupt that came after the run's last poll (while the files were
  // renamed into place) ends this call, not a later one.
  R_CheckUserInterrupt();
  if (failure[0] != '\0') Rf_error("%s", failure);
}

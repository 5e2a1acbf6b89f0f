// The solvers print their trace with the C library's standard output
// functions. Inside R that text would bypass R's console, so capture.output()
// and sink() could not see it. scopedConsoleRelay redirects standard output
// (file descriptor 1) for the time of a solve: to a temporary file whose text
// is handed to R's console when the relay ends, or to the null device when
// the trace is not wanted. The file driver `tests` does not use it and keeps
// writing to the process's standard output.
#pragma once

#include <cstdio>

namespace tarvex {

// While alive, standard output goes to a temporary file (relay = true) or to
// the null device (relay = false). The destructor restores standard output
// and, when relaying, writes the captured text to R's console through
// Rprintf, run under R_ToplevelExec so that an R error raised by the console
// (a failing sink connection) cannot long-jump over C++ frames; such text is
// dropped. When the temporary file cannot be made, the text goes to standard
// output as it would without the relay.
class scopedConsoleRelay {
 public:
  explicit scopedConsoleRelay(bool relay);
  ~scopedConsoleRelay();
  scopedConsoleRelay(const scopedConsoleRelay&) = delete;
  scopedConsoleRelay& operator=(const scopedConsoleRelay&) = delete;

 private:
  /// Duplicate of the original standard output; -1 when nothing is redirected.
  int saved_ = -1;
  /// The temporary file receiving the text when relaying; null otherwise.
  std::FILE* capture_ = nullptr;
};

}  // namespace tarvex

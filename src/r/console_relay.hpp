// The library prints through its console writer (model/console.hpp). Loaded
// into R, that writer is R's console: installRConsole() installs it when the
// library loads, so text printed outside any relay still reaches R's console,
// where capture.output() and sink() see it. For a search, scopedConsoleRelay
// collects the text in a temporary file and hands it to R's console when the
// search has returned (or drops it when the trace is not wanted), so that no
// R function runs while the search is under way.
#pragma once

#include <cstdio>

#include "model/console.hpp"

namespace tarvex {

/// Makes R's console the library's console writer, for as long as the
/// library is loaded. Each write reaches Rprintf under R_ToplevelExec, so an
/// R error raised by the console (a failing sink connection) cannot
/// long-jump over C++ frames; such text is dropped.
void installRConsole();

/// While alive, the library's console text goes to a temporary file
/// (relay = true) or nowhere (relay = false). The destructor puts the previous
/// writer back and, when relaying, hands the collected text to R's console
/// through Rprintf in chunks, each under R_ToplevelExec; once the console
/// fails, the rest is dropped. When the temporary file cannot be made, the
/// text reaches R's console as it is written.
class scopedConsoleRelay {
 public:
  explicit scopedConsoleRelay(bool relay);
  ~scopedConsoleRelay();
  scopedConsoleRelay(const scopedConsoleRelay&) = delete;
  scopedConsoleRelay& operator=(const scopedConsoleRelay&) = delete;

 private:
  /// True when this relay installed a writer (and must put the previous back).
  bool installed_ = false;
  /// The temporary file receiving the text when relaying; null otherwise.
  std::FILE* capture_ = nullptr;
  /// The writer in place before this relay.
  consoleWriter previous_;
};

}  // namespace tarvex

// The one way native code is entered from R. callGuarded runs a body that
// may throw; a C++ exception never crosses into R. Its message is copied into
// a plain buffer, every object of the body has been destroyed by the time the
// catch block ends, and only then does Rf_error long-jump back to R, over
// frames that own nothing.
#pragma once

#include <cstdio>
#include <exception>
#include <new>

#include <R_ext/Error.h>

namespace tarvex {

// Room for an error text; longer messages are cut.
constexpr std::size_t kErrorBufferSize = 512;

template <typename Body>
void callGuarded(const char* routine, Body&& body) {
  char message[kErrorBufferSize];
  bool failed = false;
  try {
    body();
  } catch (const std::bad_alloc&) {
    std::snprintf(message, sizeof message, "%s: out of memory", routine);
    failed = true;
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s: %s", routine, e.what());
    failed = true;
  } catch (...) {
    std::snprintf(message, sizeof message, "%s: unknown C++ exception", routine);
    failed = true;
  }
  if (failed) Rf_error("%s", message);
}

}  // namespace tarvex

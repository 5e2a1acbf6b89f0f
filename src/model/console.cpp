// The library's console writer. Formatting happens here (vsnprintf gives the
// same characters as printf), so a writer only moves bytes.
//
// Inside R the C library's standard output is not R's console, and R's
// package checks refuse compiled code that names `stdout`; the R build
// defines TARVEX_CONSOLE_WITHOUT_STDIO, which leaves the standard-output
// writer out. R's boundary installs its own writer when the library loads.
#include "model/console.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace tarvex {
namespace {

void writeStandardOutput(void* /*context*/, const char* text, std::size_t length) {
#ifdef TARVEX_CONSOLE_WITHOUT_STDIO
  (void)text;
  (void)length;
#else
  std::fwrite(text, 1, length, stdout);
#endif
}

consoleWriter installed{writeStandardOutput, nullptr};

// Text of one consolePrintf up to this size is formatted on the stack.
constexpr std::size_t kStackFormatBytes = 512;

}  // namespace

consoleWriter standardOutputWriter() noexcept {
  return consoleWriter{writeStandardOutput, nullptr};
}

consoleWriter installConsoleWriter(consoleWriter writer) noexcept {
  const consoleWriter previous = installed;
  installed = writer.write != nullptr ? writer : standardOutputWriter();
  return previous;
}

consoleWriter currentConsoleWriter() noexcept { return installed; }

void consoleWrite(const char* text, std::size_t length) noexcept {
  if (length > 0) installed.write(installed.context, text, length);
}

void consolePrintf(const char* format, ...) noexcept {
  char stack[kStackFormatBytes];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(stack, sizeof stack, format, args);
  va_end(args);
  if (needed < 0) {
    va_end(again);
    return;
  }
  const auto length = static_cast<std::size_t>(needed);
  if (length < sizeof stack) {
    va_end(again);
    consoleWrite(stack, length);
    return;
  }
  const std::unique_ptr<char[]> heap(new (std::nothrow) char[length + 1]);
  if (heap == nullptr) {
    va_end(again);
    consoleWrite(stack, sizeof stack - 1);  // what fits, rather than nothing
    return;
  }
  std::vsnprintf(heap.get(), length + 1, format, again);
  va_end(again);
  consoleWrite(heap.get(), length);
}

void consolePuts(const char* text) noexcept {
  consoleWrite(text, std::strlen(text));
  consolePutchar('\n');
}

void consolePutchar(char c) noexcept { consoleWrite(&c, 1); }

}  // namespace tarvex

// The library's console: every piece of text the solvers, the dumps and the
// file driver print goes through one installable writer. By default the
// writer is the process's standard output (the C library's `stdout`, with
// its buffering), so a native caller sees exactly what printf would have
// printed. A host with a console of its own (R) installs its writer, for as
// long as the library is loaded or for one call.
#pragma once

#include <cstddef>

#if defined(__GNUC__) || defined(__clang__)
#define TARVEX_PRINTF_FORMAT(formatIndex, firstIndex) \
  __attribute__((format(printf, formatIndex, firstIndex)))
#else
#define TARVEX_PRINTF_FORMAT(formatIndex, firstIndex)
#endif

namespace tarvex {

/// Receives `length` bytes of console text (not terminated); `context` is the
/// pointer given when the writer was installed.
using consoleWriteFunction = void (*)(void* context, const char* text, std::size_t length);

/// An installed writer and its context.
struct consoleWriter {
  consoleWriteFunction write = nullptr;
  void* context = nullptr;
};

/// The writer that sends text to the process's standard output (in a build
/// for R, where standard output is R's, a writer that drops the text: R's
/// boundary installs R's console when the library is loaded).
consoleWriter standardOutputWriter() noexcept;

/// Installs `writer` (a null `write` means standardOutputWriter()) and
/// returns the writer it replaces. Not for concurrent use: install from one
/// thread while no other thread prints.
consoleWriter installConsoleWriter(consoleWriter writer) noexcept;

/// The writer currently installed.
consoleWriter currentConsoleWriter() noexcept;

/// Writes `length` bytes of text through the installed writer.
void consoleWrite(const char* text, std::size_t length) noexcept;

/// printf through the installed writer: the same characters printf writes.
TARVEX_PRINTF_FORMAT(1, 2) void consolePrintf(const char* format, ...) noexcept;

/// puts through the installed writer: `text`, then a newline.
void consolePuts(const char* text) noexcept;

/// putchar through the installed writer.
void consolePutchar(char c) noexcept;

/// Installs a writer for the lifetime of the object and puts the previous
/// one back on destruction.
class scopedConsoleWriter {
 public:
  explicit scopedConsoleWriter(consoleWriter writer) noexcept
      : previous_(installConsoleWriter(writer)) {}
  ~scopedConsoleWriter() { installConsoleWriter(previous_); }
  scopedConsoleWriter(const scopedConsoleWriter&) = delete;
  scopedConsoleWriter& operator=(const scopedConsoleWriter&) = delete;

 private:
  consoleWriter previous_;
};

}  // namespace tarvex

// R's side of the library's console writer. Text reaches R's console through
// Rprintf, always under R_ToplevelExec: the console may raise an R error (a
// sink connection that fails), and that long jump must not cross C++ frames.
// A search's text is collected in a temporary file rather than handed to R
// as it is written, so no R function (one that might process events or
// raise the time-limit error itself) runs while the search is under way.
#include "r/console_relay.hpp"

#include <R_ext/Print.h>
#include <Rinternals.h>

namespace tarvex {
namespace {

// Bytes handed to R's console per call.
constexpr std::size_t kChunkBytes = 4096;

struct consoleChunk {
  const char* text;
  int length;
};

void printChunk(void* raw) {
  const auto* chunk = static_cast<const consoleChunk*>(raw);
  Rprintf("%.*s", chunk->length, chunk->text);
}

// Sends text to R's console in chunks; false once the console has failed.
bool printToR(const char* text, std::size_t length) {
  while (length > 0) {
    const std::size_t part = length < kChunkBytes ? length : kChunkBytes;
    consoleChunk chunk{text, static_cast<int>(part)};
    if (R_ToplevelExec(printChunk, &chunk) == FALSE) return false;
    text += part;
    length -= part;
  }
  return true;
}

void writeRConsole(void* /*context*/, const char* text, std::size_t length) {
  printToR(text, length);
}

void writeFile(void* context, const char* text, std::size_t length) {
  std::fwrite(text, 1, length, static_cast<std::FILE*>(context));
}

void dropText(void* /*context*/, const char* /*text*/, std::size_t /*length*/) {}

// Sends everything written to file to R's console.
void relayFile(std::FILE* file) {
  std::rewind(file);
  char buffer[kChunkBytes];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (!printToR(buffer, read)) return;
  }
}

}  // namespace

void installRConsole() { installConsoleWriter(consoleWriter{writeRConsole, nullptr}); }

scopedConsoleRelay::scopedConsoleRelay(bool relay) {
  consoleWriter writer{dropText, nullptr};
  if (relay) {
    capture_ = std::tmpfile();
    if (capture_ == nullptr) return;  // the installed writer: R's console as it goes
    writer = consoleWriter{writeFile, capture_};
  }
  previous_ = installConsoleWriter(writer);
  installed_ = true;
}

scopedConsoleRelay::~scopedConsoleRelay() {
  if (!installed_) return;
  installConsoleWriter(previous_);
  if (capture_ == nullptr) return;
  relayFile(capture_);
  std::fclose(capture_);
}

}  // namespace tarvex

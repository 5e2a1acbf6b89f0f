// Relay of the solvers' standard output to R's console. Standard output is
// redirected at the file-descriptor level, which catches every C output
// function (printf, puts, putchar) without touching the solvers. The text
// goes to a temporary file rather than a pipe: a pipe would need a reader
// running beside the solve, or would block the solve once its buffer is full.
// The captured text reaches R's console in chunks after the solve.
#include "r/console_relay.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define tarvex_dup _dup
#define tarvex_dup2 _dup2
#define tarvex_close _close
#define tarvex_open _open
#define tarvex_fileno _fileno
static const char* const kNullDevice = "NUL";
#else
#include <fcntl.h>
#include <unistd.h>
#define tarvex_dup dup
#define tarvex_dup2 dup2
#define tarvex_close close
#define tarvex_open open
#define tarvex_fileno fileno
static const char* const kNullDevice = "/dev/null";
#endif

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

// Sends everything written to file to R's console.
void relayFile(std::FILE* file) {
  std::rewind(file);
  char buffer[kChunkBytes];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    consoleChunk chunk{buffer, static_cast<int>(read)};
    if (R_ToplevelExec(printChunk, &chunk) == FALSE) return;
  }
}

// Points file descriptor 1 at target; returns the saved original, or -1.
int redirectStdout(int target) {
  std::fflush(nullptr);  // every stream, standard output among them
  const int saved = tarvex_dup(1);
  if (saved < 0) return -1;
  if (tarvex_dup2(target, 1) < 0) {
    tarvex_close(saved);
    return -1;
  }
  return saved;
}

}  // namespace

scopedConsoleRelay::scopedConsoleRelay(bool relay) {
  if (relay) {
    capture_ = std::tmpfile();
    if (capture_ == nullptr) return;
    saved_ = redirectStdout(tarvex_fileno(capture_));
    if (saved_ < 0) {
      std::fclose(capture_);
      capture_ = nullptr;
    }
    return;
  }
  const int sink = tarvex_open(kNullDevice, O_WRONLY);
  if (sink < 0) return;
  saved_ = redirectStdout(sink);
  tarvex_close(sink);
}

scopedConsoleRelay::~scopedConsoleRelay() {
  if (saved_ < 0) return;
  std::fflush(nullptr);  // every stream, standard output among them
  tarvex_dup2(saved_, 1);
  tarvex_close(saved_);
  if (capture_ == nullptr) return;
  relayFile(capture_);
  std::fclose(capture_);
}

}  // namespace tarvex

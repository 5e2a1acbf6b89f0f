// Writing of the library's text files as whole files. A file is written to a
// fresh name beside its final path and renamed into place only once every
// byte has gone out and the file was closed without error, so a failed or
// interrupted run leaves the previous file whole and a caller can tell that
// the new one is missing. Numbers are formatted by hand into one buffer, in
// the layout of "%d " (the decimal number and one blank), and the buffer goes
// out in large writes, each checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/lines.hpp"

// One text file being written. Nothing reaches the final path before commit();
// destroying an uncommitted writer removes its temporary file.
//
// A path that names an existing non-regular file (a device, a FIFO) cannot
// be replaced by a rename, so it is written directly; a path through a
// symbolic link replaces the file the link points to and keeps the link.
class textFileWriter {
 public:
  // Opens the temporary file beside path; a null path is a failed writer.
  explicit textFileWriter(const char* path);
  ~textFileWriter();
  textFileWriter(const textFileWriter&) = delete;
  textFileWriter& operator=(const textFileWriter&) = delete;

  /// Appends value as "%d " would write it.
  void number(std::int64_t value);
  /// Appends one character.
  void character(char c);
  // Asks stop before each block goes out; when it says true the file is
  // abandoned as a failed one (failureText() names the cancellation), so a
  // caller can end a long write between two blocks.
  void setStopCheck(bool (*stop)()) { stop_ = stop; }

  // Flushes, closes and renames the file into place. True when every step
  // succeeded; after a failure the previous file at the path is untouched
  // and failureText() says why.
  bool commit();
  // The first half of commit: flushes and closes. True when every byte went
  // out; the file is not yet in place.
  bool finish();
  // The second half: renames a finished file into place.
  bool replace();
  // The system's text for the first failure, "" while there is none.
  std::string failureText() const;

 private:
  void flush();
  void fail(int error);

  std::string finalPath_;
  std::string temporaryPath_;
  int fd_ = -1;
  int error_ = 0;
  bool direct_ = false;
  bool finished_ = false;
  bool (*stop_)() = nullptr;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

// Writes "%d " for value into out (at least 21 bytes) and returns the number
// of bytes written.
std::size_t formatNumber(std::int64_t value, char* out);

// The scenarios file layout of saveListCompact ("%d " with the count, then the
// 1-based members of each indicator, then a newline) written whole to path.
// False when it could not be, with the reason in failure.
bool writeListCompact(const lineList& L, const char* path, std::string& failure);

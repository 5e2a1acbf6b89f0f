// A file of the working directory opened for reading by the file readers:
// opened without blocking (a FIFO would hold open() until a writer came),
// then kept only when it is a regular file (a directory reads nothing, a
// device or a FIFO could block or never end), and read in blocks with the
// reads that a signal interrupts retried.
#pragma once

#include <cstddef>

class readOnlyFile {
 public:
  // Opens path; see opened() and regular() for the outcome.
  explicit readOnlyFile(const char* path);
  ~readOnlyFile();
  readOnlyFile(const readOnlyFile&) = delete;
  readOnlyFile& operator=(const readOnlyFile&) = delete;

  /// False when the open failed; error() then holds errno.
  bool opened() const { return opened_; }
  /// True when the file is open and a regular file, ready to be read.
  bool regular() const { return fd_ >= 0; }
  /// The errno of a failed open, 0 otherwise.
  int error() const { return error_; }

  // Reads up to size bytes as fread does: the count, 0 at the end or on an
  // error. Its form is the readers' read callback, with the file as source.
  static std::size_t read(void* file, char* buffer, std::size_t size);

 private:
  int fd_ = -1;
  int error_ = 0;
  bool opened_ = false;
};

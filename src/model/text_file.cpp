// Whole-file writing for the result files: a temporary file beside the final
// path, every write and the close checked, then one rename. The rename is
// atomic on one file system, so a reader of the final path sees either the
// previous file or the complete new one, never a part.
#include "model/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#define tarvex_write _write
#define tarvex_close _close
#define tarvex_getpid _getpid
#else
#include <unistd.h>
#define tarvex_write ::write
#define tarvex_close ::close
#define tarvex_getpid ::getpid
#endif

namespace {

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

// Distinguishes the temporary files of one process.
std::atomic<unsigned> temporaryCount{0};

std::string temporaryNameFor(const std::string& path) {
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".part-%ld-%u", static_cast<long>(tarvex_getpid()),
                temporaryCount.fetch_add(1));
  return path + suffix;
}

#ifndef _WIN32
// The file a path names once symbolic links are followed, so that replacing
// it keeps the link; the path itself when it is no link or leads nowhere.
std::string resolvedPath(const char* path) {
  struct stat info;
  if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return path;
  std::string out(resolved);
  std::free(resolved);
  return out;
}
#else
std::string resolvedPath(const char* path) { return path; }
#endif

bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

std::size_t formatNumber(std::int64_t value, char* out) {
  char digits[20];
  std::size_t count = 0;
  // Negated as unsigned, so the most negative value needs no special case.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t used = 0;
  if (value < 0) out[used++] = '-';
  while (count > 0) out[used++] = digits[--count];
  out[used++] = ' ';
  return used;
}

textFileWriter::textFileWriter(const char* path) {
  if (path == nullptr) {
    error_ = EINVAL;
    return;
  }
  finalPath_ = resolvedPath(path);
  struct stat info;
  if (stat(finalPath_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error_ = EISDIR;
      return;
    }
    direct_ = !S_ISREG(info.st_mode);
  }
  if (direct_) {
    // A FIFO without a reader would block an ordinary open for ever.
    fd_ = ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC | O_BINARY
#ifdef O_NONBLOCK
                                         | O_NONBLOCK
#endif
    );
#if defined(O_NONBLOCK) && !defined(_WIN32)
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
#endif
  } else {
    temporaryPath_ = temporaryNameFor(finalPath_);
    fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_BINARY, 0666);
  }
  if (fd_ < 0) {
    error_ = errno != 0 ? errno : EIO;
    temporaryPath_.clear();
  }
}

textFileWriter::~textFileWriter() {
  if (fd_ >= 0) tarvex_close(fd_);
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

void textFileWriter::fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void textFileWriter::flush() {
  if (error_ == 0 && stop_ != nullptr && stop_()) fail(ECANCELED);
  std::size_t done = 0;
  while (done < used_ && error_ == 0) {
    const auto wrote = tarvex_write(fd_, buffer_ + done, static_cast<unsigned>(used_ - done));
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      fail(wrote < 0 ? errno : ENOSPC);
    }
  }
  used_ = 0;
}

void textFileWriter::number(std::int64_t value) {
  if (sizeof buffer_ - used_ < 24) flush();
  used_ += formatNumber(value, buffer_ + used_);
}

void textFileWriter::character(char c) {
  if (used_ == sizeof buffer_) flush();
  buffer_[used_++] = c;
}

bool textFileWriter::finish() {
  if (fd_ < 0) return finished_ && error_ == 0;
  if (error_ == 0) flush();
  const int closed = tarvex_close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  finished_ = true;
  return error_ == 0;
}

bool textFileWriter::replace() {
  if (!finished_ || error_ != 0) return false;
  if (direct_ || temporaryPath_.empty()) return true;
  if (!replaceFile(temporaryPath_, finalPath_)) {
    fail(errno);
    return false;
  }
  temporaryPath_.clear();
  return true;
}

bool textFileWriter::commit() { return finish() && replace(); }

std::string textFileWriter::failureText() const {
  return error_ == 0 ? std::string() : std::string(std::strerror(error_));
}

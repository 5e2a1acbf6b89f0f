// Opening and reading of the readers' input files through the system's own
// calls, so that the open can be made non-blocking and the file's kind
// checked on the open descriptor itself (no race with a rename between a
// check and the open).
#include "driver/read_only_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#define tarvex_read _read
#define tarvex_close _close
#else
#include <unistd.h>
#define tarvex_read ::read
#define tarvex_close ::close
#endif

readOnlyFile::readOnlyFile(const char* path) {
  int flags = O_RDONLY;
#ifdef O_NONBLOCK
  flags |= O_NONBLOCK;
#endif
#ifdef O_BINARY
  flags |= O_BINARY;
#endif
  const int fd = ::open(path, flags);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  opened_ = true;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    tarvex_close(fd);
    return;
  }
#if defined(O_NONBLOCK) && !defined(_WIN32)
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
  fd_ = fd;
}

readOnlyFile::~readOnlyFile() {
  if (fd_ >= 0) tarvex_close(fd_);
}

std::size_t readOnlyFile::read(void* file, char* buffer, std::size_t size) {
  const int fd = static_cast<readOnlyFile*>(file)->fd_;
  if (fd < 0) return 0;
  for (;;) {
    const auto got = tarvex_read(fd, buffer, static_cast<unsigned>(size));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

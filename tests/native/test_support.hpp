// Shared helpers of the native tests: capture of standard output written by
// the C standard output functions, a scoped temporary working directory for
// tests of the file dumps, a counting stop poll, and small builders for lines
// and indicators.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "control/counting_poll.hpp"
#include "tarvex.h"

namespace tarvex_test {

// The separator line of the list dumps, spelt out as the expected text.
inline const std::string kSeparator = "====================================\n";

// Runs body and returns everything it wrote to standard output.
template <typename Body>
std::string captureStdout(Body&& body) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  body();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Makes a fresh directory under /tmp the working directory for the lifetime
// of the object, then goes back and removes it.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    char pattern[] = "/tmp/tarvex-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    path_ = made;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
    previous_ = cwd;
    if (chdir(path_.c_str()) != 0) std::abort();
  }
  ~ScopedTempDir() {
    if (chdir(previous_.c_str()) != 0) std::abort();
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// The whole content of a file, or "<missing>" when it cannot be opened.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// An indicator of length p with 1 at the given columns.
inline indexVector indicator(int p, std::initializer_list<int> columns) {
  indexVector J(static_cast<std::size_t>(p), 0);
  for (int c : columns) J[static_cast<std::size_t>(c)] = 1;
  return J;
}

}  // namespace tarvex_test

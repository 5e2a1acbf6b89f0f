// The whole-file writer: the number layout against the C library's "%lld ",
// nothing at the final path before the rename, the temporary file removed
// whatever happens, every kind of failure reported with the system's text
// while the previous file stays whole (a missing folder, a directory in the
// way, a full device, a file size limit hit halfway, a rename that fails, a
// FIFO nobody reads), and files larger than the writer's buffer.
#include "model/text_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

// The names in the working directory, one per line, sorted.
std::string listing() {
  std::string names;
  FILE* pipe = popen("ls -A | sort", "r");
  if (pipe == nullptr) return "<no listing>";
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) names += buffer;
  pclose(pipe);
  return names;
}

// What "%lld " gives for value.
std::string printed(std::int64_t value) {
  char out[32];
  std::snprintf(out, sizeof out, "%lld ", static_cast<long long>(value));
  return out;
}

TEST(FormatNumber, AgreesWithTheCLibrary) {
  const std::int64_t values[] = {0,
                                 1,
                                 -1,
                                 9,
                                 10,
                                 -10,
                                 99,
                                 100,
                                 2147483647,
                                 -2147483648LL,
                                 1000000000000LL,
                                 std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::min() + 1};
  for (std::int64_t value : values) {
    char out[32];
    const std::size_t used = formatNumber(value, out);
    EXPECT_EQ(std::string(out, used), printed(value)) << value;
  }
}

TEST(TextFileWriter, NothingReachesThePathBeforeTheRename) {
  ScopedTempDir dir;
  writeFile("out.txt", "previous");
  {
    textFileWriter out("out.txt");
    out.number(12);
    out.character('\n');
    ASSERT_TRUE(out.finish());
    // Written and closed, not yet in place: the previous file is whole and
    // the new one waits beside it.
    EXPECT_EQ(readFile("out.txt"), "previous");
    const std::string names = listing();
    EXPECT_EQ(names.rfind("out.txt\nout.txt.part-", 0), 0u) << names;
    ASSERT_TRUE(out.replace());
    EXPECT_EQ(out.failureText(), "");
  }
  EXPECT_EQ(readFile("out.txt"), "12 \n");
  EXPECT_EQ(listing(), "out.txt\n");
}

TEST(TextFileWriter, AnUncommittedWriterLeavesNoTrace) {
  ScopedTempDir dir;
  writeFile("kept.txt", "previous");
  {
    textFileWriter out("kept.txt");
    out.number(1);
    textFileWriter fresh("fresh.txt");
    fresh.number(2);
  }
  EXPECT_EQ(readFile("kept.txt"), "previous");
  EXPECT_EQ(listing(), "kept.txt\n");
}

// Two writers of one path have their own temporary files; each commit puts
// a whole file in place and the later one stays.
TEST(TextFileWriter, TwoWritersOfOnePathEachWriteAWholeFile) {
  ScopedTempDir dir;
  textFileWriter first("out.txt");
  textFileWriter second("out.txt");
  for (int k = 0; k < 1000; ++k) first.number(k);
  second.number(-5);
  ASSERT_TRUE(second.commit());
  EXPECT_EQ(readFile("out.txt"), "-5 ");
  ASSERT_TRUE(first.commit());
  EXPECT_EQ(readFile("out.txt").substr(0, 8), "0 1 2 3 ");
  EXPECT_EQ(listing(), "out.txt\n");
}

// More than the writer's buffer holds, in numbers and single characters,
// comes out in order.
TEST(TextFileWriter, FilesLargerThanTheBufferComeOutWhole) {
  ScopedTempDir dir;
  std::string want;
  {
    textFileWriter out("big.txt");
    for (std::int64_t k = -100000; k < 100000; ++k) {
      out.number(k * 7919);
      want += printed(k * 7919);
      if (k % 1000 == 0) {
        out.character('\n');
        want += '\n';
      }
    }
    ASSERT_TRUE(out.commit());
  }
  ASSERT_GT(want.size(), std::size_t{1} << 17);
  EXPECT_EQ(readFile("big.txt"), want);
}

struct FailureCase {
  const char* name;
  const char* path;
  std::string failure;
};

// Failures found when the file is opened: commit says no and names the
// reason, and nothing is left behind.
TEST(TextFileWriter, FailuresAtOpenAreReported) {
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(symlink("folder", "link-to-folder"), 0);
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  const FailureCase cases[] = {
      {"no path", nullptr, std::strerror(EINVAL)},
      {"a missing folder", "missing/out.txt", std::strerror(ENOENT)},
      {"a directory in the way", "folder", std::strerror(EISDIR)},
      {"a link to a directory", "link-to-folder", std::strerror(EISDIR)},
      // Opened without waiting, so the writer fails rather than blocking.
      {"a FIFO nobody reads", "fifo", std::strerror(ENXIO)},
  };
  for (const FailureCase& c : cases) {
    textFileWriter out(c.path);
    out.number(1);
    EXPECT_FALSE(out.commit()) << c.name;
    EXPECT_EQ(out.failureText(), c.failure) << c.name;
  }
  EXPECT_EQ(listing(), "fifo\nfolder\nlink-to-folder\n");
}

// A device is written in place: /dev/null takes everything, /dev/full
// fails on the first write and says so.
TEST(TextFileWriter, DevicesAreWrittenInPlace) {
  {
    textFileWriter out("/dev/null");
    for (int k = 0; k < 50000; ++k) out.number(k);
    EXPECT_TRUE(out.commit());
  }
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  textFileWriter out("/dev/full");
  out.number(1);
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.failureText(), std::strerror(ENOSPC));
}

// A write that fails halfway (the process may write no file above 1000
// bytes) fails the commit, keeps the previous file and leaves no temporary
// file. Run in a child process, whose limit ends with it.
TEST(TextFileWriter, AWriteFailingHalfwayKeepsThePreviousFile) {
  ScopedTempDir dir;
  writeFile("out.txt", "previous");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    int code = 0;
    {
      textFileWriter out("out.txt");
      for (int k = 0; k < 100000; ++k) out.number(k);
      if (out.commit()) {
        code = 11;
      } else if (out.failureText() != std::strerror(EFBIG)) {
        code = 12;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: committed, 12: another failure text";
  EXPECT_EQ(readFile("out.txt"), "previous");
  EXPECT_EQ(listing(), "out.txt\n");
}

// The rename itself can fail (here a directory took the path after the
// file was written): replace says no and the temporary file goes.
TEST(TextFileWriter, AFailedRenameIsReported) {
  ScopedTempDir dir;
  {
    textFileWriter out("out.txt");
    out.number(3);
    ASSERT_TRUE(out.finish());
    ASSERT_EQ(mkdir("out.txt", 0755), 0);
    EXPECT_FALSE(out.replace());
    EXPECT_EQ(out.failureText(), std::strerror(EISDIR));
  }
  EXPECT_EQ(listing(), "out.txt\n");
  EXPECT_EQ(readFile("out.txt/x"), "<missing>");
}

// replace() wants a finished file; finish() a second time changes nothing.
TEST(TextFileWriter, TheTwoHalvesOfCommitInTheirOrder) {
  ScopedTempDir dir;
  textFileWriter out("out.txt");
  out.number(4);
  EXPECT_FALSE(out.replace());
  EXPECT_EQ(readFile("out.txt"), "<missing>");
  EXPECT_TRUE(out.finish());
  EXPECT_TRUE(out.finish());
  EXPECT_TRUE(out.replace());
  EXPECT_EQ(readFile("out.txt"), "4 ");
}

TEST(WriteListCompact, WritesTheFileOrReportsWhyNot) {
  ScopedTempDir dir;
  std::string failure;
  EXPECT_TRUE(writeListCompact({{0, 1, 1}, {1, 0, 0}}, "list.txt", failure));
  EXPECT_EQ(readFile("list.txt"), "2 2 3 1 \n");
  EXPECT_EQ(failure, "");
  EXPECT_FALSE(writeListCompact({{1}}, "missing/list.txt", failure));
  EXPECT_EQ(failure, std::strerror(ENOENT));
}

}  // namespace

// Byte-for-byte checks of the console and file dumps: the "%d " layout with a
// blank after the last number, the 0-based compact console rows against the
// 1-based compact file, and the files written in a fresh working directory.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;

using tarvex_test::kSeparator;

// Checks console text and file contents against exact strings. The console table captures its
// output while the array is being initialised, so the loop afterwards only compares two strings.
// The file tests create a ScopedTempDir before saving, because the file names are relative to the
// working directory, and then read the whole file back.
struct ConsoleCase {
  const char* name;
  std::string printed;
  std::string expected;
};

TEST(ConsoleDumps, Table) {
  const ConsoleCase cases[] = {
      {"showList with an empty element", captureStdout([] {
         // A row is the element's size in brackets, then its entries, each followed by a blank.
         // The empty element therefore still prints "[0] ", and the separator stands before and
         // after the rows even when there are none.
         showList({{0, 2}, {}});
       }),
       kSeparator + "[2] 0 2 \n[0] \n" + kSeparator},
      {"showList of an empty list", captureStdout([] { showList({}); }), kSeparator + kSeparator},
      {"showListCompact, 0-based, other values skipped", captureStdout([] {
         // A row lists the positions that hold exactly 1. {1, 0, 1} gives "0 2 ", and {0, 2, -1}
         // holds no 1, so it leaves an empty row instead of being skipped.
         showListCompact({{1, 0, 1}, {0, 2, -1}, {0, 1}});
       }),
       kSeparator + "0 2 \n\n1 \n" + kSeparator},
      {"showListCompact of an empty list", captureStdout([] { showListCompact({}); }),
       kSeparator + kSeparator},
      {"showSet keeps stored order", captureStdout([] {
         showSet({3, -1, 0});
       }),
       "3 -1 0 \n"},
      {"showSet of an empty vector", captureStdout([] { showSet({}); }), "\n"},
      {"showSetCompact with a label", captureStdout([] {
         showSetCompact({0, 1, 1}, "J");
       }),
       "J 1 2 \n"},
      {"showSetCompact with another label", captureStdout([] {
         // The 2 at position 1 is not a member, so only positions 0 and 3 are printed.
         showSetCompact({1, 2, 0, 1}, "best:");
       }),
       "best: 0 3 \n"},
      {"showSetCompact without a label prints J", captureStdout([] {
         showSetCompact({1, 0, 1});
       }),
       "J 0 2 \n"},
      {"showSetCompact of no member", captureStdout([] {
         showSetCompact({0, 0}, "J");
       }),
       "J \n"},
      {"showH one row per element", captureStdout([] {
         showH({{1, 2}, {}, {0}});
       }),
       "1 2 \n\n0 \n"},
      {"showH of an empty array", captureStdout([] { showH({}); }), ""},
      {"showJs runs digits together", captureStdout([] {
         showJs({{1, 0, 1}, {0, 1, 1, 0, 1}});
       }),
       "101\n01101\n"},
      {"showJs of an empty array", captureStdout([] { showJs({}); }), ""},
  };
  for (const ConsoleCase& c : cases) EXPECT_EQ(c.printed, c.expected) << c.name;
}

TEST(ConsoleDumps, ByValueArgumentsStayUntouched) {
  const indexVector v = {1, 0, 1};
  const lineArray A = {{1, 2}, {0}};
  // The captured text is dropped; capturing only keeps it out of the test's own output.
  captureStdout([&] {
    showSet(v);
    showSetCompact(v, "J");
    showH(A);
    showJs(A);
  });
  EXPECT_EQ(v, (indexVector{1, 0, 1}));
  EXPECT_EQ(A, (lineArray{{1, 2}, {0}}));
}

TEST(SaveMatrix, Table) {
  struct Case {
    const char* name;
    lineArray M;
    std::int32_t rows, cols;
    std::string file;
  };
  // The file starts with the two counts, followed by that many rows and columns of M. With counts
  // 2 and 2 on a 3 by 3 matrix, only the upper left block 1 0, 0 1 is written.
  const Case cases[] = {
      {"row-major, no newline", {{0, 1, 1}, {1, 0, 0}}, 2, 3, "2 3 0 1 1 1 0 0 "},
      {"row count 0 writes only the counts", {{1, 1}}, 0, 2, "0 2 "},
      {"counts as passed, not the sizes of M",
       {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
       2,
       2,
       "2 2 1 0 0 1 "},
  };
  for (const Case& c : cases) {
    // saveMatrix chooses the name matrix1.txt itself, so a new directory for each row keeps one
    // row's file from being read as the next one's.
    ScopedTempDir dir;
    saveMatrix(c.M, c.rows, c.cols);
    EXPECT_EQ(readFile("matrix1.txt"), c.file) << c.name;
  }
}

TEST(SaveMatrix, TruncatesAnOlderFile) {
  ScopedTempDir dir;
  // The old text is longer than the new one, so writing over it without truncating would leave a
  // visible tail.
  tarvex_test::writeFile("matrix1.txt", "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9\n");
  saveMatrix({{1}}, 1, 1);
  EXPECT_EQ(readFile("matrix1.txt"), "1 1 1 ");
}

TEST(SaveList, Table) {
  struct Case {
    const char* name;
    lineList L;
    std::string plain;
    std::string compact;
  };
  // The compact file holds the number of lines and then the 1-based positions of the ones, run
  // together. {1, 0, 1}, {0, 1, 0} gives 2, then 1 3 2. The first row is read as indicators too:
  // {0, 2} holds no 1 and {1} has one at the first position, hence "2 1 ".
  const Case cases[] = {
      {"lines in one run", {{0, 2}, {1}}, "0 2 1 \n", "2 1 \n"},
      {"indicators, 1-based, no boundary", {{1, 0, 1}, {0, 1, 0}}, "1 0 1 0 1 0 \n", "2 1 3 2 \n"},
      {"split of positions is not recorded",
       {{1, 1, 0}, {0, 0, 1}},
       "1 1 0 0 0 1 \n",
       "2 1 2 3 \n"},
      {"indicator without a member still counted", {{0, 0}, {2, 1}}, "0 0 2 1 \n", "2 2 \n"},
      {"empty list", {}, "\n", "0 \n"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    saveList(c.L, "plain.txt");
    saveListCompact(c.L, "compact.txt");
    EXPECT_EQ(readFile("plain.txt"), c.plain) << c.name;
    EXPECT_EQ(readFile("compact.txt"), c.compact) << c.name;
  }
}

TEST(FileDumps, UnopenableFileWritesNothingAndReturns) {
  ScopedTempDir dir;
  const std::string missing = dir.path() + "/no-such-dir/out.txt";
  saveList({{1}}, missing.c_str());
  saveListCompact({{1}}, missing.c_str());
  // A null name is treated like a file that cannot be opened: the call returns without writing.
  saveList({{1}}, nullptr);
  saveListCompact({{1}}, nullptr);
  // readFile gives "<missing>" for a file it cannot read, which here means that none was created.
  EXPECT_EQ(readFile(missing), "<missing>");
  // matrix1.txt cannot be created where a directory of that name stands.
  ASSERT_EQ(std::system("mkdir matrix1.txt"), 0);
  saveMatrix({{1}}, 1, 1);
  EXPECT_EQ(readFile("matrix1.txt/x"), "<missing>");
}

}  // namespace

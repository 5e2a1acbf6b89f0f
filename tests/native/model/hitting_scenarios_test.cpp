// Checks of the result record: copies taken at construction, the console
// report byte for byte, and the groups and scenarios files written 1-based in
// a fresh working directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;

using tarvex_test::kSeparator;

// Follows the two lists of a hittingScenarios record, mustHitGroupIndex and Js, to the console and
// to two files. The table prints and saves the same record, so one row fixes all three texts.
// Further tests cover the order of the report, the record's independence from its arguments, and
// saving when one of the two files fails. The saving tests enter a ScopedTempDir first, because
// the names they pass are relative.
struct RecordCase {
  const char* name;
  lineList groups;
  lineList Js;
  std::string console;
  // Holds the number of groups, the largest group size, and then for each group its size followed
  // by its entries plus 1. For {2}, {4, 1, 0} this is 2 3, then 1 3 for the first group and 3 5 2
  // 1 for the second. Without groups both leading numbers are 0.
  std::string groupsFile;
  // Holds the number of scenarios and then the 1-based positions of their ones, with no mark
  // between scenarios. {0, 0, 0}, {0, 2, 1} gives 2, then only 3, because the first has no member
  // and the 2 does not count.
  std::string scenariosFile;
};

TEST(HittingScenarios, ShowAndSaveTable) {
  const RecordCase cases[] = {
      {"empty record",
       {},
       {},
       "0 Must-hit groups with sizes: \nJs.size() = 0\n" + kSeparator + kSeparator,
       "0 0 \n",
       "0 \n"},
      {"groups written 1-based, sizes first",
       {{0, 3}, {5}},
       {{1, 0, 1, 0}, {0, 1, 0, 1}},
       "2 Must-hit groups with sizes: 2 1 \nJs.size() = 2\n" + kSeparator + "[4] 1 0 1 0 \n" +
           "[4] 0 1 0 1 \n" + kSeparator,
       "2 2 2 1 4 1 6 \n",
       "2 1 3 2 4 \n"},
      {"largest group not first, entries in stored order",
       {{2}, {4, 1, 0}},
       {},
       "2 Must-hit groups with sizes: 1 3 \nJs.size() = 0\n" + kSeparator + kSeparator,
       "2 3 1 3 3 5 2 1 \n",
       "0 \n"},
      {"scenario without a member still counted",
       {},
       {{0, 0, 0}, {0, 2, 1}},
       "0 Must-hit groups with sizes: \nJs.size() = 2\n" + kSeparator + "[3] 0 0 0 \n" +
           "[3] 0 2 1 \n" + kSeparator,
       "0 0 \n",
       "2 3 \n"},
      {"empty group",
       {{}},
       {{1}},
       "1 Must-hit groups with sizes: 0 \nJs.size() = 1\n" + kSeparator + "[1] 1 \n" + kSeparator,
       "1 0 0 \n",
       "1 1 \n"},
  };
  for (const RecordCase& c : cases) {
    const hittingScenarios record(c.groups, c.Js);
    EXPECT_EQ(captureStdout([&] { record.show(); }), c.console) << c.name;
    ScopedTempDir dir;
    record.saveFile("MHGI.txt", "HHJs.txt");
    EXPECT_EQ(readFile("MHGI.txt"), c.groupsFile) << c.name;
    EXPECT_EQ(readFile("HHJs.txt"), c.scenariosFile) << c.name;
  }
}

TEST(HittingScenarios, ShowIsGroupsLineThenScenarios) {
  const hittingScenarios record({{1, 2}}, {{0, 1, 1}});
  // Each part is captured alone, so joining the two strings also proves that show() adds nothing
  // between them.
  const std::string groups = captureStdout([&] { record.showMustHitGroupIndex(); });
  const std::string scenarios = captureStdout([&] { record.showJs(); });
  EXPECT_EQ(groups, "1 Must-hit groups with sizes: 2 \n");
  EXPECT_EQ(scenarios, "Js.size() = 1\n" + kSeparator + "[3] 0 1 1 \n" + kSeparator);
  EXPECT_EQ(captureStdout([&] { record.show(); }), groups + scenarios);
}

TEST(HittingScenarios, KeepsItsOwnCopies) {
  lineList groups = {{0}};
  lineList Js = {{1, 0}};
  const hittingScenarios record(groups, Js);
  // Both arguments are changed after construction. A record that merely referred to them would now
  // show {0, 3} and an empty Js.
  groups.front().push_back(3);
  Js.clear();
  EXPECT_EQ(record.mustHitGroupIndex, (lineList{{0}}));
  EXPECT_EQ(record.Js, (lineList{{1, 0}}));
  const hittingScenarios copy = record;
  EXPECT_EQ(copy.Js, record.Js);
}

TEST(HittingScenarios, SaveFileOverwritesAndSkipsUnopenableFilesIndependently) {
  const hittingScenarios record({{0}}, {{0, 1}});
  ScopedTempDir dir;
  // The old contents are longer than the new ones, so a leftover tail would show.
  tarvex_test::writeFile("MHGI.txt", "old old old old old\n");
  tarvex_test::writeFile("HHJs.txt", "old old old old old\n");
  record.saveFile("MHGI.txt", "HHJs.txt");
  EXPECT_EQ(readFile("MHGI.txt"), "1 1 1 1 \n");
  EXPECT_EQ(readFile("HHJs.txt"), "1 2 \n");

  // Each file fails once while the other can be written, which shows that neither failure stops
  // the other file.
  record.saveFile("missing/MHGI.txt", "scenarios.txt");
  EXPECT_EQ(readFile("scenarios.txt"), "1 2 \n");
  record.saveFile("groups.txt", "missing/HHJs.txt");
  EXPECT_EQ(readFile("groups.txt"), "1 1 1 1 \n");
  // Has no expectation of its own; the call just has to return when both names are null.
  record.saveFile(nullptr, nullptr);
}

// saveFileReporting names the file that could not be written and why; the
// other file is written whole, and a file that fails keeps what it held.
TEST(HittingScenarios, SaveFileReportingNamesTheFileThatFailed) {
  const hittingScenarios record({{0}}, {{0, 1}});
  ScopedTempDir dir;
  // An empty string reports that both files were written.
  EXPECT_EQ(record.saveFileReporting("MHGI.txt", "HHJs.txt"), "");
  // A directory under the requested name makes the write fail even though the path exists. The
  // report is the name as passed, a colon and the system's error text.
  ASSERT_EQ(mkdir("taken", 0755), 0);
  EXPECT_EQ(record.saveFileReporting("taken", "scenarios.txt"), "taken: Is a directory");
  EXPECT_EQ(readFile("scenarios.txt"), "1 2 \n");
  EXPECT_EQ(record.saveFileReporting("groups.txt", "missing/HHJs.txt"),
            "missing/HHJs.txt: No such file or directory");
  EXPECT_EQ(readFile("groups.txt"), "1 1 1 1 \n");
  EXPECT_EQ(record.saveFileReporting(nullptr, "HHJs.txt"), "(no file name): Invalid argument");
  // /dev/full can be opened, but writing to it fails with "No space left on device", so this
  // reaches an error that comes after a successful open. The block is skipped where the device is
  // absent or not writable.
  if (access("/dev/full", W_OK) == 0) {
    tarvex_test::writeFile("kept.txt", "kept");
    ASSERT_EQ(symlink("/dev/full", "full.txt"), 0);
    EXPECT_EQ(record.saveFileReporting("full.txt", "kept.txt"),
              "full.txt: No space left on device");
    // The second file is still replaced after the first one ran out of space.
    EXPECT_EQ(readFile("kept.txt"), "1 2 \n");
  }
}

// Writing through a symbolic link replaces the file it points to and keeps
// the link; no temporary file is left beside either.
TEST(HittingScenarios, SaveFileKeepsASymbolicLink) {
  const hittingScenarios record({{0}}, {{0, 1}});
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("target", 0755), 0);
  tarvex_test::writeFile("target/HHJs.txt", "old");
  // A relative link target is resolved from the directory that holds the link, so this points to
  // the file written just above.
  ASSERT_EQ(symlink("target/HHJs.txt", "HHJs.txt"), 0);
  EXPECT_EQ(record.saveFileReporting("MHGI.txt", "HHJs.txt"), "");
  struct stat info;
  // lstat describes the link itself; stat would follow it and report the regular file behind it.
  ASSERT_EQ(lstat("HHJs.txt", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(readFile("target/HHJs.txt"), "1 2 \n");
  // Counts the names containing "part" in both directories, with -A so that hidden files are
  // included. The shell's test exits with 0 only when that count is 0.
  EXPECT_EQ(std::system("test $(ls -A . target | grep -c part) -eq 0"), 0);
}

}  // namespace

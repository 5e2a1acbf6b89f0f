// Native checks of the driver run: the console text (time value masked, its
// format checked) and the three result files, on small matrices and on the
// shipped examples against the same expected files the R suite uses.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::readFile;
using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

using tarvex_test::kSeparator;
const std::string kRoot = TARVEX_SOURCE_DIR;

// The driver's console text with the time value replaced by X; a time line
// that is not seconds with six decimals is left as it is and fails the match.
std::string runMasked() {
  const std::string out = captureStdout([] { runFileDriver(); });
  return std::regex_replace(out, std::regex("time = [0-9]+\\.[0-9]{6}\n$"), "time = X\n");
}

struct DriverCase {
  const char* name;
  const char* matrix;  // nullptr: no matrix.txt
  std::string console;
  std::string matrix1;
  std::string groups;
  std::string scenarios;
};

class RunTestsDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(RunTestsDriver, PrintsAndWritesTheSolve) {
  const DriverCase& c = GetParam();
  ScopedTempDir dir;
  if (c.matrix != nullptr) writeFile("matrix.txt", c.matrix);
  EXPECT_EQ(runMasked(), c.console);
  EXPECT_EQ(readFile("matrix1.txt"), c.matrix1);
  EXPECT_EQ(readFile("MHGI.txt"), c.groups);
  EXPECT_EQ(readFile("HHJs.txt"), c.scenarios);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunTestsDriver,
    testing::Values(DriverCase{"twoGroups", "2 3\n0 1 1\n1 0 0\n",
                               "2,3\n2 Must-hit groups with sizes: 2 1 \nJs.size() = 0\n" +
                                   kSeparator + kSeparator + "time = X\n",
                               "2 3 0 1 1 1 0 0 ", "2 2 2 2 3 1 1 \n", "0 \n"},
                    DriverCase{"zeroRows", "0 4",
                               "0,4\n0 Must-hit groups with sizes: \nJs.size() = 0\n" + kSeparator +
                                   kSeparator + "time = X\n",
                               "0 4 ", "0 0 \n", "0 \n"},
                    DriverCase{"missingFile", nullptr,
                               "cannot open matrix.txt: No such file or directory; the matrix "
                               "is refused.\n",
                               "<missing>", "<missing>", "<missing>"},
                    DriverCase{"absurdHeader", "2000000000 2000000000 1",
                               "matrix.txt: 2000000000,2000000000 is not a size that can "
                               "be read (negative, or more than 16777216 cells); the matrix "
                               "is refused.\n",
                               "<missing>", "<missing>", "<missing>"},
                    DriverCase{"triangle", "4 5 1 1 0 0 0 0 1 1 0 0 1 0 1 0 0 0 0 0 1 1",
                               "4,5\nreorder H. oTV.\n1 Must-hit groups with sizes: 2 \n"
                               "Js.size() = 3\n" +
                                   kSeparator + "[5] 1 1 0 0 0 \n[5] 1 0 1 0 0 \n[5] 0 1 1 0 0 \n" +
                                   kSeparator + "time = X\n",
                               "4 5 1 1 0 0 0 0 1 1 0 0 1 0 1 0 0 0 0 0 1 1 ", "1 2 2 4 5 \n",
                               "3 1 2 1 3 2 3 \n"}),
    [](const testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

class ShippedExample : public testing::TestWithParam<const char*> {};

TEST_P(ShippedExample, MatchesTheExpectedFiles) {
  const std::string example = GetParam();
  const std::string expected = kRoot + "/tests/testthat/fixtures/driver-" + example;
  const std::string matrix = readFile(kRoot + "/inst/extdata/matrix-" + example + ".txt");
  ASSERT_NE(matrix, "<missing>");
  ScopedTempDir dir;
  writeFile("matrix.txt", matrix);
  EXPECT_EQ(runMasked(), readFile(expected + "/stdout.txt"));
  for (const char* name : {"matrix1.txt", "MHGI.txt", "HHJs.txt"}) {
    EXPECT_EQ(readFile(name), readFile(expected + "/" + name)) << name;
  }
  EXPECT_EQ(readFile("Js.txt"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedExample, testing::Values("groups", "typetwo", "blocks"));

// The names in the working directory, sorted; a temporary file left behind
// shows up here.
std::vector<std::string> directoryNames() {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A random matrix file: cells mostly 0 and 1, with a few other numbers, some
// rows repeated and some empty, so the projection drops repeats and warns.
std::string randomMatrixText(std::mt19937& rng) {
  const int nr = static_cast<int>(rng() % 14);
  const int nc = static_cast<int>(rng() % 11);
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < nr; ++i) {
    if (i > 0 && rng() % 4 == 0) {
      rows.push_back(rows[rng() % rows.size()]);
      continue;
    }
    std::vector<int> row;
    const unsigned density = 1 + rng() % 3;
    for (int j = 0; j < nc; ++j) {
      const unsigned pick = rng() % 16;
      row.push_back(pick == 0 ? 2 : pick == 1 ? -1 : (rng() % 4 < density ? 1 : 0));
    }
    rows.push_back(row);
  }
  std::string text = std::to_string(nr) + " " + std::to_string(nc) + "\n";
  for (const auto& row : rows) {
    for (int v : row) text += std::to_string(v) + " ";
    text += "\n";
  }
  return text;
}

// The driver's run through the plain pipeline, from the matrix read into
// rows: the counts, solveH2 of getH, show, and the three files by their own
// writers.
std::string referenceRun(const std::string& groupsPath, const std::string& scenariosPath) {
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  return captureStdout([&] {
    const lineArray matrix = readMatrix(nr, nc);
    std::printf("%d,%d\n", nr, nc);
    saveMatrix(matrix, nr, nc);
    const hittingScenarios result = solveH2(getH(matrix), nc);
    result.show();
    result.saveFile(groupsPath.c_str(), scenariosPath.c_str());
    std::printf("time = X\n");
  });
}

// The driver holds its lines packed and projects them from there; on random
// matrices its console text and files equal those of the plain pipeline.
TEST(DriverDifferential, PackedLinesGiveTheSolveOfThePlainPipeline) {
  std::mt19937 rng(1616);
  ScopedTempDir dir;
  for (int i = 0; i < 300; ++i) {
    writeFile("matrix.txt", randomMatrixText(rng));
    const std::string console = runMasked();
    const std::string matrix1 = readFile("matrix1.txt");
    const std::string groups = readFile("MHGI.txt");
    const std::string scenarios = readFile("HHJs.txt");
    ASSERT_EQ(referenceRun("groups.txt", "scenarios.txt"), console) << readFile("matrix.txt");
    ASSERT_EQ(readFile("matrix1.txt"), matrix1);
    ASSERT_EQ(readFile("groups.txt"), groups);
    ASSERT_EQ(readFile("scenarios.txt"), scenarios);
  }
}

struct WriteFault {
  const char* name;
  void (*prepare)();
  std::string line;
  // The files that must still hold "previous".
  std::vector<std::string> kept;
};

void writePrevious() {
  for (const char* name : {"matrix1.txt", "MHGI.txt", "HHJs.txt"}) writeFile(name, "previous");
}

class DriverWriteFault : public testing::TestWithParam<WriteFault> {};

// A result file that cannot be written prints one line naming it before the
// time line and makes the outcome a failure; no result file is put in place,
// so every other one keeps its previous content, and no temporary file is
// left.
TEST_P(DriverWriteFault, NamesTheFileAndKeepsThePreviousOne) {
  const WriteFault& c = GetParam();
  ScopedTempDir dir;
  writeFile("matrix.txt", "2 3\n0 1 1\n1 0 0\n");
  writePrevious();
  c.prepare();
  fileDriverOutcome outcome;
  const std::string out = captureStdout([&] { outcome = runFileDriver(); });
  EXPECT_EQ(outcome.failure, c.line);
  EXPECT_FALSE(outcome.stopped);
  EXPECT_NE(out.find("\n" + c.line + "\n"), std::string::npos) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\ntime = [0-9.]+\n$"))) << out;
  for (const std::string& name : c.kept) EXPECT_EQ(readFile(name), "previous") << name;
  EXPECT_EQ(directoryNames(),
            (std::vector<std::string>{"HHJs.txt", "MHGI.txt", "matrix.txt", "matrix1.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriverWriteFault,
    testing::Values(WriteFault{"scenariosNameIsADirectory",
                               [] {
                                 unlink("HHJs.txt");
                                 mkdir("HHJs.txt", 0755);
                               },
                               "cannot write HHJs.txt: Is a directory",
                               {"matrix1.txt", "MHGI.txt"}},
                    WriteFault{"groupsOnAFullDevice",
                               [] {
                                 unlink("MHGI.txt");
                                 if (symlink("/dev/full", "MHGI.txt") != 0) std::abort();
                               },
                               "cannot write MHGI.txt: No space left on device",
                               {"matrix1.txt", "HHJs.txt"}},
                    WriteFault{"copyNameIsADirectory",
                               [] {
                                 unlink("matrix1.txt");
                                 mkdir("matrix1.txt", 0755);
                               },
                               "cannot write matrix1.txt: Is a directory",
                               {"MHGI.txt", "HHJs.txt"}},
                    WriteFault{"groupsNameIsADirectoryKeepsTheScenarios",
                               [] {
                                 unlink("MHGI.txt");
                                 mkdir("MHGI.txt", 0755);
                               },
                               "cannot write MHGI.txt: Is a directory",
                               {"matrix1.txt", "HHJs.txt"}}),
    [](const testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

bool stopAtOnce(void*) { return true; }

// A run stopped by its caller writes no result file: the previous ones stay
// whole, and nothing after the counts is printed.
TEST(DriverStop, AStoppedRunWritesNoResultFile) {
  ScopedTempDir dir;
  writeFile("matrix.txt", "3 3 1 1 0 0 1 1 1 0 1");
  writePrevious();
  fileDriverOutcome outcome;
  const std::string out = captureStdout([&] {
    const tarvex::scopedSearchPoll poll(stopAtOnce, nullptr);
    outcome = runFileDriver();
  });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(out, "3,3\n");
  EXPECT_EQ(readFile("MHGI.txt"), "previous");
  EXPECT_EQ(readFile("HHJs.txt"), "previous");
  EXPECT_EQ(directoryNames(),
            (std::vector<std::string>{"HHJs.txt", "MHGI.txt", "matrix.txt", "matrix1.txt"}));
}

// Stops after a given number of polls; counts the polls made.
struct pollBudget {
  int left;
  int made = 0;
};

bool stopWhenSpent(void* data) {
  auto& budget = *static_cast<pollBudget*>(data);
  ++budget.made;
  return --budget.left < 0;
}

class DriverStopAtAnyPoll : public testing::TestWithParam<const char*> {};

// A stop at any poll of a run, from the read through the writing of every
// block to the last look before the renames, leaves the three previous
// files; a run that is not stopped leaves the three new ones. No mix, and no
// temporary file, either way.
TEST_P(DriverStopAtAnyPoll, LeavesEveryPreviousFile) {
  ScopedTempDir dir;
  writeFile("matrix.txt", GetParam());
  const std::vector<std::string> names = {"matrix1.txt", "MHGI.txt", "HHJs.txt"};
  pollBudget whole{1 << 30};
  std::vector<std::string> fresh;
  {
    const tarvex::scopedSearchPoll poll(stopWhenSpent, &whole);
    captureStdout([] { runFileDriver(); });
  }
  for (const std::string& name : names) fresh.push_back(readFile(name));
  ASSERT_GT(whole.made, 2);
  for (int stopAt = 0; stopAt < whole.made; ++stopAt) {
    writePrevious();
    pollBudget budget{stopAt};
    fileDriverOutcome outcome;
    {
      const tarvex::scopedSearchPoll poll(stopWhenSpent, &budget);
      captureStdout([&] { outcome = runFileDriver(); });
    }
    EXPECT_TRUE(outcome.stopped) << stopAt;
    for (const std::string& name : names) EXPECT_EQ(readFile(name), "previous") << name << stopAt;
    EXPECT_EQ(directoryNames(),
              (std::vector<std::string>{"HHJs.txt", "MHGI.txt", "matrix.txt", "matrix1.txt"}));
  }
  writePrevious();
  pollBudget enough{whole.made};
  {
    const tarvex::scopedSearchPoll poll(stopWhenSpent, &enough);
    captureStdout([] { runFileDriver(); });
  }
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(readFile(names[k]), fresh[k]);
}

// A small solve, and one line of 200000 columns (the missing cells repeat
// the 1), whose copy and groups file take many blocks each.
INSTANTIATE_TEST_SUITE_P(Matrices, DriverStopAtAnyPoll,
                         testing::Values("4 5 1 1 0 0 0 0 1 1 0 0 1 0 1 0 0 0 0 0 1 1",
                                         "1 200000 1"));

// The projection drops repeats through a hash of the kept lines; on random
// line lists it gives what erasing every later equal line pairwise gives,
// from a list and from packed lines alike, with the same warnings.
TEST(ProjectionDifferential, HashedRepeatRemovalEqualsPairwiseRemoval) {
  std::mt19937 rng(1626);
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t p = 1 + static_cast<std::int32_t>(rng() % 8);
    lineList H;
    packedLines packed;
    const int count = static_cast<int>(rng() % 30);
    for (int r = 0; r < count; ++r) {
      indexVector line;
      for (std::int32_t c = 0; c < p; ++c) {
        if (rng() % 3 == 0) line.push_back(c);
      }
      H.push_back(line);
      packed.columns.insert(packed.columns.end(), line.begin(), line.end());
      packed.starts.push_back(packed.columns.size());
    }
    // The pairwise reference: project every line, then erase later repeats.
    std::vector<std::size_t> counts(static_cast<std::size_t>(p), 0);
    for (const indexVector& line : H) {
      for (std::int32_t c : line) ++counts[static_cast<std::size_t>(c)];
    }
    lineList want;
    std::string wantOut;
    for (const indexVector& line : H) {
      if (line.empty()) {
        wantOut += "Warning! H has an all-zero line in projectH2().\n";
        continue;
      }
      std::size_t best = 0;
      for (std::int32_t c : line) best = std::max(best, counts[static_cast<std::size_t>(c)]);
      indexVector kept;
      for (std::int32_t c : line) {
        if (counts[static_cast<std::size_t>(c)] == best) kept.push_back(c);
      }
      want.push_back(kept);
    }
    for (auto a = want.begin(); a != want.end(); ++a) {
      for (auto b = std::next(a); b != want.end();) b = *a == *b ? want.erase(b) : std::next(b);
    }
    lineList got;
    EXPECT_EQ(captureStdout([&] { got = projectH1(H, p); }), wantOut);
    EXPECT_EQ(got, want);
    EXPECT_EQ(captureStdout([&] { got = projectPackedLines(packed, p); }), wantOut);
    EXPECT_EQ(got, want);
  }
}

// A stop request ends the projection at the line where it comes.
TEST(ProjectionStop, AStopEndsTheProjectionEarly) {
  lineList H;
  for (std::int32_t k = 0; k < 10000; ++k) H.push_back({k % 5000, 5000 + k % 4999});
  lineList got;
  {
    const tarvex::scopedSearchPoll poll(stopAtOnce, nullptr);
    got = projectH1(H, 10000);
  }
  EXPECT_LE(got.size(), std::size_t{tarvex::kSearchPollInterval});
  EXPECT_GT(projectH1(H, 10000).size(), std::size_t{tarvex::kSearchPollInterval});
}

}  // namespace

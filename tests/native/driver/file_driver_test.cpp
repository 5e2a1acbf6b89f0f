// Native checks of the driver run: the console text (time value masked, its
// format checked) and the three result files, on small matrices and on the
// shipped examples against the same expected files the R suite uses.
#include <regex>
#include <string>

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

}  // namespace

// Native checks of the matrix reader on text fed through a stream: layouts,
// early ends, tokens that are not numbers, refused sizes, and the missing
// file, with the console text byte for byte.
#include <cstdio>
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

const std::string kReadError = "errors during reading matrix.txt.\n";

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

std::string refusal(const std::string& size) {
  return "matrix.txt: " + size +
         " is not a size that can be read (negative, or more than 16777216 "
         "cells); the matrix is refused.\n";
}

struct ReaderCase {
  const char* name;
  std::string text;
  lineArray expected;
  std::int32_t nr;
  std::int32_t nc;
  std::string console;
};

class ReadMatrix : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReadMatrix, ReadsTheLayoutAndReportsBadReads) {
  const ReaderCase& c = GetParam();
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  std::fputs(c.text.c_str(), in);
  std::rewind(in);
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  lineArray matrix;
  const std::string out = captureStdout([&] { matrix = readMatrix(in, nr, nc); });
  std::fclose(in);
  EXPECT_EQ(matrix, c.expected);
  EXPECT_EQ(nr, c.nr);
  EXPECT_EQ(nc, c.nc);
  EXPECT_EQ(out, c.console);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadMatrix,
    testing::Values(
        ReaderCase{"oneLine", "2 3 0 1 1 1 0 0", {{0, 1, 1}, {1, 0, 0}}, 2, 3, ""},
        ReaderCase{
            "spreadOverLines", "2\n3\n0 1\n\n1\n1   0 0\n", {{0, 1, 1}, {1, 0, 0}}, 2, 3, ""},
        ReaderCase{"zeroRows", "0 3\n", {}, 0, 3, ""},
        ReaderCase{"zeroColumns", "2 0\n", {{}, {}}, 2, 0, ""},
        ReaderCase{"endsEarlyRepeatsLastNumber", "2 3 0 1", {{0, 1, 1}, {1, 1, 1}}, 2, 3, ""},
        ReaderCase{"letterInThirdCell",
                   "2 3 0 1 x 1 0 0",
                   {{0, 1, 1}, {1, 1, 1}},
                   2,
                   3,
                   repeat(kReadError, 4)},
        ReaderCase{"letterInFirstCell", "1 2 x 1", {{0, 0}}, 1, 2, repeat(kReadError, 2)},
        ReaderCase{"letterInHeader", "x 2", {}, 0, 0, kReadError},
        ReaderCase{"singleNumberHeader", "2", {{}, {}}, 2, 0, ""},
        ReaderCase{"emptyInput", "", {}, 0, 0, ""},
        ReaderCase{"negativeRows", "-1 3 1 1 1", {}, 0, 0, refusal("-1,3")},
        ReaderCase{"negativeColumns", "2 -3", {}, 0, 0, refusal("2,-3")},
        ReaderCase{"tooManyCells", "4096 4097", {}, 0, 0, refusal("4096,4097")},
        ReaderCase{"tooManyEmptyRows", "16777217 0", {}, 0, 0, refusal("16777217,0")},
        ReaderCase{"tooManyColumnsOfNoRows", "0 16777217", {}, 0, 0, refusal("0,16777217")},
        ReaderCase{"mostColumnsOfNoRows", "0 16777216", {}, 0, 16777216, ""},
        ReaderCase{"productBeyondThirtyTwoBits",
                   "2000000000 2000000000",
                   {},
                   0,
                   0,
                   refusal("2000000000,2000000000")}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ReadMatrixFile, ReadsMatrixTxtOfTheWorkingDirectory) {
  ScopedTempDir dir;
  writeFile("matrix.txt", "1 2\n1 0\n");
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  lineArray matrix;
  const std::string out = captureStdout([&] { matrix = readMatrix(nr, nc); });
  EXPECT_EQ(matrix, (lineArray{{1, 0}}));
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(out, "");
}

TEST(ReadMatrixFile, MissingFileIsRefused) {
  ScopedTempDir dir;
  std::int32_t nr = 5;
  std::int32_t nc = 7;
  lineArray matrix{{1}};
  const std::string out = captureStdout([&] { matrix = readMatrix(nr, nc); });
  EXPECT_TRUE(matrix.empty());
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(out, "cannot open matrix.txt: No such file or directory; the matrix is refused.\n");
}

}  // namespace

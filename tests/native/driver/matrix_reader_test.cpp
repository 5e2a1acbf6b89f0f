// Native checks of the matrix reader on text fed through a stream: layouts,
// early ends, tokens that are not numbers, refused sizes, and the missing
// file, with the console text byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "reference_reader.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;
using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

// The text one failed conversion prints, newline included, so a case states how many conversions
// fail by repeating it. It names matrix.txt even when the input is a temporary stream.
const std::string kReadError = "errors during reading matrix.txt.\n";

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// Takes the size as "rows,columns", with the counts as the header gave them, so the refusal of "2
// -3" is refusal("2,-3"). The cap of 16777216 cells is 2^24, the same one the reference reader
// applies.
std::string refusal(const std::string& size) {
  return "matrix.txt: " + size +
         " is not a size that can be read (negative, or more than 16777216 "
         "cells); the matrix is refused.\n";
}

// One input text and the results expected from it. nr and nc are the counts after the call, which
// starts from 0 and 0; a refused size leaves both at 0.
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
  // fputs stops at a NUL byte, so the texts of this table cannot hold one; streamOf below writes
  // by length instead. The rewind is needed both to read from the start and to switch the stream
  // from writing to reading.
  std::fputs(c.text.c_str(), in);
  std::rewind(in);
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  lineArray matrix;
  const std::string out = captureStdout([&] { matrix = readMatrix(in, nr, nc); });
  std::fclose(in);
  // Matrix, counts and console are checked with EXPECT, so a failing case shows all its
  // differences at once.
  EXPECT_EQ(matrix, c.expected);
  EXPECT_EQ(nr, c.nr);
  EXPECT_EQ(nc, c.nc);
  EXPECT_EQ(out, c.console);
}

// A letter is not consumed, so it fails each cell after it: in "2 3 0 1 x 1 0 0" two of six cells
// are read, the other four repeat the last value 1 and print four errors. The end of the input
// repeats the last number too, but prints nothing. For the cap a zero count weighs as one: "0
// 16777216" passes and "0 16777217" is refused, while 4096 * 4097 = 16781312 is over by 4096. The
// product 2000000000 * 2000000000 needs 64-bit arithmetic.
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
  // matrix.txt is a relative name, so the directory object has to exist before the file is written
  // and stay alive until the read is done.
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
  // The counts start nonzero and the matrix holds a cell, so the checks prove that the refusal
  // clears all three. This differs from an unreadable header, which leaves the caller's counts in
  // force.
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

namespace {

using tarvex_test::referenceReadMatrix;

// Text in the alphabet that matters to "%d ": every blank of the C locale,
// signs, digit runs (some beyond 32 bits), letters, a NUL byte, and stray
// bytes; often a small header, so that cells are read.
std::string fuzzedText(std::mt19937& rng) {
  // The numbers sit on both sides of the 32-bit limits, such as 2147483647 and 2147483648. The NUL
  // piece is built with a length because a string made from the literal "\0" would be empty.
  const std::vector<std::string> pieces = {" ",           "\n",
                                           "\t",          "\r",
                                           "\v",          "\f",
                                           "  ",          "-",
                                           "+",           "x",
                                           "0x",          std::string(1, '\0'),
                                           "\xa0",        ".",
                                           "1",           "0",
                                           "-1",          "+1",
                                           "007",         "2147483647",
                                           "-2147483648", "2147483648",
                                           "-2147483649", "4294967297",
                                           "99999999999", "000000000000000000000001",
                                           "- 1",         "+-1",
                                           "--1",         "1-",
                                           "12abc",       "e5"};
  std::string text;
  // Three texts in four open with a header of two counts from 0 to 3, which asks for at most nine
  // cells. The others start directly with random pieces, so broken headers occur as well.
  if (rng() % 4 != 0) {
    text += std::to_string(rng() % 4) + " " + std::to_string(rng() % 4) + " ";
  }
  const int count = static_cast<int>(rng() % 24);
  for (int k = 0; k < count; ++k) {
    // A third of the pieces are plain numbers from -1 to 3. The cast to int comes before the
    // subtraction because the generator's result is unsigned, and 0 - 1 would wrap to a huge
    // value.
    if (rng() % 3 == 0) {
      text += std::to_string(static_cast<int>(rng() % 5) - 1);
    } else {
      text += pieces[rng() % pieces.size()];
    }
    // About half the pieces get no blank after them, so neighbours can fuse into new tokens: "-"
    // followed by "007" reads as -7, and "1" followed by "x" is a number with a letter stuck to
    // it.
    if (rng() % 2 == 0) text += " ";
  }
  return text;
}

// Writes by length, so NUL bytes inside the text reach the reader. The caller owns the stream and
// must close it, which also removes the temporary file.
std::FILE* streamOf(const std::string& text) {
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  return in;
}

}  // namespace

// The hand-written reader against the C library's formatted input on fuzzed
// text: the same counts, cells and console text wherever the reference reads
// only numbers within 32 bits; beyond them the reader refuses and names the
// number.
TEST(ReadMatrixDifferential, AgreesWithFormattedInputOnFuzzedText) {
  // The fixed seed gives the same texts on every run. An added or removed draw in fuzzedText
  // shifts all later texts, and with them the two totals checked after the loop.
  std::mt19937 rng(1606);
  int compared = 0;
  int refused = 0;
  for (int i = 0; i < 8000; ++i) {
    const std::string text = fuzzedText(rng);
    // Each reader consumes its stream, so the text is written to a new one for the second reader.
    std::FILE* in = streamOf(text);
    tarvex_test::referenceMatrix want;
    const std::string wantOut = captureStdout([&] { want = referenceReadMatrix(in); });
    std::fclose(in);
    in = streamOf(text);
    matrixCells got;
    const std::string gotOut = captureStdout([&] { got = readMatrixCells(in); });
    std::fclose(in);
    // This test comes before any comparison with the reference, because formatted input has no
    // defined result for a number that does not fit its target. Such texts are only counted and
    // checked for naming the number.
    if (got.refusal.find("outside the 32-bit range") != std::string::npos) {
      ++refused;
      EXPECT_NE(got.refusal.find("the number "), std::string::npos);
      continue;
    }
    if (!got.refusal.empty()) {
      // A size the reference refuses too.
      ASSERT_FALSE(want.usable) << got.refusal;
      // The reference marks a bad size as unusable without printing it, so the reader's console
      // must be the reference's text plus the refusal. The refusal string itself carries no
      // newline.
      ASSERT_EQ(gotOut, wantOut + got.refusal + "\n");
      continue;
    }
    ++compared;
    // ASSERT ends the test at the first disagreement, and PrintToString shows the text with its
    // control bytes escaped, so the input can be copied into a table case.
    ASSERT_EQ(got.rows, want.rows) << testing::PrintToString(text);
    ASSERT_EQ(got.cols, want.cols) << testing::PrintToString(text);
    ASSERT_EQ(got.cells, want.cells) << testing::PrintToString(text);
    ASSERT_EQ(gotOut, wantOut) << testing::PrintToString(text);
  }
  // These floors keep the test from passing without testing much: if nearly all texts were
  // refused, or none went beyond 32 bits, the loop alone would not fail. Texts refused for their
  // size count in neither total.
  EXPECT_GT(compared, 4000);
  EXPECT_GT(refused, 40);
}

// number is the token as the message must show it, with its sign, and cut short when it is very
// long.
struct RangeCase {
  const char* name;
  std::string text;
  std::string number;
};

class ReadMatrixRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ReadMatrixRange, RefusesNumbersBeyondThirtyTwoBitsNamingThem) {
  const RangeCase& c = GetParam();
  std::FILE* in = streamOf(c.text);
  // Both counts start at 3, so the zeros expected below must have been written by the refusal.
  std::int32_t nr = 3;
  std::int32_t nc = 3;
  lineArray matrix;
  const std::string out = captureStdout([&] { matrix = readMatrix(in, nr, nc); });
  std::fclose(in);
  EXPECT_TRUE(matrix.empty());
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(out, "matrix.txt: the number " + c.number +
                     " is outside the 32-bit range of the reader; the matrix is refused.\n");
}

// The first case would pass as a valid 1 by 3 header if the number wrapped, since 4294967297 =
// 2^32 + 1. In "1 2 0 -2147483649" a good cell comes first, and the matrix must still come back
// empty. Of sixty nines the message keeps forty and adds "...".
INSTANTIATE_TEST_SUITE_P(
    Table, ReadMatrixRange,
    testing::Values(RangeCase{"rowsWrapToOne", "4294967297 3", "4294967297"},
                    RangeCase{"rowsNamedAsWritten", "99999999999 1", "99999999999"},
                    RangeCase{"columns", "1 2147483648", "2147483648"},
                    RangeCase{"negativeCell", "1 2 0 -2147483649", "-2147483649"},
                    RangeCase{"plusSign", "1 1 +4294967296", "+4294967296"},
                    RangeCase{"longNumberCut", "1 1 " + std::string(60, '9'),
                              std::string(40, '9') + "..."}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// The limits themselves are numbers within range.
TEST(ReadMatrixRange, ReadsTheLimitsOfThirtyTwoBits) {
  std::FILE* in = streamOf("1 3 2147483647 -2147483648 -0");
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  const lineArray matrix = readMatrix(in, nr, nc);
  std::fclose(in);
  // The lowest value is written as a subtraction because the literal 2147483648 does not fit a
  // 32-bit int, and the minus sign applies only after the literal has its type. The "-0" in the
  // text reads as plain 0.
  EXPECT_EQ(matrix, (lineArray{{2147483647, -2147483647 - 1, 0}}));
}

// A header whose row count converts nothing keeps the counts the caller
// passed in, as the formatted input leaves its targets alone.
TEST(ReadMatrixFile, FailedHeaderKeepsTheCallersCounts) {
  std::FILE* in = streamOf("x");
  std::int32_t nr = 1;
  std::int32_t nc = 2;
  lineArray matrix;
  const std::string out = captureStdout([&] { matrix = readMatrix(in, nr, nc); });
  std::fclose(in);
  EXPECT_EQ(matrix, (lineArray{{0, 0}}));
  // One error is for the header and two are for the cells of the kept 1 by 2 size: the "x" stays
  // in the stream and stops each conversion. The cells are 0 as no number was ever read.
  EXPECT_EQ(out, repeat(kReadError, 3));
}

TEST(ReadMatrixFile, RefusesWhatIsNotARegularFile) {
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("matrix.txt", 0755), 0);
  matrixCells read;
  const std::string out = captureStdout([&] { read = readMatrixFile(); });
  EXPECT_EQ(out, "matrix.txt is not a regular file; the matrix is refused.\n");
  EXPECT_EQ(read.refusal, "matrix.txt is not a regular file; the matrix is refused.");
  // The directory must go before the FIFO is made, because mkfifo fails when the name already
  // exists.
  rmdir("matrix.txt");
  ASSERT_EQ(mkfifo("matrix.txt", 0644), 0);
  // Without O_NONBLOCK this open would wait for a writer for ever.
  const std::string fifo = captureStdout([&] { read = readMatrixFile(); });
  EXPECT_EQ(fifo, "matrix.txt is not a regular file; the matrix is refused.\n");
}

namespace {

// What one form of readMatrix gives: the rows, the counts it leaves in nr and
// nc, and its console text.
struct formResult {
  lineArray rows;
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  std::string console;
};

// Takes in the counts and the console as well as the rows, so two forms that return equal matrices
// but print differently do not agree.
bool operator==(const formResult& a, const formResult& b) {
  return a.rows == b.rows && a.nr == b.nr && a.nc == b.nc && a.console == b.console;
}

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages;
// without it a mismatch would be shown as raw bytes.
void PrintTo(const formResult& r, std::ostream* os) {
  *os << testing::PrintToString(r.rows) << " nr=" << r.nr << " nc=" << r.nc
      << " console=" << testing::PrintToString(r.console);
}

// readMatrix(nr, nc) on "matrix.txt" of the working directory.
formResult fileForm(const std::string& text, std::int32_t nr, std::int32_t nc) {
  writeFile("matrix.txt", text);
  formResult out{{}, nr, nc, {}};
  out.console = captureStdout([&] { out.rows = readMatrix(out.nr, out.nc); });
  return out;
}

// readMatrix(in, nr, nc) on a stream of the same text.
formResult streamForm(const std::string& text, std::int32_t nr, std::int32_t nc) {
  std::FILE* in = streamOf(text);
  formResult out{{}, nr, nc, {}};
  out.console = captureStdout([&] { out.rows = readMatrix(in, out.nr, out.nc); });
  std::fclose(in);
  return out;
}

// The counts the caller holds before the read. They show up in the result only where the header
// leaves one of them unread.
struct StartCounts {
  const char* name;
  std::int32_t nr;
  std::int32_t nc;
};

class FileAndStreamForms : public testing::TestWithParam<StartCounts> {};

// Texts whose header leaves counts unread, so the caller's counts matter,
// and a few that read whole, are refused or end early.
const std::vector<std::string> kFormTexts = {
    "",       "x",        "3", "4\n-\t1", "2 3 0 1 1 1 0 0", "1 2 x 1",      "-",        "- 2",
    "+x 1 1", "0x10 1 1", "2", "-1 3",    "\n\t ",           "1 2147483648", "4096 4097"};

TEST_P(FileAndStreamForms, AgreeOnTheListedTexts) {
  const StartCounts& start = GetParam();
  ScopedTempDir dir;
  // EXPECT lets the short list run to its end and report each text that differs; the fuzzed test
  // below stops at its first one.
  for (const std::string& text : kFormTexts) {
    EXPECT_EQ(fileForm(text, start.nr, start.nc), streamForm(text, start.nr, start.nc))
        << testing::PrintToString(text);
  }
}

// The fuzzed texts of the differential test above, in the same order.
TEST_P(FileAndStreamForms, AgreeOnFuzzedText) {
  const StartCounts& start = GetParam();
  ScopedTempDir dir;
  // The seed equals that of the differential test, so a text that fails there can be found here at
  // the same index.
  std::mt19937 rng(1606);
  for (int i = 0; i < 8000; ++i) {
    const std::string text = fuzzedText(rng);
    ASSERT_EQ(fileForm(text, start.nr, start.nc), streamForm(text, start.nr, start.nc))
        << testing::PrintToString(text);
  }
}

// From 0 and 0 an unreadable header gives no rows, so no cell is tried. The other two starts ask
// for 2 and 9 cells after such a header, which also compares how both forms carry on reading.
INSTANTIATE_TEST_SUITE_P(Starts, FileAndStreamForms,
                         testing::Values(StartCounts{"zeroZero", 0, 0}, StartCounts{"oneTwo", 1, 2},
                                         StartCounts{"threeThree", 3, 3}),
                         [](const testing::TestParamInfo<StartCounts>& info) {
                           return std::string(info.param.name);
                         });

// nr and nc are the counts before the call; those inside expected are the counts after it.
struct KeptCountsCase {
  const char* name;
  std::string text;
  std::int32_t nr;
  std::int32_t nc;
  formResult expected;
};

class ReadMatrixFileKeptCounts : public testing::TestWithParam<KeptCountsCase> {};

// The file form goes on with the counts the caller's nr and nc held when the
// header cannot be read whole, as the formatted input leaves its targets.
TEST_P(ReadMatrixFileKeptCounts, GoesOnWithTheCallersCounts) {
  const KeptCountsCase& c = GetParam();
  ScopedTempDir dir;
  EXPECT_EQ(fileForm(c.text, c.nr, c.nc), c.expected);
}

// The empty file prints nothing because reaching the end is not a failed conversion. In "4\n-\t1"
// the row count becomes 4, then the minus sign is consumed without a digit after it, so the column
// count stays 2. No error is printed since one number was read; the first cell takes the 1, and
// the other seven repeat it.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadMatrixFileKeptCounts,
    testing::Values(
        KeptCountsCase{"emptyFileOneRowOfZeros", "", 1, 2, {{{0, 0}}, 1, 2, ""}},
        KeptCountsCase{
            "letterReportsHeaderAndBothCells", "x", 1, 2, {{{0, 0}}, 1, 2, repeat(kReadError, 3)}},
        KeptCountsCase{"singleNumberKeepsColumns", "3", 0, 2, {{{0, 0}, {0, 0}, {0, 0}}, 3, 2, ""}},
        KeptCountsCase{"signWithoutDigitsKeepsColumns",
                       "4\n-\t1",
                       2,
                       2,
                       {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 4, 2, ""}}),
    [](const testing::TestParamInfo<KeptCountsCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace

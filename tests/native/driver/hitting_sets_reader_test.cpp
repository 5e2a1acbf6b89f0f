// Native checks of the hitting-set reader: a table of files read and one of
// files refused with their exact text, the same result whatever the pieces
// the bytes come in, a read that a stop request ends, and the files that are
// not read (missing, not regular, compressed).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "control/search_control.hpp"
#include "test_support.hpp"

namespace {

using tarvex_test::ScopedTempDir;
using tarvex_test::writeFile;

// The sets as a list of member lists, for comparison.
std::vector<std::vector<std::int32_t>> setsOf(const hittingSets& sets) {
  std::vector<std::vector<std::int32_t>> out;
  for (std::size_t k = 0; k < sets.setCount(); ++k) {
    out.emplace_back(sets.members.begin() + static_cast<std::ptrdiff_t>(sets.starts[k]),
                     sets.members.begin() + static_cast<std::ptrdiff_t>(sets.starts[k + 1]));
  }
  return out;
}

hittingSets parse(const std::string& text) {
  hittingSetsParser parser;
  parser.feed(text.data(), text.size());
  return parser.finish();
}

struct GoodFile {
  const char* name;
  std::string text;
  std::int32_t columns;
  std::vector<std::vector<std::int32_t>> sets;
};

class ReadHittingSets : public testing::TestWithParam<GoodFile> {};

TEST_P(ReadHittingSets, ReadsTheSets) {
  const GoodFile& c = GetParam();
  const hittingSets got = parse(c.text);
  EXPECT_EQ(got.refusal, "");
  EXPECT_EQ(got.columns, c.columns);
  EXPECT_EQ(setsOf(got), c.sets);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadHittingSets,
    testing::Values(
        GoodFile{"commentsAndBlankLines",
                 "c a comment\np hs 5 4\n1 2\n\nc another\n3 2\n1 3\n5 4 0\n",
                 5,
                 {{1, 2}, {2, 3}, {1, 3}, {4, 5}}},
        GoodFile{"noLastLineEnd", "p hs 3 1\n3 1", 3, {{1, 3}}},
        GoodFile{"repeatsMerged", "p hs 3 1\n3 3 1 3\n", 3, {{1, 3}}},
        GoodFile{"zeroAnywhereDropped", "p hs 3 2\n0 2 00 0\n0\n", 3, {{2}, {}}},
        GoodFile{"noSets", "p hs 7 0\n", 7, {}},
        GoodFile{"leadingZerosAndBlanks", "\t p\ths \v007  2 \f\n 01\t2 \n3\n", 7, {{1, 2}, {3}}},
        GoodFile{"crAndCrlfLineEnds", "p hs 3 3\r\n1 2\r3\r\n\r\n2\n", 3, {{1, 2}, {3}, {2}}},
        GoodFile{"commentAfterBlanks", "p hs 2 1\n   c 1 x \x01\n2\n", 2, {{2}}},
        GoodFile{"largestHeader", "p hs 2147483647 1\n2147483647\n", 2147483647, {{2147483647}}}),
    [](const testing::TestParamInfo<GoodFile>& info) { return std::string(info.param.name); });

struct BadFile {
  const char* name;
  std::string text;
  std::string refusal;
};

class RefuseHittingSets : public testing::TestWithParam<BadFile> {};

TEST_P(RefuseHittingSets, NamesTheLineAndTheFault) {
  const BadFile& c = GetParam();
  const hittingSets got = parse(c.text);
  EXPECT_EQ(got.refusal, c.refusal);
  EXPECT_EQ(got.setCount(), 0u);
}

const std::string kHeader = "the file must start with a header line \"p hs N M\"";
const std::string kWhole = "every set must be a line of whole column numbers, not ";

INSTANTIATE_TEST_SUITE_P(
    Table, RefuseHittingSets,
    testing::Values(
        BadFile{"empty", "", kHeader}, BadFile{"onlyComments", "c x\n\n", kHeader},
        BadFile{"noHeader", "c x\n1 2\n", "line 2: " + kHeader},
        BadFile{"headerWithFiveTokens", "p hs 1 1 1\n1\n", "line 1: " + kHeader},
        BadFile{"headerSigned", "p hs +3 1\n1\n", "line 1: " + kHeader},
        BadFile{"headerGlued", "phs 3 1\n1\n", "line 1: " + kHeader},
        BadFile{"headerBeyond32Bits", "p hs 2147483648 1\n1\n",
                "line 1: the header's counts must lie between 0 and 2147483647, not 2147483648"},
        BadFile{"setCountBeyond32Bits", "p hs 3 99999999999999999999\n",
                "line 1: the header's counts must lie between 0 and 2147483647, not "
                "99999999999999999999"},
        BadFile{"letter", "p hs 3 1\n1 x\n", "line 2: " + kWhole + "\"x\""},
        BadFile{"hex", "p hs 20 1\n0x10\n", "line 2: " + kWhole + "\"0x10\""},
        BadFile{"na", "p hs 3 1\nNA\n", "line 2: " + kWhole + "\"NA\""},
        BadFile{"decimalPoint", "p hs 3 1\n1.0\n", "line 2: " + kWhole + "\"1.0\""},
        BadFile{"exponent", "p hs 300 1\n1e2\n", "line 2: " + kWhole + "\"1e2\""},
        BadFile{"negative", "p hs 3 1\n-1\n", "line 2: " + kWhole + "\"-1\""},
        BadFile{"strayByteShownInHex", "p hs 3 1\n1\xa0\n", "line 2: " + kWhole + "\"1\\xa0\""},
        BadFile{"longTokenCut", "p hs 3 1\n" + std::string(50, 'y') + "\n",
                "line 2: " + kWhole + "\"" + std::string(40, 'y') + "...\""},
        BadFile{"nulInASet", std::string("p hs 3 1\n1\0 2\n", 14),
                "line 2: the file holds a nul byte"},
        BadFile{"nulInAComment", std::string("c \0\np hs 3 0\n", 13),
                "line 1: the file holds a nul byte"},
        BadFile{"columnBeyondN", "p hs 3 1\n1 4\n",
                "line 2: column numbers must lie between 1 and 3, not 4"},
        BadFile{"columnBeyond32Bits", "p hs 3 1\n4294967297\n",
                "line 2: column numbers must lie between 1 and 3, not 4294967297"},
        BadFile{"notANumberNamedBeforeBeyondN", "p hs 3 1\n9 x\n", "line 2: " + kWhole + "\"x\""},
        BadFile{"lineCountedAfterCrlf", "p hs 3 2\r\n1\r\n\r\nz\r\n",
                "line 4: " + kWhole + "\"z\""},
        BadFile{"fewerSets", "p hs 3 2\n1 2\n", "the header announces 2 sets, the file holds 1"},
        BadFile{"moreSets", "p hs 3 1\n1\n2\n3\n",
                "the header announces 1 sets, the file holds 3"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Random files of good and bad lines give the same sets or refusal whether
// fed at once or in pieces cut anywhere, also between "\r" and "\n".
TEST(HittingSetsPieces, AnyCutGivesTheSameResult) {
  std::mt19937 rng(2626);
  const std::vector<std::string> pieces = {"1",  "2",    "0", "3", " ",  "\t", "\n",
                                           "\r", "\r\n", "c", "x", "07", "4",  "\v"};
  for (int i = 0; i < 3000; ++i) {
    std::string text = "p hs 4 " + std::to_string(rng() % 5) + (rng() % 2 ? "\r\n" : "\n");
    const int count = static_cast<int>(rng() % 30);
    for (int k = 0; k < count; ++k) text += pieces[rng() % pieces.size()];
    const hittingSets whole = parse(text);
    hittingSetsParser parser;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = std::min<std::size_t>(text.size() - at, 1 + rng() % 4);
      parser.feed(text.data() + at, size);
      at += size;
    }
    const hittingSets cut = parser.finish();
    ASSERT_EQ(cut.refusal, whole.refusal) << testing::PrintToString(text);
    ASSERT_EQ(setsOf(cut), setsOf(whole)) << testing::PrintToString(text);
  }
}

// A line of ten million columns, mostly repeats, keeps only its distinct
// columns and reads through.
TEST(HittingSetsPieces, LongLineOfRepeats) {
  hittingSetsParser parser;
  parser.feed("p hs 5 1\n", 9);
  const std::string block = "1 2 3 4 5 5 4 3 2 1 ";
  for (int k = 0; k < 1000000; ++k) parser.feed(block.data(), block.size());
  const hittingSets got = parser.finish();
  EXPECT_EQ(setsOf(got), (std::vector<std::vector<std::int32_t>>{{1, 2, 3, 4, 5}}));
}

// An endless source: a header, then sets for ever.
std::size_t endlessSets(void* source, char* buffer, std::size_t size) {
  auto& started = *static_cast<bool*>(source);
  std::size_t used = 0;
  if (!started) {
    const std::string header = "p hs 2 1\n";
    header.copy(buffer, header.size());
    used = header.size();
    started = true;
  }
  for (; used + 4 <= size; used += 4) std::memcpy(buffer + used, "1 2\n", 4);
  return used;
}

bool stopAfterPolls(void* data) { return --*static_cast<int*>(data) < 0; }

TEST(HittingSetsStop, AStopRequestEndsAnEndlessRead) {
  bool started = false;
  int polls = 100;
  hittingSets got;
  {
    const tarvex::scopedSearchPoll poll(stopAfterPolls, &polls);
    got = readHittingSets(endlessSets, &started);
  }
  EXPECT_TRUE(got.stopped);
  EXPECT_EQ(got.setCount(), 0u);
}

TEST(HittingSetsFile, ReadsARegularFileAndRefusesTheRest) {
  ScopedTempDir dir;
  writeFile("sets.hgr", "p hs 2 1\n2 1\n");
  hittingSets got;
  EXPECT_EQ(readHittingSetsFile("sets.hgr", got), hittingSetsFileKind::read);
  EXPECT_EQ(setsOf(got), (std::vector<std::vector<std::int32_t>>{{1, 2}}));
  EXPECT_EQ(readHittingSetsFile("missing.hgr", got), hittingSetsFileKind::read);
  EXPECT_EQ(got.refusal, "cannot open file 'missing.hgr': No such file or directory");
  ASSERT_EQ(mkdir("folder", 0755), 0);
  readHittingSetsFile("folder", got);
  EXPECT_EQ(got.refusal, "'folder' is not a regular file");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  // Without O_NONBLOCK this open would wait for a writer for ever.
  readHittingSetsFile("pipe", got);
  EXPECT_EQ(got.refusal, "'pipe' is not a regular file");
  writeFile("sets.gz", "\x1f\x8b\x08");
  EXPECT_EQ(readHittingSetsFile("sets.gz", got), hittingSetsFileKind::compressed);
  writeFile("sets.xz", std::string("\xfd"
                                   "7zXZ\0x",
                                   7));
  EXPECT_EQ(readHittingSetsFile("sets.xz", got), hittingSetsFileKind::compressed);
}

}  // namespace

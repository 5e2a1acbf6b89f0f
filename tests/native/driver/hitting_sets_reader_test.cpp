// Native checks of the hitting-set reader: a table of files read and one of
// files refused with their exact text, the same result whatever the pieces
// the bytes come in, a read that a stop request ends, and the files that are
// not read (missing, not regular, compressed).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
  // Set k lies in members from starts[k] up to, but not including, starts[k + 1]. Two equal
  // offsets therefore come out as an empty list, so an empty set stays visible in a comparison
  // instead of vanishing.
  for (std::size_t k = 0; k < sets.setCount(); ++k) {
    out.emplace_back(sets.members.begin() + static_cast<std::ptrdiff_t>(sets.starts[k]),
                     sets.members.begin() + static_cast<std::ptrdiff_t>(sets.starts[k + 1]));
  }
  return out;
}

// Feeds the text in one piece and then finishes. Passing the length with the pointer lets a nul
// byte inside the text reach the parser.
hittingSets parse(const std::string& text) {
  hittingSetsParser parser;
  parser.feed(text.data(), text.size());
  return parser.finish();
}

// One accepted file: columns is the N of its header line, and sets holds the expected members,
// ascending and without zeros or repeats, with the sets in file order.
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

// A blank line is no set, but a line of zeros is an empty one: in zeroAnywhereDropped, "0 2 00 0"
// gives {2} and "0" gives {}, which together make the two announced sets. In crAndCrlfLineEnds the
// lone "\r" after "1 2" ends a line just as "\r\n" does, and the empty line after 3 adds nothing
// to the count of three.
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
  // A refusal leaves no sets at all, even where good lines came before the fault, as in fewerSets.
  EXPECT_EQ(got.setCount(), 0u);
}

// Stands alone when the text ends without a header; when another line comes in its place, "line K:
// " goes in front. The table and referenceRead share both strings, so a change of wording is made
// once.
const std::string kHeader = "the file must start with a header line \"p hs N M\"";
const std::string kWhole = "every set must be a line of whole column numbers, not ";

// Some rows fix an order or a limit. 4294967297 is 2^32 + 1 and would pass as column 1 if it
// wrapped to 32 bits. In "9 x" with N = 3 the letter is named, though the 9 comes first and is out
// of range. In moreSets the count goes on past the announced 1 to the true total of 3. The nul
// rows give their length (14 and 13 bytes) because a string built from the bare literal would end
// at the nul.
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
    // The header is well formed and announces 0 to 4 sets, so the random part after it decides
    // between sets and a refusal.
    std::string text = "p hs 4 " + std::to_string(rng() % 5) + (rng() % 2 ? "\r\n" : "\n");
    const int count = static_cast<int>(rng() % 30);
    for (int k = 0; k < count; ++k) text += pieces[rng() % pieces.size()];
    const hittingSets whole = parse(text);
    hittingSetsParser parser;
    for (std::size_t at = 0; at < text.size();) {
      // Pieces are 1 to 4 bytes long. The minimum makes the last one end exactly at the end of the
      // text, and no piece is empty, so the loop always moves on.
      const std::size_t size = std::min<std::size_t>(text.size() - at, 1 + rng() % 4);
      parser.feed(text.data() + at, size);
      at += size;
    }
    const hittingSets cut = parser.finish();
    ASSERT_EQ(cut.refusal, whole.refusal) << testing::PrintToString(text);
    ASSERT_EQ(setsOf(cut), setsOf(whole)) << testing::PrintToString(text);
  }
}

// A plain reading of the layout, line by line with the text split up front:
// the reference that the streaming parser is compared with on random files
// (no nul bytes; the table above covers those).
struct referenceSets {
  // referenceRead returns its refusals as {sets, columns, refusal} in braces, so the order of
  // these fields matters.
  std::vector<std::vector<std::int32_t>> sets;
  std::int32_t columns = 0;
  std::string refusal;
};

// Empty lines are kept, so that index + 1 is the line number used in a refusal. For example
// "1\r\n\r2" gives "1", "" and "2".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' || text[k] == '\r') {
      lines.push_back(line);
      line.clear();
      // Steps over the "\n" of a "\r\n" pair; otherwise the pair would count as two line ends and
      // later line numbers would be too high.
      if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    } else {
      line.push_back(text[k]);
    }
  }
  // Only an unfinished last line is added here: "1\n" is one line, not two.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  // The added blank closes the last token, so no separate step is needed after the loop.
  for (char c : line + " ") {
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  return tokens;
}

bool allDigits(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// The value of a digit token, or 2^31 for anything larger than 32 bits hold.
std::int64_t valueOf(const std::string& t) {
  // For a token of zeros only, the search returns npos. The minimum turns that into the token's
  // length, which leaves an empty string and so the value 0; "007" leaves "7".
  const std::string digits = t.substr(std::min(t.find_first_not_of('0'), t.size()));
  // More than ten digits without leading zeros is beyond 2^31 in any case, and std::stoll would
  // throw on a number too long for 64 bits. Ten digits always fit.
  if (digits.size() > 10) return std::int64_t{1} << 31;
  const std::int64_t v = digits.empty() ? 0 : std::stoll(digits);
  // The cap loses nothing the caller needs, since the largest limit it compares with is
  // 2147483647, one less than the cap.
  return std::min<std::int64_t>(v, std::int64_t{1} << 31);
}

// A token as the refusals show it: its first 40 bytes, those outside
// printable ASCII as \xHH, and "..." when it was longer.
std::string shown(const std::string& t) {
  std::string out;
  for (char c : t.substr(0, 40)) {
    // Where char is signed, the byte 0xa0 would be widened to a negative int and print as ffffffa0
    // instead of a0.
    const auto u = static_cast<unsigned char>(c);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
    out += (u >= 0x20 && u < 0x7f) ? std::string(1, c) : std::string(escaped);
  }
  // The length is that of the raw token, not of the escaped text: 40 bytes of 0xa0 show as 160
  // characters without dots.
  return t.size() > 40 ? out + "..." : out;
}

// Goes through the lines once and returns at the first fault. The first line that is neither blank
// nor a comment must be the header, and each later one is a set. The number of sets is compared
// only after the last line, so a fault within a line is reported before a wrong count.
referenceSets referenceRead(const std::string& text) {
  referenceSets out;
  const std::vector<std::string> lines = splitLines(text);
  bool header = false;
  std::int64_t announced = 0;
  std::int64_t seen = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string at = "line " + std::to_string(k + 1) + ": ";
    const std::vector<std::string> t = splitTokens(lines[k]);
    // The test for no tokens must come first, because t[0][0] needs a token. Any first token that
    // begins with c makes the line a comment, whatever follows the letter.
    if (t.empty() || t[0][0] == 'c') continue;
    if (!header) {
      if (t.size() != 4 || t[0] != "p" || t[1] != "hs" || !allDigits(t[2]) || !allDigits(t[3])) {
        return {{}, 0, at + kHeader};
      }
      // N is checked before M, so when both are too large the refusal shows N.
      for (int j = 2; j < 4; ++j) {
        if (valueOf(t[j]) > 2147483647) {
          return {{},
                  0,
                  at + "the header's counts must lie between 0 and 2147483647, not " + shown(t[j])};
        }
      }
      out.columns = static_cast<std::int32_t>(valueOf(t[2]));
      announced = valueOf(t[3]);
      header = true;
      continue;
    }
    // The whole line is checked for non-numbers before any value is compared with N, which is why
    // this loop is apart from the next one.
    for (const std::string& token : t) {
      if (!allDigits(token)) return {{}, 0, at + kWhole + "\"" + shown(token) + "\""};
    }
    std::vector<std::int32_t> set;
    for (const std::string& token : t) {
      if (valueOf(token) > out.columns) {
        return {{},
                0,
                at + "column numbers must lie between 1 and " + std::to_string(out.columns) +
                    ", not " + shown(token)};
      }
      if (valueOf(token) > 0) set.push_back(static_cast<std::int32_t>(valueOf(token)));
    }
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    // Sets beyond the announced number are counted but not stored; the count is needed for the
    // refusal below.
    if (seen++ < announced) out.sets.push_back(set);
  }
  if (!header) return {{}, 0, kHeader};
  if (seen != announced) {
    return {{},
            0,
            "the header announces " + std::to_string(announced) + " sets, the file holds " +
                std::to_string(seen)};
  }
  return out;
}

// Random files in the alphabet that matters (headers good and bad, digits,
// zeros, numbers beyond 32 bits, signs, letters, comments, every blank and
// line end) read by the parser as by the plain reading.
TEST(HittingSetsDifferential, AgreesWithAPlainReadingOnRandomFiles) {
  std::mt19937 rng(2627);
  const std::vector<std::string> pieces = {
      "1",    "2",  "3",     "0",   "00",  "07",         "4",          "9",
      " ",    " ",  "\t",    "\v",  "\f",  "\n",         "\n",         "\r",
      "\r\n", "c",  "x",     "+1",  "-0",  "2147483647", "2147483648", "99999999999",
      "p",    "hs", "p hs ", "1.0", "0x1", "\xa0",       "p hs 3 2\n", "p hs 3 99999999999\n"};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r"};
  const std::vector<std::string> blanks = {" ", "  ", "\t", "\v", "\f"};
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    if (rng() % 3 != 0) {
      // A file of whole lines: a header, then about as many sets as it says,
      // each of small numbers, with comments, blank lines and a rare stray
      // piece.
      const int n = static_cast<int>(rng() % 6);
      const int m = static_cast<int>(rng() % 5);
      text = "p hs " + std::to_string(n) + " " + std::to_string(m) + ends[rng() % 3];
      // One set line too many or too few now and then brings out the refusal for a wrong count.
      // With m = 0 the result can be -1, and then the loop does not run.
      const int lines = m + (rng() % 8 == 0 ? 1 : 0) - (rng() % 8 == 0 ? 1 : 0);
      for (int l = 0; l < lines; ++l) {
        if (rng() % 6 == 0) text += (rng() % 2 ? "c note" : "") + ends[rng() % 3];
        // With 0 tokens the line is blank and is not a set, so the file can also fall short of its
        // header this way.
        const int tokens = static_cast<int>(rng() % 5);
        for (int k = 0; k < tokens; ++k) {
          text += blanks[rng() % blanks.size()];
          // The numbers run from 0 to n + 1, so both the dropped zero and a column just beyond N
          // occur: n = 3 gives 0 to 4. Adding 2 also keeps the divisor above zero when n is 0.
          text += rng() % 20 == 0 ? pieces[rng() % pieces.size()]
                                  : std::to_string(rng() % static_cast<unsigned>(n + 2));
        }
        text += ends[rng() % 3];
      }
    } else {
      if (rng() % 5 != 0) {
        text = "p hs " + std::to_string(rng() % 5) + " " + std::to_string(rng() % 4) +
               (rng() % 2 ? "\n" : "\r\n");
      }
      const int count = static_cast<int>(rng() % 40);
      for (int k = 0; k < count; ++k) text += pieces[rng() % pieces.size()];
    }
    const referenceSets want = referenceRead(text);
    const hittingSets got = parse(text);
    ASSERT_EQ(got.refusal, want.refusal) << testing::PrintToString(text);
    ASSERT_EQ(setsOf(got), want.sets) << testing::PrintToString(text);
    // The columns are compared for accepted files only; for a refused one just the text and the
    // lack of sets count.
    if (want.refusal.empty()) {
      ASSERT_EQ(got.columns, want.columns) << testing::PrintToString(text);
      ++read;
    }
  }
  // Keeps the comparison from passing on refusals alone: more than a tenth of the 20000 files must
  // have been read as sets.
  EXPECT_GT(read, 2000);
}

// A line of ten million columns, mostly repeats, keeps only its distinct
// columns and reads through.
TEST(HittingSetsPieces, LongLineOfRepeats) {
  hittingSetsParser parser;
  parser.feed("p hs 5 1\n", 9);
  // The blank at the end keeps the last 1 apart from the first 1 of the next block; without it
  // they would join into 11, which is beyond N = 5. No line end is ever fed, so finish() has to
  // close the set.
  const std::string block = "1 2 3 4 5 5 4 3 2 1 ";
  for (int k = 0; k < 1000000; ++k) parser.feed(block.data(), block.size());
  const hittingSets got = parser.finish();
  EXPECT_EQ(setsOf(got), (std::vector<std::vector<std::int32_t>>{{1, 2, 3, 4, 5}}));
}

// An endless source: a header, then sets for ever.
std::size_t endlessSets(void* source, char* buffer, std::size_t size) {
  // The flag behind source outlives the calls, so the header is written only once. The first
  // buffer must have room for its 9 bytes.
  auto& started = *static_cast<bool*>(source);
  std::size_t used = 0;
  if (!started) {
    const std::string header = "p hs 2 1\n";
    header.copy(buffer, header.size());
    used = header.size();
    started = true;
  }
  // Only whole lines of 4 bytes are written, so up to 3 bytes at the end of the buffer stay unused
  // and no set is split between two calls.
  for (; used + 4 <= size; used += 4) std::memcpy(buffer + used, "1 2\n", 4);
  return used;
}

// Counts down before it compares: starting from 100, the first 100 polls let the read go on and
// the 101st stops it.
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
  // The sets read before the stop are not handed out.
  EXPECT_EQ(got.setCount(), 0u);
}

TEST(HittingSetsFile, ReadsARegularFileAndRefusesTheRest) {
  ScopedTempDir dir;
  writeFile("sets.hgr", "p hs 2 1\n2 1\n");
  hittingSets got;
  EXPECT_EQ(readHittingSetsFile("sets.hgr", got), hittingSetsFileKind::read);
  EXPECT_EQ(setsOf(got), (std::vector<std::vector<std::int32_t>>{{1, 2}}));
  // A file that cannot be opened also gives the kind read; only the refusal tells it from a
  // success, so a caller has to look at both.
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
  // The literal is split after \xfd because a hex escape takes in every hex digit that follows,
  // and the 7 would become part of it. The length of 7 carries the text past its nul byte.
  writeFile("sets.xz", std::string("\xfd"
                                   "7zXZ\0x",
                                   7));
  EXPECT_EQ(readHittingSetsFile("sets.xz", got), hittingSetsFileKind::compressed);
}

}  // namespace

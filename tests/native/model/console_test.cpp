// The console writer: by default the same bytes printf, puts and putchar
// would write to standard output; once a writer is installed, every byte
// reaches it instead, until the previous writer is back.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;

void appendTo(void* context, const char* text, std::size_t length) {
  static_cast<std::string*>(context)->append(text, length);
}

// Writes the same text through each console function.
void printSample(const std::string& longWord) {
  tarvex::consolePrintf("%d,%d\n", 12, -3);
  tarvex::consolePrintf("time = %f\n", 0.25);
  tarvex::consolePuts("invalid cover detected!");
  tarvex::consolePrintf("%s ", longWord.c_str());  // beyond the stack buffer
  tarvex::consolePutchar('\n');
  tarvex::consoleWrite("ab", 2);
  tarvex::consoleWrite("", 0);
}

std::string expectedSample(const std::string& longWord) {
  return "12,-3\ntime = 0.250000\ninvalid cover detected!\n" + longWord + " \nab";
}

TEST(Console, DefaultWritesStandardOutputAsPrintfWould) {
  const std::string longWord(5000, 'x');
  const std::string direct = captureStdout([&] {
    std::printf("before ");
    printSample(longWord);
    std::printf(" after\n");
  });
  EXPECT_EQ(direct, "before " + expectedSample(longWord) + " after\n");
}

TEST(Console, InstalledWriterReceivesEveryByteUntilRemoved) {
  const std::string longWord(700, 'y');
  std::string received;
  const std::string out = captureStdout([&] {
    {
      const tarvex::scopedConsoleWriter scoped(tarvex::consoleWriter{appendTo, &received});
      printSample(longWord);
    }
    tarvex::consolePuts("back");
  });
  EXPECT_EQ(received, expectedSample(longWord));
  EXPECT_EQ(out, "back\n");
}

TEST(Console, InstallingNoWriterRestoresStandardOutput) {
  std::string received;
  const tarvex::consoleWriter before =
      tarvex::installConsoleWriter(tarvex::consoleWriter{appendTo, &received});
  EXPECT_EQ(tarvex::currentConsoleWriter().context, &received);
  const tarvex::consoleWriter mine = tarvex::installConsoleWriter(tarvex::consoleWriter{});
  EXPECT_EQ(mine.context, &received);
  EXPECT_EQ(tarvex::currentConsoleWriter().write, tarvex::standardOutputWriter().write);
  EXPECT_EQ(captureStdout([] { tarvex::consolePuts("plain"); }), "plain\n");
  EXPECT_EQ(received, "");
  tarvex::installConsoleWriter(before);
}

}  // namespace

// The reader of hitting-set files: a header line "p hs N M" announcing N
// columns and M sets, then one line per set holding its 1-based column
// numbers. Lines whose first non-blank byte is 'c' are comments and blank
// lines are skipped; a column number 0 is no column and is dropped (some
// files end each line with it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The sets of a hitting-set file, packed.
struct hittingSets {
  /// Column count N of the header.
  std::int32_t columns = 0;
  /// Set k holds members[starts[k]] ... members[starts[k + 1] - 1], ascending
  /// and distinct 1-based column numbers; starts has one entry more than sets.
  std::vector<std::size_t> starts{0};
  /// The members of every set, set after set.
  std::vector<std::int32_t> members;
  /// Empty when the file was read whole; otherwise why it was refused.
  std::string refusal;
  /// True when a stop request (searchShouldStop) ended the read; nothing else
  /// is then meaningful.
  bool stopped = false;

  std::size_t setCount() const { return starts.size() - 1; }
};

// Reads a hitting-set file fed to it in pieces of any size, as bytes. Lines
// end with "\n", "\r\n" or "\r"; blanks are space, tab, vertical tab and form
// feed. A token of a set's line must be a decimal number (digits only) of at
// most N; the header's N and M must be digits within 32 bits. The first fault
// refuses the file, naming its line (counted from 1 over every line of the
// file): a byte 0 anywhere, a first line that is not a header, a token that
// is not a number, a column number beyond N, a set count other than M.
//
// Memory stays proportional to the sets kept, never to the length of a line:
// a token is never held (only its value and its first bytes for a message),
// comments are skipped as they stream by, a line's repeated columns are
// merged as it grows, and sets beyond the M announced are counted only.
class hittingSetsParser {
 public:
  // Reads size more bytes; does nothing once the file is refused.
  void feed(const char* bytes, std::size_t size);
  // Ends the input and returns the sets, or the refusal. Call once.
  hittingSets finish();
  // Empty while nothing is refused.
  const std::string& refusal() const { return out_.refusal; }

 private:
  void byte(char c);
  void endToken();
  void endLine();
  void endHeaderLine();
  void endSetLine();
  void refuse(std::string text);
  void mergeRepeats();

  hittingSets out_;
  std::int64_t line_ = 1;
  std::int64_t setsSeen_ = 0;
  std::int64_t announced_ = 0;
  bool headerSeen_ = false;
  bool lastWasCarriageReturn_ = false;
  enum class lineKind { blank, comment, header, set } kind_ = lineKind::blank;
  // The token being read: its value (saturated), whether all its bytes are
  // digits, its length and its first bytes as shown in a message.
  std::int64_t value_ = 0;
  bool digitsOnly_ = true;
  std::size_t length_ = 0;
  std::string shown_;
  // A token of the header line: its first bytes, whether it was longer,
  // whether it is all digits and its value then.
  struct headerToken {
    std::string text;
    bool cut;
    bool digits;
    std::int64_t value;
  };
  std::vector<headerToken> headerTokens_;
  // The current set's columns, and the size at which repeats are next merged.
  std::vector<std::int32_t> set_;
  std::size_t mergeAt_ = 0;
  // The first column beyond N on this line, reported at the line's end so
  // that a token that is not a number anywhere on the line is named first.
  std::string beyond_;
};

// Reads a hitting-set file through read, which fills up to size bytes and
// returns the count, 0 at the end (as fread does). Asks the stop poll
// (searchShouldStopNow) before each block; a stop ends the read with stopped.
hittingSets readHittingSets(std::size_t (*read)(void* source, char* buffer, std::size_t size),
                            void* source);

/// What readHittingSetsFile found.
enum class hittingSetsFileKind {
  /// A plain file, read (or refused) in full.
  read,
  /// A gzip, bzip2 or xz file: left to a caller that can decompress.
  compressed
};

// Reads the hitting-set file at path. A file that cannot be opened or is not
// a regular file (a directory, a FIFO, a device) is refused, naming path; a
// compressed file is not read and gives hittingSetsFileKind::compressed.
hittingSetsFileKind readHittingSetsFile(const char* path, hittingSets& out);

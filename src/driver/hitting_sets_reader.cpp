// Hitting-set file reader. The file is taken as a stream of bytes by a
// parser that keeps a few words of state per token and per line, so a line
// of any length (a gigabyte of digits, a file of zero bytes) costs no more
// memory than the columns it adds, and the file reader can ask the stop poll
// between blocks. Numbers are converted by hand from their digits: a token
// is a column number only when every byte of it is a digit, so "0x10",
// "1e2", "NA" and a number beyond 32 bits are refused with their line
// instead of being read as something else.
#include "driver/hitting_sets_reader.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "control/search_control.hpp"
#include "driver/read_only_file.hpp"

namespace {

// Bytes read from a file at a time; the stop poll is asked before each.
constexpr std::size_t kReadBlock = 1 << 16;
// Bytes of a refused token shown in its message; a longer one is cut.
constexpr std::size_t kShownBytes = 40;
// Columns a line gathers before its repeats are first merged; after a merge
// the next one waits until the line has doubled, so merging costs O(log)
// sorts per column kept and a line never holds more than about twice its
// distinct columns.
constexpr std::size_t kFirstMerge = 4096;
constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

const char* const kHeaderText = "the file must start with a header line \"p hs N M\"";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string lineText(std::int64_t line) { return "line " + std::to_string(line) + ": "; }

// A token as a message shows it: printable ASCII as it is, other bytes as
// \xHH, cut after kShownBytes bytes.
std::string shownToken(const std::string& bytes, std::size_t length) {
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out.push_back(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 15]);
    }
  }
  if (length > bytes.size()) out += "...";
  return out;
}

}  // namespace

void hittingSetsParser::feed(const char* bytes, std::size_t size) {
  for (std::size_t k = 0; k < size && out_.refusal.empty(); ++k) byte(bytes[k]);
}

void hittingSetsParser::byte(char c) {
  const bool swallow = lastWasCarriageReturn_ && c == '\n';
  lastWasCarriageReturn_ = c == '\r';
  if (swallow) return;
  if (c == '\0') return refuse(lineText(line_) + "the file holds a nul byte");
  if (c == '\n' || c == '\r') return endLine();
  if (kind_ == lineKind::comment) return;
  if (isBlank(c)) return endToken();
  if (kind_ == lineKind::blank) {
    kind_ = c == 'c' ? lineKind::comment : headerSeen_ ? lineKind::set : lineKind::header;
    if (kind_ == lineKind::comment) return;
  }
  if (length_ < kShownBytes) shown_.push_back(c);
  ++length_;
  digitsOnly_ = digitsOnly_ && isDigit(c);
  if (digitsOnly_) value_ = std::min<std::int64_t>(value_ * 10 + (c - '0'), kLargest + 1);
}

void hittingSetsParser::endToken() {
  if (length_ == 0) return;
  if (kind_ == lineKind::header) {
    // A fifth token already makes the line no header; more are not kept.
    if (headerTokens_.size() < 5) {
      headerTokens_.push_back({shown_, length_ > shown_.size(), digitsOnly_, value_});
    }
  } else if (!digitsOnly_) {
    refuse(lineText(line_) + "every set must be a line of whole column numbers, not \"" +
           shownToken(shown_, length_) + "\"");
  } else if (value_ > out_.columns) {
    if (beyond_.empty()) beyond_ = shownToken(shown_, length_);
  } else if (value_ > 0) {
    set_.push_back(static_cast<std::int32_t>(value_));
    if (set_.size() >= mergeAt_) mergeRepeats();
  }
  value_ = 0;
  digitsOnly_ = true;
  length_ = 0;
  shown_.clear();
}

void hittingSetsParser::mergeRepeats() {
  std::sort(set_.begin(), set_.end());
  set_.erase(std::unique(set_.begin(), set_.end()), set_.end());
  mergeAt_ = std::max(kFirstMerge, 2 * set_.size());
}

void hittingSetsParser::endLine() {
  endToken();
  if (out_.refusal.empty()) {
    if (kind_ == lineKind::header) endHeaderLine();
    if (kind_ == lineKind::set) endSetLine();
  }
  kind_ = lineKind::blank;
  ++line_;
}

void hittingSetsParser::endHeaderLine() {
  const std::vector<headerToken>& t = headerTokens_;
  const bool header = t.size() == 4 && t[0].text == "p" && !t[0].cut && t[1].text == "hs" &&
                      !t[1].cut && t[2].digits && t[3].digits;
  if (!header) return refuse(lineText(line_) + kHeaderText);
  for (int k = 2; k < 4; ++k) {
    if (t[k].value > kLargest) {
      return refuse(lineText(line_) + "the header's counts must lie between 0 and " +
                    std::to_string(kLargest) + ", not " + t[k].text + (t[k].cut ? "..." : ""));
    }
  }
  out_.columns = static_cast<std::int32_t>(t[2].value);
  announced_ = t[3].value;
  headerSeen_ = true;
  mergeAt_ = kFirstMerge;
}

void hittingSetsParser::endSetLine() {
  if (!beyond_.empty()) {
    return refuse(lineText(line_) + "column numbers must lie between 1 and " +
                  std::to_string(out_.columns) + ", not " + beyond_);
  }
  // Sets beyond the count announced make the file refused at its end; they
  // are counted, not kept.
  if (setsSeen_++ < announced_) {
    mergeRepeats();
    out_.members.insert(out_.members.end(), set_.begin(), set_.end());
    out_.starts.push_back(out_.members.size());
  }
  set_.clear();
  mergeAt_ = kFirstMerge;
}

void hittingSetsParser::refuse(std::string text) {
  if (out_.refusal.empty()) out_.refusal = std::move(text);
}

hittingSets hittingSetsParser::finish() {
  // A last line without its line end is a line all the same.
  if (out_.refusal.empty() && (kind_ != lineKind::blank || length_ > 0)) endLine();
  if (out_.refusal.empty() && !headerSeen_) refuse(kHeaderText);
  if (out_.refusal.empty() && setsSeen_ != announced_) {
    refuse("the header announces " + std::to_string(announced_) + " sets, the file holds " +
           std::to_string(setsSeen_));
  }
  if (!out_.refusal.empty()) {
    hittingSets refused;
    refused.refusal = std::move(out_.refusal);
    return refused;
  }
  return std::move(out_);
}

namespace {

// The magic bytes of the compressed files that R's file() opens
// transparently: gzip, bzip2, xz.
bool isCompressed(const char* bytes, std::size_t size) {
  const auto starts = [&](const char* magic, std::size_t length) {
    return size >= length && std::memcmp(bytes, magic, length) == 0;
  };
  return starts("\x1f\x8b", 2) || starts("BZh", 3) ||
         starts(
             "\xfd"
             "7zXZ\0",
             6);
}

hittingSets refusedSets(std::string text) {
  hittingSets out;
  out.refusal = std::move(text);
  return out;
}

// Reads blocks into parser until the end or a stop; the first block is
// already in buffer.
hittingSets readRest(hittingSetsParser& parser, char* buffer, std::size_t got,
                     std::size_t (*read)(void*, char*, std::size_t), void* source) {
  while (got > 0 && parser.refusal().empty()) {
    parser.feed(buffer, got);
    if (tarvex::searchShouldStopNow()) {
      hittingSets out;
      out.stopped = true;
      return out;
    }
    got = read(source, buffer, kReadBlock);
  }
  return parser.finish();
}

}  // namespace

hittingSets readHittingSets(std::size_t (*read)(void*, char*, std::size_t), void* source) {
  std::vector<char> buffer(kReadBlock);
  hittingSetsParser parser;
  if (tarvex::searchShouldStopNow()) {
    hittingSets out;
    out.stopped = true;
    return out;
  }
  const std::size_t got = read(source, buffer.data(), kReadBlock);
  return readRest(parser, buffer.data(), got, read, source);
}

hittingSetsFileKind readHittingSetsFile(const char* path, hittingSets& out) {
  readOnlyFile file(path);
  if (!file.opened()) {
    out =
        refusedSets(std::string("cannot open file '") + path + "': " + std::strerror(file.error()));
    return hittingSetsFileKind::read;
  }
  if (!file.regular()) {
    out = refusedSets(std::string("'") + path + "' is not a regular file");
    return hittingSetsFileKind::read;
  }
  std::vector<char> buffer(kReadBlock);
  const std::size_t got = readOnlyFile::read(&file, buffer.data(), kReadBlock);
  if (isCompressed(buffer.data(), got)) return hittingSetsFileKind::compressed;
  hittingSetsParser parser;
  out = readRest(parser, buffer.data(), got, readOnlyFile::read, &file);
  return hittingSetsFileKind::read;
}

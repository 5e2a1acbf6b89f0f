// Matrix file reader. It reads the file in large blocks and converts numbers
// by hand, following the rules of the C library's formatted input "%d " that
// fix the behaviour on bad input: a token that is not a number is never
// consumed, so every later read fails at the same place and reports again,
// and a failed read leaves the previous value in place. Unlike that input
// routine it sees every digit of a number, so a number outside the 32-bit
// range is refused instead of wrapped. The header is checked before anything
// is allocated, and the cells are held as one array.
#include "driver/matrix_reader.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "control/search_control.hpp"
#include "driver/read_only_file.hpp"
#include "model/console.hpp"

namespace {

const char* const kReadError = "errors during reading matrix.txt.";
// Bytes read from the file at a time.
constexpr std::size_t kReadBlock = 1 << 16;
// Blocks between two stop polls while reading (a megabyte each time).
constexpr unsigned kBlocksPerPoll = 16;
// Digits of a refused number shown in its message; a longer one is cut.
constexpr std::size_t kShownDigits = 40;

// The bytes of the input, one at a time, with one byte of look-ahead.
class byteStream {
 public:
  byteStream(std::size_t (*read)(void*, char*, std::size_t), void* source)
      : read_(read), source_(source) {}

  // The next byte, or -1 at the end of the input.
  int peek() {
    if (next_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(*next_);
  }
  void advance() { ++next_; }
  bool stopped() const { return stopped_; }

 private:
  bool refill() {
    if (atEnd_) return false;
    if (++blocks_ % kBlocksPerPoll == 0 && tarvex::searchShouldStopNow()) {
      stopped_ = atEnd_ = true;
      return false;
    }
    const std::size_t got = read_(source_, buffer_, sizeof buffer_);
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    next_ = buffer_;
    end_ = buffer_ + got;
    return true;
  }

  std::size_t (*read_)(void*, char*, std::size_t);
  void* source_;
  char buffer_[kReadBlock];
  const char* next_ = buffer_;
  const char* end_ = buffer_;
  unsigned blocks_ = 0;
  bool atEnd_ = false;
  bool stopped_ = false;
};

// The blanks of the C locale's isspace.
bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

void skipBlanks(byteStream& in) {
  while (isBlank(in.peek())) in.advance();
}

enum class readOutcome { converted, nothingConverted, endOfInput, outOfRange };

// One "%d" conversion. On outOfRange, written holds the number as written.
readOutcome readNumber(byteStream& in, std::int32_t& value, std::string& written) {
  skipBlanks(in);
  int c = in.peek();
  if (c < 0) return readOutcome::endOfInput;
  written.clear();
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    written.push_back(static_cast<char>(c));
    in.advance();
    c = in.peek();
  }
  if (!isDigit(c)) return readOutcome::nothingConverted;
  // Magnitudes up to 2^31 fit; anything beyond only needs to stay beyond.
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; isDigit(c); c = in.peek()) {
    if (written.size() < kShownDigits + 1) written.push_back(static_cast<char>(c));
    magnitude = std::min(kBeyond, magnitude * 10 + (c - '0'));
    in.advance();
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<std::int32_t>::min() ||
      signedValue > std::numeric_limits<std::int32_t>::max()) {
    if (written.size() > kShownDigits) written.replace(kShownDigits, std::string::npos, "...");
    return readOutcome::outOfRange;
  }
  value = static_cast<std::int32_t>(signedValue);
  return readOutcome::converted;
}

std::string outOfRangeText(const std::string& written) {
  return "matrix.txt: the number " + written +
         " is outside the 32-bit range of the reader; the matrix is refused.";
}

std::string sizeText(std::int32_t nr, std::int32_t nc) {
  return "matrix.txt: " + std::to_string(nr) + "," + std::to_string(nc) +
         " is not a size that can be read (negative, or more than " +
         std::to_string(kMaxMatrixCells) + " cells); the matrix is refused.";
}

matrixCells refuse(std::string text) {
  tarvex::consolePuts(text.c_str());
  matrixCells out;
  out.refusal = std::move(text);
  return out;
}

matrixCells stoppedRead() {
  matrixCells out;
  out.refusal = "matrix.txt: reading was stopped.";
  return out;
}

// Rows and columns each count as at least one: the solve sizes its column
// tables and scenarios by nc even when there are no rows.
bool sizeIsUsable(std::int32_t nr, std::int32_t nc) {
  if (nr < 0 || nc < 0) return false;
  const std::int64_t rows = std::max<std::int64_t>(nr, 1);
  const std::int64_t perRow = std::max<std::int64_t>(nc, 1);
  return rows * perRow <= kMaxMatrixCells;
}

std::size_t readStream(void* source, char* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, static_cast<std::FILE*>(source));
}

}  // namespace

matrixCells readMatrixCells(std::size_t (*read)(void*, char*, std::size_t), void* source,
                            std::int32_t rows, std::int32_t cols) {
  byteStream in(read, source);
  std::string written;
  matrixCells out;
  out.rows = rows;
  out.cols = cols;
  // The header "%d %d ": a failed row count is reported, a failed column
  // count is not (the pattern has then converted one number).
  readOutcome got = readNumber(in, out.rows, written);
  if (got == readOutcome::outOfRange) return refuse(outOfRangeText(written));
  if (got == readOutcome::nothingConverted) tarvex::consolePuts(kReadError);
  if (got == readOutcome::converted) {
    skipBlanks(in);
    got = readNumber(in, out.cols, written);
    if (got == readOutcome::outOfRange) return refuse(outOfRangeText(written));
    if (got == readOutcome::converted) skipBlanks(in);
  }
  if (in.stopped()) return stoppedRead();
  if (!sizeIsUsable(out.rows, out.cols)) return refuse(sizeText(out.rows, out.cols));
  const std::size_t count = static_cast<std::size_t>(out.rows) * static_cast<std::size_t>(out.cols);
  out.cells.resize(count);
  std::int32_t value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    got = readNumber(in, value, written);
    if (got == readOutcome::outOfRange) return refuse(outOfRangeText(written));
    if (got == readOutcome::nothingConverted) tarvex::consolePuts(kReadError);
    if (got == readOutcome::converted) skipBlanks(in);
    out.cells[k] = value;
  }
  if (in.stopped()) return stoppedRead();
  return out;
}

matrixCells readMatrixCells(std::FILE* in, std::int32_t rows, std::int32_t cols) {
  return readMatrixCells(readStream, in, rows, cols);
}

namespace {

// The rows of a read matrix; an empty matrix with counts 0 when refused.
lineArray rowsOf(const matrixCells& read, std::int32_t& nr, std::int32_t& nc) {
  nr = read.rows;
  nc = read.cols;
  lineArray matrix;
  if (!read.refusal.empty()) return matrix;
  const auto width = static_cast<std::size_t>(nc);
  matrix.reserve(static_cast<std::size_t>(nr));
  for (std::size_t i = 0; i < static_cast<std::size_t>(nr); ++i) {
    const auto row = read.cells.begin() + static_cast<std::ptrdiff_t>(i * width);
    matrix.emplace_back(row, row + static_cast<std::ptrdiff_t>(width));
  }
  return matrix;
}

}  // namespace

lineArray readMatrix(std::FILE* in, std::int32_t& nr, std::int32_t& nc) {
  return rowsOf(readMatrixCells(in, nr, nc), nr, nc);
}

matrixCells readMatrixFile(std::int32_t rows, std::int32_t cols) {
  readOnlyFile file("matrix.txt");
  if (!file.opened()) {
    return refuse(std::string("cannot open matrix.txt: ") + std::strerror(file.error()) +
                  "; the matrix is refused.");
  }
  if (!file.regular()) return refuse("matrix.txt is not a regular file; the matrix is refused.");
  return readMatrixCells(readOnlyFile::read, &file, rows, cols);
}

lineArray readMatrix(std::int32_t& nr, std::int32_t& nc) {
  return rowsOf(readMatrixFile(nr, nc), nr, nc);
}

// The reductions applied to a part before its search; what each keeps is
// argued in reductions.hpp. Both run in time near the number of 1s: the
// contained-line test looks only at kept lines whose rarest column is in
// the line, and the twin test sorts columns by a hash of their lines and
// compares line lists only between columns of equal hash.
#include "covers/reductions.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace tarvex {
namespace {

std::uint64_t mixLine(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ULL;
}

// Sorted, unique columns in each line; lines by size, then lexicographic,
// without repeats.
void sortLines(std::vector<std::vector<std::int32_t>>& lines) {
  for (auto& line : lines) {
    std::sort(line.begin(), line.end());
    line.erase(std::unique(line.begin(), line.end()), line.end());
  }
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

/// The lines through each column, ascending: compressed rows of the transpose.
struct transposed {
  std::vector<std::size_t> start;
  std::vector<std::int32_t> lines;
};

transposed transpose(const std::vector<std::vector<std::int32_t>>& lines, std::int32_t columns) {
  transposed t;
  t.start.assign(static_cast<std::size_t>(columns) + 1, 0);
  for (const auto& line : lines) {
    for (std::int32_t c : line) ++t.start[static_cast<std::size_t>(c) + 1];
  }
  std::partial_sum(t.start.begin(), t.start.end(), t.start.begin());
  t.lines.resize(t.start.back());
  std::vector<std::size_t> next(t.start.begin(), t.start.end() - 1);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (std::int32_t c : lines[l]) t.lines[next[c]++] = static_cast<std::int32_t>(l);
  }
  return t;
}

}  // namespace

std::vector<std::vector<std::int32_t>> reduceLines(std::vector<std::vector<std::int32_t>> lines,
                                                   std::int32_t columns) {
  sortLines(lines);
  if (lines.size() < 2) return lines;
  // The kept lines by their rarest column, as linked lists: a head per
  // column and a link per kept line, 4 bytes a column rather than a vector.
  // A line can contain a kept line only if it holds that line's rarest
  // column, and the lists of rare columns are short: lines that all share
  // one column (a star) are not all met again at each new line.
  std::vector<std::int32_t> frequency(static_cast<std::size_t>(columns), 0);
  for (const auto& line : lines) {
    for (std::int32_t c : line) ++frequency[c];
  }
  const auto rarest = [&](const std::vector<std::int32_t>& line) {
    return *std::min_element(line.begin(), line.end(), [&](std::int32_t a, std::int32_t b) {
      return frequency[a] != frequency[b] ? frequency[a] < frequency[b] : a < b;
    });
  };
  std::vector<std::int32_t> firstHead(static_cast<std::size_t>(columns), -1), nextKept;
  std::vector<std::uint32_t> mark(static_cast<std::size_t>(columns), 0);
  std::vector<std::vector<std::int32_t>> kept;
  std::uint32_t stamp = 0;
  for (auto& line : lines) {
    ++stamp;
    for (std::int32_t c : line) mark[c] = stamp;
    bool implied = false;
    for (std::size_t i = 0; i < line.size() && !implied; ++i) {
      for (std::int32_t k = firstHead[line[i]]; k >= 0 && !implied; k = nextKept[k]) {
        implied = std::all_of(kept[k].begin(), kept[k].end(),
                              [&](std::int32_t c) { return mark[c] == stamp; });
      }
    }
    if (implied) continue;
    const std::int32_t key = rarest(line);
    nextKept.push_back(firstHead[key]);
    firstHead[key] = static_cast<std::int32_t>(kept.size());
    kept.push_back(std::move(line));
  }
  return kept;
}

namespace {

// The class of each column (-1 for a column in no line), numbered by
// their smallest members.
std::vector<std::int32_t> twinClassOf(const transposed& t, std::int32_t columns) {
  std::vector<std::uint64_t> hash(static_cast<std::size_t>(columns), 0);
  std::vector<std::int32_t> order;
  for (std::int32_t c = 0; c < columns; ++c) {
    if (t.start[c] == t.start[c + 1]) continue;
    std::uint64_t h = 0;
    for (std::size_t i = t.start[c]; i < t.start[c + 1]; ++i) h = mixLine(h, t.lines[i]);
    hash[c] = h;
    order.push_back(c);
  }
  const auto sameLines = [&](std::int32_t a, std::int32_t b) {
    return std::equal(t.lines.begin() + static_cast<std::ptrdiff_t>(t.start[a]),
                      t.lines.begin() + static_cast<std::ptrdiff_t>(t.start[a + 1]),
                      t.lines.begin() + static_cast<std::ptrdiff_t>(t.start[b]),
                      t.lines.begin() + static_cast<std::ptrdiff_t>(t.start[b + 1]));
  };
  // Columns of one hash stay ascending; classes of colliding hashes are
  // told apart by their lines.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return hash[a] < hash[b]; });
  std::vector<std::int32_t> classOf(static_cast<std::size_t>(columns), -1);
  std::vector<std::int32_t> first;  // the smallest member of each class found
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t c = order[i];
    for (std::size_t j = i; j-- > 0 && hash[order[j]] == hash[c];) {
      if (sameLines(order[j], c)) {
        classOf[c] = classOf[order[j]];
        break;
      }
    }
    if (classOf[c] >= 0) continue;
    classOf[c] = static_cast<std::int32_t>(first.size());
    first.push_back(c);
  }
  std::vector<std::int32_t> byFirst(first.size());
  std::iota(byFirst.begin(), byFirst.end(), 0);
  std::sort(byFirst.begin(), byFirst.end(),
            [&](std::int32_t a, std::int32_t b) { return first[a] < first[b]; });
  std::vector<std::int32_t> renumbered(first.size());
  for (std::size_t k = 0; k < byFirst.size(); ++k) {
    renumbered[byFirst[k]] = static_cast<std::int32_t>(k);
  }
  for (std::int32_t& k : classOf) {
    if (k >= 0) k = renumbered[k];
  }
  return classOf;
}

}  // namespace

columnClasses mergeTwinColumns(const std::vector<std::vector<std::int32_t>>& lines,
                               std::int32_t columns) {
  if (lines.size() == 1) {
    // One line: its columns are one class, with no table over the columns.
    return {{{0}}, {0, static_cast<std::int32_t>(lines[0].size())}, lines[0]};
  }
  const std::vector<std::int32_t> classOf = twinClassOf(transpose(lines, columns), columns);
  const std::int32_t classes =
      classOf.empty() ? 0 : *std::max_element(classOf.begin(), classOf.end()) + 1;
  columnClasses out;
  out.memberStart.assign(static_cast<std::size_t>(classes) + 1, 0);
  for (std::int32_t c = 0; c < columns; ++c) {
    if (classOf[c] >= 0) ++out.memberStart[classOf[c] + 1];
  }
  std::partial_sum(out.memberStart.begin(), out.memberStart.end(), out.memberStart.begin());
  out.members.resize(static_cast<std::size_t>(out.memberStart.back()));
  std::vector<std::int32_t> next(out.memberStart.begin(), out.memberStart.end() - 1);
  for (std::int32_t c = 0; c < columns; ++c) {
    if (classOf[c] >= 0) out.members[next[classOf[c]]++] = c;
  }
  out.lines.reserve(lines.size());
  for (const auto& line : lines) {
    std::vector<std::int32_t> merged;
    for (std::int32_t c : line) {
      if (out.members[out.memberStart[classOf[c]]] == c) {
        merged.push_back(classOf[c]);
      }
    }
    out.lines.push_back(std::move(merged));
  }
  return out;
}

}  // namespace tarvex

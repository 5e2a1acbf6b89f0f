// Lines threaded on a doubly linked list of positions, erased and restored in
// place ("dancing links"), with a fixed index of the lines holding each
// column, so that erasing the lines of a column visits only those lines; and
// the type-II test on a column-hit table built in one pass into reused
// buffers. The test gives the same column as the full detection: two columns
// can strictly intersect only when some line holds both, so each column is
// weighed only against the columns it shares a line with, by counting the
// lines they share (two sets strictly intersect when they share fewer lines
// than either has), and the scan stops once a second type-II index shows that
// no lone one exists. Lines are numbered by their position in the first
// node's H, which orders them as every node's own numbering does, so the
// subset and overlap relations between table entries are those of the full
// detection.
#include "solver/search_state.hpp"

#include <algorithm>
#include <utility>

searchState::searchState(const lineList& H, indexVector working) : J(std::move(working)) {
  std::size_t entries = 0;
  for (const indexVector& line : H) {
    lines_.push_back(&line);
    entries += line.size();
  }
  const auto m = static_cast<std::int32_t>(lines_.size());
  next_.resize(lines_.size() + 1);
  prev_.resize(lines_.size() + 1);
  for (std::int32_t id = 0; id <= m; ++id) {  // a ring through the head m
    next_[static_cast<std::size_t>(id)] = id == m ? 0 : id + 1;
    prev_[static_cast<std::size_t>(id)] = id == 0 ? m : id - 1;
  }
  liveCount_ = m;
  live_.assign(lines_.size(), 1);
  trail_.reserve(lines_.size());
  liveBuffer_.reserve(lines_.size());
  indexColumns(entries);
}

// Room in the table for every occurrence of a column, and the lines holding
// each column, both from one count of the first node's lines.
void searchState::indexColumns(std::size_t entries) {
  const std::size_t p = J.size();
  std::vector<std::int32_t> occurrences(p, 0);
  for (const indexVector* line : lines_) {
    for (std::int32_t c : *line) ++occurrences[static_cast<std::size_t>(c)];
  }
  start_.assign(p, 0);
  std::int32_t offset = 0;
  for (std::size_t c = 0; c < p; ++c) {
    start_[c] = offset;
    offset += occurrences[c];
  }
  listHolders(entries);
  count_.assign(p, 0);
  distinct_.assign(p, 0);
  shared_.assign(p, 0);
  hits_.assign(entries, 0);
  touched_.reserve(p);
  neighbours_.reserve(p);
  candidates_.reserve(p);
  stamp_.assign(p, 0);
  stampLine_.assign(p, 0);
}

// Each line once under each of its columns, however often it repeats one:
// lines come in ascending order, so a repeat is the last line listed.
void searchState::listHolders(std::size_t entries) {
  holders_.assign(entries, 0);
  holderEnd_ = start_;
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    const auto line = static_cast<std::int32_t>(id);
    for (std::int32_t c : *lines_[id]) {
      std::int32_t& end = holderEnd_[static_cast<std::size_t>(c)];
      const bool repeat = end > start_[static_cast<std::size_t>(c)] &&
                          holders_[static_cast<std::size_t>(end - 1)] == line;
      if (!repeat) holders_[static_cast<std::size_t>(end++)] = line;
    }
  }
}

bool searchState::searchableBy(const lineList& H, const indexVector& J) {
  const auto p = static_cast<std::int64_t>(J.size());
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      if (c < 0 || c >= p) return false;
    }
  }
  return true;
}

const std::vector<const indexVector*>& searchState::liveLines() {
  liveBuffer_.clear();
  for (std::int32_t id = next_[head()]; id != head(); id = next_[id]) {
    liveBuffer_.push_back(lines_[static_cast<std::size_t>(id)]);
  }
  return liveBuffer_;
}

void searchState::unlink(std::int32_t id) {
  const auto at = static_cast<std::size_t>(id);
  next_[static_cast<std::size_t>(prev_[at])] = next_[at];
  prev_[static_cast<std::size_t>(next_[at])] = prev_[at];
  --liveCount_;
  live_[at] = 0;
  tableValid_ = false;
  trail_.push_back(id);
}

// The lines holding c are listed once each, so each present one is unlinked
// once; the order of unlinking does not matter, as restoring reverses it.
void searchState::eraseLinesHolding(std::int32_t c) {
  const auto at = static_cast<std::size_t>(c);
  for (std::int32_t k = start_[at]; k < holderEnd_[at]; ++k) {
    const std::int32_t id = holders_[static_cast<std::size_t>(k)];
    if (live_[static_cast<std::size_t>(id)]) unlink(id);
  }
}

void searchState::restoreTo(std::size_t mark) {
  while (trail_.size() > mark) {
    const auto at = static_cast<std::size_t>(trail_.back());
    trail_.pop_back();
    next_[static_cast<std::size_t>(prev_[at])] = static_cast<std::int32_t>(at);
    prev_[static_cast<std::size_t>(next_[at])] = static_cast<std::int32_t>(at);
    ++liveCount_;
    live_[at] = 1;
    tableValid_ = false;
  }
}

std::uint32_t searchState::nextGeneration() {
  if (++generation_ == 0) {  // wrapped: old marks could look current
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
  return generation_;
}

// One pass: each column has room for all its occurrences from its fixed
// start, and lines are met in ascending order, so every entry is ascending.
void searchState::buildColumnHits() {
  for (std::int32_t c : touched_) count_[static_cast<std::size_t>(c)] = 0;
  touched_.clear();
  for (std::int32_t id = next_[head()]; id != head(); id = next_[id]) {
    for (std::int32_t c : *lines_[static_cast<std::size_t>(id)]) {
      const auto at = static_cast<std::size_t>(c);
      if (count_[at] == 0) {
        touched_.push_back(c);
        distinct_[at] = 0;
      }
      const auto slot = static_cast<std::size_t>(start_[at] + count_[at]++);
      if (count_[at] == 1 || hits_[slot - 1] != id) ++distinct_[at];
      hits_[slot] = id;
    }
  }
  tableValid_ = true;
}

// The columns hit twice or more, ascending: sorted when they are few
// beside p, else picked out by a scan of every column.
void searchState::collectCandidates() {
  candidates_.clear();
  if (touched_.size() * 8 < count_.size()) {
    for (std::int32_t c : touched_) {
      if (count_[static_cast<std::size_t>(c)] >= 2) candidates_.push_back(c);
    }
    std::sort(candidates_.begin(), candidates_.end());
    return;
  }
  for (std::size_t c = 0; c < count_.size(); ++c) {
    if (count_[c] >= 2) candidates_.push_back(static_cast<std::int32_t>(c));
  }
}

// The lines of c, each once (an entry repeats a line that repeats c).
template <typename Visit>
void forEachLineOf(const std::vector<std::int32_t>& hits, std::int32_t from, std::int32_t count,
                   Visit visit) {
  std::int32_t previous = -1;
  for (std::int32_t k = from; k < from + count; ++k) {
    const std::int32_t id = hits[static_cast<std::size_t>(k)];
    if (id != previous) visit(id);
    previous = id;
  }
}

// Counts, for every column d hit twice or more that shares a line with c,
// the lines the two share (each line once, whatever it repeats). The two
// sets strictly intersect when the shared lines are fewer than the lines of
// either; columns sharing no line with c cannot strictly intersect it.
bool searchState::isTypeTwo(std::int32_t c) {
  const std::uint32_t generation = nextGeneration();
  neighbours_.clear();
  const auto at = static_cast<std::size_t>(c);
  forEachLineOf(hits_, start_[at], count_[at], [&](std::int32_t id) {
    for (std::int32_t d : *lines_[static_cast<std::size_t>(id)]) {
      const auto dAt = static_cast<std::size_t>(d);
      if (d == c || count_[dAt] < 2) continue;
      if (stamp_[dAt] != generation) {
        stamp_[dAt] = generation;
        shared_[dAt] = 0;
        stampLine_[dAt] = -1;
        neighbours_.push_back(d);
      }
      if (stampLine_[dAt] == id) continue;  // d again in the same line
      stampLine_[dAt] = id;
      ++shared_[dAt];
    }
  });
  return std::none_of(neighbours_.begin(), neighbours_.end(), [&](std::int32_t d) {
    const auto dAt = static_cast<std::size_t>(d);
    return shared_[dAt] < distinct_[at] && shared_[dAt] < distinct_[dAt];
  });
}

std::int32_t searchState::loneTypeTwoColumn() {
  buildColumnHits();
  collectCandidates();
  std::int32_t found = -1;
  for (std::int32_t c : candidates_) {
    if (!isTypeTwo(c)) continue;
    if (found != -1) return -1;  // a second one: none is fixed
    found = c;
  }
  return found;
}

// With the table of the present lines at hand, a column shared by two lines
// shows as an entry whose first and last lines differ.
bool searchState::linesDisjoint() {
  if (liveCount_ <= 1) return true;
  if (tableValid_) {
    return std::none_of(touched_.begin(), touched_.end(), [this](std::int32_t c) {
      const auto at = static_cast<std::size_t>(c);
      const auto first = static_cast<std::size_t>(start_[at]);
      return hits_[first] != hits_[first + static_cast<std::size_t>(count_[at]) - 1];
    });
  }
  const std::uint32_t generation = nextGeneration();
  for (std::int32_t id = next_[head()]; id != head(); id = next_[id]) {
    for (std::int32_t c : *lines_[static_cast<std::size_t>(id)]) {
      const auto at = static_cast<std::size_t>(c);
      if (stamp_[at] == generation && stampLine_[at] != id) return false;
      stamp_[at] = generation;
      stampLine_[at] = id;
    }
  }
  return true;
}

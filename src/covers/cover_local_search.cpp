// The local search of cover_local_search.hpp, and the upper bound it gives
// the engine's proof of the rank alone. The set starts as a greedy cover
// (the column that hits the most missed lines, again and again) less the
// columns it does not need. Then, while it hits every line, it is recorded
// as the best cover and loses the column whose leaving misses the least
// weight; while it misses lines, one swap takes out the column whose
// leaving misses the least weight (not the one just put in) and puts in,
// from a missed line drawn at random, the column that hits the most missed
// weight (not the one just taken out, unless it is the line's only
// column), older moves first among equals, and every missed line then
// weighs one more. The scores of the columns move with each swap, so a
// swap reads the lines of its two columns, the set and the missed lines.
#include "covers/cover_local_search.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "covers/cover_engine.hpp"

namespace tarvex {

coverLocalSearch::coverLocalSearch(const std::vector<std::int32_t>& lineStart,
                                   const std::vector<std::int32_t>& lineCols,
                                   const std::vector<std::int32_t>& colStart,
                                   const std::vector<std::int32_t>& colLines)
    : lineStart_(lineStart), lineCols_(lineCols), colStart_(colStart), colLines_(colLines) {
  lines_ = static_cast<std::int32_t>(lineStart_.size()) - 1;
  columns_ = static_cast<std::int32_t>(colStart_.size()) - 1;
  const std::size_t l = static_cast<std::size_t>(lines_), p = static_cast<std::size_t>(columns_);
  hits_.assign(l, 0);
  sum_.assign(l, 0);
  weight_.assign(l, 1);
  missedAt_.resize(l);
  for (std::int32_t i = 0; i < lines_; ++i) {
    missedAt_[i] = i;
    missed_.push_back(i);
  }
  in_.assign(p, 0);
  setAt_.assign(p, -1);
  score_.resize(p);
  for (std::int32_t c = 0; c < columns_; ++c) score_[c] = colStart_[c + 1] - colStart_[c];
  moved_.assign(p, 0);
}

std::uint64_t coverLocalSearch::nextRandom() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 7;
  random_ ^= random_ << 17;
  return random_;
}

void coverLocalSearch::add(std::int32_t c) {
  in_[c] = 1;
  setAt_[c] = static_cast<std::int32_t>(set_.size());
  set_.push_back(c);
  moved_[c] = step_;
  std::int64_t loss = 0;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    ++work_;
    if (hits_[l] == 0) {
      const std::int32_t at = missedAt_[l], last = missed_.back();
      missed_[at] = last;
      missedAt_[last] = at;
      missed_.pop_back();
      missedAt_[l] = -1;
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        if (lineCols_[j] != c) score_[lineCols_[j]] -= weight_[l];
      }
      work_ += static_cast<std::uint64_t>(lineStart_[l + 1] - lineStart_[l]);
      loss += weight_[l];
    } else if (hits_[l] == 1) {
      score_[sum_[l]] -= weight_[l];
    }
    ++hits_[l];
    sum_[l] += c;
  }
  score_[c] = loss;
}

void coverLocalSearch::remove(std::int32_t c) {
  in_[c] = 0;
  const std::int32_t at = setAt_[c], last = set_.back();
  set_[at] = last;
  setAt_[last] = at;
  set_.pop_back();
  setAt_[c] = -1;
  moved_[c] = step_;
  std::int64_t gain = 0;
  for (std::int32_t t = colStart_[c]; t < colStart_[c + 1]; ++t) {
    const std::int32_t l = colLines_[t];
    ++work_;
    --hits_[l];
    sum_[l] -= c;
    if (hits_[l] == 0) {
      missedAt_[l] = static_cast<std::int32_t>(missed_.size());
      missed_.push_back(l);
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        if (lineCols_[j] != c) score_[lineCols_[j]] += weight_[l];
      }
      work_ += static_cast<std::uint64_t>(lineStart_[l + 1] - lineStart_[l]);
      gain += weight_[l];
    } else if (hits_[l] == 1) {
      score_[sum_[l]] += weight_[l];
    }
  }
  score_[c] = gain;
}

// Every missed line weighs one more, and so do the scores of its columns.
void coverLocalSearch::raiseMissed() {
  for (std::int32_t l : missed_) {
    ++weight_[l];
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) ++score_[lineCols_[j]];
    work_ += 1 + static_cast<std::uint64_t>(lineStart_[l + 1] - lineStart_[l]);
  }
}

void coverLocalSearch::keepBest() {
  if (!best_.empty() && best_.size() <= set_.size()) return;
  best_ = set_;
  std::sort(best_.begin(), best_.end());
}

std::int32_t coverLocalSearch::improve(std::uint64_t work, std::int32_t floor) {
  if (!started_) {
    started_ = true;
    // The greedy cover: scores only fall while it grows, so a column whose
    // score fell since it was queued is queued again with its new score.
    std::priority_queue<std::pair<std::int64_t, std::int32_t>> queue;
    for (std::int32_t c = 0; c < columns_; ++c) {
      if (score_[c] > 0) queue.push({score_[c], -c});
    }
    while (!missed_.empty() && !queue.empty()) {
      const auto [score, negative] = queue.top();
      queue.pop();
      const std::int32_t c = -negative;
      if (in_[c] != 0) continue;
      if (score_[c] < score) {
        if (score_[c] > 0) queue.push({score_[c], negative});
        continue;
      }
      add(c);
    }
    for (std::size_t i = set_.size(); i-- > 0;) {
      if (i < set_.size() && score_[set_[i]] == 0) remove(set_[i]);
    }
    if (!missed_.empty()) return static_cast<std::int32_t>(best_.size());
    keepBest();
  }
  const std::uint64_t until = work_ + work;
  while (work_<until&& static_cast<std::int32_t>(best_.size())> floor) {
    ++step_;
    // The column of the set whose leaving misses the least weight, the
    // oldest move among equals, but not the one just put in.
    std::int32_t out = -1;
    for (std::int32_t c : set_) {
      if (c == lastIn_ && !missed_.empty()) continue;
      if (out < 0 || score_[c] < score_[out] ||
          (score_[c] == score_[out] && moved_[c] < moved_[out]))
        out = c;
    }
    work_ += set_.size();
    if (missed_.empty()) {
      keepBest();
      if (static_cast<std::int32_t>(best_.size()) <= floor) break;
      remove(out);
      lastIn_ = lastOut_ = -1;
      continue;
    }
    if (out >= 0) {
      remove(out);
      lastOut_ = out;
    }
    const std::int32_t l = missed_[nextRandom() % missed_.size()];
    std::int32_t in = -1;
    for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
      const std::int32_t c = lineCols_[j];
      if (c == lastOut_ && lineStart_[l + 1] - lineStart_[l] > 1) continue;
      if (in < 0 || score_[c] > score_[in] || (score_[c] == score_[in] && moved_[c] < moved_[in]))
        in = c;
    }
    work_ += static_cast<std::uint64_t>(lineStart_[l + 1] - lineStart_[l]);
    add(in);
    lastIn_ = in;
    raiseMissed();
  }
  if (missed_.empty()) keepBest();
  return static_cast<std::int32_t>(best_.size());
}

}  // namespace tarvex

namespace tarvex {

// An upper bound on the rank of the whole part for the proof of the rank
// alone, which searches it under rising bounds: once the bound reaches
// the size of a cover found, that size is the rank, and the last search,
// the one that finds a cover (on cubic graphs the costliest), is skipped.
// The local search begins once a search under one bound took localFloor_
// nodes, and goes on before each next bound for as many entry reads as
// that search made looking for dominated columns (which it does at every
// node, so they follow its work where the nodes alone do not: on long
// lines the cache makes most nodes cheap), so it costs a fraction of the
// search however long that runs; it hears a stop request as the search
// does. floor: the rank is at least that much; nodes and reads: those of
// the last search. Returns the lines' number while no cover is known.
std::int32_t coverEngine::localUpper(std::int32_t floor, std::uint64_t nodes, std::uint64_t reads) {
  if (!local_ && nodes < localFloor_) return lineCount_;
  if (!local_)
    local_ = std::make_unique<coverLocalSearch>(lineStart_, lineCols_, colStart_, colLines_);
  // In pieces, between which a stop request is heard.
  constexpr std::uint64_t kPiece = std::uint64_t{1} << 16;
  std::int32_t size = 0;
  for (std::uint64_t left = reads + 64 * nodes; left > 0 && !pollStop();) {
    const std::uint64_t piece = std::min(left, kPiece);
    size = local_->improve(piece, floor);
    left -= piece;
    if (!local_->best().empty() && size <= floor) break;
  }
  return local_->best().empty() ? lineCount_ : static_cast<std::int32_t>(local_->best().size());
}

}  // namespace tarvex

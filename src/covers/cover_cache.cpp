// The cache of the cover engine (cover_engine.hpp): solved components by
// their lines and undecided columns. The entries sit one after another, and
// so do their keys, each in one store; an open-addressing table of 32-bit
// positions finds them, so an empty slot costs 4 bytes, not an entry. Its bytes are charged to the
// memory budget shared by the engines of one solve; when the next entry would pass it, the cache is
// cleared and the search goes on without what it held.
#include <algorithm>
#include <cstdint>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Slots of the first cache table; a power of two, as the probing needs.
constexpr std::size_t kFirstTableSize = 1024;
/// Entries the table's 32-bit positions can name; the cache is cleared
/// before it holds more.
constexpr std::size_t kMostEntries = std::size_t{1} << 31;
/// Smallest growth of the key store, so small parts do not reallocate often.
constexpr std::size_t kFirstKeyCapacity = 4096;

std::uint64_t mixHash(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ULL;
}

}  // namespace

// Writes the cache key of component k into key_ and returns its hash. A
// component is its lines and its undecided columns; its undecided columns
// are the columns of its lines less those excluded, so the lines and the
// excluded columns met in them (its missing columns) name it as well. The
// key takes the shortest of four forms, each opened by a word that tells
// them apart:
//   n, its n lines, its columns                      (n >= 1)
//   -1, a bitset of its lines, then its columns over the whole part
//   -2, a bitset of its lines, its missing columns
//   -3, n, its n lines, its missing columns
// Lines and columns ascending, bitsets of 32 bits a word. Where no column
// of its lines is excluded, as in most components of two-column lines once
// their forced columns are chosen, a large component thus costs one bit per
// line of the part. Which form a component takes depends on the component
// alone (ties go to the earlier form), so equal components always have
// equal keys.
std::uint64_t coverEngine::makeKey(const component& k) {
  const std::size_t lines = k.lineEnd - k.lineBegin, cols = k.colEnd - k.colBegin;
  const std::size_t lineWords = (static_cast<std::size_t>(lineCount_) + 31) / 32;
  const std::size_t allWords =
      (static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(columns_) + 31) / 32;
  const std::size_t listed = 1 + lines + cols, bitset = 1 + allWords;
  const std::size_t shortest = std::min(listed, bitset);
  const std::size_t head = std::min(1 + lineWords, 2 + lines);
  // The missing columns, while they can still make a shorter key.
  missing_.clear();
  bool fewMissing = head < shortest;
  if (fewMissing) {
    const std::size_t most = shortest - head - 1;
    nextEpoch();
    for (std::size_t i = k.lineBegin; i < k.lineEnd && fewMissing; ++i) {
      // A line not yet hit has chosen no column, so it holds an excluded
      // one exactly when some of its columns are no longer open.
      const std::int32_t l = lineStack_[i];
      if (open_[l] == lineStart_[l + 1] - lineStart_[l]) continue;
      for (std::int32_t j = lineStart_[l]; j < lineStart_[l + 1]; ++j) {
        const std::int32_t c = lineCols_[j];
        if (decided_[c] != 2 || colMark_[c] == epoch_) continue;
        colMark_[c] = epoch_;
        missing_.push_back(c);
      }
      fewMissing = missing_.size() <= most;
    }
    std::sort(missing_.begin(), missing_.end());
  }
  key_.clear();
  const auto setBit = [&](std::size_t bit) {
    key_[1 + bit / 32] = static_cast<std::int32_t>(static_cast<std::uint32_t>(key_[1 + bit / 32]) |
                                                   (std::uint32_t{1} << (bit % 32)));
  };
  const auto appendLines = [&] {
    key_.insert(key_.end(), lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineBegin),
                lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineEnd));
  };
  if (fewMissing) {
    if (1 + lineWords <= 2 + lines) {
      key_.assign(1 + lineWords, 0);
      key_[0] = -2;
      for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
        setBit(static_cast<std::size_t>(lineStack_[i]));
    } else {
      key_.push_back(-3);
      key_.push_back(static_cast<std::int32_t>(lines));
      appendLines();
    }
    key_.insert(key_.end(), missing_.begin(), missing_.end());
  } else if (bitset < listed) {
    key_.assign(bitset, 0);
    key_[0] = -1;
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
      setBit(static_cast<std::size_t>(lineStack_[i]));
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      setBit(static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(colStack_[i]));
    }
  } else {
    key_.push_back(static_cast<std::int32_t>(lines));
    appendLines();
    key_.insert(key_.end(), colStack_.begin() + static_cast<std::ptrdiff_t>(k.colBegin),
                colStack_.begin() + static_cast<std::ptrdiff_t>(k.colEnd));
  }
  std::uint64_t h = 0;
  for (std::int32_t x : key_) h = mixHash(h, static_cast<std::uint32_t>(x));
  return h ^ (h >> 29);
}

std::size_t coverEngine::keyHash::operator()(const std::vector<std::int32_t>& key) const {
  std::uint64_t h = 0;
  for (std::int32_t x : key) h = mixHash(h, static_cast<std::uint32_t>(x));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

bool coverEngine::sameKey(const slot& s) const {
  return s.keyLength == key_.size() &&
         std::equal(key_.begin(), key_.end(), keys_.begin() + static_cast<std::ptrdiff_t>(s.keyAt));
}

coverEngine::slot* coverEngine::lookup(std::uint64_t hash) {
  if (table_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t at = table_[i];
    if (at == 0) return nullptr;
    slot& s = entries_[at - 1];
    if (s.hash == hash && sameKey(s)) return &s;
  }
}

// Charges the cache's new size to the shared budget; false when it would
// not fit.
bool coverEngine::charge(std::size_t bytes) {
  if (memory_->used - charged_ + bytes > memory_->limit) return false;
  memory_->used = memory_->used - charged_ + bytes;
  charged_ = bytes;
  return true;
}

void coverEngine::clearCache() {
  keys_.clear();
  entries_.clear();
  std::fill(table_.begin(), table_.end(), 0);
}

// Makes room for one more entry with a key of `length` numbers, clearing the
// cache when it would pass the budget (unless mayClear is false); false when
// even that is not enough.
// The table, the entries and the key store double as they fill; near the
// budget the entries and the key store grow by an eighth, or by what the
// new entry needs, before the cache is cleared.
bool coverEngine::makeRoom(std::size_t length, bool mayClear) {
  if (entries_.size() >= kMostEntries) {
    if (!mayClear) return false;
    clearCache();
  }
  const std::size_t used = entries_.size();
  std::size_t slots = table_.empty() ? kFirstTableSize : table_.size();
  if (2 * (used + 1) > slots) slots *= 2;
  const auto bytes = [](std::size_t s, std::size_t e, std::size_t k) {
    return s * sizeof(std::uint32_t) + e * sizeof(slot) + k * sizeof(std::int32_t);
  };
  // The capacity a store of `size` numbers and `capacity` room grows to so
  // that `more` fit, by `twice` doubling or else by an eighth.
  const auto grown = [](std::size_t size, std::size_t capacity, std::size_t more, std::size_t least,
                        bool twice) {
    if (size + more <= capacity) return capacity;
    return std::max({twice ? 2 * capacity : capacity + capacity / 8, size + more, least});
  };
  std::size_t entryCapacity = grown(used, entries_.capacity(), 1, kFirstTableSize / 2, true);
  std::size_t keyCapacity = grown(keys_.size(), keys_.capacity(), length, kFirstKeyCapacity, true);
  if (!charge(bytes(slots, entryCapacity, keyCapacity))) {
    entryCapacity = grown(used, entries_.capacity(), 1, kFirstTableSize / 2, false);
    keyCapacity = grown(keys_.size(), keys_.capacity(), length, kFirstKeyCapacity, false);
    if (!charge(bytes(slots, entryCapacity, keyCapacity))) {
      if (!mayClear) return false;
      clearCache();
      slots = table_.empty() ? kFirstTableSize : table_.size();
      entryCapacity = std::max<std::size_t>(entries_.capacity(), 1);
      keyCapacity = std::max(keys_.capacity(), length);
      if (!charge(bytes(slots, entryCapacity, keyCapacity))) return false;
    }
  }
  entries_.reserve(entryCapacity);
  keys_.reserve(keyCapacity);
  if (slots != table_.size()) rehash(slots);
  return true;
}

// A table of `slots` positions over the entries, in their order.
void coverEngine::rehash(std::size_t slots) {
  table_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = entries_[e].hash & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = static_cast<std::uint32_t>(e + 1);
  }
}

// Keeps a lower bound on the rank of the component whose key is in key_,
// where the cache holds nothing on it yet and has room without being
// cleared: the listing's bounds of residuals, which later residuals meet.
void coverEngine::keepBound(std::uint64_t hash, std::int32_t rank) {
  if (lookup(hash) != nullptr || !makeRoom(key_.size(), false)) return;
  append(hash, {false, rank, 0, 0}, splitNote{});
}

void coverEngine::store(std::uint64_t hash, const coverValue& given, splitNote split) {
  // A probe's ranks carry no count: kept as lower bounds, valid for both.
  const coverValue v = probing_ ? coverValue{false, given.rank, 0, 0} : given;
  if (!v.within) split = {};
  if (slot* s = lookup(hash)) {
    s->exact = v.within;
    s->rank = v.rank;
    s->count = v.count;
    s->weight = v.weight;
    s->column = split.column;
    s->branches = split.branches;
    return;
  }
  if (!makeRoom(key_.size(), true)) return;
  append(hash, v, split);
}

// A new entry for the key in key_, with room made for it.
void coverEngine::append(std::uint64_t hash, const coverValue& v, splitNote split) {
  slot s;
  s.hash = hash;
  s.keyAt = keys_.size();
  s.keyLength = static_cast<std::uint32_t>(key_.size());
  s.exact = v.within;
  s.rank = v.rank;
  s.count = v.count;
  s.weight = v.weight;
  s.column = split.column;
  s.branches = split.branches;
  keys_.insert(keys_.end(), key_.begin(), key_.end());
  entries_.push_back(s);
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i] != 0) i = (i + 1) & mask;
  table_[i] = static_cast<std::uint32_t>(entries_.size());
}

}  // namespace tarvex

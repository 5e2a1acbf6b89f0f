// The cache of the cover engine (cover_engine.hpp): solved components by
// their lines and undecided columns, in an open-addressing table whose keys
// sit one after another in one store. Its bytes are charged to the memory
// budget shared by the engines of one solve; when the next entry would pass
// it, the cache is cleared and the search goes on without what it held.
#include <algorithm>
#include <cstdint>

#include "covers/cover_engine.hpp"

namespace tarvex {
namespace {

/// Slots of the first cache table; a power of two, as the probing needs.
constexpr std::size_t kFirstTableSize = 1024;
/// Smallest growth of the key store, so small parts do not reallocate often.
constexpr std::size_t kFirstKeyCapacity = 4096;

std::uint64_t mixHash(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ULL;
}

}  // namespace

// Writes the cache key of component k into key_ and returns its hash. The
// key is its line count, lines and undecided columns, or, when shorter, a
// -1 followed by a bitset of its lines and then its columns over the whole
// part: a large component thus costs (lines + columns) / 32 words, not one
// word per line and column. Which form a component takes depends on its
// sizes only, so equal components always have equal keys.
std::uint64_t coverEngine::makeKey(const component& k) {
  const std::size_t lines = k.lineEnd - k.lineBegin, cols = k.colEnd - k.colBegin;
  const std::size_t bits =
      static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(columns_);
  const std::size_t words = (bits + 31) / 32;
  key_.clear();
  if (words < lines + cols) {
    key_.assign(words + 1, 0);
    key_[0] = -1;
    const auto set = [&](std::size_t bit) {
      key_[1 + bit / 32] = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(key_[1 + bit / 32]) | (std::uint32_t{1} << (bit % 32)));
    };
    for (std::size_t i = k.lineBegin; i < k.lineEnd; ++i)
      set(static_cast<std::size_t>(lineStack_[i]));
    for (std::size_t i = k.colBegin; i < k.colEnd; ++i) {
      set(static_cast<std::size_t>(lineCount_) + static_cast<std::size_t>(colStack_[i]));
    }
  } else {
    key_.push_back(static_cast<std::int32_t>(lines));
    key_.insert(key_.end(), lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineBegin),
                lineStack_.begin() + static_cast<std::ptrdiff_t>(k.lineEnd));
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
    slot& s = table_[i];
    if (s.keyLength == 0) return nullptr;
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
  std::fill(table_.begin(), table_.end(), slot{});
  tableUsed_ = 0;
}

// Makes room for one more entry with a key of `length` numbers, clearing the
// cache when it would pass the budget; false when even that is not enough.
bool coverEngine::makeRoom(std::size_t length) {
  std::size_t slots = table_.empty() ? kFirstTableSize : table_.size();
  if (2 * (tableUsed_ + 1) > slots) slots *= 2;
  std::size_t keyCapacity = keys_.capacity();
  if (keys_.size() + length > keyCapacity) {
    keyCapacity = std::max({2 * keyCapacity, keys_.size() + length, kFirstKeyCapacity});
  }
  const auto bytes = [](std::size_t s, std::size_t k) {
    return s * sizeof(slot) + k * sizeof(std::int32_t);
  };
  if (!charge(bytes(slots, keyCapacity))) {
    clearCache();
    slots = table_.empty() ? kFirstTableSize : table_.size();
    keyCapacity = std::max(keys_.capacity(), length);
    if (!charge(bytes(slots, keyCapacity))) return false;
  }
  keys_.reserve(keyCapacity);
  if (slots != table_.size()) rehash(slots);
  return true;
}

void coverEngine::rehash(std::size_t slots) {
  std::vector<slot> old(slots);
  old.swap(table_);
  const std::size_t mask = slots - 1;
  for (const slot& s : old) {
    if (s.keyLength == 0) continue;
    std::size_t i = s.hash & mask;
    while (table_[i].keyLength != 0) i = (i + 1) & mask;
    table_[i] = s;
  }
}

void coverEngine::store(std::uint64_t hash, const coverValue& given) {
  // A probe's ranks carry no count: kept as lower bounds, valid for both.
  const coverValue v = probing_ ? coverValue{false, given.rank, 0, 0} : given;
  if (slot* s = lookup(hash)) {
    s->exact = v.within;
    s->rank = v.rank;
    s->count = v.count;
    s->weight = v.weight;
    return;
  }
  if (!makeRoom(key_.size())) return;
  slot s;
  s.hash = hash;
  s.keyAt = keys_.size();
  s.keyLength = static_cast<std::uint32_t>(key_.size());
  s.exact = v.within;
  s.rank = v.rank;
  s.count = v.count;
  s.weight = v.weight;
  keys_.insert(keys_.end(), key_.begin(), key_.end());
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i].keyLength != 0) i = (i + 1) & mask;
  table_[i] = s;
  ++tableUsed_;
}

}  // namespace tarvex

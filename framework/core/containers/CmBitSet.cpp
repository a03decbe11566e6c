/*
 * Keeps bit i in word i / 32 at place i % 32. set, clear and toggle first call growTo, so naming a
 * bit past the end enlarges the set, while test merely reads. setSize is where growth and
 * shrinking happen, and clearTail restores the zero tail that whole-word scans such as firstSet
 * rely on.
 */
#include "CmBitSet.h"
#include "CmBuffer.h"
#include "FClass.h"
#include <cstdint>
#include <cstring>
#include <new>

CM_DEFINE_CLASS(CmBitSet, CmObject, CmBitSet::create, 0)

CmObject* CmBitSet::create() { return new (std::nothrow) CmBitSet; }

CmBitSet::CmBitSet(int32 size) { setSize(size); }

CmBitSet::CmBitSet(const CmBitSet& other) : CmObject(other) { *this = other; }

CmBitSet& CmBitSet::operator=(const CmBitSet& other) {
  if (&other == this) return *this;
  if (wordCount_ != other.wordCount_) {
    delete[] words_;
    words_ = nullptr;
    wordCount_ = 0;
    size_ = 0;
    if (other.wordCount_ > 0) {
      words_ = new (std::nothrow) uint32[static_cast<size_t>(other.wordCount_)];
      // Size and word count are already 0 here, so a failed allocation leaves a valid empty set.
      if (!words_) return *this;
      wordCount_ = other.wordCount_;
    }
  }
  size_ = other.size_;
  if (wordCount_ > 0)
    std::memcpy(words_, other.words_, sizeof(uint32) * static_cast<size_t>(wordCount_));
  return *this;
}

CmBitSet::~CmBitSet() { delete[] words_; }

CmObject* CmBitSet::clone() const { return new (std::nothrow) CmBitSet(*this); }

void CmBitSet::clearTail() {
  // Size 40 leaves 8 bits in the last word, so the mask is 255. A multiple of 32 must be skipped:
  // its mask would be 0 and wipe a full word.
  if (wordCount_ > 0 && size_ % 32) words_[wordCount_ - 1] &= (1u << (size_ % 32)) - 1u;
}

void CmBitSet::setSize(int32 n) {
  if (n <= 0) {
    delete[] words_;
    words_ = nullptr;
    size_ = wordCount_ = 0;
    return;
  }
  int32 w = wordsFor(n);
  if (w == wordCount_) {
    size_ = n;
    // Shrinking within the same words, say from 40 to 35, must clear the bits dropped.
    clearTail();
    return;
  }
  uint32* block = new (std::nothrow) uint32[static_cast<size_t>(w)]();
  int32 keep = w < wordCount_ ? w : wordCount_;
  if (block && keep > 0) std::memcpy(block, words_, sizeof(uint32) * static_cast<size_t>(keep));
  delete[] words_;
  words_ = block;
  wordCount_ = block ? w : 0;
  size_ = block ? n : 0;
  clearTail();
}

bool CmBitSet::growTo(int32 i) {
  // For INT32_MAX the size i + 1 would overflow.
  if (i < 0 || i == INT32_MAX) return false;
  if (i >= size_) setSize(i + 1);
  // False after a failed allocation, which has set the size to 0.
  return i < size_;
}

void CmBitSet::set(int32 i) {
  if (growTo(i)) words_[i / 32] |= 1u << (i % 32);
}

void CmBitSet::clear(int32 i) {
  if (growTo(i)) words_[i / 32] &= ~(1u << (i % 32));
}

void CmBitSet::toggle(int32 i) {
  if (growTo(i)) words_[i / 32] ^= 1u << (i % 32);
}

bool CmBitSet::test(int32 i) const {
  return i >= 0 && i < size_ && (words_[i / 32] >> (i % 32) & 1u);
}

void CmBitSet::clearAll() {
  if (wordCount_ > 0) std::memset(words_, 0, sizeof(uint32) * static_cast<size_t>(wordCount_));
}

void CmBitSet::setAll() {
  for (int32 i = 0; i < wordCount_; ++i) words_[i] = 0xFFFFFFFFu;
  clearTail();
}

bool CmBitSet::isEmpty() const { return firstSet() == -2; }

int32 CmBitSet::countSet(int32 n) const {
  if (n < 0 || n > size_) n = size_;
  int32 total = 0;
  for (int32 w = 0; w * 32 < n; ++w) {
    uint32 word = words_[w];
    int32 bits = n - w * 32;
    // A full word skips the mask, as a shift by 32 is undefined.
    if (bits < 32) word &= (1u << bits) - 1u;
    while (word) {
      // Clears the lowest set bit, so the loop runs once per set bit: 12, 8, 0 counts two.
      word &= word - 1u;
      ++total;
    }
  }
  return total;
}

int32 CmBitSet::firstSet() const {
  for (int32 w = 0; w < wordCount_; ++w) {
    if (!words_[w]) continue;
    for (int32 b = 0; b < 32; ++b) {
      int32 i = w * 32 + b;
      if (i >= size_) return -2;
      if (words_[w] >> b & 1u) return i;
    }
  }
  return -2;
}

int32 CmBitSet::lastSet() const {
  for (int32 i = size_ - 1; i >= 0; --i) {
    if (i % 32 == 31 && !words_[i / 32]) {
      // Together with the loop's own decrement this skips a zero word: from 63 to 32, then to 31.
      i -= 31;
      continue;
    }
    if (test(i)) return i;
  }
  return -2;
}

int32 CmBitSet::firstClear() const {
  if (size_ == 0) return -2;
  for (int32 w = 0; w < wordCount_; ++w) {
    if (words_[w] == 0xFFFFFFFFu) continue;
    for (int32 b = 0; b < 32; ++b) {
      int32 i = w * 32 + b;
      // Only tail bits past the size are left, so every real bit is set.
      if (i >= size_) return -1;
      if (!(words_[w] >> b & 1u)) return i;
    }
  }
  return -1;
}

// A growable set of bits numbered from 0, kept in 32-bit words. Every query is bounded by
// the size; bits of the last word past the size are kept clear, so growing again never
// shows stale bits. Negative bit numbers are ignored and read as clear.
#pragma once
#include "CmObject.h"

class CmBitSet : public CmObject {
  CM_DECLARE_CLASS
public:
  CmBitSet() = default;
  explicit CmBitSet(int32 size);
  CmBitSet(const CmBitSet& other);
  CmBitSet& operator=(const CmBitSet& other);
  ~CmBitSet() override;
  CmObject* clone() const override;
  static CmObject* create();

  // Stream form: the size (signed 32-bit, stream byte order), then the words in the
  // machine's byte order. A read fails, leaving the set unchanged, when the stream holds
  // fewer words than the size needs.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Attribute form: "Bitsize" and the words as the block "Bits" (four bytes each, lowest
  // first); an empty set stores nothing. Loading fails on a negative size and when the
  // block cannot be read; bits the block does not reach stay clear.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // Without memory for the words the set becomes empty (size 0).
  void setSize(int32 n);
  int32 size() const { return size_; }
  int32 wordCount() const { return wordCount_; }
  const uint32* words() const { return words_; }

  void set(int32 i);
  void clear(int32 i);
  void toggle(int32 i);
  bool test(int32 i) const;
  void clearAll();
  void setAll();
  bool isEmpty() const;
  // Set bits among 0..n-1; -1 means the whole size.
  int32 countSet(int32 n = -1) const;
  // -2 when no bit is set.
  int32 firstSet() const;
  int32 lastSet() const;
  // -2 for size 0, -1 when every bit is set.
  int32 firstClear() const;

private:
  static int32 wordsFor(int32 bits) { return bits / 32 + (bits % 32 ? 1 : 0); }
  bool growTo(int32 i); // size at least i + 1; false when that cannot be
  void clearTail();

  int32 size_ = 0;
  int32 wordCount_ = 0;
  uint32* words_ = nullptr;
};

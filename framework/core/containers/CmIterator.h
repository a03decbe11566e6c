// The cursor every object container hands out. It is a plain heap object owned by whoever
// asked for it: it holds the container without a reference (the container must outlive
// it) and a position. Moving past either end leaves it done.
//
// done and next, the two steps of every walk, are answered inline for a cursor over a
// block of element pointers (the arrays'), so that such a walk makes no call per element;
// every other cursor answers them through its overrides of isDone and advance, which hold
// their places in the class's table.
#pragma once
#include "CmTypes.h"

class CmObject;

class CmIterator {
public:
  virtual ~CmIterator() = default;

protected:
  virtual bool isDone() const = 0;
  virtual CmObject* advance() = 0;

public:
  virtual CmObject* previous() = 0;
  virtual CmObject* current() const = 0;
  virtual void first() = 0;
  virtual void last() = 0;

  bool done() const { return items_ ? outsideBlock() : isDone(); }
  // Returns the current element and then moves; null when done. The index is read once
  // and written back after the element is read, so that a walk keeps it in a register
  // instead of waiting on its own store at every step.
  CmObject* next() {
    if (!items_) return advance();
    const int32 index = index_;
    if (static_cast<uint32>(index) >= static_cast<uint32>(*filled_)) return nullptr;
    CmObject* const element = (*items_)[index];
    index_ = index + 1;
    return element;
  }

protected:
  CmIterator() = default;
  // A cursor over the block at *items holding *filled elements, at index 0. Both are read
  // at every step, so the block may move and fill while the cursor exists.
  CmIterator(CmObject* const* const* items, const int32* filled) : items_(items), filled_(filled) {}
  CmIterator(const CmIterator&) = default;
  CmIterator& operator=(const CmIterator&) = default;

  // Block cursors: outside 0 to filled-1.
  bool outsideBlock() const { return static_cast<uint32>(index_) >= static_cast<uint32>(*filled_); }

  CmObject* const* const* items_ = nullptr;
  const int32* filled_ = nullptr;
  int32 index_ = 0;
};

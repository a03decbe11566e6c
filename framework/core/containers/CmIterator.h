// The cursor every object container hands out. It is a plain heap object owned by whoever
// asked for it: it holds the container without a reference (the container must outlive
// it) and a position. Moving past either end leaves it done.
#pragma once

class CmObject;

class CmIterator {
public:
  virtual ~CmIterator() = default;
  virtual bool done() const = 0;
  // Both return the current element and then move; null when done.
  virtual CmObject* next() = 0;
  virtual CmObject* previous() = 0;
  virtual CmObject* current() const = 0;
  virtual void first() = 0;
  virtual void last() = 0;

protected:
  CmIterator() = default;
  CmIterator(const CmIterator&) = default;
  CmIterator& operator=(const CmIterator&) = default;
};

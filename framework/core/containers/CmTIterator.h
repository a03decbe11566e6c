// The cursor of the value containers: like the object cursor, with references to values
// (the container's default value when done).
#pragma once

template <typename T>
class CmTIterator {
public:
  virtual ~CmTIterator() = default;
  virtual bool done() const = 0;
  virtual T& next() = 0;
  virtual T& previous() = 0;
  virtual T& current() const = 0;
  virtual void first() = 0;
  virtual void last() = 0;

protected:
  CmTIterator() = default;
};

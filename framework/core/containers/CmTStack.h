// A last-in first-out stack of values on a value list.
#pragma once
#include "CmTLinkedList.h"

template <typename T>
class CmTStack {
public:
  bool push(const T& value) { return list_.prepend(value); }
  // The top value, or the type's default value when empty.
  T pop() {
    if (list_.isEmpty()) return T();
    T value = list_.getHead()->value;
    list_.removeAt(0);
    return value;
  }
  const T& top() const { return list_.isEmpty() ? list_.defaultValue() : list_.getHead()->value; }
  bool isEmpty() const { return list_.isEmpty(); }
  int32 count() const { return list_.count(); }
  void removeAll() { list_.removeAll(); }

private:
  CmTLinkedList<T> list_;
};

// A numbered test element: equal, ordered and hashed by its number, with a serial to tell
// equal elements apart and a count of live instances to see what containers destroy.
#pragma once
#include "CmObject.h"
#include <new>

class ContainerTestItem : public CmObject {
public:
  explicit ContainerTestItem(int number, int serial = 0) : number_(number), serial_(serial) {
    ++live();
  }
  ContainerTestItem(const ContainerTestItem& other)
      : CmObject(other), number_(other.number_), serial_(other.serial_) {
    ++live();
  }
  ~ContainerTestItem() override { --live(); }
  CmObject* clone() const override { return new (std::nothrow) ContainerTestItem(*this); }
  bool isEqual(const CmObject* other) const override {
    auto* o = dynamic_cast<const ContainerTestItem*>(other);
    return o && o->number_ == number_;
  }
  int32 compare(const CmObject* other) const override {
    auto* o = dynamic_cast<const ContainerTestItem*>(other);
    if (!o) return 1;
    return number_ < o->number_ ? -1 : number_ > o->number_ ? 1 : 0;
  }
  int32 hash(int32 tableSize) const override {
    if (tableSize <= 0) return 0;
    unsigned h = static_cast<unsigned>(number_) * 2654435761u;
    return static_cast<int32>(h % static_cast<unsigned>(tableSize));
  }
  int number() const { return number_; }
  int serial() const { return serial_; }
  static int& live() {
    static int n = 0;
    return n;
  }

private:
  int number_ = 0;
  int serial_ = 0;
};

inline int numberOf(const CmObject* o) {
  auto* item = dynamic_cast<const ContainerTestItem*>(o);
  return item ? item->number() : -99999;
}

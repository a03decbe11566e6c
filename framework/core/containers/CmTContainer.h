// The base of the containers that store plain values by copy. Not reference counted and
// without ownership modes; equality is the value type's own. Every operation that hands
// back a reference to a value hands back the default value when there is none (changing
// it through that reference is the caller's fault; the containers never rely on it).
#pragma once
#include "CmTIterator.h"
#include "CmTypes.h"
#include <new>

template <typename T>
class CmTContainer {
public:
  CmTContainer() : defaultElement_(new T()) {}
  CmTContainer(const CmTContainer&) : CmTContainer() {}
  CmTContainer& operator=(const CmTContainer&) = delete;
  virtual ~CmTContainer() { delete defaultElement_; }

  virtual CmTContainer* create() const = 0;
  virtual int32 size() const { return count_; }
  virtual int32 count() const { return count_; }
  virtual bool isEmpty() const { return count() == 0; }
  virtual bool add(const T& value) = 0;
  // Removes the first value equal to the iterator's current one, which need not be the
  // one the iterator stands on.
  virtual bool removeAtIterator(CmTIterator<T>& iterator) {
    if (iterator.done()) return false;
    T value = iterator.current();
    return remove(value);
  }
  virtual bool remove(const T& value) = 0;
  virtual bool removeAt(int32 index) = 0;
  virtual void removeAll() = 0;
  virtual T& at(int32 index) const {
    if (index < 0 || index >= count()) return defaultValue();
    CmTIterator<T>* it = newIterator();
    if (!it) return defaultValue();
    T* result = defaultElement_;
    for (int32 i = 0; !it->done(); ++i) {
      T& v = it->next();
      if (i == index) {
        result = &v;
        break;
      }
    }
    delete it;
    return *result;
  }
  virtual T& find(const T& value) const {
    CmTIterator<T>* it = newIterator();
    if (!it) return defaultValue();
    T* result = defaultElement_;
    while (!it->done()) {
      T& v = it->next();
      if (v == value) {
        result = &v;
        break;
      }
    }
    delete it;
    return *result;
  }
  virtual bool contains(const T& value) const { return countEqual(value) > 0; }
  virtual int32 countEqual(const T& value) const {
    CmTIterator<T>* it = newIterator();
    if (!it) return 0;
    int32 n = 0;
    while (!it->done())
      if (it->next() == value) ++n;
    delete it;
    return n;
  }
  virtual CmTIterator<T>* newIterator() const = 0;

  // Appends every value of another container through add.
  bool addAll(const CmTContainer& other) {
    if (&other == this) return false;
    CmTIterator<T>* it = other.newIterator();
    if (!it) return false;
    bool ok = true;
    while (!it->done()) ok = add(it->next()) && ok;
    delete it;
    return ok;
  }

  T& defaultValue() const {
    *defaultElement_ = T(); // a caller may have written through an earlier reference
    return *defaultElement_;
  }

protected:
  T* defaultElement_ = nullptr;
  int32 count_ = 0;
};

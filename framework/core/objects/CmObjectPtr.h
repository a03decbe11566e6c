// Owns one reference of a framework object and drops it when the holder ends. Taking a
// pointer adopts the reference the caller holds (a fresh object's first one); copies add
// a reference of their own.
#pragma once
#include "CmObject.h"

template <typename T = CmObject>
class CmObjectPtr {
public:
  explicit CmObjectPtr(T* object = nullptr) : object_(object) {}
  CmObjectPtr(const CmObjectPtr& other) : object_(other.object_) {
    if (object_) object_->addReference();
  }
  CmObjectPtr& operator=(const CmObjectPtr& other) {
    if (other.object_) other.object_->addReference();
    reset(other.object_);
    return *this;
  }
  ~CmObjectPtr() {
    if (object_) object_->dropReference();
  }

  // Drops the held reference and adopts the given one.
  void reset(T* object = nullptr) {
    T* old = object_;
    object_ = object;
    if (old) old->dropReference();
  }
  // Gives the reference to the caller.
  T* release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

private:
  T* object_ = nullptr;
};

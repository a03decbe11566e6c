// Holds a heap object that is deleted (not reference counted), most often an iterator,
// and deletes it when the holder ends. Not copyable; ownership moves with release.
#pragma once

template <typename T>
class CmAutoPtr {
public:
  explicit CmAutoPtr(T* object = nullptr) : object_(object) {}
  CmAutoPtr(const CmAutoPtr&) = delete;
  CmAutoPtr& operator=(const CmAutoPtr&) = delete;
  ~CmAutoPtr() { delete object_; }

  // Deletes the held object and holds the new one.
  void reset(T* object = nullptr) {
    if (object == object_) return;
    T* old = object_;
    object_ = object;
    delete old;
  }
  // Gives the object up without deleting it.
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

// The abstract folder iterator of a file system. A path it hands out belongs to the iterator
// and stays valid until the next call; callers copy what they keep. Iterators come from
// FFileSystem::newIterator and are released by the caller. One thread at a time.
#pragma once
#include "CmObject.h"

class FPath;

class FFileIterator : public CmObject {
public:
  explicit FFileIterator(FPath* folder = nullptr) : folder_(folder) {}
  FFileIterator(const FFileIterator& other) : CmObject(other), folder_(other.folder_) {}
  ~FFileIterator() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  virtual FPath* current() { return nullptr; }
  virtual FPath* next() { return nullptr; }
  virtual void rewind() {}

  FPath* getFolder() const { return folder_; }

protected:
  FPath* folder_ = nullptr; // not owned by the base
};

// A binary attribute value over the caller's bytes: a pointer and a size that the set
// never frees. The caller keeps the bytes alive while the set is used.
#pragma once
#include "CmObject.h"

class FAttrBuffer : public CmObject {
  CM_DECLARE_CLASS
public:
  FAttrBuffer(const void* data = nullptr, int32 size = 0) : data_(data), size_(size) {}
  FAttrBuffer(const FAttrBuffer& other) : CmObject(other), data_(other.data_), size_(other.size_) {}
  ~FAttrBuffer() override = default;
  CmObject* clone() const override;

  const void* getData() const { return data_; }
  int32 getSize() const { return size_; }

private:
  const void* data_ = nullptr;
  int32 size_ = 0;
};

// A byte block as a reference-counted object, with a stream form: the size and the used
// size (32-bit unsigned, stream byte order), then the whole block.
#pragma once
#include "Buffer.h"
#include "CmObject.h"

class CmBuffer : public CmObject, public FTypes::Buffer {
  CM_DECLARE_CLASS
public:
  CmBuffer() = default;
  explicit CmBuffer(int32 size) : Buffer(size) {}
  CmBuffer(int32 size, char fill) : Buffer(size, fill) {}
  CmBuffer(const void* bytes, int32 count) : Buffer(bytes, count) {}
  explicit CmBuffer(const CmBuffer* other) {
    if (other) Buffer::operator=(*other);
  }
  CmBuffer(const CmBuffer& other) : CmObject(other), Buffer(other) {}
  ~CmBuffer() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  FTypes::Buffer* buffer() { return this; }
  bool isEqual(const CmObject* other) const override;
  // Reading fails, leaving the buffer as it was, when the stream cannot hold the size it
  // names or ends early.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
};

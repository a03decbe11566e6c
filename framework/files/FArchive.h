// The object archive that the persistence slots of every object receive. This base holds
// the stream the slots read and write and the archive's status (0 while no error
// occurred, negative after one); the object archives build on it.
#pragma once
#include "CmTypes.h"

class FStream;

class FArchive {
public:
  explicit FArchive(FStream* stream = nullptr) : stream_(stream) {}
  virtual ~FArchive() = default;
  FArchive(const FArchive&) = delete;
  FArchive& operator=(const FArchive&) = delete;

  FStream* getStream() const { return stream_; }
  void setStream(FStream* stream) { stream_ = stream; }
  int32 getStatus() const { return status_; }
  void setStatus(int32 status) { status_ = status; }

private:
  FStream* stream_ = nullptr;
  int32 status_ = 0;
};

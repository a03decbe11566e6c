// The binary stream interface that components outside the framework see: result codes
// 0 success, 1 false, 0x80070057 invalid argument.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IBStream : public FUnknown {
public:
  virtual tresult read(void* buffer, int32 count, int32* bytesRead) = 0;
  virtual tresult write(const void* buffer, int32 count, int32* bytesWritten) = 0;
  virtual tresult seek(int64 position, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* position) = 0;

protected:
  ~IBStream() = default;
};

extern const FUID IID_IBStream;

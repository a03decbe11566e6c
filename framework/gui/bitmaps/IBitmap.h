// The bitmap interface of loadable components: load a picture from a path, describe it
// and reach its pixel rows (bottom-up in memory; row 0 is the top row). Results: 0 success,
// 1 nothing loaded, kInvalidArgument without a path or record.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IPath;

class IBitmap : public FUnknown {
public:
  // 24 bytes in the 32-bit builds (width, height, depth, padding, handle, pixels, row
  // bytes); the 64-bit builds hold full pointers in the same order (40 bytes).
  struct Info {
    int32 width;
    int32 height;
    int16 depth;
    int16 padding;
    void* handle;
    void* bits;
    int32 rowBytes;
  };

  virtual tresult load(IPath* path, int16 depth) = 0;
  virtual tresult reservedOperation(void* first, void* second) = 0;
  virtual tresult getInfo(Info* info) = 0;
  virtual uint8* getRow(int32 y) = 0;

protected:
  ~IBitmap() = default;
};

static_assert(sizeof(void*) != 4 || sizeof(IBitmap::Info) == 24, "the 32-bit record is 24 bytes");
static_assert(sizeof(void*) != 8 || sizeof(IBitmap::Info) == 40, "the 64-bit record is 40 bytes");

extern const FUID IID_IBitmap;

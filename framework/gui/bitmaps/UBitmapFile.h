// A bitmap read from a file when it is made: BMP files on Windows (the system's loader);
// PNG and JPEG through the graphics import on the Mac, BMP there through the framework's own
// reader. Without a readable file it has no pixels (and draws its black frame).
#pragma once
#include "UBitmap.h"

class FNPath;

class UBitmapFile : public UBitmap {
public:
  UBitmapFile() = default;
  explicit UBitmapFile(const FNPath* path);
  // The pixels of its own (the file is not read again).
  UBitmapFile(const UBitmapFile& other) : UBitmap(other) {}
  CmObject* clone() const override { return new (std::nothrow) UBitmapFile(*this); }
  CM_DECLARE_CLASS

  // Releases the pixels, then reads the file; false when nothing was read.
  bool loadFile(const FNPath* path);
  // Platform part: reads the file of the native path into the bitmap.
  bool loadNative(const char* nativePath);
};

/*
 * Ties a bitmap to a file: loading drops the old pixels and size first, then hands the path's
 * native text to the platform loader.
 */
#include "UBitmapFile.h"
#include "FClass.h"
#include "FNPath.h"
#include <new>

namespace {
CmObject* newBitmapFile() { return new (std::nothrow) UBitmapFile; }
} // namespace

CM_DEFINE_CLASS(UBitmapFile, UBitmap, newBitmapFile, 0)

UBitmapFile::UBitmapFile(const FNPath* path) { loadFile(path); }

bool UBitmapFile::loadFile(const FNPath* path) {
  if (getPixels()) {
    freeNative();
    width_ = height_ = 0;
    contentChanged();
  }
  if (!path) return false;
  const FString text = path->getNativePath();
  return loadNative(text.text());
}

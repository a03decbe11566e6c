/*
 * Ties a bitmap's lifetime to the platform's allocate and freeNative, and raises the changed flag
 * before dependents are told.
 */
#include "UBitmap.h"
#include "FClass.h"

namespace {
CmObject* newBitmap() { return new UBitmap; }
} // namespace

CM_DEFINE_CLASS(UBitmap, CmObject, newBitmap, 0)

UBitmap::UBitmap(int32 width, int32 height, int32 depth) { allocate(width, height, depth); }

UBitmap::~UBitmap() { freeNative(); }

void UBitmap::contentChanged() {
  changed_ = true;
  changed(1);
}

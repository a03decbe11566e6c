/*
 * Opens a drawing device on a bitmap, which it keeps referenced until the device is destroyed.
 */
#include "UOffscreen.h"
#include "FClass.h"
#include "UBitmap.h"
#include <algorithm>

namespace {
CmObject* newOffscreen() { return new UOffscreen; }
} // namespace

CM_DEFINE_CLASS(UOffscreen, UPhysicalDrawDevice, newOffscreen, 0)

UOffscreen::UOffscreen() = default;

UOffscreen::UOffscreen(UBitmap* bitmap) : target_(bitmap) {
  if (!bitmap) return;
  bitmap->addReference();
  area_ = bitmap->getBounds();
  openOnBitmap();
}

UOffscreen::~UOffscreen() {
  // Closing comes first so that dependents are told after drawing has ended; the reference is
  // dropped last because contentChanged still needs the bitmap.
  closeContext();
  if (target_) {
    target_->contentChanged();
    target_->dropReference();
  }
}

int32 UOffscreen::getMinCoordinate() const { return -5; }

int32 UOffscreen::getMaxCoordinate() const { return std::max(area_.right, area_.bottom) + 10; }

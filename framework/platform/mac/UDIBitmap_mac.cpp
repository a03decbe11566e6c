// Mac pixel memory of device-independent bitmaps: plain memory of row length x height.
#include "CoreGraphics/CoreGraphics.h"
#include "UDIBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <new>

bool UDIBitmap::createNative() {
  const size_t bytes = static_cast<size_t>(getRowBytes()) * static_cast<size_t>(height_);
  bits_ = new (std::nothrow) uint8[bytes];
  section_ = bits_;
  return bits_ != nullptr;
}

void UDIBitmap::freeNativeSection() {
  delete[] bits_;
  bits_ = nullptr;
  section_ = nullptr;
}

void UDIBitmap::beginPixelAccess(UPhysicalDrawDevice& device) {
  CGContextSynchronize(static_cast<CGContextRef>(device.getContext()));
}

void UDIBitmap::endPixelAccess(UPhysicalDrawDevice& device) {
  CGShimPixelsChanged(static_cast<CGContextRef>(device.getContext()));
}

// The Mac blends in software here; the Quartz image path belongs to the Mac bitmaps.
bool UDIBitmap::drawBlendedNative(UPhysicalDrawDevice&, const URect&, const URect&, int32) {
  return false;
}

bool UDIBitmap::drawPlainNative(UPhysicalDrawDevice&, const URect&, const URect&) { return false; }

bool UPhysicalDrawDevice::drawBlended(UPhysicalDrawDevice& device, const URect& destination,
                                      UBitmap* source, const URect& sourceRect, int32 alpha) {
  return source && source->isTypeOf("UDIBitmap") &&
         static_cast<UDIBitmap*>(source)->drawToDevice(device, sourceRect, destination, alpha, 0);
}

/*
 * Puts off reading a resource bitmap until its handle, size or picture is wanted. The getters,
 * load and draw all go through ensureLoaded; without pixels the getters answer null, a default
 * rectangle or 0.
 */
#include "UBitmapResource.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newBitmapResource() { return new (std::nothrow) UBitmapResource; }
} // namespace

CM_DEFINE_CLASS(UBitmapResource, UBitmap, newBitmapResource, 0)

UBitmapResource::UBitmapResource(int32 id, void* module) : id_(id), module_(module) {}

UBitmapResource::UBitmapResource(const UBitmapResource& other)
    : UBitmap(other), id_(other.id_), module_(other.module_), tried_(other.tried_) {}

bool UBitmapResource::ensureLoaded() const {
  if (getPixels()) return true;
  if (tried_) return false;
  auto* self = const_cast<UBitmapResource*>(this);
  // Set before the loading starts, so that a getter called during loadResource returns at once
  // instead of starting a second load, and a failed load is not repeated at each call.
  self->tried_ = true;
  return self->loadResource() && getPixels();
}

void* UBitmapResource::getHandle() const { return ensureLoaded() ? UBitmap::getHandle() : nullptr; }

URect UBitmapResource::getBounds() const { return ensureLoaded() ? UBitmap::getBounds() : URect(); }

int32 UBitmapResource::getWidth() const { return ensureLoaded() ? width_ : 0; }

int32 UBitmapResource::getHeight() const { return ensureLoaded() ? height_ : 0; }

int32 UBitmapResource::getDepth() const { return ensureLoaded() ? depth_ : 0; }

bool UBitmapResource::load() { return ensureLoaded(); }

bool UBitmapResource::draw(UPhysicalDrawDevice& device, const URect& source,
                           const URect& destination, int16 mode) {
  ensureLoaded();
  UBitmap::draw(device, source, destination, mode);
  return true;
}

/*
 * Keeps an ordered list of bitmaps with one of them current, and provides a bitmap that passes its
 * work to another. The list owns one reference per entry, taken over in add and dropped in the
 * destructor, while current_ is a plain pointer without a reference. UDelegatedBitmap holds a
 * reference to its delegate; without one, its forwarding methods do nothing or answer false or
 * null.
 */
#include "UBitmapCollection.h"
#include "FClass.h"
#include "UBitmapResource.h"
#include <new>

namespace {
CmObject* newBitmapCollection() { return new (std::nothrow) UBitmapCollection; }
CmObject* newDelegatedBitmap() { return new (std::nothrow) UDelegatedBitmap; }
} // namespace

CM_DEFINE_CLASS(UBitmapCollection, CmObject, newBitmapCollection, 0)
CM_DEFINE_CLASS(UDelegatedBitmap, UBitmap, newDelegatedBitmap, 0)

UBitmapCollection::UBitmapCollection() : bitmaps_(0, 5) {}

UBitmapCollection::UBitmapCollection(UBitmap* bitmap) : bitmaps_(0, 5) {
  add(bitmap);
  select(0);
}

UBitmapCollection::UBitmapCollection(int32 firstId, int32 count, void* module) : bitmaps_(0, 5) {
  for (int32 i = 0; i < count; ++i) addResource(firstId + i, module);
  select(0);
}

UBitmapCollection::UBitmapCollection(const int32* ids, void* module) : bitmaps_(0, 5) {
  for (; ids && *ids; ++ids) addResource(*ids, module);
  select(0);
}

UBitmapCollection::UBitmapCollection(const UBitmapCollection& other)
    : CmObject(other), bitmaps_(0, 5) {
  for (int32 i = 0; i < other.count(); ++i) {
    UBitmap* b = other.at(i);
    // Both collections share the bitmap objects, so each needs its own reference; current_ can be
    // copied as it is because it points at a shared bitmap.
    b->addReference();
    bitmaps_.add(b);
  }
  current_ = other.current_;
}

UBitmapCollection::~UBitmapCollection() {
  for (int32 i = 0; i < count(); ++i) at(i)->dropReference();
}

bool UBitmapCollection::add(UBitmap* bitmap) {
  if (!bitmap) return false;
  if (bitmaps_.add(bitmap)) return true;
  // The caller has given its reference away in either case, so a failed append has to drop it
  // here.
  bitmap->dropReference();
  return false;
}

bool UBitmapCollection::addResource(int32 id, void* module) {
  return add(new (std::nothrow) UBitmapResource(id, module));
}

bool UBitmapCollection::select(int32 index) {
  // at gives null outside the range, so such an index leaves no current bitmap; the answer is
  // still true.
  current_ = at(index);
  return true;
}

UBitmap* UBitmapCollection::at(int32 index) const {
  if (index < 0 || index >= count()) return nullptr;
  return static_cast<UBitmap*>(bitmaps_.at(index));
}

UDelegatedBitmap::UDelegatedBitmap(UBitmap* delegate) : delegate_(delegate) {
  if (delegate_) delegate_->addReference();
}

UDelegatedBitmap::~UDelegatedBitmap() {
  if (delegate_) delegate_->dropReference();
}

void UDelegatedBitmap::setDelegate(UBitmap* delegate) {
  // Referenced before the old one is released: setting the same delegate again could otherwise
  // drop its last reference and destroy it.
  if (delegate) delegate->addReference();
  if (delegate_) delegate_->dropReference();
  delegate_ = delegate;
  contentChanged();
}

bool UDelegatedBitmap::draw(UPhysicalDrawDevice& device, const URect& source,
                            const URect& destination, int16 mode) {
  return delegate_ && delegate_->draw(device, source, destination, mode);
}

void UDelegatedBitmap::setTransparentColor(const UColor& color) {
  // The change is signalled by the delegate to its own dependents, not to those of this object.
  if (delegate_) delegate_->setTransparentColor(color);
}

void UDelegatedBitmap::clearTransparency() {
  if (delegate_) delegate_->clearTransparency();
}

bool UDelegatedBitmap::hasTransparentColor() const {
  return delegate_ && delegate_->hasTransparentColor();
}

const UColor* UDelegatedBitmap::getTransparentColor() const {
  // The colour object belongs to the delegate, which drops it when its key is cleared, so callers
  // should not keep the pointer.
  return delegate_ ? delegate_->getTransparentColor() : nullptr;
}

UBitmap* UDelegatedBitmap::createSubBitmap(const URect& r) const {
  return delegate_ ? delegate_->createSubBitmap(r) : nullptr;
}

bool UDelegatedBitmap::copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                                      const URect& bitmapRect) {
  return delegate_ && delegate_->copyFromDevice(device, deviceRect, bitmapRect);
}

bool UDelegatedBitmap::copyFrom(const UBitmap& source, const URect& sourceRect,
                                const URect& destination) {
  return delegate_ && delegate_->copyFrom(source, sourceRect, destination);
}

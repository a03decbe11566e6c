/*
 * Binds bitmaps and bitmap collections to entries of the current skin by name. Construction and
 * each skin change run resolve, which swaps the object behind the wrapper; the other calls are
 * forwarded to that object. Without a match the wrapper stays usable and answers as empty.
 */
#include "USkinBitmap.h"
#include "FClass.h"
#include "UIDescription.h"

namespace {
CmObject* newSkinBitmap() { return new (std::nothrow) USkinBitmap; }
CmObject* newSkinBitmapCollection() { return new (std::nothrow) USkinBitmapCollection; }
} // namespace

CM_DEFINE_CLASS(USkinBitmap, UBitmap, newSkinBitmap, 0)
CM_DEFINE_CLASS(USkinBitmapCollection, UBitmapCollection, newSkinBitmapCollection, 0)

USkinBitmap::USkinBitmap(const char* name) : name_(name ? name : "") { resolve(); }

USkinBitmap::USkinBitmap(const USkinBitmap& other)
    : UDelegatedBitmap(other), ISkinDependent(other), name_(other.name_) {}

// The copy wraps the delegate of this moment, so a later resolve here does not reach it.
CmObject* USkinBitmap::clone() const { return new (std::nothrow) UDelegatedBitmap(getDelegate()); }

void USkinBitmap::resolve() {
  UIDescription* skin = ISkinDependent::getSkinDescription();
  // An unnamed skin bitmap asks for the empty name, which finds nothing.
  setDelegate(skin ? skin->getBitmap(name_.text(), true) : nullptr);
}

USkinBitmapCollection::USkinBitmapCollection(const char* name) : name_(name ? name : "") {
  resolve();
}

USkinBitmapCollection::~USkinBitmapCollection() {
  if (resolved_) resolved_->dropReference();
}

CmObject* USkinBitmapCollection::clone() const {
  return resolved_ ? resolved_->clone() : new (std::nothrow) UBitmapCollection;
}

void USkinBitmapCollection::resolve() {
  UIDescription* skin = ISkinDependent::getSkinDescription();
  UBitmapCollection* found = skin ? skin->getBitmapCollection(name_.text()) : nullptr;
  // The new reference is taken before the old one is dropped, because the skin may return the same
  // collection again and dropping first could destroy it.
  if (found) found->addReference();
  if (resolved_) resolved_->dropReference();
  resolved_ = found;
}

bool USkinBitmapCollection::addResource(int32 id, void* module) {
  return resolved_ && resolved_->addResource(id, module);
}

bool USkinBitmapCollection::add(UBitmap* bitmap) {
  if (resolved_) return resolved_->add(bitmap);
  // The caller has given its reference away in either case, so without a collection it is dropped
  // here.
  if (bitmap) bitmap->dropReference();
  return false;
}

bool USkinBitmapCollection::select(int32 index) { return resolved_ && resolved_->select(index); }

int32 USkinBitmapCollection::count() const { return resolved_ ? resolved_->count() : 0; }

UBitmap* USkinBitmapCollection::at(int32 index) const {
  return resolved_ ? resolved_->at(index) : nullptr;
}

UBitmap* USkinBitmapCollection::getCurrent() const {
  return resolved_ ? resolved_->getCurrent() : nullptr;
}

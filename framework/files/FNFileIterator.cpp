/*
 * Supplies the sharing, copying and component access for a folder listing, while the search itself
 * runs behind nextEntry, rewind and closeSearch. setFolder is the common route for construction,
 * copying and changing the folder: it ends the running search, swaps the folder reference and
 * rewinds. Component callers reach the same object through the nested Interface, whose reference
 * count is the owner's.
 */
#include "FNFileIterator.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include <new>

namespace {
CmObject* newFileIterator() { return new (std::nothrow) FNFileIterator(); }
FHostClassInit gFileIteratorHostClass([] {
  FHostClasses::registerHostClass(IID_IFileIterator, &FNFileIterator::createInterface);
});
} // namespace

const FUID IID_IFileIterator(0x0e02c7b9, 0xed1d4612, 0xaefcdb68, 0x382d04ed);

CM_DEFINE_CLASS(FNFileIterator, FFileIterator, newFileIterator, 0)

FNFileIterator::FNFileIterator(FNPath* folder, int32 mode) { setFolder(folder, mode); }

FNFileIterator::FNFileIterator(const FNFileIterator& other) : FFileIterator(other) {
  folder_ = nullptr;
  setFolder(other.folderPath_, other.mode_);
  // The copy does not share the running search but replays it: with position_ at 3, three entries
  // are read and dropped, and the next one matches the original's, provided the folder is
  // unchanged.
  for (int32 i = 0; i < other.position_; ++i) nextEntry();
}

FNFileIterator::~FNFileIterator() {
  closeSearch();
  if (folderPath_) folderPath_->release();
}

CmObject* FNFileIterator::clone() const { return new (std::nothrow) FNFileIterator(*this); }

void FNFileIterator::setFolder(FNPath* folder, int32 mode) {
  // Taken before the old folder is released, so passing the folder already held does not destroy
  // it.
  if (folder) folder->addReference();
  closeSearch();
  if (folderPath_) folderPath_->release();
  folderPath_ = folder;
  folder_ = folder;
  mode_ = mode;
  atEnd_ = true;
  rewind();
}

FUnknown* FNFileIterator::createInterface() {
  FNFileIterator* iterator = new (std::nothrow) FNFileIterator();
  return iterator ? iterator->getInterface() : nullptr;
}

tresult FNFileIterator::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IFileIterator.equals(iid)) {
    addReference();
    *obj = static_cast<IFileIterator*>(&interface_);
    return kResultOk;
  }
  return FFileIterator::queryInterface(iid, obj);
}

tresult FNFileIterator::Interface::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_FUnknown.equals(iid) || IID_IFileIterator.equals(iid))) {
    addRef();
    *obj = static_cast<IFileIterator*>(this);
    return kResultOk;
  }
  return owner_->queryInterface(iid, obj);
}

tresult FNFileIterator::Interface::setFolder(IPath* folder, int32 mode) {
  FNPath* native = folder ? static_cast<FNPath*>(CmObjectFromUnknown(folder, "FNPath")) : nullptr;
  if (!native) return kInvalidArgument;
  owner_->setFolder(native, mode);
  return kResultOk;
}

IPath2* FNFileIterator::Interface::next() {
  FNPath* entry = owner_->nextEntry();
  return entry ? entry->getPathInterface() : nullptr;
}

tresult FNFileIterator::Interface::rewind() {
  owner_->rewind();
  return kResultOk;
}

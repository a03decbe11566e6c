/*
 * Shows a bitmap that the user can replace with an image file, and remembers the chosen file in
 * the defaults pool. Attaching settles the pool key and loads a stored path, dropping a file loads
 * a new one, and detaching writes the chosen path back. Whichever way a file arrives, loadPicture
 * swaps the source inside a UScaledBitmap, which draw reads either at its own size or as a copy
 * stretched to the view. The base image's bitmap stays untouched, so a reset can return to it.
 */
#include "UCustomImage.h"
#include "UConverter.h"
#include "UIDescription.h"
#include "CmLinkedList.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FNPath.h"
#include "UDIBitmap.h"
#include "UDataPackage.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UWindow.h"
#include <new>

namespace {
constexpr const char* kPathAttribute = "Path";
} // namespace

UScaledBitmap::UScaledBitmap(UBitmap* bitmap, const UPoint& size) : source_(bitmap) {
  if (source_) source_->addReference();
  setSize(size);
}

UScaledBitmap::~UScaledBitmap() {
  if (copy_) copy_->dropReference();
  if (source_) source_->dropReference();
}

// Builds the copy again unless the present one already has the size, which keeps repeated calls
// from draw cheap. If memory runs out copy_ stays null, but size_ is already stored, so a later
// setSource tries again for the same size.
void UScaledBitmap::setSize(const UPoint& size) {
  size_ = size;
  if (copy_ && copy_->getWidth() == size.h && copy_->getHeight() == size.v) return;
  if (copy_) copy_->dropReference();
  copy_ = nullptr;
  if (!source_) return;
  if (source_->getWidth() == size.h && source_->getHeight() == size.v) {
    // Source and copy may be the same object. It is then counted twice, because the destructor
    // drops both pointers independently.
    copy_ = source_;
    copy_->addReference();
    return;
  }
  // The source at its own size in a 24-bit bitmap, then stretched to the size.
  const int32 width = source_->getWidth(), height = source_->getHeight();
  auto* copy = new (std::nothrow) UBitmap(width, height, 24);
  if (!copy) return;
  if (copy->getPixels()) {
    if (UOffscreen* off = new (std::nothrow) UOffscreen(copy)) {
      source_->draw(*off, URect(width, height), URect(width, height), UBitmap::kModeNormal);
      off->dropReference();
    }
    copy->contentChanged();
    if (!copy->resize(size)) {
      copy->dropReference();
      return;
    }
  }
  copy_ = copy;
}

void UScaledBitmap::setSource(UBitmap* bitmap) {
  // The new bitmap is counted before the old ones are dropped, so passing the current source again
  // does not destroy it.
  if (bitmap) bitmap->addReference();
  if (copy_) copy_->dropReference();
  if (source_) source_->dropReference();
  // Clearing the copy forces a rebuild: setSize compares sizes alone and would otherwise keep the
  // old picture when the dimensions match.
  copy_ = nullptr;
  source_ = bitmap;
  setSize(size_);
}

UCustomImage::UCustomImage(const URect& frame, UBitmap* bitmap, int32 type, const char* keyName)
    : UImage(frame, bitmap), keyName_(keyName ? keyName : ""), type_(type) {
  // Starting at the bitmap's own size means that no stretched copy is made until a scaled draw
  // asks for another size.
  picture_ = new (std::nothrow) UScaledBitmap(
      bitmap, bitmap ? UPoint(bitmap->getWidth(), bitmap->getHeight()) : UPoint(0, 0));
}

// The chosen path is shared and counted, but the scaled bitmap is a new object, since each view
// may need its copy at a different size.
UCustomImage::UCustomImage(const UCustomImage& other)
    : UImage(other),
      ISkinDependent(other),
      keyName_(other.keyName_),
      type_(other.type_),
      chosen_(other.chosen_) {
  if (chosen_) chosen_->addReference();
  if (other.picture_)
    picture_ =
        new (std::nothrow) UScaledBitmap(other.picture_->getSource(), other.picture_->getSize());
}

UCustomImage::~UCustomImage() {
  if (picture_) picture_->dropReference();
  if (chosen_) chosen_->dropReference();
}

bool UCustomImage::onAttached(UView* parent) {
  const bool result = UImage::onAttached(parent);
  // A key is made up just when none was given, and then kept for later attachments. With a skin
  // named Dark and a base view titled Main it reads UCustomImage\Dark\Main; an empty part is left
  // out together with its backslash. The base view is looked up among the ancestors, so this has
  // to wait until the view is attached.
  if (keyName_.isEmpty()) {
    FString key("UCustomImage");
    FString skinName;
    if (UIDescription* skin = ISkinDependent::getSkinDescription())
      if (skin->getNodeText("Skin-Name", skinName) && !skinName.isEmpty()) {
        key += "\\";
        key += skinName.text();
      }
    if (UView* base = findAncestorOfClass("UBaseView"))
      if (!base->titleString().isEmpty()) {
        key += "\\";
        key += base->titleString().text();
      }
    keyName_ = key;
  }
  FDefaultPool& pool = FDefaultPool::get();
  if (pool.isLoaded()) {
    CmObject* stored = pool.getObject(keyName_.text(), kPathAttribute, "FNPath", 0);
    if (stored) loadPicture(static_cast<FNPath*>(stored));
  }
  return result;
}

bool UCustomImage::onDetached(UView* parent) {
  FDefaultPool& pool = FDefaultPool::get();
  // Without a chosen file nothing is written, so an entry already in the pool stays as it is. The
  // pool gets a clone, separate from the path this view holds.
  if (chosen_ && pool.isLoaded() && !keyName_.isEmpty())
    pool.setObject(keyName_.text(), kPathAttribute, chosen_->clone(), 0);
  return UImage::onDetached(parent);
}

// Picture and chosen path change together, and just when the file yields pixels; after a failure
// both stay as they were. Nothing is redrawn here, which is left to the caller.
bool UCustomImage::loadPicture(FNPath* path) {
  if (!path || !picture_) return false;
  auto* bitmap = new (std::nothrow) UDIBitmap(path, 24);
  if (!bitmap) return false;
  const bool loaded = bitmap->getBits() != nullptr;
  if (loaded) {
    picture_->setSource(bitmap);
    // Counted before the old path is dropped, because both may be the same object.
    path->addReference();
    if (chosen_) chosen_->dropReference();
    chosen_ = path;
  }
  bitmap->dropReference();
  return loaded;
}

void UCustomImage::resetPicture() {
  FDefaultPool& pool = FDefaultPool::get();
  if (!keyName_.isEmpty() && pool.isLoaded())
    pool.setObject(keyName_.text(), kPathAttribute, nullptr, 0);
  // Once chosen_ is null, a later onDetached does not write the discarded path back into the pool.
  if (chosen_) chosen_->dropReference();
  chosen_ = nullptr;
  if (picture_ && picture_->getSource() != getCurrent()) picture_->setSource(getCurrent());
  invalidate();
  if (UWindow* window = getWindow()) window->paint();
}

bool UCustomImage::draw(const URect& update) {
  if (!picture_) return true;
  UDrawPort port(this);
  // Bit 0 alone decides: a type of 3 scales, a type of 2 does not.
  if (type_ & kScaled) {
    const URect bounds = getSizeRect();
    picture_->setSize(UPoint(bounds.getWidth(), bounds.getHeight()));
    // The copy is as large as the view, so one rectangle serves as source and destination, and
    // clipping it to the update area copies just the part that needs redrawing.
    URect r(bounds);
    if (picture_->getCopy() && r.intersect(update))
      port.drawImage(picture_->getCopy(), r, r, getDrawMode());
  } else if (UBitmap* source = picture_->getSource()) {
    URect r(source->getWidth(), source->getHeight());
    if (r.intersect(update)) port.drawImage(source, r, r, getDrawMode());
  }
  return true;
}

// Settles on one candidate path and then checks its file type. If the first path is a text file,
// the result is null even when an image follows it. On success the caller owns one reference.
FNPath* UCustomImage::pathFromDragPack(CmObject* pack) {
  auto* items = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", pack));
  if (!items) return nullptr;
  // The first path of the pack (a reference taken), else the first item of its first
  // selection as the converter makes a path of it.
  FNPath* path = nullptr;
  for (int32 i = 0; i < items->count() && !path; ++i)
    if (auto* found = static_cast<FNPath*>(items->getItem(i, "FNPath"))) {
      found->addReference();
      path = found;
    }
  for (int32 i = 0; i < items->count() && !path; ++i) {
    auto* selection =
        static_cast<CmContainer*>(CmObjectCast("CmContainer", items->getItem(i, "GSelection")));
    if (!selection) continue;
    CmIterator* it = selection->newIterator();
    CmObject* first = it && !it->done() ? it->next() : nullptr;
    delete it;
    if (auto* own = static_cast<FNPath*>(CmObjectCast("FNPath", first))) {
      own->addReference();
      path = own;
    } else if (first) {
      // The converter's result is used without another reference, unlike a path found directly in
      // the pack, which is still held there.
      path = static_cast<FNPath*>(CmObjectCast("FNPath", TheConverter().convert(first, "FNPath")));
    }
    // The search ends with the first selection that is a container, whether or not it gave a path.
    break;
  }
  if (!path) return nullptr;
  CmLinkedList types;
  UDIBitmap::collectFileTypes(types, false);
  bool graphic = false;
  const FFileType& type = path->getFileType();
  for (int32 i = 0; i < types.count() && !graphic; ++i) graphic = type.isEqual(types.at(i));
  types.removeAll();
  if (!graphic) {
    path->dropReference();
    return nullptr;
  }
  return path;
}

// The drag's own position is used: the controller's mouse position is not kept up to date
// while the system runs a drag.
bool UCustomImage::isCovered(const UPoint& where) const {
  // The point goes through screen coordinates to the topmost view, because the search has to start
  // there to find views outside this one's own branch.
  UView* root = const_cast<UCustomImage*>(this);
  while (root->getParent()) root = root->getParent();
  UPoint p = where;
  localToScreen(p);
  root->screenToView(p);
  UView* found = root->findViewAt(p, true);
  return found && found != this && !found->isTypeOf("UImage") && !found->isTypeOf("UFrame");
}

bool UCustomImage::onDragEnter(const UPoint& where, CmObject* pack) {
  if (isCovered(where)) return false;
  FNPath* path = pathFromDragPack(pack);
  if (!path) return false;
  // The path was needed just to judge the pack; drop extracts it again.
  path->dropReference();
  return true;
}

// The pack is not examined here, since onDragEnter and drop both check it; the position is tested
// again because it changes during the drag.
bool UCustomImage::canDrop(const UPoint& where, CmObject*) { return !isCovered(where); }

int32 UCustomImage::drop(const UPoint&, CmObject* pack) {
  FNPath* path = pathFromDragPack(pack);
  if (!path) return 0;
  // The new path reaches the defaults pool later, when the view is detached.
  if (loadPicture(path)) invalidate();
  path->dropReference();
  return 2;
}

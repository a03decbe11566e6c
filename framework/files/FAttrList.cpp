/*
 * Implements the typed lists, which share one way of walking: nextIndex moves a cursor kept in the
 * list, and each next turns the index into an item. Because the cursor belongs to the list, two
 * walks over the same list disturb each other. The lists differ in ownership: object and text
 * lists may own their items or not, while the list of sets always owns them.
 */
#include "FAttrList.h"
#include "FAttributes.h"
#include "FClass.h"
#include <cstdlib>
#include <cstring>
#include <new>

FATTR_DEFINE_CLASS(FAttrList, CmObject)
FATTR_DEFINE_CLASS(FObjectList, FAttrList)
FATTR_DEFINE_CLASS(FSubList, FAttrList)
FATTR_DEFINE_CLASS(FIntList, FAttrList)
FATTR_DEFINE_CLASS(FFloatList, FAttrList)
FATTR_DEFINE_CLASS(FStringList, FAttrList)

namespace {
// The copy comes from malloc and must go back through std::free; null without memory.
char* copyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
} // namespace

int32 FAttrList::nextIndex() {
  // The end also rewinds the cursor: a list of two gives 0, 1, -1, then 0 again.
  if (cursor_ >= 0 && cursor_ < count()) return cursor_++;
  cursor_ = 0;
  return -1;
}

FObjectList::FObjectList(bool owned) {
  array_.setOwnership(owned ? CmContainer::kOwning : CmContainer::kSharing);
}

FObjectList::FObjectList(const FObjectList& other) : FAttrList(other), array_(other.array_) {}

CmObject* FObjectList::clone() const { return new (std::nothrow) FObjectList(*this); }

bool FObjectList::add(CmObject* object) { return object && array_.add(object); }

CmObject* FObjectList::next() {
  int32 i = nextIndex();
  return i < 0 ? nullptr : array_.at(i);
}

FSubList::FSubList() { array_.setOwnership(CmContainer::kOwning); }

FSubList::FSubList(const FSubList& other) : FAttrList(other), array_(other.array_) {}

CmObject* FSubList::clone() const { return new (std::nothrow) FSubList(*this); }

bool FSubList::add(FAttributes* set) { return set && array_.add(set); }

FAttributes* FSubList::at(int32 index) const { return static_cast<FAttributes*>(array_.at(index)); }

FAttributes* FSubList::next() {
  int32 i = nextIndex();
  if (i < 0) return nullptr;
  FAttributes* set = at(i);
  // The caller gets a reference of its own and must drop it; FObjectList::next adds none.
  if (set) set->addReference();
  return set;
}

CmObject* FIntList::clone() const { return new (std::nothrow) FIntList(*this); }

bool FIntList::next(int64& value) {
  int32 i = nextIndex();
  // At the end value is left untouched.
  if (i < 0) return false;
  value = values_.at(i);
  return true;
}

CmObject* FFloatList::clone() const { return new (std::nothrow) FFloatList(*this); }

bool FFloatList::next(double& value) {
  int32 i = nextIndex();
  if (i < 0) return false;
  value = values_.at(i);
  return true;
}

FStringList::FStringList(const FStringList& other)
    : FAttrList(other), ownsTexts_(other.ownsTexts_) {
  const int32 n = other.texts_.count();
  for (int32 i = 0; i < n; ++i) {
    char* text = other.texts_.at(i);
    if (ownsTexts_) {
      text = copyText(text);
      // A text that cannot be copied is left out, so the new list may be shorter than the source.
      if (!text) continue;
    }
    if (!texts_.add(text) && ownsTexts_) std::free(text);
  }
}

FStringList::~FStringList() {
  // Borrowed texts stay with whoever supplied them.
  if (!ownsTexts_) return;
  const int32 n = texts_.count();
  for (int32 i = 0; i < n; ++i) std::free(texts_.at(i));
}

CmObject* FStringList::clone() const { return new (std::nothrow) FStringList(*this); }

bool FStringList::add(const char* text) {
  if (!text) return false;
  char* item = const_cast<char*>(text);
  if (ownsTexts_) {
    item = copyText(text);
    if (!item) return false;
  }
  if (texts_.add(item)) return true;
  // The array did not take the copy, so nobody else would free it.
  if (ownsTexts_) std::free(item);
  return false;
}

const char* FStringList::next() {
  int32 i = nextIndex();
  return i < 0 ? nullptr : texts_.at(i);
}

bool FStringList::makeOwning() {
  if (ownsTexts_) return true;
  const int32 n = texts_.count();
  // Copy every text first, so a failure leaves the list as it was.
  char** copies = new (std::nothrow) char*[static_cast<size_t>(n > 0 ? n : 1)];
  if (!copies) return false;
  int32 made = 0;
  for (; made < n; ++made) {
    copies[made] = copyText(texts_.at(made));
    if (!copies[made]) break;
  }
  // A failure at index 2 frees copies 0 and 1; the list still holds its borrowed texts.
  if (made < n) {
    for (int32 i = 0; i < made; ++i) std::free(copies[i]);
    delete[] copies;
    return false;
  }
  // The old pointers are replaced without being freed, as they were only borrowed. From here on
  // the destructor frees the copies.
  for (int32 i = 0; i < n; ++i) texts_.at(i) = copies[i];
  delete[] copies;
  ownsTexts_ = true;
  return true;
}

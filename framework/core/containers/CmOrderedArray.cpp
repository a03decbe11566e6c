/*
 * Keeps element pointers ascending by compare in the block inherited from CmPointerArray. An add
 * first secures a slot, then finds the position by binary search and shifts the later elements up;
 * a removal closes the gap and then releases the element. Lookups rely on that order, so an
 * element's compare result must not change while it is stored.
 */
#include "CmOrderedArray.h"
#include "FClass.h"
#include <cstdint>
#include <new>

namespace {
CmObject* newOrderedArray() { return new (std::nothrow) CmOrderedArray; }
} // namespace

CM_DEFINE_CLASS(CmOrderedArray, CmContainer, newOrderedArray, 0)

CmOrderedArray::CmOrderedArray(int32 capacity, int32 delta) : CmPointerArray(capacity, delta) {}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmPointerArray(other) {
  copyFrom(other);
}

// Sized to the source's count with a growth step of 0, so once full the array refuses further adds
// until resize gives it room.
CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmPointerArray(other.count(), 0) {
  copyFrom(other);
}

CmOrderedArray& CmOrderedArray::operator=(const CmOrderedArray& other) {
  // takeShapeOf empties the target first, so assigning an array to itself would lose its elements.
  if (&other == this) return *this;
  takeShapeOf(other);
  copyFrom(other);
  return *this;
}

CmOrderedArray::~CmOrderedArray() { removeAll(); }

CmObject* CmOrderedArray::clone() const { return new (std::nothrow) CmOrderedArray(*this); }

// Gives the first index of a run of equals, or -1. Among 1, 3, 3, 3, 7 a probe of 3 hits index 2
// and walks back to 1; remove and removeObject search forward from there.
int32 CmOrderedArray::findIndex(const CmObject* probe) const {
  if (!probe || used_ == 0) return -1;
  CmObject** items = block_.items();
  // Few elements are searched by equality, each element asked as the other lookups do.
  if (used_ <= 2) {
    for (int32 i = 0; i < used_; ++i)
      if (items[i]->isEqual(probe)) return i;
    return -1;
  }
  int32 low = 0;
  int32 high = used_ - 1;
  while (low <= high) {
    int32 mid = low + (high - low) / 2;
    int32 c = items[mid]->compare(probe);
    if (c == 0) {
      while (mid > 0 && items[mid - 1]->compare(probe) == 0) --mid;
      return mid;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

// Gives the slot behind any equal elements, or -1 for null or a full array. For 3 into 1, 3, 3, 7
// the search stops at index 1 and the walk ends at 3.
int32 CmOrderedArray::insertionIndex(const CmObject* element) const {
  if (!element || used_ >= capacityNow()) return -1;
  CmObject** items = block_.items();
  if (used_ == 0 || element->compare(items[0]) < 0) return 0;
  if (element->compare(items[used_ - 1]) >= 0) return used_;
  int32 low = 0;
  int32 high = used_ - 1;
  int32 mid = 0;
  while (low <= high) {
    mid = low + (high - low) / 2;
    int32 c = element->compare(items[mid]);
    if (c == 0) break;
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // Without an equal element, mid is the last slot probed and the new one belongs just before or
  // after it. For 5 into 1, 4, 6, 9 that is index 2, holding 6, so 2 is returned.
  if (element->compare(items[mid]) < 0) return mid;
  int32 i = mid;
  while (i < used_ && element->compare(items[i]) >= 0) ++i;
  return i;
}

bool CmOrderedArray::add(CmObject* element) {
  // Room comes first: insertionIndex refuses a full array, openAt needs a free slot at the end,
  // and growing may move the block.
  if (!element || !makeRoom()) return false;
  int32 index = insertionIndex(element);
  if (index < 0) return false;
  block_.openAt(index, used_);
  block_.items()[index] = element;
  ++used_;
  retainInserted(element);
  return true;
}

bool CmOrderedArray::removeAt(int32 index) {
  if (index < 0 || index >= used_) return false;
  CmObject* element = block_.items()[index];
  block_.closeAt(index, used_);
  --used_;
  releaseRemoved(element);
  return true;
}

// The search above two elements goes by compare, so isEqual still has to confirm the element to
// remove.
bool CmOrderedArray::remove(CmObject* element) {
  int32 start = findIndex(element);
  if (start < 0) return false;
  for (int32 i = start; i < used_; ++i)
    if (block_.items()[i]->isEqual(element)) return removeAt(i);
  return false;
}

bool CmOrderedArray::removeObject(CmObject* object) {
  int32 start = findIndex(object);
  if (start < 0) return false;
  for (int32 i = start; i < used_; ++i)
    if (block_.items()[i] == object) return removeAt(i);
  return false;
}

int32 CmOrderedArray::indexOfIterator(const CmIterator& iterator) const {
  CmObject* current = iterator.current();
  if (!current) return -1;
  for (int32 i = 0; i < used_; ++i)
    if (block_.items()[i] == current) return i;
  return -1;
}

bool CmOrderedArray::removeAtIterator(CmIterator& iterator) {
  // With no current element the index is -1, which removeAt refuses.
  return removeAt(indexOfIterator(iterator));
}

void CmOrderedArray::removeAll() {
  int32 n = used_;
  // Zeroed before the releases, so an element being destroyed finds the array empty. Capacity and
  // block are kept for reuse.
  used_ = 0;
  for (int32 i = 0; i < n; ++i) {
    CmObject* element = block_.items()[i];
    block_.items()[i] = nullptr;
    releaseRemoved(element);
  }
}

CmObject* CmOrderedArray::at(int32 index) const {
  return index >= 0 && index < used_ ? block_.items()[index] : nullptr;
}

CmObject* CmOrderedArray::find(const CmObject* probe) const {
  int32 i = findIndex(probe);
  return i < 0 ? nullptr : block_.items()[i];
}

int32 CmOrderedArray::countEqual(const CmObject* probe) const {
  if (!probe) return 0;
  int32 n = 0;
  for (int32 i = 0; i < used_; ++i)
    if (block_.items()[i]->isEqual(probe)) ++n;
  return n;
}

CmIterator* CmOrderedArray::newIterator() const {
  return new (std::nothrow) CmOrderedArrayIterator(*this, block_);
}

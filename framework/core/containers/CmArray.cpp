/*
 * Keeps an ordered, growable array of object pointers in one block, where slots 0 to used_ - 1 are
 * filled and never null. Insertions secure room before they touch a slot or the fill, so a refused
 * one changes nothing. What an element's arrival or departure does to its references is left to
 * retainInserted and releaseRemoved, which follow the ownership mode. Lookups are linear scans,
 * and sorting is done in place by the elements' own compare.
 */
#include "CmArray.h"
#include "FClass.h"
#include <cstdint>
#include <cstring>
#include <new>

namespace {
CmObject* newArray() { return new (std::nothrow) CmArray; }

// An in-place quicksort by compare that stays inside the range even when compare is not
// a consistent order.
void quickSort(CmObject** items, int32 low, int32 high) {
  // Both bounds are inclusive, so 0 to 8 is nine elements and goes straight to the insertion sort
  // below, while 0 to 9 is still partitioned.
  while (high - low > 8) {
    int32 mid = low + (high - low) / 2;
    CmObject* pivot = items[mid];
    int32 i = low;
    int32 j = high;
    while (i <= j) {
      while (i <= high && items[i]->compare(pivot) < 0) ++i;
      while (j >= low && pivot->compare(items[j]) < 0) --j;
      // Equal indexes are swapped too: the exchange does nothing, but both indexes must move past
      // each other for the loop to end.
      if (i <= j) {
        CmObject* t = items[i];
        items[i] = items[j];
        items[j] = t;
        ++i;
        --j;
      }
    }
    // Recurse into the smaller side, loop on the larger.
    if (j - low < high - i) {
      // Taking the smaller side keeps the recursion depth logarithmic even for bad pivots. With
      // low 0, high 99, j 20 and i 22, it recurses into 0 to 20 and loops on 22 to 99.
      if (low < j) quickSort(items, low, j);
      low = i;
    } else {
      if (i < high) quickSort(items, i, high);
      high = j;
    }
  }
  for (int32 k = low + 1; k <= high; ++k) {
    CmObject* v = items[k];
    int32 m = k - 1;
    while (m >= low && v->compare(items[m]) < 0) {
      items[m + 1] = items[m];
      --m;
    }
    items[m + 1] = v;
  }
}
} // namespace

CM_DEFINE_CLASS(CmArray, CmContainer, newArray, 0)

CmArray::CmArray(int32 capacity, int32 delta) : CmPointerArray(capacity, delta) {}

CmArray::CmArray(const CmArray& other) : CmPointerArray(other) { copyFrom(other); }

CmArray::CmArray(const CmContainer& other) : CmPointerArray(other.count(), 0) { copyFrom(other); }

CmArray& CmArray::operator=(const CmArray& other) {
  if (&other == this) return *this;
  takeShapeOf(other);
  copyFrom(other);
  return *this;
}

CmArray::~CmArray() {
  // Without releases the emptying only clears slots of a block about to be freed.
  if (getOwnership() == kListOnly)
    used_ = 0;
  else
    removeAll();
}

CmObject* CmArray::clone() const { return new (std::nothrow) CmArray(*this); }

bool CmArray::addGenerally(CmObject* element) {
  if (!element || !makeRoom()) return false;
  block_.items()[used_++] = element;
  retainInserted(element);
  return true;
}

bool CmArray::insertAt(int32 index, CmObject* element) {
  if (!element || index < 0 || index > used_ || !makeRoom()) return false;
  // Index used_ is allowed and appends. The gap is opened with the old fill, so the count goes up
  // only afterwards.
  block_.openAt(index, used_);
  block_.items()[index] = element;
  ++used_;
  retainInserted(element);
  return true;
}

// Expects the array to be sorted already. An element equal to the last is appended, one equal to
// the first goes in front, and otherwise it lands behind its equals: 3 into 1, 3, 3, 5 goes to
// index 3.
bool CmArray::insertSorted(CmObject* element) {
  if (!element) return false;
  if (used_ == 0) return add(element);
  CmObject** items = block_.items();
  if (element->compare(items[used_ - 1]) >= 0) return add(element);
  if (element->compare(items[0]) <= 0) return insertAt(0, element);
  int32 i = 1;
  while (i < used_ && element->compare(items[i]) >= 0) ++i;
  return insertAt(i, element);
}

bool CmArray::replaceAt(int32 index, CmObject* element) {
  if (!element || index < 0 || index >= used_) return false;
  CmObject* old = block_.items()[index];
  block_.items()[index] = element;
  // The new element is retained before the old one is released, so replacing an element with
  // itself cannot drop its last reference in between.
  retainInserted(element);
  releaseRemoved(old);
  return true;
}

bool CmArray::removeAt(int32 index) {
  if (index < 0 || index >= used_) return false;
  // Inline adds leave the capacity to be derived from the fill, so it has to be settled before the
  // fill shrinks.
  settleCapacity();
  CmObject* element = block_.items()[index];
  block_.closeAt(index, used_);
  --used_;
  // Released last, because this may destroy the element, and by then the array no longer holds it
  // in this slot.
  releaseRemoved(element);
  return true;
}

// Matches by address, not by isEqual. An object that is not found gives index -1, which removeAt
// refuses with false.
bool CmArray::remove(CmObject* element) { return removeAt(indexOfObject(element)); }
bool CmArray::removeAtIterator(CmIterator& iterator) { return removeAt(indexOfIterator(iterator)); }

void CmArray::removeAll() {
  // Empty the array before releasing, so an element destroyed here sees no stale slots.
  settleCapacity();
  int32 n = used_;
  used_ = 0;
  if (n > 0 && getOwnership() == kListOnly) { // nothing to release: only the slots cleared
    std::memset(block_.items(), 0, sizeof(CmObject*) * static_cast<size_t>(n));
    return;
  }
  for (int32 i = 0; i < n; ++i) {
    CmObject* element = block_.items()[i];
    block_.items()[i] = nullptr;
    releaseRemoved(element);
  }
}

CmObject* CmArray::at(int32 index) const {
  return index >= 0 && index < used_ ? block_.items()[index] : nullptr;
}

CmObject* CmArray::find(const CmObject* probe) const {
  int32 i = indexOfEqual(probe);
  return i < 0 ? nullptr : block_.items()[i];
}

int32 CmArray::countEqual(const CmObject* probe) const {
  if (!probe) return 0;
  int32 n = 0;
  for (int32 i = 0; i < used_; ++i)
    if (block_.items()[i]->isEqual(probe)) ++n;
  return n;
}

int32 CmArray::indexOfEqual(const CmObject* probe) const {
  if (!probe) return -1;
  for (int32 i = 0; i < used_; ++i)
    if (block_.items()[i]->isEqual(probe)) return i;
  return -1;
}

int32 CmArray::indexOfObject(const CmObject* object) const {
  if (!object) return -1;
  for (int32 i = 0; i < used_; ++i)
    if (block_.items()[i] == object) return i;
  return -1;
}

int32 CmArray::indexOfIterator(const CmIterator& iterator) const {
  return indexOfObject(iterator.current());
}

// Not stable: elements that compare equal may change their relative order.
void CmArray::sort() {
  if (used_ > 1) quickSort(block_.items(), 0, used_ - 1);
}

bool CmArray::swap(int32 index, int32 otherIndex) {
  if (index < 0 || index >= used_ || otherIndex < 0 || otherIndex >= used_) return false;
  CmObject** items = block_.items();
  CmObject* t = items[index];
  items[index] = items[otherIndex];
  items[otherIndex] = t;
  return true;
}

// Returns the element under the cursor and then steps back. After last() on three elements the
// index is 2, and successive calls return slots 2, 1 and 0.
CmObject* CmArrayIterator::previous() {
  if (outsideBlock()) return nullptr;
  return (*items_)[index_--];
}

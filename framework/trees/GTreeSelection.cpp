/*
 * Keeps the selected entries in one array, in the order they were selected, with two pointer sets
 * beside it: the entries and their data objects. Adding and removing an entry change the array,
 * both sets, count_ and the entry's reference together, and only then announce the change.
 * Iterators read the live array by index; the mapped kind passes each element through handOut,
 * which turns an entry into its data object or the informer's substitute for it.
 */
#include "GTreeSelection.h"
#include "FClass.h"
#include "GTreeEntry.h"
#include "GTreeInformer.h"
#include "GTreeViewer.h"
#include <cstring>
#include <new>

namespace {
CmObject* newTreeSelection() { return new (std::nothrow) GTreeSelection; }

// A walk over the selected entries: the entries themselves, or what the selection hands
// out for them.
class GTreeSelectionIterator : public CmIterator {
public:
  GTreeSelectionIterator(const GTreeSelection& selection, bool mapped)
      : selection_(selection), mapped_(mapped) {}

  // Measured against the live count, not a copy. If b is removed from a, b, c while the index is
  // 1, the index then stands on c, so a further advance() would step over it.
  bool isDone() const override { return index_ < 0 || index_ >= selection_.countEntries(); }
  CmObject* advance() override {
    CmObject* c = current();
    if (!isDone()) ++index_;
    return c;
  }
  // Stepping back from index 0 leaves -1, which counts as done; from there neither direction
  // moves, and only first() or last() starts the walk again.
  CmObject* previous() override {
    CmObject* c = current();
    if (!isDone()) --index_;
    return c;
  }
  CmObject* current() const override {
    CmObject* e = selection_.entryAt(index_);
    return mapped_ ? selection_.handOut(e) : e;
  }
  void first() override { index_ = 0; }
  void last() override { index_ = selection_.countEntries() - 1; }

private:
  const GTreeSelection& selection_;
  bool mapped_;
};
} // namespace

CM_DEFINE_CLASS(GTreeSelection, GSelection, newTreeSelection, 0)

GTreeSelection::GTreeSelection(const GTreeSelection& other) : GSelection(other) {
  if (!reserve(other.used_)) return;
  for (int32 i = 0; i < other.used_; ++i) {
    GTreeEntry* e = other.items_[i];
    if (!entrySet_.add(e)) continue;
    if (e->getDataObject() && !objectSet_.add(e->getDataObject())) {
      entrySet_.remove(e);
      continue;
    }
    // Taken only once both sets have accepted the entry, so each array slot owns exactly one
    // reference for the destructor to drop.
    e->addReference();
    items_[used_++] = e;
  }
  count_ = used_;
}

GTreeSelection::~GTreeSelection() {
  for (int32 i = 0; i < used_; ++i) items_[i]->dropReference();
  delete[] items_;
}

CmObject* GTreeSelection::clone() const { return new (std::nothrow) GTreeSelection(*this); }

// Never shrinks the array. The old block is freed only after the new one exists, so a failure
// leaves items_ and capacity_ as they were.
bool GTreeSelection::reserve(int32 count) {
  if (!entrySet_.reserve(count)) return false;
  if (count <= capacity_) return true;
  GTreeEntry** grown = new (std::nothrow) GTreeEntry*[static_cast<size_t>(count)];
  if (!grown) return false;
  // items_ is null until the first growth, and memcpy must not be given a null pointer even for no
  // bytes.
  if (used_ > 0) std::memcpy(grown, items_, sizeof(GTreeEntry*) * static_cast<size_t>(used_));
  delete[] items_;
  items_ = grown;
  capacity_ = count;
  return true;
}

CmObject* GTreeSelection::handOut(CmObject* element) const {
  if (!element) return nullptr;
  // The cast is unchecked: the element must be a tree entry, which add() makes sure of for
  // members.
  auto* entry = static_cast<GTreeEntry*>(element);
  CmObject* object = entry->getDataObject();
  if (!object) return entry;
  if (auto* viewer = static_cast<GTreeViewerBase*>(CmObjectCast("GTreeViewerBase", viewer_)))
    if (GTreeInformer* informer = viewer->getInformer())
      if (CmObject* out = informer->selectionObject(object)) return out;
  return object;
}

bool GTreeSelection::add(CmObject* object) {
  if (!object || !object->isTypeOf("GTreeEntry")) return false;
  if (isNotifying() && contains(object)) return false;
  // Capacity goes 0, 16, 32, 64 and so on. Growing comes before the sets are touched, so a failure
  // here changes nothing in the selection.
  if (used_ == capacity_ && !reserve(capacity_ < 16 ? 16 : capacity_ * 2)) return false;
  auto* entry = static_cast<GTreeEntry*>(object);
  if (!entrySet_.add(entry)) return false;
  CmObject* data = entry->getDataObject();
  // When the data object is refused, the entry's mark is taken back; otherwise entrySet_ would
  // name an entry that the array lacks.
  if (data && !objectSet_.add(data)) {
    entrySet_.remove(entry);
    return false;
  }
  entry->addReference();
  items_[used_++] = entry;
  count_ = used_;
  announce();
  return true;
}

// Only entrySet_ is asked, so a data object is refused here although contains() answers true for
// it.
bool GTreeSelection::remove(CmObject* object) {
  if (!object || !entrySet_.contains(object)) return false;
  auto* entry = static_cast<GTreeEntry*>(object);
  // The last selected one first: deselecting at the end of a range is the common case.
  int32 at = used_ - 1;
  while (at >= 0 && items_[at] != entry) --at;
  if (at < 0) return false;
  entrySet_.remove(entry);
  if (entry->getDataObject()) objectSet_.remove(entry->getDataObject());
  // Closes the gap and keeps the selection order: taking index 1 out of 4 moves 4 - 1 - 1 = 2
  // pointers down.
  std::memmove(items_ + at, items_ + at + 1,
               sizeof(GTreeEntry*) * static_cast<size_t>(used_ - at - 1));
  --used_;
  count_ = used_;
  // The reference goes last: the entry may live on it alone.
  entry->dropReference();
  announce();
  return true;
}

bool GTreeSelection::removeAtIterator(CmIterator& iterator) {
  // The iterator hands out mapped objects; the entry is found by what it hands out.
  CmObject* current = iterator.current();
  if (!current) return false;
  if (entrySet_.contains(current)) return remove(current);
  // The informer's substitute may be in neither set, hence the search. If several entries hand out
  // the same object, the one selected first goes.
  for (int32 i = 0; i < used_; ++i)
    if (handOut(items_[i]) == current) return remove(items_[i]);
  return false;
}

void GTreeSelection::removeAll() {
  if (count_ == 0) return;
  entrySet_.clear();
  objectSet_.clear();
  // Emptied before the references go, so that an entry that ends meanwhile finds no list.
  GTreeEntry** items = items_;
  const int32 n = used_, capacity = capacity_;
  items_ = nullptr;
  used_ = capacity_ = 0;
  count_ = 0;
  for (int32 i = 0; i < n; ++i) items[i]->dropReference();
  // The block is kept for the next selection of as many rows.
  if (!items_) {
    items_ = items;
    capacity_ = capacity;
  } else {
    // Something selected while the references were dropped has a block of its own by now, so the
    // old one is freed.
    delete[] items;
  }
  announce();
}

bool GTreeSelection::contains(const CmObject* object) const {
  return object && (entrySet_.contains(object) || objectSet_.contains(object));
}

// The iterator refers to this selection and must not outlive it; null when memory runs out.
CmIterator* GTreeSelection::newIterator() const {
  return new (std::nothrow) GTreeSelectionIterator(*this, true);
}

CmIterator* GTreeSelection::newSelectionIterator() const {
  return new (std::nothrow) GTreeSelectionIterator(*this, false);
}

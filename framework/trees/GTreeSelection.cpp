#include "GTreeSelection.h"
#include "FClass.h"
#include "GTreeEntry.h"
#include "GTreeInformer.h"
#include "GTreeViewer.h"
#include <new>

namespace {
CmObject* newTreeSelection() { return new (std::nothrow) GTreeSelection; }

// Hands out what the selection maps each entry to.
class GTreeSelectionIterator : public CmIterator {
public:
  GTreeSelectionIterator(const GTreeSelection& selection, CmIterator* inner)
      : selection_(selection), inner_(inner) {}
  ~GTreeSelectionIterator() override { delete inner_; }
  GTreeSelectionIterator(const GTreeSelectionIterator&) = delete;
  GTreeSelectionIterator& operator=(const GTreeSelectionIterator&) = delete;

  bool isDone() const override { return inner_->done(); }
  CmObject* advance() override {
    CmObject* c = current();
    inner_->next();
    return c;
  }
  CmObject* previous() override {
    CmObject* c = current();
    inner_->previous();
    return c;
  }
  CmObject* current() const override { return selection_.handOut(inner_->current()); }
  void first() override { inner_->first(); }
  void last() override { inner_->last(); }

private:
  const GTreeSelection& selection_;
  CmIterator* inner_;
};
} // namespace

CM_DEFINE_CLASS(GTreeSelection, GSelection, newTreeSelection, 0)

GTreeSelection::GTreeSelection() { entries_.setOwnership(kSharing); }

GTreeSelection::GTreeSelection(GViewer* viewer) : GSelection(viewer) {
  entries_.setOwnership(kSharing);
}

GTreeSelection::GTreeSelection(const GTreeSelection& other) : GSelection(other) {
  entries_.setOwnership(kSharing);
  for (CmDLinkedList::Node* n = other.entries_.getHead(); n; n = n->next) {
    auto* e = static_cast<GTreeEntry*>(n->element);
    if (!entrySet_.add(e)) continue;
    if (!entries_.append(e)) {
      entrySet_.remove(e);
      continue;
    }
    if (e->getDataObject()) objectSet_.add(e->getDataObject());
  }
  count_ = entries_.count();
}

GTreeSelection::~GTreeSelection() { entries_.removeAll(); }

CmObject* GTreeSelection::clone() const { return new (std::nothrow) GTreeSelection(*this); }

CmObject* GTreeSelection::handOut(CmObject* element) const {
  if (!element) return nullptr;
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
  auto* entry = static_cast<GTreeEntry*>(object);
  if (!entrySet_.add(entry)) return false;
  CmObject* data = entry->getDataObject();
  if (data && !objectSet_.add(data)) {
    entrySet_.remove(entry);
    return false;
  }
  if (!entries_.append(entry)) {
    entrySet_.remove(entry);
    if (data) objectSet_.remove(data);
    return false;
  }
  count_ = entries_.count();
  announce();
  return true;
}

bool GTreeSelection::remove(CmObject* object) {
  if (!object || !entrySet_.contains(object)) return false;
  auto* entry = static_cast<GTreeEntry*>(object);
  entrySet_.remove(entry);
  if (entry->getDataObject()) objectSet_.remove(entry->getDataObject());
  // The list drops its reference last: the entry may live on it alone.
  entries_.removeObject(entry);
  count_ = entries_.count();
  announce();
  return true;
}

bool GTreeSelection::removeAtIterator(CmIterator& iterator) {
  // The iterator hands out mapped objects; the entry is found by its data object.
  CmObject* current = iterator.current();
  if (!current) return false;
  if (entrySet_.contains(current)) return remove(current);
  for (CmDLinkedList::Node* n = entries_.getHead(); n; n = n->next)
    if (handOut(n->element) == current) return remove(n->element);
  return false;
}

void GTreeSelection::removeAll() {
  if (count_ == 0) return;
  entrySet_.clear();
  objectSet_.clear();
  entries_.removeAll();
  count_ = 0;
  announce();
}

bool GTreeSelection::contains(const CmObject* object) const {
  return object && (entrySet_.contains(object) || objectSet_.contains(object));
}

CmIterator* GTreeSelection::newIterator() const {
  CmIterator* inner = entries_.newIterator();
  if (!inner) return nullptr;
  auto* it = new (std::nothrow) GTreeSelectionIterator(*this, inner);
  if (!it) delete inner;
  return it;
}

GTreeEntry* GTreeSelection::firstEntry() const {
  return entries_.getHead() ? static_cast<GTreeEntry*>(entries_.getHead()->element) : nullptr;
}

GTreeEntry* GTreeSelection::lastEntry() const {
  return entries_.getTail() ? static_cast<GTreeEntry*>(entries_.getTail()->element) : nullptr;
}

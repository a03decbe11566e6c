/*
 * Holds a viewer's selected objects twice: a list that keeps order and references, and a pointer
 * map for quick membership tests. Each change updates both, then the count, then announces itself,
 * and onChanged passes the notice to the viewer.
 */
#include "GSelection.h"
#include "FClass.h"
#include "GView.h"
#include <new>

namespace {
CmObject* newSelectionList() { return new (std::nothrow) GSelectionList; }
} // namespace

CM_DEFINE_CLASS(GSelection, CmContainer, nullptr, 0)
CM_DEFINE_CLASS(GSelectionList, GSelection, newSelectionList, 0)

void GSelection::onChanged() {
  if (viewer_) viewer_->update(this, 1);
}

void GSelection::setNotify(bool on) {
  if (on == isNotifying()) return;
  if (on) {
    flags_ |= kNotify;
    changed(1);
  } else {
    flags_ &= ~kNotify;
  }
}

GSelectionList::GSelectionList(const GSelectionList& other) : GSelection(other) {
  objects_.setOwnership(kSharing);
  // The map entry is taken back when the append fails, so list and map agree even after a shortage
  // of memory.
  for (CmDLinkedList::Node* n = other.objects_.getHead(); n; n = n->next)
    if (index_.add(n->element) && !objects_.append(n->element)) index_.remove(n->element);
  count_ = objects_.count();
}

GSelectionList::~GSelectionList() { objects_.removeAll(); }

CmObject* GSelectionList::clone() const { return new (std::nothrow) GSelectionList(*this); }

bool GSelectionList::add(CmObject* object) {
  if (!object || index_.contains(object)) return false;
  if (!index_.add(object)) return false;
  if (!objects_.append(object)) {
    index_.remove(object);
    return false;
  }
  count_ = objects_.count();
  announce();
  return true;
}

bool GSelectionList::remove(CmObject* object) {
  if (!object || !index_.contains(object)) return false;
  // The map lets go first, since removing from the list may drop the object's last reference.
  index_.remove(object);
  objects_.removeObject(object);
  count_ = objects_.count();
  announce();
  return true;
}

void GSelectionList::removeAll() {
  objects_.removeAll();
  index_.clear();
  count_ = 0;
  announce();
}

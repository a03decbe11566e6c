// The selection of a tree viewer: tree entries in the order they were selected, each held
// by a reference. Iterating it hands out the entries' data objects (or what the viewer's
// informer hands out for them; an entry without a data object is handed out itself), so
// that generic editor code sees model objects. Membership of an entry or of a data object
// is a hash lookup and the entries lie in one array, so selecting many rows takes time in
// proportion to their number. User-interface thread only.
#pragma once
#include "CmPointerMap.h"
#include "GSelection.h"

class GTreeEntry;

class GTreeSelection : public GSelection {
  CM_DECLARE_CLASS
public:
  GTreeSelection() = default;
  explicit GTreeSelection(GViewer* viewer) : GSelection(viewer) {}
  // The same entries (referenced again), viewer and flags.
  GTreeSelection(const GTreeSelection& other);
  GTreeSelection& operator=(const GTreeSelection&) = delete;
  ~GTreeSelection() override;
  CmObject* clone() const override;

  // Tree entries only. While notifying, an entry that is a member already is refused.
  bool add(CmObject* object) override;
  bool removeAtIterator(CmIterator& iterator) override;
  // By identity of the entry.
  bool remove(CmObject* object) override;
  void removeAll() override;
  // An element that is the object, or whose data object is the object.
  bool contains(const CmObject* object) const override;
  // Hands out the data objects (mapped as above).
  CmIterator* newIterator() const override;
  // The entries themselves.
  CmIterator* newSelectionIterator() const override;
  int32 getKind() const override { return kKindList; }

  bool containsEntry(const GTreeEntry* entry) const { return entrySet_.contains(entry); }
  // The entries in selection order.
  int32 countEntries() const { return used_; }
  GTreeEntry* entryAt(int32 index) const {
    return index >= 0 && index < used_ ? items_[index] : nullptr;
  }
  // The first and the last selected entry, null when empty.
  GTreeEntry* firstEntry() const { return entryAt(0); }
  GTreeEntry* lastEntry() const { return entryAt(used_ - 1); }
  // Room for that many entries without growing; false when it cannot be had.
  bool reserve(int32 count);
  // What iterating hands out for an element.
  CmObject* handOut(CmObject* element) const;

private:
  GTreeEntry** items_ = nullptr;
  int32 used_ = 0;
  int32 capacity_ = 0;
  CmPointerMap entrySet_;
  CmPointerMap objectSet_;
};

// The selection of a tree viewer: tree entries in the order they were selected, each held
// by a reference. Iterating it hands out the entries' data objects (or what the viewer's
// informer hands out for them; an entry without a data object is handed out itself), so
// that generic editor code sees model objects. Membership of an entry or of a data object
// is a hash lookup, so selecting many rows takes time in proportion to their number.
// User-interface thread only.
#pragma once
#include "CmDLinkedList.h"
#include "CmPointerMap.h"
#include "GSelection.h"

class GTreeEntry;

class GTreeSelection : public GSelection {
  CM_DECLARE_CLASS
public:
  GTreeSelection();
  explicit GTreeSelection(GViewer* viewer);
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
  CmIterator* newSelectionIterator() const override { return entries_.newIterator(); }
  int32 getKind() const override { return kKindList; }

  bool containsEntry(const GTreeEntry* entry) const { return entrySet_.contains(entry); }
  // The first and the last selected entry, null when empty.
  GTreeEntry* firstEntry() const;
  GTreeEntry* lastEntry() const;
  const CmDLinkedList& getEntries() const { return entries_; }
  // What iterating hands out for an element.
  CmObject* handOut(CmObject* element) const;

private:
  CmDLinkedList entries_;
  CmPointerMap entrySet_;
  CmPointerMap objectSet_;
};

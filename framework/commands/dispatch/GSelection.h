// The set of model objects selected in one viewer (GViewer). Changes are announced as the
// deferred change 1 while notification is on (one pending notice per selection; a
// selection nobody depends on tells its viewer at once); its onChanged calls the viewer's
// update (selection, 1). GSelectionList is the plain form a viewer makes by default: the
// objects by identity, in the order they were added, each held by a reference.
// User-interface thread only.
#pragma once
#include "CmContainer.h"
#include "CmDLinkedList.h"
#include "CmPointerMap.h"

class GViewer;

class GSelection : public CmContainer {
  CM_DECLARE_CLASS
public:
  // Selection flags.
  static constexpr uint32 kNotify = 0x1;
  // Kinds.
  static constexpr int32 kKindList = 1;
  static constexpr int32 kKindArea = 2;

  GSelection() = default;
  explicit GSelection(GViewer* viewer) : viewer_(viewer) {}
  GSelection(const GSelection& other)
      : CmContainer(other), viewer_(other.viewer_), flags_(other.flags_) {}

  void onChanged() override;
  // Not supported.
  bool removeAt(int32) override { return false; }

  // An iterator over the selected objects (by default the container's own).
  virtual CmIterator* newSelectionIterator() const { return newIterator(); }
  virtual int32 getKind() const = 0;
  // Switching on announces a change at once; switching off is silent.
  virtual void setNotify(bool on);
  // Called before a tool change empties the selection.
  virtual void willClear() {}

  GViewer* getViewer() const { return viewer_; }
  void setViewer(GViewer* viewer) { viewer_ = viewer; }
  uint32 getSelectionFlags() const { return flags_; }
  bool isNotifying() const { return (flags_ & kNotify) != 0; }

protected:
  // The deferred change of an add or removal while notifying.
  void announce() {
    if (isNotifying()) deferChanged(1);
  }

  GViewer* viewer_ = nullptr;
  uint32 flags_ = kNotify;
};

class GSelectionList : public GSelection {
  CM_DECLARE_CLASS
public:
  GSelectionList() { objects_.setOwnership(kSharing); }
  explicit GSelectionList(GViewer* viewer) : GSelection(viewer) { objects_.setOwnership(kSharing); }
  GSelectionList(const GSelectionList& other);
  ~GSelectionList() override;
  CmObject* clone() const override;

  // Refuses an object that is a member already.
  bool add(CmObject* object) override;
  bool remove(CmObject* object) override;
  bool removeAtIterator(CmIterator& iterator) override { return remove(iterator.current()); }
  void removeAll() override;
  // Identity.
  bool contains(const CmObject* object) const override { return index_.contains(object); }
  CmIterator* newIterator() const override { return objects_.newIterator(); }
  int32 getKind() const override { return kKindList; }

private:
  CmDLinkedList objects_;
  CmPointerMap index_;
};

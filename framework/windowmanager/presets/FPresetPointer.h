// Live references for presets. A preset pointer refers from a holder (its owner) to a live
// object; every pointer that refers to an object is listed in the one pointer registry,
// which follows the changes of those objects and passes them to the owners. Recalling a
// stored preset through a pointer replaces the object in every pointer at once. A
// multi-preset stores and recalls several objects together: live, it holds pointers to the
// application's objects; as a stored copy it holds copies of them.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"

class CmContainer;

class FPresetPointer : public CmObject {
  CM_DECLARE_CLASS
public:
  FPresetPointer() = default;
  FPresetPointer(CmObject* object, CmObject* owner);
  // Refers to the same object for the same owner (with a reference of its own).
  FPresetPointer(const FPresetPointer& other);
  FPresetPointer& operator=(const FPresetPointer&) = delete;
  ~FPresetPointer() override;
  CmObject* clone() const override;
  static CmObject* create();

  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  // The referenced object through an archive.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  void init(CmObject* object, CmObject* owner);
  // Refers to the object (adding a reference); null lets the old one go.
  void setObject(CmObject* object);
  // Recalls a stored object: a multi-preset takes it over element by element, any other
  // object is replaced by it in every pointer (the owner given is not told).
  void setObjectValue(CmObject* object, CmObject* exceptOwner);
  void setOwner(CmObject* owner) { owner_ = owner; }
  CmObject* getObject() const { return object_; }
  CmObject* getOwner() const { return owner_; }

private:
  friend class FPresetPointerList;
  CmObject* object_ = nullptr;
  CmObject* owner_ = nullptr;
};

// The registry's list of pointers (it lists them; it holds no references).
class FPresetPointerList : public CmLinkedList {
  CM_DECLARE_CLASS
public:
  FPresetPointerList() = default;
  CmObject* clone() const override { return nullptr; }
  static CmObject* create();

  // The one registry.
  static FPresetPointerList& registry();

  // A registered object changed: its pointers' owners are told, with the same message.
  void update(CmObject* changedObject, int32 message) override;
  void watch(FPresetPointer* pointer);
  void unwatch(FPresetPointer* pointer);
  // Every pointer to the old object refers to the new one instead; the owners other than
  // exceptOwner are told (message 1) when there is a new object.
  void replaceObject(CmObject* oldObject, CmObject* newObject, CmObject* exceptOwner);
  void addPointer(FPresetPointer* pointer);
  void removePointer(FPresetPointer* pointer);

private:
  // Whether a pointer other than the one given refers to the object.
  bool isReferencedByOther(const CmObject* object, const FPresetPointer* except) const;
};

class FMultiPreset : public CmObject {
  CM_DECLARE_CLASS
public:
  FMultiPreset();
  // Always a stored copy, owning copies of the source's objects.
  FMultiPreset(const FMultiPreset& other);
  FMultiPreset& operator=(const FMultiPreset&) = delete;
  ~FMultiPreset() override;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  void onChanged() override;
  void update(CmObject* changedObject, int32 message) override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // Live: wraps the object in a pointer of this multi-preset (the caller's reference is
  // released); a copy keeps the object itself.
  void addObject(CmObject* object);
  // Brings the live objects into the other multi-preset's state (same element count only).
  void assignFrom(const FMultiPreset& other, CmObject* exceptOwner);
  // Takes over the caller's reference of the object.
  void setObjectAt(int32 index, CmObject* object);
  bool collectChangedObjects(CmContainer& container) const;
  // The element's object (the pointer's object for a live multi-preset); lent.
  CmObject* getObjectAt(int32 index) const;
  int32 countObjects() const { return objects_.count(); }
  bool isCopy() const { return isCopy_; }
  void setCopy(bool copy) { isCopy_ = copy; }

private:
  CmLinkedList objects_;
  CmLinkedList changedObjects_;
  bool isCopy_ = false;
};

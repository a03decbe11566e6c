// The abstract base of the containers of objects. The ownership mode decides what a
// container does with the references of its elements: 0 only lists them, 1 owns them
// (takes over the inserter's reference, drops one on removal, clones on copy), 2 shares
// them (adds a reference on insertion, drops one on removal). Every walk creates an
// iterator, takes next until done and deletes the iterator.
#pragma once
#include "CmIterator.h"
#include "CmObject.h"
#include <memory>
#include <vector>

class CmLinkedList;

class CmContainer : public CmObject {
  CM_DECLARE_CLASS
public:
  enum Ownership : int16 { kListOnly = 0, kOwning = 1, kSharing = 2 };

  CmContainer() = default;
  CmContainer(const CmContainer& other) : CmObject(other) {}
  CmContainer& operator=(const CmContainer&) { return *this; }
  // Drops the references kept from reading in mode 0 (the subclass has emptied it).
  ~CmContainer() override;

  virtual int32 size() const { return count_; }
  virtual int32 count() const { return count_; }
  virtual bool isEmpty() const { return count_ == 0; }
  virtual bool add(CmObject* element) = 0;
  virtual bool removeAtIterator(CmIterator& iterator) = 0;
  virtual bool remove(CmObject* element) = 0;
  virtual bool removeAt(int32 index) = 0;
  virtual void removeAll() = 0;
  virtual CmObject* at(int32 index) const;
  virtual CmObject* find(const CmObject* probe) const;
  virtual bool contains(const CmObject* probe) const;
  virtual bool containsObject(const CmObject* object) const;
  virtual int32 countEqual(const CmObject* probe) const;
  virtual int32 indexOf(const CmObject* probe) const;
  virtual CmIterator* newIterator() const = 0;
  virtual void copyFrom(const CmContainer& other);
  // Stream form: int16 mode, int32 element count, then the elements as archived objects
  // (references allowed). Reading adds each object read with add in mode 0, keeping the
  // reference it came with, and sets the mode read at the end. What a container reads it
  // owns: in modes 1 and 2 the mode releases those references; in mode 0, where the mode
  // releases nothing, the container keeps them apart and drops them when it is destroyed
  // (an element taken out earlier stays alive until then). The elements read before a
  // failure stay.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Attribute form: "ownership" (when not 0) and the elements, in order, in the object
  // list "obj" (a list that adds its own reference). Loading adds each object with the
  // reference the list hands out, which the container keeps as reading does, then sets the
  // mode read.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int16 getOwnership() const { return ownership_; }
  // Leaving mode 0, the references kept from reading for elements still in the container
  // pass to the new mode (a dictionary's associations give it their keys and values).
  void setOwnership(int16 mode);

  using ElementFunction = bool (*)(CmObject* element, void* userData);
  using MemberFunction = bool (CmObject::*)(void* userData);

  bool addAll(const CmContainer& other);
  bool removeAllOf(const CmContainer& other);
  void forEach(ElementFunction function, void* userData) const;
  void forEachMember(MemberFunction function, void* userData) const;
  CmObject* findFirst(ElementFunction function, void* userData) const;
  CmObject* findFirstMember(MemberFunction function, void* userData) const;
  CmObject* findLast(ElementFunction function, void* userData) const;
  CmObject* findLastMember(MemberFunction function, void* userData) const;
  // Both return a new mode-0 list owned by the caller (one reference).
  CmLinkedList* select(ElementFunction function, void* userData) const;
  CmLinkedList* selectMember(MemberFunction function, void* userData) const;
  CmLinkedList* selectEqual(const CmObject* probe) const;

protected:
  // The two shared ownership steps of every concrete container.
  void retainInserted(CmObject* element) const {
    if (ownership_ == kSharing) element->addReference();
  }
  void releaseRemoved(CmObject* element) const {
    if (ownership_ == kOwning || ownership_ == kSharing) element->dropReference();
  }
  // What copyFrom adds for a source element: a clone in mode 1, else the element itself.
  CmObject* copyElement(CmObject* element) const;
  // Copying assignment of the base: removeAll, then copyFrom.
  void assignFrom(const CmContainer& other);
  // The reading of the stream form, with a test each element read must pass before add
  // (null: none); a refused element fails the read.
  using ReadFilter = bool (*)(const CmContainer& container, const CmObject* element);
  bool readContainerForm(FArchive& archive, ReadFilter filter);
  // Set by the dictionaries, which hold one reference to each association in every mode
  // and release keys and values by the mode.
  void setKeyed() { keyed_ = true; }
  // For operations that move elements from another container into this one: the
  // references the other kept from reading come along (and pass to this container's mode
  // when it is not 0), or are exchanged when the two swap their contents.
  void adoptReadReferences(CmContainer& other);
  void swapReadReferences(CmContainer& other) { readReferences_.swap(other.readReferences_); }
  // Called after every change of the mode, for containers that keep something derived
  // from it.
  virtual void modeChanged() {}

  int32 count_ = 0;
  int16 ownership_ = kListOnly;

private:
  // After a read: in mode 0 the references of the elements read are kept apart; in the
  // other modes a dictionary takes over the keys and values its associations read.
  void keepReadElements(std::vector<CmObject*>& read);
  void passReadReferencesToMode();
  void setMode(int16 mode) {
    ownership_ = mode;
    modeChanged();
  }

  bool keyed_ = false;
  // The references taken over from reading in mode 0, one entry per reference.
  std::unique_ptr<std::vector<CmObject*>> readReferences_;
};

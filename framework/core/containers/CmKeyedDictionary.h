// The key operations the three dictionaries share, over the structure they derive from.
// The dictionary holds exactly one reference to each association, whatever the mode; keys
// and values gain none from it, and in modes 1 and 2 it drops one of each when an
// association leaves through remove(key) or removeAll, and of the old value in setValue.
#pragma once
#include "CmAssociation.h"
#include "CmContainer.h"
#include <new>

template <typename Structure>
class CmKeyedDictionary : public Structure {
public:
  CmKeyedDictionary() { this->setKeyed(); }
  // The structure's order or bucket count.
  CmKeyedDictionary(int32 size, bool) : Structure(size) { this->setKeyed(); }
  CmKeyedDictionary(const CmKeyedDictionary&) = delete;
  CmKeyedDictionary& operator=(const CmKeyedDictionary&) = delete;
  ~CmKeyedDictionary() override { removeAll(); }

  // Only associations whose key is not present yet.
  bool add(CmObject* element) override {
    if (!element || !element->isTypeOf("CmAssociation")) return false;
    auto* association = static_cast<CmAssociation*>(element);
    if (association->getKey() && findAssociation(association->getKey())) return false;
    if (!insertHeld(association)) return false;
    // The caller's references to key and value pass to a dictionary that releases them.
    if (this->ownership_ == CmContainer::kOwning || this->ownership_ == CmContainer::kSharing)
      association->disownContents();
    return true;
  }
  bool addAssociation(CmObject* key, CmObject* value) {
    if (!key || findAssociation(key)) return false;
    auto* association = new (std::nothrow) CmAssociation(key, value);
    if (!association) return false;
    if (insertHeld(association)) return true;
    association->dropReference();
    return false;
  }
  CmAssociation* findAssociation(const CmObject* key) const {
    if (!key) return nullptr;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return static_cast<CmAssociation*>(Structure::find(&probe));
  }
  CmObject* valueFor(const CmObject* key) const {
    CmAssociation* a = findAssociation(key);
    return a ? a->getValue() : nullptr;
  }
  // The stored key equal to the given one.
  CmObject* find(const CmObject* key) const override {
    CmAssociation* a = findAssociation(key);
    return a ? a->getKey() : nullptr;
  }
  bool contains(const CmObject* key) const override { return findAssociation(key) != nullptr; }
  int32 countEqual(const CmObject* key) const override {
    if (!key) return 0;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return Structure::countEqual(&probe);
  }
  bool setValue(const CmObject* key, CmObject* value) {
    CmAssociation* a = findAssociation(key);
    if (!a) return false;
    CmObject* old = a->getValue();
    a->setValue(value);
    if (old && old != value) this->releaseRemoved(old);
    return true;
  }
  bool remove(CmObject* key) override {
    CmAssociation* a = findAssociation(key);
    if (!a) return false;
    bool taken = withMode(CmContainer::kListOnly, [&] { return Structure::remove(a); });
    if (!taken) return false;
    releaseContents(a);
    a->dropReference();
    return true;
  }
  void removeAll() override {
    int16 mode = this->ownership_;
    if (mode == CmContainer::kOwning || mode == CmContainer::kSharing) {
      CmIterator* it = Structure::newIterator();
      if (it) {
        while (!it->done()) releaseContents(static_cast<CmAssociation*>(it->next()));
        delete it;
      }
    }
    this->ownership_ = CmContainer::kOwning;
    Structure::removeAll();
    this->ownership_ = mode;
  }
  // Take the association out and drop it; key and value are left to their holders.
  bool removeAtIterator(CmIterator& iterator) override {
    return withMode(CmContainer::kOwning, [&] { return Structure::removeAtIterator(iterator); });
  }
  bool removeAt(int32 index) override {
    return withMode(CmContainer::kOwning, [&] { return Structure::removeAt(index); });
  }
  // Each source association is copied: in mode 1 with clones of key and value; else with
  // the same key and value, which in mode 2 gain the reference this dictionary will drop.
  // (Adding the source's own association objects would leave each held by two
  // dictionaries with one reference between them.)
  void copyFrom(const CmContainer& other) override {
    if (&other == this) return;
    this->ownership_ = other.getOwnership();
    CmIterator* it = other.newIterator();
    if (!it) return;
    while (!it->done()) {
      CmObject* element = it->next();
      if (!element || !element->isTypeOf("CmAssociation")) continue;
      auto* source = static_cast<CmAssociation*>(element);
      CmAssociation* copy = nullptr;
      if (this->ownership_ == CmContainer::kOwning) {
        copy = static_cast<CmAssociation*>(source->clone());
      } else {
        copy = new (std::nothrow) CmAssociation(source->getKey(), source->getValue());
      }
      if (!copy) continue;
      bool duplicate = copy->getKey() && findAssociation(copy->getKey());
      if (!duplicate && insertHeld(copy)) {
        if (this->ownership_ == CmContainer::kSharing) {
          if (copy->getKey()) copy->getKey()->addReference();
          if (copy->getValue()) copy->getValue()->addReference();
        }
      } else {
        if (this->ownership_ == CmContainer::kOwning) releaseContents(copy);
        copy->dropReference();
      }
    }
    delete it;
  }

protected:
  // Insert an association whose one reference passes to the dictionary.
  bool insertHeld(CmAssociation* association) {
    return withMode(CmContainer::kOwning, [&] { return Structure::add(association); });
  }
  void releaseContents(CmAssociation* a) const {
    if (this->ownership_ != CmContainer::kOwning && this->ownership_ != CmContainer::kSharing)
      return;
    a->disownContents();
    CmObject* key = a->getKey();
    CmObject* value = a->getValue();
    a->setKey(nullptr);
    a->setValue(nullptr);
    if (key) key->dropReference();
    if (value && value != key) value->dropReference();
  }
  template <typename Step>
  bool withMode(int16 mode, Step step) {
    int16 saved = this->ownership_;
    this->ownership_ = mode;
    bool result = step();
    this->ownership_ = saved;
    return result;
  }
};

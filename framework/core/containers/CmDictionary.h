// A dictionary of key and value objects in a doubly linked list: insertion order, linear
// search by the keys' isEqual.
#pragma once
#include "CmDLinkedList.h"
#include "CmKeyedDictionary.h"

class CmDictionary : public CmKeyedDictionary<CmDLinkedList> {
  CM_DECLARE_CLASS
public:
  CmDictionary() = default;
  CmDictionary(const CmDictionary& other);
  explicit CmDictionary(const CmContainer& other);
  ~CmDictionary() override = default;
  CmObject* clone() const override;

  // The key of the first association whose value is equal to the given one.
  CmObject* keyForValue(const CmObject* value) const;
};

// A dictionary of key and value objects in a B-tree: ascending keys by compare.
#pragma once
#include "CmBTree.h"
#include "CmKeyedDictionary.h"

class CmBTreeDictionary : public CmKeyedDictionary<CmBTree> {
  CM_DECLARE_CLASS
public:
  explicit CmBTreeDictionary(int32 order = 3) : CmKeyedDictionary(order, true) {}
  CmBTreeDictionary(const CmBTreeDictionary& other);
  explicit CmBTreeDictionary(const CmContainer& other);
  ~CmBTreeDictionary() override = default;
  CmObject* clone() const override;
};

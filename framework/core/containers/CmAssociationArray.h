// A value array of key-value word pairs.
#pragma once
#include "CmSimpleAssociation.h"
#include "CmTArray.h"

// Adds just a constructor and a factory to the array template; create returns an empty array with
// the same delta_.
class CmAssociationArray : public CmTArray<CmSimpleAssociation> {
public:
  explicit CmAssociationArray(int32 capacity = 0, int32 delta = 10) : CmTArray(capacity, delta) {}
  CmTContainer<CmSimpleAssociation>* create() const override {
    return new (std::nothrow) CmAssociationArray(0, delta_);
  }
};

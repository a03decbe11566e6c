/*
 * Sets the order of the underlying tree for each kind of copy: the source's own order for another
 * CmBTreeDictionary, 3 for any other container; copyFrom then does the filling.
 */
#include "CmBTreeDictionary.h"
#include "FClass.h"

namespace {
CmObject* newBTreeDictionary() { return new (std::nothrow) CmBTreeDictionary; }
} // namespace

CM_DEFINE_CLASS(CmBTreeDictionary, CmBTree, newBTreeDictionary, 0)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other)
    : CmKeyedDictionary(other.getOrder(), true) {
  copyFrom(other);
}
CmBTreeDictionary::CmBTreeDictionary(const CmContainer& other) : CmKeyedDictionary(3, true) {
  copyFrom(other);
}

CmObject* CmBTreeDictionary::clone() const { return new (std::nothrow) CmBTreeDictionary(*this); }

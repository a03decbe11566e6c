/*
 * Copies and looks up associations stored as the elements of a doubly linked list, with a linear
 * search from value back to key.
 */
#include "CmDictionary.h"
#include "FClass.h"

namespace {
CmObject* newDictionary() { return new (std::nothrow) CmDictionary; }
} // namespace

CM_DEFINE_CLASS(CmDictionary, CmDLinkedList, newDictionary, 0)

CmDictionary::CmDictionary(const CmDictionary& other) : CmKeyedDictionary() { copyFrom(other); }
CmDictionary::CmDictionary(const CmContainer& other) { copyFrom(other); }

CmObject* CmDictionary::clone() const { return new (std::nothrow) CmDictionary(*this); }

CmObject* CmDictionary::keyForValue(const CmObject* value) const {
  if (!value) return nullptr;
  for (Node* n = getHead(); n; n = n->next) {
    // The cast is unchecked and relies on the list holding only associations. Those without a
    // value are passed over.
    auto* a = static_cast<CmAssociation*>(n->element);
    if (a->getValue() && a->getValue()->isEqual(value)) return a->getKey();
  }
  return nullptr;
}

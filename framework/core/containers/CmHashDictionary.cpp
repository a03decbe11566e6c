/*
 * Sets the bucket count before filling a hash dictionary from another container.
 */
#include "CmHashDictionary.h"
#include "FClass.h"

namespace {
CmObject* newHashDictionary() { return new (std::nothrow) CmHashDictionary; }
} // namespace

CM_DEFINE_CLASS(CmHashDictionary, CmHashTable, newHashDictionary, 0)

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other)
    : CmKeyedDictionary(other.bucketCount(), true) {
  copyFrom(other);
}
// One bucket per source element, but at least one: a table without buckets refuses each add.
CmHashDictionary::CmHashDictionary(const CmContainer& other)
    : CmKeyedDictionary(other.count() > 0 ? other.count() : 1, true) {
  copyFrom(other);
}

CmObject* CmHashDictionary::clone() const { return new (std::nothrow) CmHashDictionary(*this); }

// A dictionary of key and value objects in a hash table: buckets by the keys' hash.
#pragma once
#include "CmHashTable.h"
#include "CmKeyedDictionary.h"

class CmHashDictionary : public CmKeyedDictionary<CmHashTable> {
  CM_DECLARE_CLASS
public:
  explicit CmHashDictionary(int32 bucketCount = 10) : CmKeyedDictionary(bucketCount, true) {}
  CmHashDictionary(const CmHashDictionary& other);
  explicit CmHashDictionary(const CmContainer& other);
  ~CmHashDictionary() override = default;
  CmObject* clone() const override;
};

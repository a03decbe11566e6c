// A value table of key-value pairs looked up by key; the owner sets the key hash.
#pragma once
#include "CmTAssociation.h"
#include "CmTHashTable.h"

template <typename K, typename V>
class CmTHashDictionary : public CmTHashTable<CmTAssociation<K, V>> {
public:
  using Pair = CmTAssociation<K, V>;
  using KeyHash = int32 (*)(const Pair& pair, int32 bucketCount);
  explicit CmTHashDictionary(int32 bucketCount = 10, KeyHash hash = nullptr)
      : CmTHashTable<Pair>(bucketCount, hash) {}

  bool setAt(const K& key, const V& value) {
    Pair probe{key, V{}};
    Pair& found = this->find(probe);
    if (this->contains(probe)) {
      found.value = value;
      return true;
    }
    return this->add(Pair{key, value});
  }
  // The value stored under the key; false (and `value` untouched) when there is none.
  bool lookup(const K& key, V& value) const {
    Pair probe{key, V{}};
    if (!this->contains(probe)) return false;
    value = this->find(probe).value;
    return true;
  }
  bool removeKey(const K& key) { return this->remove(Pair{key, V{}}); }
};

// A key and a value, compared by key.
#pragma once

template <typename K, typename V>
struct CmTAssociation {
  K key{};
  V value{};
  bool operator==(const CmTAssociation& other) const { return key == other.key; }
  bool operator<(const CmTAssociation& other) const { return key < other.key; }
};

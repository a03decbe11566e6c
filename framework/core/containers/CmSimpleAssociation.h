// Two 32-bit words, a key and a value, compared by key.
#pragma once
#include "CmTypes.h"

struct CmSimpleAssociation {
  int32 key = 0;
  int32 value = 0;
  bool operator==(const CmSimpleAssociation& other) const { return key == other.key; }
  bool operator<(const CmSimpleAssociation& other) const { return key < other.key; }
};

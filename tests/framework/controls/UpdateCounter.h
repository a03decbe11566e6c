// A dependent that counts the updates a value sends it.
#pragma once
#include "CmObject.h"

namespace controltest {
class UpdateCounter : public CmObject {
public:
  void update(CmObject*, int32) override { ++calls; }
  int32 calls = 0;
};
} // namespace controltest

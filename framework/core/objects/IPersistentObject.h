// What a hosted component's object offers so that a delegating object can store it: its
// class id and its state through an attribute set. Each answers 0 on success.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IAttributes;

class IPersistentObject : public FUnknown {
public:
  virtual tresult getClassID(TUID classId) = 0;
  virtual tresult storeAttributes(IAttributes* attributes) = 0;
  virtual tresult loadAttributes(IAttributes* attributes) = 0;

protected:
  ~IPersistentObject() = default;
};

extern const FUID IID_IPersistentObject;

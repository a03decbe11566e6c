// What a component object implements to hear of changes of the objects it depends on.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IDependent : public FUnknown {
public:
  virtual void update(FUnknown* changedObject, int32 message) = 0;

protected:
  ~IDependent() = default;
};

extern const FUID IID_IDependent;

// The dependency service as components see it (the host class of its id). Each operation
// answers 0, or 1 when the object has no identity.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IDependent;

class IUpdateHandler : public FUnknown {
public:
  virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
  virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
  virtual tresult changed(FUnknown* object, int32 message) = 0;
  virtual tresult deferChanged(FUnknown* object, int32 message) = 0;

protected:
  ~IUpdateHandler() = default;
};

extern const FUID IID_IUpdateHandler;

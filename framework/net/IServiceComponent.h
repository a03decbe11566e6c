// What a service component answers: it starts with the context of its category and agrees
// to stop (0 each).
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IServiceComponent : public FUnknown {
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

protected:
  ~IServiceComponent() = default;
};

extern const FUID IID_IServiceComponent;

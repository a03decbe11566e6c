// The alert interface offered to loaded components: show and showWithDontAsk answer as
// UAlert::show and UAlert::showWithDontAsk do (the pressed button's number, 0 to 3).
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IAlert : public FUnknown {
public:
  virtual int32 show(const char* text, const char* button1, const char* button2,
                     const char* button3) = 0;
  virtual int32 showWithDontAsk(const char* text, const char* button1, const char* button2,
                                const char* button3, bool* dontAsk) = 0;

protected:
  ~IAlert() = default;
};

extern const FUID IID_IAlert;

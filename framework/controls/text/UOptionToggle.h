// The option toggle: a text display of its value whose click steps to the next state (from
// the maximum back to the minimum) instead of opening a menu. It takes neither the wheel
// nor keys of its own. User-interface thread only.
#pragma once
#include "UTextDisplay.h"

class UOptionToggle : public UTextDisplay {
public:
  UOptionToggle() = default;
  // A null value gives the toggle a plain boolean value of its own.
  UOptionToggle(const URect& frame, int32 style, UValue* value, const char* title,
                int32 valueWidth);
  UOptionToggle(const UOptionToggle& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UOptionToggle(*this); }

  bool onMouseDown(const UPoint& p) override;
};

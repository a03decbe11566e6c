// The desktop as other components see it: the control under the mouse and the front
// windows. The desktop is not reference counted (addRef and release answer 1).
#pragma once
#include "FUnknown.h"

class IValue;
class UWindow;

class IDesktop : public FUnknown {
public:
  // The value of the control under the mouse that offers it, with a reference for the
  // caller; null when there is none.
  virtual IValue* getControlUnderMouse() = 0;
  // The front window of the document plane / of the panel plane, or null.
  virtual UWindow* getFrontDocumentWindow() = 0;
  virtual UWindow* getFrontPanel() = 0;

protected:
  ~IDesktop() = default;
};
extern const FUID IID_IDesktop;

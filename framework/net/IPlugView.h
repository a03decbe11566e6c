// A component's own view in a native child window that the framework hosts
// (IPlugView, IPlugView2). Results: 0 success.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

// A rectangle record of four 32-bit integers.
struct PlugViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

class IPlugView : public FUnknown {
public:
  // The native parent: an HWND on Windows, the window's WindowRef on the Mac.
  virtual tresult attached(void* parent) = 0;
  virtual tresult removed() = 0;
  virtual tresult onIdle() = 0;
  virtual tresult onWheel(float distance) = 0;
  // The character is the low byte of the first value.
  virtual tresult onKey(int32 character, int32 virtualKey, int32 modifiers) = 0;
  // The view's place in the parent it was attached to.
  virtual tresult onSize(PlugViewRect* rect) = 0;

protected:
  ~IPlugView() = default;
};

class IPlugView2 : public IPlugView {
public:
  virtual tresult onFocus(bool gained) = 0;
  virtual tresult getSize(PlugViewRect* rect) = 0;
  // Kept with a reference.
  virtual tresult setFrame(FUnknown* frame) = 0;

protected:
  ~IPlugView2() = default;
};

extern const FUID IID_IPlugView;
extern const FUID IID_IPlugView2;

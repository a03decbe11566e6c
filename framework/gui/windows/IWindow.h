// A top-level window as other components see it (UWindow answers it to queryInterface):
// each operation forwards to the window. addRef and release count the window itself (the
// desktop's answer 1: it is not counted). User-interface thread only.
#pragma once
#include "FUnknown.h"

class IValue;
class IWindow;

// Told when a window closes, before the window is stored and taken off the desktop; the
// window lets go of its notifications afterwards (they are not counted).
class ICloseWindowNotification {
public:
  virtual void onWindowClosing(IWindow* window) = 0;

protected:
  ~ICloseWindowNotification() = default;
};

class IWindow : public FUnknown {
public:
  // The desktop adds the window as its child window.
  virtual tresult attachToDesktop() = 0;
  // When the owner is a "UWindow", it adds this window as a child window; otherwise
  // nothing.
  virtual tresult setOwner(FUnknown* owner) = 0;
  // Shows (true) or hides (false) the window.
  virtual tresult show(bool on) = 0;
  // 0 leaves the maximised state if set, then the minimised state if set; 1 minimises;
  // 2 maximises.
  virtual tresult setState(int32 state) = 0;
  virtual tresult bringToFront() = 0;
  // The title, "" when none; valid until the title changes.
  virtual const char* getTitle() = 0;
  virtual tresult setTitle(const char* title) = 0;
  // kResultOk when the window closed, kResultFalse when the close was refused.
  virtual tresult requestClose() = 0;
  // Paints the window now (with an offscreen where allowed).
  virtual tresult redraw(bool offscreenAllowed) = 0;
  virtual tresult addCloseNotification(ICloseWindowNotification* notification) = 0;
  virtual tresult removeCloseNotification(ICloseWindowNotification* notification) = 0;
  // The window controller's value of the name as its value interface; null without a
  // controller or value. No reference for the caller.
  virtual IValue* getParameter(const char* name) = 0;

protected:
  ~IWindow() = default;
};
extern const FUID IID_IWindow;

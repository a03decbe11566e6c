// The platform controller as hosted components and long operations reach it: keeping the
// screen alive, idle handlers, the cursor, progress, modal state, sleeping, the clock, the
// quit and activation state, the main thread, the Escape key, the modifiers and the mouse
// gestures. The controller answers both ids with one IPlatform2 table that counts no
// references. Any thread for yield, the idle handlers, isMainThread, sleep and
// getTickCount; the user-interface thread for the rest.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class CmObject;

// An object called on every idle pass (registered with registerIdleHandler).
class IIdleHandler {
public:
  virtual void onIdle() = 0;

protected:
  ~IIdleHandler() = default;
};

class IPlatform : public FUnknown {
public:
  virtual bool yield() = 0;
  // 0; a full list leaves the handler out without telling.
  virtual tresult registerIdleHandler(IIdleHandler* handler) = 0;
  // 0 when it was registered, else kInvalidArgument.
  virtual tresult unregisterIdleHandler(IIdleHandler* handler) = 0;
  virtual void setWaitCursor(bool on) = 0;
  virtual bool isWaitCursor() = 0;
  virtual void showCursor(bool show) = 0;
  virtual int32 beginProgress(const char* text) = 0;
  virtual int32 beginProgressWindow(CmObject* window) = 0;
  virtual int32 endProgress() = 0;
  virtual bool isModal() = 0;
  virtual void sleep(uint32 milliseconds) = 0;
  virtual uint32 getTickCount() = 0;

protected:
  ~IPlatform() = default;
};

class IPlatform2 : public IPlatform {
public:
  virtual bool isQuitRequested() = 0;
  virtual bool isAppActive() = 0;
  virtual bool isMainThread() = 0;
  virtual bool isEscapePressed() = 0;
  virtual int32 getModifiers() = 0;
  virtual bool detectDoubleClick() = 0;
  virtual bool detectMouseDrag() = 0;

protected:
  ~IPlatform2() = default;
};

extern const FUID IID_IPlatform;
extern const FUID IID_IPlatform2;

// The controller as the application drives it: the window mode, the platform's start and
// end, the main menu bar and the message loop. The platform controller (UController, which
// documents each member) provides it, beside the view services (IViewServices).
// User-interface thread only.
#pragma once
#include "CmTypes.h"

class UMenuBar;

class IMessageLoop {
public:
  // The screen's controller (made on first use).
  static IMessageLoop& get();

  virtual bool setMode(int32 mode) = 0;
  virtual void setShowFrameLater(bool later) = 0;
  virtual bool getShowFrameLater() const = 0;
  virtual void showFrameWindow() = 0;
  virtual bool initPlatform() = 0;
  virtual void exitPlatform() = 0;
  virtual bool setMenuBar(UMenuBar* bar) = 0;
  virtual void runMessageLoop() = 0;
  virtual void requestQuit() = 0;
  virtual void clearQuit() = 0;
  virtual bool isEndingSession() const = 0;

protected:
  ~IMessageLoop() = default;
};

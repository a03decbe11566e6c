// The full-screen window: a borderless window that covers the whole screen (the full-screen
// plane of the desktop). Its style is the 16-bit value it is made with, where 0x1 hides the
// mouse pointer over it. On Windows a WS_POPUP window of class
// "MarnovaskFullScreenWindowClass" the size of the screen that keeps the colour space's
// palette realised; on the Mac a plain window as large as the main screen. User-interface
// thread only.
#pragma once
#include "UWindow.h"

class UFullScreenWindow : public UWindow {
public:
  static constexpr const char* kClassName = "MarnovaskFullScreenWindowClass";
  // Style: no mouse pointer over the window.
  static constexpr uint32 kHidePointer = 0x1;

  // The empty constructor makes the object only (no native window).
  UFullScreenWindow();
  // Only the low 16 bits of the style are kept.
  explicit UFullScreenWindow(uint32 style);
  UFullScreenWindow(const UFullScreenWindow&) = delete;
  ~UFullScreenWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  static bool registerClass();

private:
  void createNativeWindow();
  void destroyNativeWindow();
};

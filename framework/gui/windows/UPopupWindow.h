// The pop-up window: a borderless window for transient content (selectors, sliders, short
// text messages) above the other windows. It may close itself when it is deactivated (state
// 0x200) or after a delay on the first idle pass past it (state 0x400). On Windows it is a
// topmost tool window of class "MarnovaskPopupWindowClass"; on the Mac a simple window in a
// window group of its own above the floating windows, with a handler on the event
// dispatcher that sees every click of the application first. User-interface thread only.
#pragma once
#include "UWindow.h"

class UPopupWindow : public UWindow {
public:
  static constexpr const char* kClassName = "MarnovaskPopupWindowClass";
  // Style: a dialog frame (Windows).
  static constexpr uint32 kDialogFrame = 0x80;
  // State flags.
  static constexpr uint32 kCloseOnDeactivate = 0x200;
  static constexpr uint32 kAutoCloseArmed = 0x400;

  // The empty constructor makes the object only (no native window).
  UPopupWindow();
  // An empty frame (width or height 0 or less) becomes (50, 50, 100, 100).
  UPopupWindow(const URect& frame, uint32 style, const char* title);
  UPopupWindow(const UPopupWindow&) = delete;
  ~UPopupWindow() override;
  CM_DECLARE_CLASS
  // A copy without native window that keeps the delay and its start.
  CmObject* clone() const override;

  // Pop-ups take input (and may close) even while the controller runs a modal window.
  bool maySendEvents() const override;
  // Closes the window when the armed delay has passed (answer true).
  bool onIdle() override;
  // With state 0x200 the window closes itself (answer true).
  bool onDeactivated() override;

  // A positive delay (milliseconds) arms the auto-close from now; 0 or less disarms it.
  void setAutoClose(int32 milliseconds);
  int32 getAutoCloseDelay() const { return autoCloseDelay_; }
  // The steady-clock milliseconds at which the delay began.
  int64 getAutoCloseStart() const { return autoCloseStart_; }
  bool isAutoCloseArmed() const { return (state_ & kAutoCloseArmed) != 0; }
  void setCloseOnDeactivate(bool on) { setState(kCloseOnDeactivate, on); }

  // The Mac dispatcher's events that deactivate the pop-up: a click at a screen point
  // outside it, or the application losing activation or being hidden. Answers whether the
  // pop-up was deactivated (it may be gone afterwards).
  bool onClickAt(const UPoint& screenPoint);

  static bool registerClass();

  // A transient text message: every open pop-up closes first, then a pop-up with a dialog
  // frame showing the text in a label, centred on the main screen, that closes when it is
  // deactivated and, with a positive delay, after that many milliseconds. Answers the new
  // window (it closes itself; null when the text is null or no label maker is installed).
  static UPopupWindow* showText(const char* text, int32 milliseconds);
  // The label of the message (the controls library installs it): a view with the text in
  // the scheme's font 6 and colour 13, sized to the text, owned by the caller.
  using TextViewMaker = UView* (*)(const char* text);
  static void setTextViewMaker(TextViewMaker maker);
  static TextViewMaker getTextViewMaker();

private:
  void createNativeWindow();
  void destroyNativeWindow();

  int32 autoCloseDelay_ = 0;
  int64 autoCloseStart_ = 0;
  // Mac: the window group and the dispatcher handler (null on Windows).
  void* windowGroup_ = nullptr;
  void* dismissHandler_ = nullptr;
};

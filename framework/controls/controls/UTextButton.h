// The push button with a caption. Pressing it (a click, the native button's click, or
// Return while it has the keyboard focus) sets its value to the value's maximum and always
// tells the value's command object, which is how dialogs and panels react to buttons. It
// can show the look of the dialog's default button.
//
// Windows: a native "BUTTON" child window. Mac: the button is drawn by the framework with
// the theme's push-button drawing, tracks the mouse itself and pulses while it is the
// default button (a 100 ms timer while attached). User-interface thread only.
#pragma once
#include "UControl.h"
#include <new>

class UTimer;
class UWindow;

class UTextButton : public UDialogControl {
public:
  // Options: a button that gains the focus inside a modal dialog becomes its default.
  static constexpr int32 kDefaultOnFocus = 0x1;
  // Width added to the caption's width by sizeToFit.
  static const int32 kCaptionMargin;
  // How the window of a button that gains the focus with kDefaultOnFocus takes it as its
  // default button; the dialogs layer connects it (modal dialogs only).
  using DefaultButtonHook = void (*)(UWindow* window, UTextButton* button);
  static void setDefaultButtonHook(DefaultButtonHook hook);
  static DefaultButtonHook getDefaultButtonHook();

  UTextButton();
  // The shared value (null: an own integer value 0..100); the caption is the title.
  UTextButton(const URect& frame, int32 options, UValue* value, const char* caption);
  UTextButton(const UTextButton& other);
  ~UTextButton() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTextButton(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool draw(const URect& update) override;
  bool invalidateRect(const URect& r) override;
  bool redrawRect(const URect& r) override;
  bool onActivate(bool activate) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  void onFocusGained() override;
  void onFocusLost() override;
  void setTitle(const char* title) override;
  bool setFrame(const URect& frame, bool invalidate) override;
  void onMoved() override;
  void onResized(const URect& oldBounds) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  void setDefaultLook(bool on) override;
  void setControlEnabled(bool enabled) override;

  bool hasDefaultLook() const { return defaultLook_; }
  int32 getOptions() const { return options_; }
  // Sets the value to its maximum and tells its command (also when it is there already).
  void press();
  // The frame widened to the needed width: the left edge stays with only the left
  // attachment, the right edge with only the right one, else the middle stays.
  static URect widenedFrame(const URect& frame, uint32 attachment, int32 neededWidth);
  // The caption's width in the button's font plus the margin (0 without a caption).
  int32 neededWidth();
  // Windows: the button that owns a native button window, or null.
  static UTextButton* fromNative(void* native);
  // Windows: the native button's own window procedure.
  void* nativeProcedure() const { return savedProc_; }

private:
  void setUp();
  // Mac: the pressed look and its immediate redraw.
  void setPressedLook(bool on);

  bool defaultLook_ = false;
  int32 options_ = 0;
  void* font_ = nullptr;      // Windows: the native font of the native button
  void* savedProc_ = nullptr; // Windows: the native button's own procedure
  bool active_ = true;        // Mac: the window is active
  double attachTime_ = 0;     // Mac: start of the default-button pulse
  UTimer* timer_ = nullptr;   // Mac: the pulse's timer while attached
};

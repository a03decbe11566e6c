// The framework's scroll bar: a control over the platform's own scroll bar (a native child
// window, a native control), bound to a scroll value (an integer value that also knows its
// visible size, line step and page step). A value of another class scrolls with visible
// size 1, line step 1 and page step 5. The native bar lives from attach to detach.
#pragma once
#include "UControl.h"
#include <new>

class UScrollBar : public UControl {
public:
  static constexpr int32 kHorizontal = 0;
  static constexpr int32 kVertical = 1;
  // View flag: a scroll gesture is under way (its first message has gone to the window).
  static constexpr uint32 kScrolling = 0x100000;

  UScrollBar();
  // A null value binds a new scroll value of the bar's own. The bar's thickness is the
  // scheme's scroll-bar width.
  UScrollBar(const URect& frame, int32 orientation, UValue* value);
  UScrollBar(const UScrollBar& other);
  ~UScrollBar() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScrollBar(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool draw(const URect&) override { return true; }
  bool onActivate(bool) override { return true; }
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32) override { return true; }
  bool onKeyUp(int32) override { return true; }
  void onMoved() override;
  void onResized(const URect& oldBounds) override;
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;

  int32 getOrientation() const { return orientation_; }
  // The steps and the visible size the bar works with (the scroll value's, or 1, 1 and 5).
  int32 getLineStep() const;
  int32 getPageStep() const;
  int32 getVisibleSize() const;
  // The native bar (an HWND or a control reference); null while not attached.
  void* getNativeBar() const { return native_; }

  // Scroll notification codes of the native Windows bar.
  static constexpr int32 kLineUp = 0;
  static constexpr int32 kLineDown = 1;
  static constexpr int32 kPageUp = 2;
  static constexpr int32 kPageDown = 3;
  static constexpr int32 kThumbPosition = 4;
  static constexpr int32 kThumbTrack = 5;
  static constexpr int32 kTop = 6;
  static constexpr int32 kBottom = 7;
  static constexpr int32 kEndScroll = 8;
  // Windows: a scroll notification of the native bar (the track position read from it).
  void handleScroll(int32 code);
  // The notification's effect: the first of a gesture tells the window "VerticalScroll" or
  // "HorizontalScroll", the end "ScrollDone"; the others move the value (clamped).
  void scrollByCode(int32 code, int32 trackPosition);
  // The position a notification asks for (not clamped); unknown codes keep the value.
  int32 positionForCode(int32 code, int32 trackPosition) const;
  // The Mac control's live tracking: one step for the part code.
  void trackPart(int32 part);

private:
  // Copies range, value and visible size into the native bar.
  void syncNative();
  // The native bar's place follows the view's (Windows: shown only while fully visible;
  // Mac: shown while any part is visible, its drawing clipped to that part).
  void placeNative();
  void sendToWindow(const char* name);

  int32 orientation_ = kHorizontal;
  void* native_ = nullptr;
};

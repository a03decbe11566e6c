// The value box: the numeric entry field. A text display of a value with a column of
// up/down arrows at its right and an optional 5-pixel value bar under it, in-place text
// entry through an embedded edit cell, stepping by keys, wheel and mouse, and a popup
// slider for large moves. A process-wide mouse mode decides what a plain click does:
// 0 text entry, 1 step down/up on left/right click (repeating while held), 2 step by
// vertical dragging. The arrow column and the value bar lie outside the bounds, inside
// the frame. Tracking loops run inside the mouse-down handler. User-interface thread only.
#pragma once
#include "UTextDisplay.h"
#include "UTextEditCell.h"

class GPreferenceManager;

class UValueBox : public UTextDisplay {
public:
  // Style bits read by the value box (with the text display's own).
  static constexpr int32 kNoUpDown = 0x800;          // "no-updown"
  static constexpr int32 kPopupSlider = 0x1000;      // "popup-slider"
  static constexpr int32 kPopupVertiSlider = 0x2000; // "popup-verti-slider"
  static constexpr int32 kNoSlider = 0x4000;         // "no-slider"
  static constexpr int32 kHorizValueBar = 0x8000;    // "horiz-valuebar"
  static constexpr int32 kBilinear = 0x10000;        // "bilinear"
  // Geometry.
  static constexpr int32 kArrowWidth = 10;
  static constexpr int32 kLedArrowWidth = 7;
  static constexpr int32 kValueBarHeight = 5;
  static constexpr int32 kMarkerWidth = 3;
  // Mouse modes.
  static constexpr int32 kTextInputMode = 0;
  static constexpr int32 kClickStepMode = 1;
  static constexpr int32 kDragStepMode = 2;
  // A range wider than this (and not stepped) steps by 1 % of the range.
  static constexpr int32 kNarrowRange = 149;
  static constexpr float kWideStep = 0.01f;
  // Popup slider orientation flags.
  static constexpr int32 kSliderVertical = 0x1;
  static constexpr int32 kSliderHorizontal = 0x8;
  UValueBox();
  // The shared value (null: an own integer value 0..100).
  UValueBox(const URect& frame, int32 style, UValue* value, const char* title, int32 valueWidth);
  // An own integer value in the range, set to the initial value.
  UValueBox(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
            const char* title, int32 valueWidth);
  UValueBox(const UValueBox& other);
  ~UValueBox() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UValueBox(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool draw(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  bool onKeyUp(int32 event) override { return cell_.keyUp(event); }
  bool wantsFocus() const override;
  void onFocusGained() override;
  void onFocusLost() override;
  void setFocusLook(bool on) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  void fitBoundsToFrame() override;
  bool onFrameMouseDown(const UPoint& p) override;
  void bindValue(UValue* value) override;
  bool offersValueUnderMouse() const override { return true; }

  // One step of n: a wide unstepped range moves by n % of the range, else n of the
  // value's own steps.
  void step(int32 n);
  // Opens the popup slider next to the box (horizontal: under it, else at its right).
  void showPopupSlider(bool horizontal);
  // Where the popup slider opens, in screen coordinates.
  UPoint popupSliderPoint(bool horizontal) const;

  static int32 getMouseMode();
  // Modes outside 0 ... 2 are refused (the mode stays).
  static void setMouseMode(int32 mode);
  // Offers the mouse mode as the preference "Valuebox/TimeControl Mode" under "Editing",
  // "Controls" (the global manager when null), stored in the defaults group "UValueBox"
  // under "Mouse Mode". Nothing in the framework calls it; false without a manager.
  static bool registerMouseModePreference(GPreferenceManager* manager = nullptr);
  static constexpr int32 kMouseModePreferenceTag = 123;

  UTextEditCell& getCell() { return cell_; }
  // Geometry in frame coordinates: the arrow column, its up and down zones, the value bar
  // and its marker.
  URect arrowColumn() const;
  URect upZone() const;
  URect downZone() const;
  URect valueBarRect() const;
  URect valueBarClickRect() const;
  URect markerRect(const URect& bar) const;
  // The arrow zone under a point in frame coordinates: 1 up, 2 down, 0 none.
  int32 zoneAt(const UPoint& framePoint) const;

  // The vertical drag of mouse mode 2: the accumulated distance (up counts positive) and
  // whether the first movement was made. Each movement answers the steps it makes.
  struct DragSteps {
    int32 distance = 0;
    bool moved = false;
    int32 move(int32 upward);
  };
  // The delay before click step n (counted from 1) in mouse mode 1: 0, 300, 100, then 30.
  static uint32 clickStepDelayMs(int32 n);
  // The delay before arrow step n: 0, 200, then 50.
  static uint32 arrowStepDelayMs(int32 n);

private:
  void setUp();
  int32 arrowWidth() const;
  bool hasPopupStyle() const { return (style_ & (kPopupSlider | kPopupVertiSlider)) != 0; }
  bool isReversed() const;
  void beginJump();
  void endJump();
  void stepArrow(int32 zone);
  void drawArrows(UDrawPort& port, int32 pressed);
  void drawValueBar(UDrawPort& port);
  void drawTitle(UDrawPort& port, const URect& field);
  void redrawFrameParts(int32 pressed);
  bool startTextEntry(const UPoint& p);
  void trackMiddleButton(const UPoint& start);
  void trackClickSteps(int32 n);
  void trackDragSteps(const UPoint& press);

  UTextEditCell cell_;
  // The 5 pixels of the value bar are added to the frame once.
  bool grownForBar_ = false;
  // The arrow zone drawn pressed while an arrow is held.
  int32 pressedZone_ = 0;
};

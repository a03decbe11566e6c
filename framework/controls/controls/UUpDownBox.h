// The up/down box: a small button control that steps its value. With "updown" or
// "leftright" it has two arrow halves that step while held (the first step at once, the
// second 200 ms later, then every 50 ms); otherwise it is one momentary button that holds
// its value at the maximum while pressed (with "repeat" pulsing it from 300 ms on, every
// 50 ms) and sets it back to the minimum on release. "transparent" draws nothing but
// still steps. The scheme's raised and pressed looks are drawn by the static element
// drawing below, which the value boxes share. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UControl.h"

class UDrawPort;

class UUpDownBox : public UControl {
public:
  // Style bits (description keywords in the comments).
  static constexpr int32 kUpDown = 0x1;       // "updown"
  static constexpr int32 kLeftRight = 0x2;    // "leftright"
  static constexpr int32 kUp = 0x4;           // "up"
  static constexpr int32 kDown = 0x8;         // "down"
  static constexpr int32 kLeft = 0x10;        // "left"
  static constexpr int32 kRight = 0x20;       // "right"
  static constexpr int32 kTransparent = 0x40; // "transparent"
  static constexpr int32 kRepeat = 0x80;      // "repeat"
  static constexpr int32 kFlat = 0x100;
  // Step timing of held halves; pulse timing of a held "repeat" button.
  static constexpr uint32 kSecondStepMs = 200;
  static constexpr uint32 kNextStepMs = 50;
  static constexpr uint32 kPulseStartMs = 300;
  static constexpr uint32 kPulseMs = 50;
  // Scheme elements: the field frame (enabled, disabled), raised and pressed faces.
  static constexpr int32 kFieldFrame = 7;
  static constexpr int32 kFieldFrameDisabled = 8;
  static constexpr int32 kRaised = 9;
  static constexpr int32 kPressed = 10;
  // Triangle directions.
  enum Direction { kPointUp, kPointDown, kPointLeft, kPointRight };

  UUpDownBox() = default;
  // The shared value (null: an own value 0..100).
  UUpDownBox(const URect& frame, int32 style, UValue* value, const char* title);
  UUpDownBox(const UUpDownBox& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UUpDownBox(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  virtual void decrement();
  virtual void increment();

  int32 getStyle() const { return style_; }
  void setStyle(int32 style);
  const UColor& getArrowColor() const { return arrowColor_; }
  // The half under a point: +1 the increasing one, -1 the decreasing one, 0 none (and
  // always 0 for a single button).
  int32 halfAt(const UPoint& p) const;
  // The rectangle of the increasing (+1) or decreasing (-1) half.
  URect halfRect(int32 half) const;

  // The delay before step n (counted from 1) of a held half: 0, 200, then 50 ms.
  static uint32 stepDelayMs(int32 n) { return n <= 1 ? 0 : (n == 2 ? kSecondStepMs : kNextStepMs); }
  // The triangle's corners for size f with its box's top-left at the origin.
  static void triangleCorners(Direction d, int32 f, UPoint out[3]);
  // The box of a triangle of size f centred in a rectangle.
  static URect centredTriangleBox(Direction d, int32 f, const URect& in);
  static void drawTriangle(UDrawPort& port, Direction d, int32 f, const UPoint& topLeft,
                           const UColor& colour);
  // The scheme's frame, raised and pressed elements over a rectangle.
  static void drawElement(UDrawPort& port, int32 element, const URect& r);

private:
  void trackHalves(const UPoint& start);
  void trackButton();
  void step(int32 half);
  int32 style_ = 0;
  UColor arrowColor_ = UColor::standard(0);
  // The half drawn pressed while tracking (0: none).
  int32 pressedHalf_ = 0;
};

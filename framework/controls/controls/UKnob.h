// Circular controls: the value is an angle, changed by dragging around the centre or along
// a straight line. UKnob draws a plain circle with a two-tone indicator line; UBitmapKnob
// draws a background bitmap and moves a handle bitmap around the circle (optionally with
// the value's text); UAnimatedKnob shows one film-strip frame per value. How a drag maps
// onto the value is the application's knob mode: circular, relative circular or linear.
// Standard knobs travel 270 degrees with the gap at the bottom (minimum lower left,
// maximum lower right); "alphaDial" knobs travel the full circle from the bottom.
// User-interface thread only.
#pragma once
#include "UControl.h"

class UBitmap;
class UDIBitmap;
class UDrawDevice;
class UFilmStrip;

class UKnob : public UControl {
public:
  // Style bits.
  static constexpr int32 kPopupSlider = 0x200;
  static constexpr int32 kAlphaDial = 0x400;
  static constexpr int32 kRotateHandle = 0x1000;
  static constexpr int32 kShowValue = 0x2000;
  // Knob modes.
  static constexpr int16 kCircular = 0;
  static constexpr int16 kRelativeCircular = 1;
  static constexpr int16 kLinear = 2;

  // The process-wide knob mode (0 at start; the preference and the skins set it).
  static int16 getKnobMode();
  static void setKnobMode(int16 mode);

  UKnob();
  UKnob(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum);
  UKnob(const URect& frame, int32 style, UValue* value);
  UKnob(const UKnob& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UKnob(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool hitTest(const UPoint& p) const override;

  virtual void eraseIndicator(UDrawDevice& port, bool direct);
  virtual void drawBackground(UDrawDevice& port, bool direct);
  virtual void drawIndicator(UDrawDevice& port, const UPoint& p, bool direct);

  // The point of the indicator for a value (in view coordinates, about (radius, radius));
  // false for a range of 0 (nothing is computed).
  bool indicatorFor(int32 value, UPoint& out) const;
  // The value for a point (the inverse of the angle mapping).
  int32 valueAt(const UPoint& p) const;
  int32 getRadius() const { return radius_; }
  int32 getStyle() const { return style_; }
  const UPoint& getLastIndicator() const { return lastIndicator_; }

protected:
  // The indicator point of the current value (the last one for a range of 0).
  UPoint currentIndicator() const;
  void setRadius(int32 r) { radius_ = r; }
  void setLastIndicator(const UPoint& p) { lastIndicator_ = p; }
  // Invalidates and paints the window now (transparent pictures: what lies behind first).
  bool paintThroughWindow(const URect& r);

private:
  int32 radius_ = 0;
  UPoint lastIndicator_{-1, -1};
  int32 style_ = 0;
};

class UBitmapKnob : public UKnob {
public:
  UBitmapKnob() = default;
  // The background gets a reference; the handle does not (the caller keeps it alive).
  UBitmapKnob(const URect& frame, int32 style, UValue* value, UBitmap* handle, UBitmap* background,
              const UPoint& offset);
  UBitmapKnob(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
              UBitmap* handle, UBitmap* background, const UPoint& offset);
  UBitmapKnob(const UBitmapKnob& other);
  ~UBitmapKnob() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapKnob(*this); }

  bool redrawRect(const URect& r) override;
  void eraseIndicator(UDrawDevice& port, bool direct) override;
  void drawBackground(UDrawDevice& port, bool direct) override;
  void drawIndicator(UDrawDevice& port, const UPoint& p, bool direct) override;

  // The angle the handle is turned to for a value ("rotate-handle"); the minimum's for a
  // range of 0.
  double handleAngle(int32 value) const;
  UDIBitmap* getRotationBuffer() const { return rotation_; }

  // With this view flag (the bottom attachment bit) set, normal paints leave the background
  // to what lies behind the knob; only the direct redraws of a value change draw it.
  static constexpr uint32 kBackgroundLeftBehind = UView::kAttachBottom;

private:
  bool leavesBackground(bool direct) const;
  void setUpBitmaps(UBitmap* handle, UBitmap* background);
  void makeRotationBuffer();
  // The handle as a 24-bit picture (its transparent pixels white), made at the first use;
  // false when the handle has no pixels to read.
  [[nodiscard]] bool prepareRotationSource();

  UBitmap* handle_ = nullptr;
  UBitmap* background_ = nullptr;
  UPoint offset_;
  // "rotate-handle": the buffer the handle is turned into, the handle's copy it is turned
  // from, and the plain picture of the turned handle that is drawn (keyed white).
  UDIBitmap* rotation_ = nullptr;
  UDIBitmap* rotationSource_ = nullptr;
  UBitmap* turned_ = nullptr;
};

class UAnimatedKnob : public UKnob {
public:
  UAnimatedKnob() = default;
  UAnimatedKnob(const URect& frame, int32 style, UValue* value, UFilmStrip* strip);
  UAnimatedKnob(const UAnimatedKnob& other);
  ~UAnimatedKnob() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UAnimatedKnob(*this); }

  bool redrawRect(const URect& r) override;
  void eraseIndicator(UDrawDevice&, bool) override {}
  void drawBackground(UDrawDevice&, bool) override {}
  void drawIndicator(UDrawDevice& port, const UPoint& p, bool direct) override;

private:
  UFilmStrip* strip_ = nullptr;
};

// Linear controls: a handle on a track shows the value's position and the mouse and keys
// change it. USlider draws itself plainly with the scheme; UBitmapSlider draws a background
// and a handle bitmap (with optional light strips and the value's text on the handle);
// URibbonSlider shows one frame of a film strip that cycles with the value; UVolumeSlider
// is a USlider with the wedge look. How a click off the handle acts (jump, touch, ramp,
// relative) is the application's slider mode unless a style bit says otherwise.
// A value change redraws only what moved. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UControl.h"

class UBitmap;
class UDrawDevice;
class UFilmStrip;

class USlider : public UControl {
public:
  // Style bits.
  static constexpr int32 kVertical = 0x1;
  static constexpr int32 kVerticalSmall = 0x2;
  static constexpr int32 kVerticalSmallReversed = 0x4;
  static constexpr int32 kHorizontal = 0x8;
  static constexpr int32 kHorizontalSmall = 0x10;
  static constexpr int32 kHorizontalSmallReversed = 0x20;
  static constexpr int32 kNoReverse = 0x40;
  static constexpr int32 kJump = 0x80;
  static constexpr int32 kTouch = 0x100;
  static constexpr int32 kRamp = 0x200;
  static constexpr int32 kFramed = 0x400;
  static constexpr int32 kPopup = 0x800;
  static constexpr int32 kVolume = 0x1000;
  static constexpr int32 kMouseTransparent = 0x2000;
  static constexpr int32 kClearedByBitmapSlider = 0x4000;
  static constexpr int32 kNoHandleBitmap = 0x8000;
  static constexpr int32 kLightStripLinear = 0x10000;
  static constexpr int32 kLightStripLinearMax = 0x20000;
  static constexpr int32 kLightStripBilinear = 0x40000;
  static constexpr int32 kScale = 0x80000;
  static constexpr int32 kTiled = 0x100000;
  static constexpr int32 kSegments = 0x200000;
  static constexpr int32 kSplit = 0x400000;
  static constexpr int32 kShowValue = 0x800000;
  static constexpr int32 kLightStrips =
      kLightStripLinear | kLightStripLinearMax | kLightStripBilinear;

  // Mouse modes (the application slider mode and the style overrides).
  static constexpr int16 kModeJump = 0;
  static constexpr int16 kModeTouch = 1;
  static constexpr int16 kModeRamp = 2;
  static constexpr int16 kModeRelative = 3;
  // Length of each ramp arrow zone.
  static constexpr int32 kArrowZone = 12;

  // The process-wide slider mode (0 at start; the "Slider Mode" preference sets it).
  static int16 getSliderMode();
  static void setSliderMode(int16 mode);

  USlider();
  USlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum);
  USlider(const URect& frame, int32 style, UValue* value);
  USlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
          int32 defaultValue);
  USlider(const USlider& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USlider(*this); }

  bool drawSubviews(const URect& update) override;
  bool draw(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  void setFocusLook(bool) override {}
  void fitBoundsToFrame() override;
  bool onAttached(UView* parent) override;

  virtual int32 getHandleSize() const { return handleSize_; }
  virtual void setHandleSize(int32 size) { handleSize_ = size; }
  virtual void drawTrack(UDrawDevice& port, const URect& r, bool partial);
  virtual void drawHandle(UDrawDevice& port, const URect& handle, bool partial);
  // The handle rectangle for a normalised position and the track length it moves on.
  virtual void getHandleRect(URect& out, float position, int32& trackLength) const;

  // The value (counted from the minimum) for a point: track length, fine flag, last coarse
  // result and grab offset as the drag has them. A track of no length gives the current
  // value, so a slider without room does not move.
  int32 pointToValue(const UPoint& p, float trackLength, bool fine, int32 lastCoarse,
                     int32 grab) const;

  int32 getStyle() const { return style_; }
  bool isVertical() const {
    return (style_ & (kVertical | kVerticalSmall | kVerticalSmallReversed)) != 0;
  }
  bool isReversed() const;
  bool hasArrowZones() const;
  float getLastPosition() const { return lastPosition_; }

protected:
  void setUp();
  void setStyleBits(int32 style) { style_ = style; }
  // The slider's content over a rectangle: track, and the handle when enabled.
  void drawContent(UDrawDevice& port, const URect& r);
  // The incremental redraw itself (after the suspension test of the bitmap slider).
  bool redrawIncremental(const URect& r);

private:
  int16 mouseMode(const UPoint& p) const;
  void ramp(const UPoint& click, float trackLength, int32 grab);
  void drag(const UPoint& click, bool onHandle, int32 shift, float trackLength, int32 grab);
  void drawArrows(UDrawDevice& port);

  int32 style_ = 0;
  int32 handleSize_ = 16;
  float lastPosition_ = 0.f;
};

class UBitmapSlider : public USlider {
public:
  UBitmapSlider();
  UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
                UBitmap* handle, UBitmap* background, const UPoint& offset);
  UBitmapSlider(const URect& frame, int32 style, UValue* value, UBitmap* handle,
                UBitmap* background, const UPoint& offset);
  UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
                int32 defaultValue, UBitmap* handle, UBitmap* background, const UPoint& offset);
  UBitmapSlider(const UBitmapSlider& other);
  ~UBitmapSlider() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapSlider(*this); }

  bool redrawRect(const URect& r) override;
  void onResized(const URect& oldBounds) override;
  void drawTrack(UDrawDevice& port, const URect& r, bool partial) override;
  void drawHandle(UDrawDevice& port, const URect& handle, bool partial) override;

  void setLightStripColor(const UColor& color);
  const UColor& getLightStripColor() const { return lightStrip_; }
  UBitmap* getHandleBitmap() const { return handle_; }
  UBitmap* getBackground() const { return background_; }
  // The light strip beside a handle rectangle (empty without a light-strip bit).
  URect getLightStripRect(const URect& handle) const;

private:
  void setUpBitmaps(UBitmap* handle, UBitmap* background);

  UBitmap* background_ = nullptr;
  UPoint offset_;
  UBitmap* handle_ = nullptr;
  bool ownHandle_ = false;
  UColor lightStrip_;
};

class URibbonSlider : public USlider {
public:
  URibbonSlider();
  URibbonSlider(const URect& frame, int32 style, UValue* value, UFilmStrip* strip, int32 steps,
                UBitmap* handle);
  URibbonSlider(const URibbonSlider& other);
  ~URibbonSlider() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URibbonSlider(*this); }

  void drawTrack(UDrawDevice& port, const URect& r, bool partial) override;
  void drawHandle(UDrawDevice& port, const URect& handle, bool partial) override;
  // The strip position shown for a normalised value.
  float stripPosition(float x) const;

private:
  UFilmStrip* strip_ = nullptr;
  UBitmap* handle_ = nullptr;
  int32 steps_ = 0;
};

class UVolumeSlider : public USlider {
public:
  static constexpr int32 kVolumeStyle = 0x1098;
  UVolumeSlider(const URect& frame, UValue* value) : USlider(frame, kVolumeStyle, value) {}
  UVolumeSlider(const UVolumeSlider& other) = default;
  // Its class record is USlider's: it is not made by name.
  FClass* getClass() const override { return USlider::getClass(); }
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UVolumeSlider"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UVolumeSlider(*this); }
};

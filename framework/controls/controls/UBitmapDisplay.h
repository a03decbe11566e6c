// Display controls drawn from skin bitmaps. UBitmapDisplay shows one frame of a bitmap that
// holds one frame per value, stacked from the top (the frame index is kept inside the
// bitmap, and a range that runs backwards counts as one frame). UBitmapScale is a bar meter:
// the lit bar bitmap up to the value, in whole segments, the background beyond, and an
// optional peak segment from a second value (the model); an editable scale takes the value
// from the mouse along the bar. Both hold one reference on each bitmap; the scale is its
// model's dependent without a reference. User-interface thread only.
#pragma once
#include "UControl.h"

class UBitmap;
class UDrawDevice;

class UBitmapDisplay : public UControl {
public:
  UBitmapDisplay() = default;
  UBitmapDisplay(const URect& frame, UValue* value, UBitmap* bitmap);
  UBitmapDisplay(const UBitmapDisplay& other);
  ~UBitmapDisplay() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapDisplay(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool offersValueUnderMouse() const override { return false; }

  // The source rectangle shown for the current value (empty without a bitmap).
  URect sourceRect() const;
  UBitmap* getBitmap() const { return bitmap_; }

private:
  UBitmap* bitmap_ = nullptr;
};

class UBitmapScale : public UControl {
public:
  static constexpr int32 kVertical = 0x1;
  static constexpr int32 kEditable = 0x2;

  UBitmapScale() = default;
  UBitmapScale(const URect& frame, UValue* value, int32 options, UBitmap* bar, UBitmap* background,
               const UPoint& offset);
  UBitmapScale(const URect& frame, UValue* value, UValue* model, int32 options, UBitmap* bar,
               UBitmap* background, const UPoint& offset);
  UBitmapScale(const UBitmapScale& other);
  ~UBitmapScale() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapScale(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;

  virtual float getLevel() const;
  virtual float getPeak() const;

  void setSegment(int32 segment) { segment_ = segment; }
  int32 getSegment() const { return segment_; }
  UValue* getModel() const { return model_; }
  // The parts drawn for the level and peak (empty when not drawn).
  URect litRect() const;
  URect unlitRect() const;
  URect peakRect() const;
  // The value (from the minimum) for a point along the bar; fine follows a tenth of the
  // way from the last coarse value.
  int32 pointToValue(const UPoint& p, bool fine, int32 last) const;

private:
  void drawAll(UDrawDevice& port);

  int32 segment_ = 1;
  UValue* model_ = nullptr;
  UBitmap* bar_ = nullptr;
  UBitmap* background_ = nullptr;
  UPoint offset_;
  int32 options_ = 0;
};

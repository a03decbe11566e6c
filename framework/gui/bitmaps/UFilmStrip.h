// Bitmaps that show part of another bitmap without copying pixels: a fixed section of a
// delegate, and a film strip of N equal frames (side by side or stacked) that behaves as a
// bitmap of its current frame.
#pragma once
#include "UBitmapCollection.h"
#include "UTransform2D.h"
#include <new>

class UDrawDevice;

class UBitmapSection : public UDelegatedBitmap {
public:
  UBitmapSection(UBitmap* delegate, const URect& section);
  // The delegated bitmap's class record; the section's own name.
  FClass* getClass() const override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UBitmapSection"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override {
    return new (std::nothrow) UBitmapSection(getDelegate(), section_);
  }

  URect getBounds() const override { return URect(section_.getWidth(), section_.getHeight()); }
  int32 getWidth() const override { return section_.getWidth(); }
  int32 getHeight() const override { return section_.getHeight(); }
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;
  // The rectangle inside the section is moved by the section's top-left, so the pixels land
  // inside the section of the delegate.
  bool copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                      const URect& bitmapRect) override;
  bool copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination) override;
  const URect& getSection() const { return section_; }

private:
  URect section_;
};

class UFilmStrip : public UBitmap {
public:
  static constexpr int32 kStacked = 0;
  static constexpr int32 kSideBySide = 1;

  UFilmStrip();
  // Takes a reference to the strip; a frame count of 0 is one frame.
  UFilmStrip(UBitmap* strip, int32 frameCount, int32 orientation, int32 interval, int32 firstFrame);
  UFilmStrip(const UFilmStrip& other);
  ~UFilmStrip() override;
  CmObject* clone() const override { return new (std::nothrow) UFilmStrip(*this); }
  CM_DECLARE_CLASS

  UBitmap* getStrip() const { return strip_; }
  int32 getFrameCount() const { return frameCount_; }
  int32 getOrientation() const { return orientation_; }
  int32 getCurrentFrame() const { return current_; }
  int32 getInterval() const { return interval_; }
  const UTransform2D& getFrameOffset() const { return offset_; }

  void setFrame(int32 index);
  URect getFrameRect(int32 index) const;
  // v clamped to 0..1; frame (N - 1) x v + 0.5, truncated.
  URect getFrameRectForValue(double value) const;
  bool drawFrameIndex(UDrawDevice& port, const UPoint& where, int32 index);
  bool drawFrame(UDrawDevice& port, const UPoint& where, double value);
  // The first N x v frames (truncated) at once.
  URect getLeadingRect(double value) const;
  bool drawLeading(UDrawDevice& port, const UPoint& where, double value);

  // As a bitmap of the current frame.
  void* getHandle() const override { return strip_ ? strip_->getHandle() : nullptr; }
  URect getBounds() const override;
  int32 getWidth() const override;
  int32 getHeight() const override;
  int32 getDepth() const override { return strip_ ? strip_->getDepth() : 0; }
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;
  void setTransparentColor(const UColor& color) override;
  void clearTransparency() override;
  bool hasTransparentColor() const override;
  const UColor* getTransparentColor() const override;
  UBitmap* createSubBitmap(const URect& r) const override;
  // The rectangle in frame coordinates lands in the current frame of the strip.
  bool copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                      const URect& bitmapRect) override;
  bool copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination) override;
  // The strip holds the pixels: nothing to load, nothing to scale.
  bool load() override { return true; }
  bool resize(const UPoint&) override { return false; }

private:
  int32 frameWidth() const;
  URect toStrip(const URect& r) const;
  int32 frameHeight() const;

  UBitmap* strip_ = nullptr;
  int32 frameCount_ = 1;
  int32 orientation_ = kSideBySide;
  int32 current_ = 0;
  int32 interval_ = 0;
  UTransform2D offset_;
};

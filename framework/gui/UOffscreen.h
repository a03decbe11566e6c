// A physical device that draws into memory: here into a given bitmap, whose pixels the
// device's context draws on directly (a memory context with the bitmap selected on
// Windows, a Quartz bitmap context on the bitmap's pixels on the Mac). Destroying the
// offscreen releases its context and tells the bitmap that its content changed. The
// offscreen holds a reference to its bitmap. Main thread only.
#pragma once
#include "UPhysicalDrawDevice.h"

class UBitmap;

class UOffscreen : public UPhysicalDrawDevice {
public:
  // An offscreen with an empty area and no context: draws nothing.
  UOffscreen();
  explicit UOffscreen(UBitmap* bitmap);
  UOffscreen(const UOffscreen&) = delete;
  UOffscreen& operator=(const UOffscreen&) = delete;
  ~UOffscreen() override;
  CM_DECLARE_CLASS

  const URect& getArea() const { return area_; }
  const URect& getRect() const { return area_; }
  UBitmap* getTarget() const { return target_; }
  // Copies the area onto another device at the same coordinates (mode 2 combines by
  // exclusive-nor, else copies), clipped to the rectangle when one is given. The Mac layer
  // copies nothing and answers whether a device was given.
  bool draw(UPhysicalDrawDevice* target, const URect* clipRect, int32 mode);
  bool drawTo(UPhysicalDrawDevice* target, const URect* clipRect, int32 mode) {
    return draw(target, clipRect, mode);
  }

  int32 getMinCoordinate() const override;
  int32 getMaxCoordinate() const override;

private:
  // The platform's context on the target bitmap, and its end.
  void openOnBitmap();
  void closeContext();

  URect area_;
  UBitmap* target_ = nullptr;
  void* platform_ = nullptr;
};

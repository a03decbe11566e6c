// A picture divided into nine parts by a centre rectangle: drawn into a destination of
// another size, the corners keep their size, the edges are stretched or repeated along
// their length and the centre in both directions (flags: 2 repeat horizontally, 1 repeat
// vertically). Every other operation is the delegate's.
#pragma once
#include "UBitmapCollection.h"

class UDynamicBitmap : public UDelegatedBitmap {
public:
  static constexpr int32 kRepeatVertically = 1;
  static constexpr int32 kRepeatHorizontally = 2;

  // The size is the delegate's, taken now.
  UDynamicBitmap(UBitmap* delegate, int32 flags, const URect& centre);
  FClass* getClass() const override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UDynamicBitmap"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;

  // The pieces: a part cut by the clip drawn unscaled at (x, y), and a part repeated across
  // the destination from a phase (a part of width or height 0 draws nothing).
  static bool drawPart(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                       const URect& clip, int32 x, int32 y, int16 mode);
  static void tileHorizontally(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                               const URect& destination, int32 phase, int16 mode, bool fullHeight);
  static void tileVertically(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                             const URect& destination, int32 phase, int16 mode, bool fullWidth);
  static void tileBoth(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                       const URect& destination, int32 phaseH, int32 phaseV, int16 mode);

private:
  URect centre_;
  int32 flags_ = 0;
  bool repeatH_ = false;
  bool repeatV_ = false;
  int32 width0_ = 0;
  int32 height0_ = 0;
};

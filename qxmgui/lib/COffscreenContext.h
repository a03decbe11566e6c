#pragma once
// A draw context whose target is a bitmap, and the common base of the platform contexts
// (a window context simply has no bitmap). Holds one reference to its bitmap.

#include "CDrawContext.h"

namespace qxmgui {

class CBitmap;
class CFrame;

class COffscreenContext : public CDrawContext {
public:
  // The platform frame's offscreen context of that size, one reference for the caller;
  // null without a frame, without a platform frame, or when the platform cannot make one.
  static COffscreenContext* create(CFrame* frame, CCoord width, CCoord height);

  void copyFrom(CDrawContext* destination, CRect destRect, CPoint srcOffset = CPoint(0, 0));
  CBitmap* getBitmap() const { return bitmap; }

protected:
  explicit COffscreenContext(CBitmap* bitmap);
  explicit COffscreenContext(const CRect& surfaceRect);
  ~COffscreenContext() override;

  CBitmap* bitmap = nullptr;
};

} // namespace qxmgui

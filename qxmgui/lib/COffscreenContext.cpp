/*
 * Ties a draw context to an optional bitmap, holding a reference from construction to destruction.
 */
#include "COffscreenContext.h"

#include "CBitmap.h"
#include "CFrame.h"
#include "platform/IPlatformBitmap.h"
#include "platform/IPlatformFrame.h"

namespace qxmgui {

namespace {

// Gives a zero-sized rectangle without a bitmap or platform bitmap. It must accept null because
// the base is constructed from its result before the constructor body runs.
CRect surfaceOf(CBitmap* bitmap) {
  CRect r;
  if (bitmap && bitmap->getPlatformBitmap()) {
    r.setSize(bitmap->getPlatformBitmap()->getSize());
  }
  return r;
}

} // namespace

COffscreenContext::COffscreenContext(CBitmap* bmp) : CDrawContext(surfaceOf(bmp)), bitmap(bmp) {
  if (bitmap) {
    bitmap->remember();
  }
}

COffscreenContext::COffscreenContext(const CRect& surface) : CDrawContext(surface) {}

COffscreenContext::~COffscreenContext() {
  if (bitmap) {
    bitmap->forget();
  }
}

COffscreenContext* COffscreenContext::create(CFrame* frame, CCoord width, CCoord height) {
  if (frame == nullptr || frame->getPlatformFrame() == nullptr) {
    return nullptr;
  }
  return frame->getPlatformFrame()->createOffscreenContext(width, height);
}

// Does nothing for a context without a bitmap, such as one built from a surface rectangle.
void COffscreenContext::copyFrom(CDrawContext* destination, CRect destRect, CPoint srcOffset) {
  if (bitmap) {
    bitmap->draw(destination, destRect, srcOffset, 1.f);
  }
}

} // namespace qxmgui

#include "UAlignView.h"
#include "FClass.h"

// Made by the description builder with its flags, not by name.
CM_DEFINE_CLASS(UAlignView, UView, nullptr, 0)

bool UAlignView::addView(UView* view) {
  if (!UView::addView(view)) return false;
  align();
  return true;
}

void UAlignView::onResized(const URect&) { align(); }

void UAlignView::align() {
  UView* s = getFirstSubview();
  if (!s) return;
  URect r = s->getFrame();
  UPoint p = r.getTopLeft();
  int32 w = getWidth(), h = getHeight();
  if (alignFlags_ & kHCenter)
    p.h = (w - r.getWidth()) / 2;
  else if (alignFlags_ & kRight)
    p.h = w - r.getWidth();
  if (alignFlags_ & kVCenter)
    p.v = (h - r.getHeight()) / 2;
  else if (alignFlags_ & kBottom)
    p.v = h - r.getHeight();
  r.moveTo(p);
  s->setFrame(r, true);
}
